#pragma once
// The records wherever this computer keeps them: the school's server when one is set
// (QUILLSUM_RECORDS or records.conf), else the records file. Reading and writing are chosen here,
// once, so nothing above asks which it is.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "records_db.h"
#include "records_open.h"
#include "records_problem.h"
#include "records_writer.h"
#include "server_uri.h"

namespace quillsum {

struct TConfiguredRecords {
    std::unique_ptr<TRecordsDb> Db;  // null when they cannot be read
    // When Db is null (pkNothingRecorded: no file or no schema yet), or pkRecovered with Db: a
    // file that was damaged and moved aside when opened for a change.
    TRecordsProblem Problem;
    bool OnServer = false;
};

// Where the records are: the file `file` names when given (an override, as the tool's --database),
// else the school's server when one is set, else this user's records file. fileOnly skips the
// server, for what reads this computer's file wherever the records go (a copy onto a server).
struct TRecordsPlace {
    std::optional<TServerUri> Server;
    QString File;             // when not on the server; empty when the system names no folder
    bool Named = false;       // File was named by the user: written only as it is, never narrowed
    TRecordsProblem Problem;  // pkInvalid: the server's setting is wrong (one line, no password)
};
TRecordsPlace FindRecordsPlace(const std::optional<QString>& file = std::nullopt,
                               bool fileOnly = false);
// Opens the records at a place that has no problem: for a change the server's schema is brought
// forward and the file migrated (and made when missing).
TRecordsOpen OpenRecordsAt(const TRecordsPlace& place, bool change);

// Opens read only, creating and changing nothing.
TConfiguredRecords OpenConfiguredRecords();
// Opens for changes (to the pupils, the settings): the server's schema is brought forward, the
// file is migrated and, only when create is true, made when missing.
TConfiguredRecords OpenConfiguredRecordsForChange(bool create);

struct TConfiguredWriter {
    std::unique_ptr<TRecordsWriter> Writer;  // null when nothing can be recorded
    std::vector<TRecordsProblem> Problems;   // to show, in order, also with Writer
};

// The writer for the tests from now on. `current` is handed back when it already writes where
// the records go (a server's writer keeps its queue and thread); else a new one: the server's,
// which opens nothing yet, or the file's, created when missing.
TConfiguredWriter OpenConfiguredWriter(std::unique_ptr<TRecordsWriter> current = nullptr);
// The server's writer when a server is set and an earlier run left answers waiting for it in
// the records file (they go out at once); null otherwise. Creates nothing.
std::unique_ptr<TRecordsWriter> OpenWaitingSender();

}  // namespace quillsum
