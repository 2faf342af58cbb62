#pragma once
// Alt and a menu's first letter opens that menu of the menu bar, its first item chosen, without
// mnemonic marks in the captions.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QMenu;
class QMenuBar;
class QWidget;

namespace quillsum {

class TMenuKeys final : public QObject {
    Q_OBJECT
public:
    // Alt+first letter of each of bar's menus, as shortcuts of window.
    TMenuKeys(QMenuBar* bar, QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Request(QMenu* menu);
    void Open();

    QMenuBar* bar_;
    QPointer<QMenu> pending_;  // to open once Alt is released
    QElapsedTimer opened_;     // since the last menu was opened, while its keys may still come
};

}  // namespace quillsum
