#pragma once
// A line drawn on the worksheet (under the factors, above the result): a filled bar, black as
// designed, light on a dark window.

#include <QColor>
#include <QFrame>

class QPalette;

namespace quillsum {

// Black on a light window; the palette's window-text colour when the window is dark, so the
// line stays visible under a dark desktop palette.
QColor LineShapeColour(const QPalette& palette);

class TLineShape final : public QFrame {
    Q_OBJECT
public:
    explicit TLineShape(QWidget* parent);

protected:
    // Follows palette changes at once, since the colour is taken at each paint.
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillsum
