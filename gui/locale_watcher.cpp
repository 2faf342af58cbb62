#include "locale_watcher.h"

#include <QCoreApplication>
#include <QEvent>

#include "handler_guard.h"
#include "number_text.h"

namespace quillsum {

TLocaleWatcher::TLocaleWatcher(QObject* parent) : QObject(parent) {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

bool TLocaleWatcher::eventFilter(QObject* watched, QEvent* event) {
    // A filter on qApp sees every object's events; the application's own one is enough.
    if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) {
        RunGuarded(nullptr, [] { LoadDecimalSeparator(); });
    }
    return false;
}

}  // namespace quillsum
