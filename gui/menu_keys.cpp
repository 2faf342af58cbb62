#include "menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

namespace quillsum {

TMenuKeys::TMenuKeys(QMenuBar* bar, QWidget* window) : QObject(window), bar_(bar) {
    for (QAction* action : bar->actions()) {
        QMenu* menu = action->menu();
        if (menu == nullptr || menu->title().isEmpty()) {
            continue;
        }
        const QKeySequence key(Qt::ALT | QKeySequence(menu->title().left(1))[0].key());
        menu->installEventFilter(this);
        auto* opener = new QShortcut(key, window);
        connect(opener, &QShortcut::activated, this, [this, menu] { Request(menu); });
    }
}

void TMenuKeys::Request(QMenu* menu) {
    pending_ = menu;
    // The menu bar takes the release of Alt as the end of its own Alt handling and closes a
    // menu opened before it; with a screen reader that release comes late, since each key goes
    // past the reader first. Open once Alt is up, or after a second at the latest.
    qApp->installEventFilter(this);
    QTimer::singleShot(1000, this, [this] {
        if (pending_ != nullptr) {
            qApp->removeEventFilter(this);
            Open();
        }
    });
}

bool TMenuKeys::eventFilter(QObject* watched, QEvent* event) {
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!keyEvent) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool alt = key->key() == Qt::Key_Alt || (key->modifiers() & Qt::AltModifier);
    if (qobject_cast<QMenu*>(watched) == nullptr) {
        if (pending_ != nullptr && event->type() == QEvent::KeyRelease &&
            key->key() == Qt::Key_Alt) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, &TMenuKeys::Open);
        }
        return false;
    }
    // A screen reader sees each key before the program and hands it on late, so the keys that
    // opened the menu may reach it once it is open; Alt there would close it again.
    if (opened_.isValid() && !opened_.hasExpired(1000)) {
        if (alt) {
            return true;
        }
        opened_.invalidate();
    }
    return false;
}

void TMenuKeys::Open() {
    QMenu* menu = pending_;
    pending_ = nullptr;
    if (menu == nullptr || !bar_->isVisible()) {
        return;
    }
    opened_.start();
    bar_->setActiveAction(menu->menuAction());
    // On its first item, as a menu opened from the keyboard is.
    if (menu->isVisible() && !menu->actions().isEmpty()) {
        menu->setActiveAction(menu->actions().constFirst());
    }
}

}  // namespace quillsum
