#include "password_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace quillsum {
namespace {

// Qt's own line edit interface hands a password field's typed text to every text event it
// sends (each insertion carries the characters), whatever the field shows. Without a text
// interface the accessibility bridges send no text event for the field at all.
class TPasswordAccessible final : public QAccessibleWidget {
public:
    explicit TPasswordAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.passwordEdit = true;
        s.editable = !Edit()->isReadOnly();
        s.readOnly = Edit()->isReadOnly();
        s.focusable = true;
        return s;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            const auto count = Edit()->text().size();
            return count == 1 ? QStringLiteral("password, 1 character")
                              : QStringLiteral("password, %1 characters").arg(count);
        }
        return QAccessibleWidget::text(kind);
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* PasswordAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("QLineEdit")) {
        return nullptr;
    }
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (edit == nullptr || edit->echoMode() == QLineEdit::Normal) {
        return nullptr;
    }
    return new TPasswordAccessible(edit);
}

}  // namespace

void InstallPasswordAccessibility() {
    static const bool installed = (QAccessible::installFactory(&PasswordAccessible), true);
    Q_UNUSED(installed);
}

}  // namespace quillsum
