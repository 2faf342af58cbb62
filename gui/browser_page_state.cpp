/*
 * Walks the application's visible top-level windows and turns them into one compact JSON array.
 * BrowserPageState picks the windows, Window gathers the visible widgets inside each, and Control
 * describes a widget with the help of Place, ShownText, Rows and Items. Nothing is kept between
 * calls, so the result is the state of the widgets at that moment. Widget kinds are told apart by
 * qobject_cast, so a subclass is read like its base class, and the keys text, rows and items
 * appear only where they apply.
 */
#include "browser_page_state.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>

namespace quillsum {
namespace {

// Maps the widget's own top left corner to global coordinates, so nested controls and whole
// windows share one coordinate system. For a window the size is that of the area inside its frame.
QJsonObject Place(const QWidget* widget) {
    const QPoint corner = widget->mapToGlobal(QPoint(0, 0));
    return {{QStringLiteral("x"), corner.x()},
            {QStringLiteral("y"), corner.y()},
            {QStringLiteral("width"), widget->width()},
            {QStringLiteral("height"), widget->height()}};
}

// The text a reader of the control gets, or nothing for a control that shows none.
std::optional<QString> ShownText(const QWidget* widget) {
    // None of the classes tested here derives from another, so at most one cast succeeds and their
    // order does not matter.
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->currentText();
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
        return text->toPlainText();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return text->toPlainText();
    }
    // Kept apart from an empty string: an empty line edit gives "text": "", while a table gets no
    // text key at all.
    return std::nullopt;
}

// A table's or a list's cells, row by row, as shown.
QJsonArray Rows(const QAbstractItemView* view) {
    QJsonArray rows;
    const QAbstractItemModel* model = view->model();
    // A view may have no model set; it then counts as having no rows.
    if (model == nullptr) {
        return rows;
    }
    // Goes through the model and not the viewport, so rows scrolled out of sight are listed too.
    // Without a parent index, only top-level rows are counted.
    for (int r = 0; r < model->rowCount(); ++r) {
        QJsonArray cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            // A cell without data gives an empty string, which keeps later cells in their right
            // column.
            cells.append(model->index(r, c).data(Qt::DisplayRole).toString());
        }
        rows.append(cells);
    }
    return rows;
}

// A menu's or a menu bar's items with their places on the page.
template <typename TGeometry>
QJsonArray Items(const QWidget* owner, const QList<QAction*>& actions, TGeometry geometry) {
    // The geometry comes in as a callable because QMenu and QMenuBar each have their own
    // actionGeometry, with no common base class that declares it.
    QJsonArray items;
    for (QAction* action : actions) {
        // Disabled items stay in the list, marked by "enabled"; only what cannot be seen or chosen
        // is passed over.
        if (!action->isVisible() || action->isSeparator()) {
            continue;
        }
        const QRect place = geometry(action);
        // An action's rectangle is relative to its menu or bar, so it is mapped to the same global
        // coordinates that Place uses.
        const QPoint corner = owner->mapToGlobal(place.topLeft());
        items.append(QJsonObject{{QStringLiteral("name"), action->objectName()},
                                 {QStringLiteral("text"), action->text()},
                                 {QStringLiteral("enabled"), action->isEnabled()},
                                 {QStringLiteral("checked"), action->isChecked()},
                                 {QStringLiteral("place"),
                                  QJsonObject{{QStringLiteral("x"), corner.x()},
                                              {QStringLiteral("y"), corner.y()},
                                              {QStringLiteral("width"), place.width()},
                                              {QStringLiteral("height"), place.height()}}}});
    }
    return items;
}

QJsonObject Control(const QWidget* widget) {
    QJsonObject control{{QStringLiteral("name"), widget->objectName()},
                        {QStringLiteral("class"),
                         QString::fromLatin1(widget->metaObject()->className())},
                        {QStringLiteral("accessibleName"), widget->accessibleName()},
                        {QStringLiteral("focus"), widget->hasFocus()},
                        {QStringLiteral("enabled"), widget->isEnabled()},
                        {QStringLiteral("place"), Place(widget)}};
    if (const std::optional<QString> text = ShownText(widget)) {
        control.insert(QStringLiteral("text"), *text);
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        control.insert(QStringLiteral("rows"), Rows(view));
    }
    // A menu bar paints its entries itself and has no child widget for each, so they must be read
    // from its actions.
    if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
        control.insert(QStringLiteral("items"), Items(widget, bar->actions(), [bar](QAction* a) {
                           return bar->actionGeometry(a);
                       }));
    }
    if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
        control.insert(QStringLiteral("items"), Items(widget, menu->actions(), [menu](QAction* a) {
                           return menu->actionGeometry(a);
                       }));
    }
    return control;
}

// Lists the controls flat, without their nesting: findChildren searches all levels below the
// window.
QJsonObject Window(const QWidget* window) {
    QJsonArray controls;
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        // A dialog or menu that has this window as its parent is found here too, but window()
        // returns the dialog or menu itself, so its controls are not listed a second time under
        // the parent.
        if (child->isVisible() && child->window() == window) {
            controls.append(Control(child));
        }
    }
    // With several modal dialogs open, only the active one is marked as modal.
    QJsonObject shown{
        {QStringLiteral("name"), window->objectName()},
        {QStringLiteral("class"), QString::fromLatin1(window->metaObject()->className())},
        {QStringLiteral("title"), window->windowTitle()},
        {QStringLiteral("modal"), window == QApplication::activeModalWidget()},
        {QStringLiteral("active"), window->isActiveWindow()},
        {QStringLiteral("place"), Place(window)},
        {QStringLiteral("controls"), controls}};
    // A menu that drops down is a window of its own, its items on itself.
    if (const auto* menu = qobject_cast<const QMenu*>(window)) {
        // findChildren leaves out the window it is called on, so Control never sees this menu and
        // the items must be added here.
        shown.insert(QStringLiteral("items"), Items(window, menu->actions(), [menu](QAction* a) {
                         return menu->actionGeometry(a);
                     }));
    }
    return shown;
}

}  // namespace

// The active modal window is skipped in the loop and added after it: a main window with an open
// dialog gives [main, dialog]. The others keep the order of topLevelWidgets, and with no visible
// window the result is "[]".
std::string BrowserPageState() {
    QJsonArray windows;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != QApplication::activeModalWidget()) {
            windows.append(Window(window));
        }
    }
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        windows.append(Window(modal));
    }
    return QJsonDocument(windows).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace quillsum
