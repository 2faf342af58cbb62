#pragma once
// Keeping a window on the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace quillsum {

// Where the frame's top left corner goes so that the frame lies within area, moved as little as
// possible; a frame larger than the area keeps its top left edge in the area (title bar first).
QPoint FitWithin(const QRect& frame, const QRect& area);

// Keeps a shown window on the screen: the inside gives way (down to least at the smallest) where
// the frame is larger than the screen's free area, then the frame moves as little as possible.
void FitOnScreen(QWidget& window, const QSize& least = QSize());
// Where a frame goes beside the window `beside` without covering it, `gap` apart: to its right
// where the area has room, else to its left, else against the area's edge on the side with more
// room, covering as little of the window as it can. Tops are level where the area lets them be.
QPoint BesideWithin(const QRect& frame, const QRect& beside, const QRect& area, int gap);

// From now on every window and dialog of the program is moved onto the screen as it appears
// (FitOnScreen, keeping its size): the toolkit places a window by its inside, which can leave the
// title bar above the screen.
void KeepWindowsOnScreen();

}  // namespace quillsum
