#pragma once
// Keeping a window on the screen.

#include <QPoint>
#include <QRect>

namespace quillsum {

// Where the frame's top left corner goes so that the frame lies within area, moved as little as
// possible; a frame larger than the area keeps its top left edge in the area (title bar first).
QPoint FitWithin(const QRect& frame, const QRect& area);

}  // namespace quillsum
