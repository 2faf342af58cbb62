#include "records_location.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace quillsum {

void SetRecordsApplicationNames() {
    // No organisation: the folder is the application's name alone.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setOrganizationDomain(QString());
    QCoreApplication::setApplicationName(QStringLiteral("quillsum"));
}

QString RecordsFilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) {
        return QString();
    }
    return folder + QStringLiteral("/records.sqlite");
}

}  // namespace quillsum
