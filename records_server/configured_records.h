#pragma once
// The records for reading, wherever this computer keeps them: the school's server when one is
// set (QUILLSUM_RECORDS or records.conf), else the records file.

#include <QString>
#include <memory>

#include "records_db.h"

namespace quillsum {

struct TConfiguredRecords {
    std::unique_ptr<TRecordsDb> Db;  // null when they cannot be read
    QString Problem;  // one plain sentence, free of any password, when Db is null (or a file
                      // that was damaged and moved aside when opened for a change)
    bool NothingRecorded = false;    // no file or no schema yet: nothing was ever recorded
    bool OnServer = false;
};

// Opens read only, creating and changing nothing.
TConfiguredRecords OpenConfiguredRecords();
// Opens for changes (to the pupils, the settings): the server's schema is brought forward, the
// file is migrated and, only when create is true, made when missing.
TConfiguredRecords OpenConfiguredRecordsForChange(bool create);

}  // namespace quillsum
