#pragma once
// The optional teacher password. Only a salted Argon2id hash (libsodium's crypto_pwhash_str) is
// kept, in the records' settings table; it keeps pupils out of the windows and the tool, it does
// not encrypt the records.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "records_db.h"
#include "records_problem.h"

namespace quillsum {

enum class TPasswordVerdict {
    pvNoPassword,  // none is set: nothing to ask
    pvRight,
    pvWrong,
    pvFailed  // the records or the hashing failed; Problem says how
};

struct TPasswordCheck {
    TPasswordVerdict Verdict = TPasswordVerdict::pvFailed;
    int PauseMs = 0;          // after a wrong try: how long to wait before the next one
    TRecordsProblem Problem;  // pkFailed with pvFailed
};

// Whether a password is set; nothing when the records cannot be read.
std::optional<bool> TeacherPasswordSet(TRecordsDb& records);

// Checks a typed password (UTF-8) against the stored hash. Wrong tries in a row are counted in
// the records through writer (a connection that may write; may be reader itself, or null when
// none can), so each one doubles the pause; a right one clears the count.
// Without a writer, openWriter (when given) opens one, only when the count must change.
TPasswordCheck CheckTeacherPassword(
    TRecordsDb& reader, const QByteArray& password, TRecordsDb* writer,
    const std::function<std::unique_ptr<TRecordsDb>()>& openWriter = {});

// Stores the hash of a new password, or removes the password (nothing); pkInvalid for an empty
// one, pkFailed when the records or the hashing fail.
TRecordsProblem StoreTeacherPassword(TRecordsDb& writer, const std::optional<QByteArray>& password);

// The pause after that many wrong tries in a row: 1 s, doubled each time, at most 64 s.
int PasswordPauseMs(int wrongTries);
// What is left of the pause after the last wrong try in a row, as the records keep them: a try
// is not checked before it is over, wherever and whenever it is made.
int PasswordWaitMs(TRecordsDb& records);

// Overwrites a password's bytes once it is no longer needed.
void ForgetPassword(QByteArray& password);

}  // namespace quillsum
