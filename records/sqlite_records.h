#pragma once
// The records file on this computer: everything that is particular to SQLite (the file and its
// permissions, pragmas, the schema and its migrations, damaged files) is kept here.

#include <QString>
#include <memory>

#include "records_open.h"

namespace quillsum {

// The format version the file's PRAGMA user_version carries.
inline constexpr int kRecordsVersion = 5;

// raWriteNamed: a file the user named (the tool's --database), written as raWrite but never
// narrowed: its permissions are the user's business.
enum class TRecordsAccess { raWrite, raReadOnly, raWriteNamed };

// Opens the file. raWrite creates the folder (0700) and the file (0600) when missing, migrates
// an older format forward, and moves a damaged file aside as <file>.damaged-<time> before
// starting a new one (Db set, Problem telling so). A file there that this user may not write, or
// that is read-only, is refused for writing and left exactly as it is. raReadOnly never creates,
// migrates or moves anything; it reads the current format and the older ones (the first one's
// pupils read as having no class, answers before the third as having no working, before the fifth
// as having no evidence) and refuses every other file.
TRecordsOpen OpenSqliteRecords(const QString& path, TRecordsAccess access);

// How long the file's writes wait for another program's lock: as long as ever, or not at all
// (while earlier answers wait in memory for the file, a pupil is not held up again).
void WaitForLocks(TRecordsDb& records, bool wait);

}  // namespace quillsum
