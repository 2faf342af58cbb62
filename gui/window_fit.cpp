/*
 * Shifts a rectangle into an area, each axis by itself, without resizing it.
 */
#include "window_fit.h"

#include <algorithm>

namespace quillsum {
namespace {

int FitAxis(int start, int length, int areaStart, int areaLength) {
    // In an area from 0 to 1000, length 300 gives 700, so a start of 900 becomes 700. Length 1200
    // gives -200, which max lifts to 0.
    const int latest = areaStart + areaLength - length;
    return std::max(areaStart, std::min(start, latest));
}

}  // namespace

QPoint FitWithin(const QRect& frame, const QRect& area) {
    return {FitAxis(frame.x(), frame.width(), area.x(), area.width()),
            FitAxis(frame.y(), frame.height(), area.y(), area.height())};
}

}  // namespace quillsum
