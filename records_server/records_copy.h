#pragma once
// Moves a computer's records file onto the school's server. Each test gets an id made from the
// file's own row and content, so copying the same file again adds nothing.

#include <QString>

#include "records_db.h"
#include "server_uri.h"

namespace quillsum {

struct TCopyResult {
    bool ok = false;
    int testsAdded = 0;
    int answersAdded = 0;
    int testsThere = 0;  // already on the server from an earlier copy
    QString problem;     // one line, free of any password, when not ok
};

// Copies every pupil, test and answer of `file` to the server, one transaction per test.
TCopyResult CopyRecordsToServer(TRecordsDb& file, const TServerUri& server);

}  // namespace quillsum
