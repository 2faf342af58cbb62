/*
 * Selects the box's whole text on arrival and on Enter. Gaining focus arms a flag shared with the
 * mouse handler; the next left release clears it and selects all, so later clicks place the caret
 * as usual. Each handler runs the base class first, so the selection comes last.
 */
#include "edit_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "one_character_validator.h"

namespace quillsum {

TEditBox::TEditBox(QWidget* parent, bool oneCharacter) : QLineEdit(parent) {
    if (oneCharacter) {
        setValidator(new TOneCharacterValidator(this));
    }
}

void TEditBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectOnClick_ = true;
    // With a mouse press the selection waits for the release, because the press itself still
    // places the caret and would drop it.
    if (event->reason() != Qt::MouseFocusReason) {
        selectAll();
    }
}

void TEditBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && selectOnClick_) {
        selectOnClick_ = false;
        selectAll();
    }
}

void TEditBox::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        selectAll();
    }
}

}  // namespace quillsum
