#include "browser_download.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace quillsum {

QString DownloadPath(QString name) {
    name.replace(u'/', u'-').replace(u'\\', u'-');
    // Outside the records folder, so nothing downloaded is ever copied to the browser's storage.
    QDir folder(QStringLiteral("/tmp/quillsum-downloads"));
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    return folder.filePath(name);
}

void OfferDownload(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    file.remove();
    QFileDialog::saveFileContent(content, QFileInfo(path).fileName());
}

}  // namespace quillsum
