#pragma once
// A failure of the records: its kind, which the code decides on, and the sentence the user reads.

#include <QString>

namespace quillsum {

enum class TProblemKind {
    pkNone,             // nothing failed
    pkNothingRecorded,  // nothing to read yet: no file, or no schema on the server
    pkOlderFormat,      // kept in an older format, which only a writer brings forward
    pkNewerFormat,      // kept in a newer format than this program knows: nothing may be written
    pkUnreachable,      // the server cannot be reached or used for now: told as an outage
    pkFailed,           // the database refused or failed a step
    pkRecovered,        // the file was damaged and a new one started: it works, the user is told
    pkInvalid,          // what was typed or configured cannot be taken: nothing was tried
    pkPupilGone,        // the pupil recorded was deleted elsewhere: nothing more is recorded
};

struct TRecordsProblem {
    TProblemKind Kind = TProblemKind::pkNone;
    QString Text;  // one plain sentence, free of any password; empty with pkNone
};

}  // namespace quillsum
