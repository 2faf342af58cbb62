/*
 * Percent-encodes the absolute path, so a ? in a name cannot start the query early.
 */
#include "sqlite_uri.h"

#include <QFileInfo>
#include <QUrl>

namespace quillsum {

QString ImmutableSqliteUri(const QString& path) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?mode=ro&immutable=1");
}

}  // namespace quillsum
