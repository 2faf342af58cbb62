#pragma once
// Windows only: reloads the decimal separator when the system announces changed settings.

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace quillsum {

// Windows tells a program of new regional settings with WM_SETTINGCHANGE, a native message
// that Qt does not turn into an event; this filter watches for it on the application.
class TSettingsChangeFilter final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Installs itself on the application; leaves it again when destroyed with its parent.
    explicit TSettingsChangeFilter(QObject* parent);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};

}  // namespace quillsum
