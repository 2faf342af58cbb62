#include "teacher_gate.h"

#include <QThread>
#include <cstdio>

#include "password_prompt.h"
#include "records_command.h"
#include "teacher_password.h"

namespace quillsum {

std::optional<QByteArray> TPasswordSource::Next(const QString& prompt) const {
    return FromStdin ? ReadPasswordLine() : AskPasswordOnTerminal(prompt);
}

int PassTeacherGate(TRecordsDb& records, const TPasswordSource& source,
                    const std::function<std::unique_ptr<TRecordsDb>()>& openWriter) {
    const std::optional<bool> set = TeacherPasswordSet(records);
    if (!set) {
        std::fputs("quillsum-records: the records' settings cannot be read\n", stderr);
        return kToolUnreadable;
    }
    if (!*set) {
        return 0;
    }
    return CheckOnePassword(records, openWriter ? nullptr : &records, source,
                            QStringLiteral("Teacher password: "), openWriter);
}

int CheckOnePassword(TRecordsDb& records, TRecordsDb* writer, const TPasswordSource& source,
                     const QString& prompt,
                     const std::function<std::unique_ptr<TRecordsDb>()>& openWriter) {
    std::optional<QByteArray> typed = source.Next(prompt);
    if (!typed) {
        std::fputs(source.FromStdin
                       ? "quillsum-records: a teacher password is needed on standard input\n"
                       : "quillsum-records: a teacher password is needed: type it on a terminal "
                         "or give --password-stdin\n",
                   stderr);
        return kToolBadArguments;
    }
    // A try right after a wrong one (another run, another computer) waits out its pause there.
    const TPasswordCheck check = CheckTeacherPassword(records, *typed, writer, openWriter);
    ForgetPassword(*typed);
    switch (check.Verdict) {
        case TPasswordVerdict::pvNoPassword:
        case TPasswordVerdict::pvRight:
            return 0;
        case TPasswordVerdict::pvWrong:
            // The pause makes guessing slow; it grows with each wrong try in a row.
            QThread::msleep(static_cast<unsigned long>(check.PauseMs));
            std::fputs("quillsum-records: wrong password\n", stderr);
            return kToolWrongPassword;
        case TPasswordVerdict::pvFailed:
            break;
    }
    WriteToolText(stderr, QStringLiteral("quillsum-records: ") + check.Problem.Text + u'\n');
    return kToolUnreadable;
}

}  // namespace quillsum
