#pragma once
// The records' schema on PostgreSQL: the same tables as the file, with PostgreSQL's types, the
// unique ids that make a resend harmless, and the version in the one-row table quillsum_schema.

#include <QSqlDatabase>
#include <QString>

#include "records_problem.h"

namespace quillsum {

// The schema version this program writes; the file's PRAGMA user_version counts the same steps.
inline constexpr int kServerSchemaVersion = 4;

struct TServerSchemaCheck {
    bool Usable = false;
    // When not usable; pkNewerFormat: nothing may be written there; pkFailed carries its Cause.
    TRecordsProblem Problem;
};

enum class TSchemaUse { suWrite, suReadOnly };

// suWrite creates the schema on first use (serialised between programs by an advisory lock) or
// brings an older one forward; suReadOnly changes nothing and needs the current version. Both
// refuse, writing nothing, a schema newer than this program's.
TServerSchemaCheck EnsureServerSchema(QSqlDatabase& database, TSchemaUse use = TSchemaUse::suWrite);

}  // namespace quillsum
