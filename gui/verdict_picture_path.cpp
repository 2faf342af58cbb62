/*
 * Finds a picture file by its name. The folder list is made anew at each call, since the current
 * folder can change, and the first hit wins.
 */
#include "verdict_picture_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "install_paths.h"

namespace quillsum {

QStringList VerdictPictureFolders() {
    const QDir program(QCoreApplication::applicationDirPath());
    return {QDir::currentPath(),
            QDir::cleanPath(program.filePath(QString::fromUtf8(kDataFolderFromProgram))),
            program.path()};
}

QString FindVerdictPicture(const QString& fileName) {
    for (const QString& folder : VerdictPictureFolders()) {
        const QString path = QDir(folder).filePath(fileName);
        // A folder of that name does not count.
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return QString();
}

}  // namespace quillsum
