/*
 * Fills the whole widget with one colour, chosen from the lightness of the palette's window colour
 * at each paint.
 */
#include "line_shape.h"

#include <QPainter>
#include <QPalette>

namespace quillsum {

QColor LineShapeColour(const QPalette& palette) {
    constexpr int kDarkBelow = 128;
    // Lightness runs from 0 to 255: 127 counts as dark, 128 as light.
    if (palette.color(QPalette::Window).lightness() < kDarkBelow) {
        return palette.color(QPalette::WindowText);
    }
    return Qt::black;
}

TLineShape::TLineShape(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
}

void TLineShape::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), LineShapeColour(palette()));
}

}  // namespace quillsum
