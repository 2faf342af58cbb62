/*
 * Paints a worksheet rule as one solid bar in a colour worked out from the palette.
 */
#include "rule.h"

#include <QPainter>
#include <QPalette>

namespace quillsum {

QColor RuleColour(const QPalette& palette) {
    constexpr int kDarkBelow = 128;
    // Lightness runs from 0 to 255, so 127 counts as dark.
    if (palette.color(QPalette::Window).lightness() < kDarkBelow) {
        return palette.color(QPalette::WindowText);
    }
    return Qt::black;
}

TRule::TRule(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
}

void TRule::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), RuleColour(palette()));
}

}  // namespace quillsum
