#pragma once
// Keeping a window on the screen.

#include <QPoint>
#include <QRect>

namespace quillsum {

// Where the frame's top left corner goes so that the frame lies within area, moved as little as
// possible; a frame larger than the area keeps its top left edge in the area (title bar first).
QPoint FitWithin(const QRect& frame, const QRect& area);
// Where a frame goes beside the window `beside` without covering it, `gap` apart: to its right
// where the area has room, else to its left, else against the area's edge on the side with more
// room, covering as little of the window as it can. Tops are level where the area lets them be.
QPoint BesideWithin(const QRect& frame, const QRect& beside, const QRect& area, int gap);

}  // namespace quillsum
