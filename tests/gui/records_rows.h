#pragma once
// A records file read as another program reads it, beside the one the test drives.

#include <QString>
#include <QStringList>

namespace quillsum::testing {

// Rows of a query on a read-only connection of its own, values joined by '|' and NULL written
// as "NULL"; a writer's lock is waited for up to 20 seconds. A failure is a row "ERROR ...".
QStringList RecordsRows(const QString& path, const QString& sql);

}  // namespace quillsum::testing
