#pragma once
// A rule of the worksheet: a filled bar, black as designed, light on a dark window.

#include <QColor>
#include <QFrame>

class QPalette;

namespace quillsum {

// Black on a light window; the palette's window-text colour when the window is dark, so the
// rule stays visible under a dark desktop palette.
QColor RuleColour(const QPalette& palette);

class TRule final : public QFrame {
    Q_OBJECT
public:
    explicit TRule(QWidget* parent);

protected:
    // Follows palette changes at once, since the colour is taken at each paint.
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillsum
