/*
 * Replaces the accessible object of checkable menu items so that the name itself tells when the
 * mark is off. A factory picks out the actions concerned and pairs each with a menu that holds it;
 * the resulting object stores no state, but reads name, marks and position from the live action
 * and menu. Both are held by guarded pointers, since a screen reader may keep the object longer
 * than they exist, and the methods that use them check isValid() first.
 */
#include "menu_accessible.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace quillsum {
namespace {

// A checkable item of a menu: what the toolkit's own menu item says, and that it is off when it
// has no mark.
class TCheckItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TCheckItemAccessible(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

    bool isValid() const override { return !menu_.isNull() && !action_.isNull(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return isValid() ? menu_->windowHandle() : nullptr; }
    // The item hangs below its menu in the accessible tree, so a reader can walk up from it to the
    // menu's own object.
    QAccessibleInterface* parent() const override {
        return isValid() ? QAccessible::queryAccessibleInterface(menu_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return QString();
        }
        switch (kind) {
            case QAccessible::Name:
                // This toolkit's accessibility bus passes on no "checkable" state, so a screen
                // reader says "checked" for a marked item and nothing for one without the mark.
                return action_->isChecked() ? action_->text()
                                            : action_->text() + QStringLiteral(", not checked");
            case QAccessible::Accelerator:
                return action_->shortcut().toString(QKeySequence::NativeText);
            case QAccessible::Description:
                return action_->statusTip();
            default:
                return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) {
            return QRect();
        }
        // The geometry is relative to the menu, while accessibility clients expect screen
        // coordinates.
        const QRect place = menu_->actionGeometry(action_);
        return QRect(menu_->mapToGlobal(place.topLeft()), place.size());
    }
    // Still a menu item: the menu knows its items by that role.
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        // Once the menu or the action is gone, the invalid flag is the whole answer.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.checked = action_->isChecked();
        s.focusable = true;
        // Menu items do not take keyboard focus themselves; the menu's active item counts as
        // focused while the menu is open.
        s.focused = menu_->isVisible() && menu_->activeAction() == action_;
        s.disabled = !action_->isEnabled();
        // An item of a closed menu is reported invisible even when the action itself is set
        // visible.
        s.invisible = !action_->isVisible() || !menu_->isVisible();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    QStringList actionNames() const override {
        // A disabled item offers no actions, which also makes doAction refuse every name.
        if (!isValid() || !action_->isEnabled()) {
            return {};
        }
        // Press and toggle are two names for the same thing here: either one triggers the action.
        return {pressAction(), toggleAction()};
    }
    void doAction(const QString& name) override {
        if (isValid() && action_->isEnabled() && actionNames().contains(name)) {
            // As a click on the item: its handler sets the marks.
            menu_->hide();
            action_->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

// Returns null for whatever it does not handle, so that the toolkit's own objects serve those
// items.
QAccessibleInterface* MenuAccessible(const QString& className, QObject* object) {
    // Classes derived from QAction get here too, because Qt repeats the question with each base
    // class name.
    if (className != QLatin1String("QAction")) {
        return nullptr;
    }
    auto* action = qobject_cast<QAction*>(object);
    // Separators, submenu openers and items that cannot carry a mark have no state to announce.
    if (action == nullptr || !action->isCheckable() || action->isSeparator() ||
        action->menu() != nullptr) {
        return nullptr;
    }
    // An action may also belong to other widgets, such as a toolbar. The first menu among its
    // owners is taken as the parent; an action in no menu is left alone.
    for (QObject* owner : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(owner)) {
            return new TCheckItemAccessible(menu, action);
        }
    }
    return nullptr;
}

}  // namespace

void InstallMenuAccessibility() {
    // Runs at the first call only, so the factory is installed once however often this is called.
    static const bool installed = (QAccessible::installFactory(&MenuAccessible), true);
    Q_UNUSED(installed);
}

}  // namespace quillsum
