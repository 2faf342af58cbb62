#include "records_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <algorithm>

namespace quillsum {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
namespace {

// The XDG base directory rules: only an absolute path counts; a relative one ("data", "~/data")
// would follow the working folder, and a line break names no folder anyone meant.
bool UsableFolder(const QString& path) {
    return !path.isEmpty() && path.startsWith(u'/') &&
           std::none_of(path.cbegin(), path.cend(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

// $XDG_DATA_HOME, else $HOME/.local/share; empty when neither names a folder (with HOME unset
// nothing is written at the root of the file system).
QString XdgDataHome() {
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (UsableFolder(data)) {
        return data;
    }
    const QString home = qEnvironmentVariable("HOME");
    if (!UsableFolder(home)) {
        return QString();
    }
    return QDir::cleanPath(home + QStringLiteral("/.local/share"));
}

}  // namespace
#endif

void SetRecordsApplicationNames() {
    // No organisation: the folder is the application's name alone.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setOrganizationDomain(QString());
    QCoreApplication::setApplicationName(QStringLiteral("quillsum"));
}

QString RecordsFilePath() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    QString folder = XdgDataHome();
    if (!folder.isEmpty()) {
        folder += u'/' + QCoreApplication::applicationName();
    }
#else
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#endif
    if (folder.isEmpty()) {
        return QString();
    }
    return folder + QStringLiteral("/records.sqlite");
}

}  // namespace quillsum
