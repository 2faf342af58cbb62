#pragma once
// A failure of the records: its kind, which the code decides on, and the sentence the user reads.

#include <QString>
#include <utility>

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

// Besides the sentence, the facts a sentence built on it needs, so that a caller that names the
// problem inside its own sentence takes the cause from here instead of reshaping Text.
struct TRecordsProblem {
    TRecordsProblem() = default;
    TRecordsProblem(TProblemKind kind, QString text, QString cause = QString(),
                    QString place = QString())
        : Kind(kind), Text(std::move(text)), Cause(std::move(cause)), Place(std::move(place)) {}

    TProblemKind Kind = TProblemKind::pkNone;
    QString Text;  // one plain sentence, free of any password; empty with pkNone
    // The cause as a clause (lower case, no closing full stop), where another sentence may name
    // it; empty where only Text is ever shown.
    QString Cause;
    // Where it failed as the user names it (a setting's variable or file); empty for none.
    QString Place;
};

}  // namespace quillsum
