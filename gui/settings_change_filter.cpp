#include "settings_change_filter.h"

#include <QByteArray>
#include <QCoreApplication>

#include <windows.h>

#include "handler_guard.h"
#include "number_text.h"

namespace quillsum {

TSettingsChangeFilter::TSettingsChangeFilter(QObject* parent) : QObject(parent) {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

bool TSettingsChangeFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                              qintptr* /*result*/) {
    if (eventType != "windows_generic_MSG" || message == nullptr) {
        return false;
    }
    // Every top-level window gets the broadcast, and senders differ in the section they name;
    // reading the separator again is cheap, so each one reloads it.
    if (static_cast<const MSG*>(message)->message == WM_SETTINGCHANGE) {
        RunGuarded(nullptr, [] { LoadDecimalSeparator(); });
    }
    return false;  // the windows still get the message
}

}  // namespace quillsum
