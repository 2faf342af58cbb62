/*
 * Registers with Qt a factory that gives a TfResults widget an accessible interface with the role
 * of a window and answers null for other objects.
 */
#include "results_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "quillsum_results.h"

namespace quillsum {
namespace {

QAccessibleInterface* ResultsAccessible(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType() ||
        className != QLatin1String(TfResults::staticMetaObject.className())) {
        return nullptr;
    }
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

void InstallResultsAccessibility() {
    // The static initialiser runs on the first call only, so the factory is installed once.
    static const bool installed = (QAccessible::installFactory(&ResultsAccessible), true);
    Q_UNUSED(installed);
}

}  // namespace quillsum
