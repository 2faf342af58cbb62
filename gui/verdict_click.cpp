/*
 * Makes a label act like a button by filtering its events, with no label subclass needed. The
 * constructor installs the filter once; SetOn changes the label's look and the flag that
 * eventFilter checks first, so while off every event passes through.
 */
#include "verdict_click.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace quillsum {

// The label is also the parent, so the filter is destroyed along with it.
TVerdictClick::TVerdictClick(QLabel* picture) : QObject(picture), picture_(picture) {
    picture_->installEventFilter(this);
}

void TVerdictClick::SetOn(bool on) {
    on_ = on;
    picture_->setToolTip(on ? QStringLiteral("What went wrong?") : QString());
    picture_->setAccessibleDescription(on ? QStringLiteral("What went wrong?") : QString());
    if (on) {
        picture_->setCursor(Qt::PointingHandCursor);
    } else {
        picture_->unsetCursor();
    }
    // Clicked into, never reached by Tab: the window's Tab walk stays as it is.
    picture_->setFocusPolicy(on ? Qt::ClickFocus : Qt::NoFocus);
    // Changing the policy does not take away focus already held.
    if (!on && picture_->hasFocus()) {
        picture_->clearFocus();
    }
}

bool TVerdictClick::eventFilter(QObject* watched, QEvent* event) {
    if (watched != picture_ || !on_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A press dragged off the picture and released outside does nothing.
            if (mouse->button() == Qt::LeftButton &&
                picture_->rect().contains(mouse->position().toPoint())) {
                emit activated();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                               key->key() == Qt::Key_Space;
            // The keypad's Enter carries KeypadModifier, which is masked out; Ctrl+Enter or
            // Shift+Space is passed on.
            if (press && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                emit activated();
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quillsum
