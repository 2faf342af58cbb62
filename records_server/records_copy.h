#pragma once
// Moves a computer's records file onto the school's server. Each test gets an id made from the
// file's own row and content, each answer one made from its test's and its number, so copying
// the same file again adds nothing, and copying it again after more answers were recorded adds
// just those (and the test's end).

#include <QString>
#include <functional>

#include "records_db.h"
#include "records_problem.h"
#include "server_uri.h"

namespace quillsum {

struct TCopyResult {
    int TestsAdded = 0;
    qint64 AnswersAdded = 0;
    int TestsThere = 0;       // already on the server from an earlier copy
    int TestsCompleted = 0;   // of those, the ones that gained answers or their end
    TRecordsProblem Problem;  // pkNone when all was copied; else one line free of any password
};

// Called after each batch with the answers sent so far and the file's total.
using TCopyProgress = std::function<void(qint64 done, qint64 total)>;

// Copies every pupil, test and answer of `file` to the server: the pupils first, then batches of
// many tests, each batch one transaction (PostgreSQL's COPY into staging tables, then one insert
// per table), several batches at once on connections of their own (the file read by its path on
// connections of their own too). progress is called from those threads, one call at a time.
TCopyResult CopyRecordsToServer(TRecordsDb& file, const TServerUri& server,
                                const TCopyProgress& progress = {});

}  // namespace quillsum
