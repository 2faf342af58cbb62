#pragma once
// Reloads the decimal separator when the application announces changed regional settings.

#include <QObject>

namespace quillsum {

class TLocaleWatcher final : public QObject {
    Q_OBJECT
public:
    // Watches the application object (QEvent::LocaleChange sent to qApp); on Windows also
    // WM_SETTINGCHANGE, through TSettingsChangeFilter.
    explicit TLocaleWatcher(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quillsum
