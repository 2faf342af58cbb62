#pragma once
// The school's server part of the records: libpq and all the code that talks to the server, in a
// library of its own (quillsum-server.so) opened the first time a server is used, so that a start
// without one loads none of it. The Windows build has none: there the records stay in the file.

#include <QString>
#include <memory>

#include "records_copy.h"
#include "records_db.h"
#include "records_open.h"
#include "records_problem.h"
#include "records_writer.h"
#include "server_uri.h"

namespace quillsum {

// Changed whenever the table below changes, so that a library of another build is refused.
inline constexpr int kServerPartVersion = 1;

// What the library offers; a program and its library come from the same build.
struct TServerPart {
    int Version = kServerPartVersion;
    // A reader over a connection of its own (no Db, with the problem, when the server cannot be
    // used); for a change the schema is created or brought forward first.
    TRecordsOpen (*OpenReader)(const TServerUri& uri, bool change) = nullptr;
    // The writer that keeps what it is handed in queueFile and sends it from threads of its own.
    std::unique_ptr<TRecordsWriter> (*OpenWriter)(const TServerUri& uri,
                                                  const QString& queueFile) = nullptr;
    // Copies a records file onto the server (see records_copy.h).
    TCopyResult (*Copy)(TRecordsDb& file, const TServerUri& server,
                        const TCopyProgress& progress) = nullptr;
};

// The library's table, opened at the first call and kept for the rest of the run; null, with why
// (pkFailed, one sentence) when it cannot be opened.
const TServerPart* ServerPart(TRecordsProblem* why = nullptr);

}  // namespace quillsum
