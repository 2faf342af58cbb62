#pragma once
// A records file named as an SQLite URI, for reading it where SQLite may not make its journals.

#include <QString>

namespace quillsum {

// file:///...?mode=ro&immutable=1: read-only, without locks or a -shm file; only for a file that
// nothing can be writing (read-only media, a file set aside) and that has no -wal to read.
QString ImmutableSqliteUri(const QString& path);

}  // namespace quillsum
