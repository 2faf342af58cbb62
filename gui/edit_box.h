#pragma once
// A single-line edit box that selects its whole text whenever the pupil arrives in it, so a
// typed character replaces what the box shows.

#include <QLineEdit>

namespace quillsum {

class TEditBox final : public QLineEdit {
    Q_OBJECT
public:
    // oneCharacter: the box takes at most one character (one code point).
    explicit TEditBox(QWidget* parent, bool oneCharacter = false);

protected:
    // Selects all unless the focus came from a mouse press (that click selects on release).
    void focusInEvent(QFocusEvent* event) override;
    // The first left click after the box got the focus selects all.
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Enter selects all.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool selectOnClick_ = false;
};

}  // namespace quillsum
