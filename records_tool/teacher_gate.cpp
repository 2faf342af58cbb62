/*
 * Decides whether a run may go on to the pupils' records. PassTeacherGate first finds out whether
 * a password is set and, if so, hands over to CheckOnePassword, which takes one password from the
 * source and turns the verdict into an exit status. Status 0 means go on; with the others the
 * reader has already been told why, so the caller has nothing to add.
 */
#include "teacher_gate.h"

#include <QThread>

#include "password_prompt.h"
#include "records_command.h"
#include "teacher_password.h"
#include "tool_messages.h"

namespace quillsum {
namespace {

void Complain(const QString& line) {
    WriteToolText(stderr, tool_messages::Complaint(line) + u'\n');
}

}  // namespace

std::optional<QByteArray> TPasswordSource::Next(const QString& prompt) const {
    return FromStdin ? ReadPasswordLine() : AskPasswordOnTerminal(prompt);
}

int PassTeacherGate(TRecordsDb& records, const TPasswordSource& source,
                    const std::function<std::unique_ptr<TRecordsDb>()>& openWriter) {
    const std::optional<bool> set = TeacherPasswordSet(records);
    // Settings that cannot be read are not taken for "no password": the gate stays shut.
    if (!set) {
        Complain(tool_messages::SettingsUnreadable());
        return kToolUnreadable;
    }
    if (!*set) {
        return 0;
    }
    // One way to write the count is passed on: openWriter with a null writer, or records itself
    // when openWriter is empty.
    return CheckOnePassword(records, openWriter ? nullptr : &records, source,
                            tool_messages::TeacherPasswordPrompt(), openWriter);
}

int CheckOnePassword(TRecordsDb& records, TRecordsDb* writer, const TPasswordSource& source,
                     const QString& prompt,
                     const std::function<std::unique_ptr<TRecordsDb>()>& openWriter) {
    std::optional<QByteArray> typed = source.Next(prompt);
    if (!typed) {
        Complain(tool_messages::PasswordNeeded(source.FromStdin));
        return kToolBadArguments;
    }
    // A try right after a wrong one (another run, another computer) waits out its pause there.
    const TPasswordCheck check = CheckTeacherPassword(records, *typed, writer, openWriter);
    // Done before the switch, so that the typed password is given up ahead of the pause and of
    // each return.
    ForgetPassword(*typed);
    switch (check.Verdict) {
        case TPasswordVerdict::pvNoPassword:
        case TPasswordVerdict::pvRight:
            return 0;
        case TPasswordVerdict::pvWrong:
            // The pause makes guessing slow; it grows with each wrong try in a row.
            QThread::msleep(static_cast<unsigned long>(check.PauseMs));
            Complain(tool_messages::WrongPassword());
            return kToolWrongPassword;
        case TPasswordVerdict::pvFailed:
            break;
    }
    // Reached from pvFailed: the check could not be made, which is not the same as a wrong
    // password.
    Complain(check.Problem.Text);
    return kToolUnreadable;
}

}  // namespace quillsum
