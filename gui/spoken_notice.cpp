#include "spoken_notice.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace quillsum {
namespace {

QAccessibleInterface* NoticeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(TSpokenNotice::staticMetaObject.className()) &&
        object != nullptr && object->isWidgetType()) {
        // A screen reader speaks a notification as it is shown.
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    }
    return nullptr;
}

}  // namespace

TSpokenNotice::TSpokenNotice(QWidget* parent) : QWidget(parent) {
    static const bool installed = (QAccessible::installFactory(&NoticeAccessible), true);
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("spokenNotice"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A pixel with nothing drawn: on screen for the accessibility bus, unseen by the eye.
    setGeometry(0, 0, 1, 1);
    hide();
}

void TSpokenNotice::Say(const QString& text) {
    hide();
    setAccessibleName(text);
    show();
}

}  // namespace quillsum
