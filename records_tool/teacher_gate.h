#pragma once
// The tool's side of the teacher password: asked before the records are shown or changed.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "records_db.h"

namespace quillsum {

inline constexpr int kToolWrongPassword = 3;

// How the tool gets a password: one line of standard input, or the terminal without echo.
struct TPasswordSource {
    bool FromStdin = false;
    // The next password (UTF-8), asked with that prompt on the terminal; nothing when none comes.
    std::optional<QByteArray> Next(const QString& prompt) const;
};

// 0 when no password is set or the right one was given; otherwise the exit status, with its one
// line on standard error written (a wrong password: kToolWrongPassword after the pause).
// openWriter gives a connection that may write the count of wrong tries (or null); it is called
// only when a password is set. Without it, records itself may write.
int PassTeacherGate(TRecordsDb& records, const TPasswordSource& source,
                    const std::function<std::unique_ptr<TRecordsDb>()>& openWriter);
// Checks one password from the source (asked with prompt); 0 when right, else as above. The
// count goes through writer, or one openWriter opens when it changes.
int CheckOnePassword(TRecordsDb& records, TRecordsDb* writer, const TPasswordSource& source,
                     const QString& prompt,
                     const std::function<std::unique_ptr<TRecordsDb>()>& openWriter = {});

}  // namespace quillsum
