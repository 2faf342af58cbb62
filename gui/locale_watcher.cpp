#include "locale_watcher.h"

#include <QCoreApplication>
#include <QEvent>

#include "handler_guard.h"
#include "number_text.h"
#ifdef Q_OS_WIN
#include "settings_change_filter.h"
#endif

namespace quillsum {

TLocaleWatcher::TLocaleWatcher(QObject* parent) : QObject(parent) {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
#ifdef Q_OS_WIN
        // Windows announces new regional settings only as a native message.
        new TSettingsChangeFilter(this);
#endif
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
