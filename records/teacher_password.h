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

// Checks a typed password (UTF-8) against the stored hash. Each try is counted in the records
// through writer (a connection that may write; may be reader itself, or null when none can)
// before it is checked, in one write transaction that also gives it its turn: it is checked only
// once the pause the tries counted before it earned is over (waited with wait(ms), else by
// sleeping), so each wrong one doubles the pause, also for tries made at once; a right one clears
// the count. Without a writer, openWriter (when given) opens one. A copy or a read-only file keeps
// no count: its tries wait only the pause the file already holds.
TPasswordCheck CheckTeacherPassword(
    TRecordsDb& reader, const QByteArray& password, TRecordsDb* writer,
    const std::function<std::unique_ptr<TRecordsDb>()>& openWriter = {},
    const std::function<void(int)>& wait = {});

// Stores the hash of a new password, or removes the password (nothing); pkInvalid for an empty
// one, pkFailed when the records or the hashing fail.
TRecordsProblem StoreTeacherPassword(TRecordsDb& writer, const std::optional<QByteArray>& password);

// The pause after that many wrong tries in a row: 1 s, doubled each time, at most 64 s.
int PasswordPauseMs(int wrongTries);
// What is left of the pause after the last try in a row, as the records keep them (from that
// try's turn): a try is not checked before it is over, wherever and whenever it is made.
int PasswordWaitMs(TRecordsDb& records);

// Overwrites a password's bytes once it is no longer needed.
void ForgetPassword(QByteArray& password);

}  // namespace quillsum
