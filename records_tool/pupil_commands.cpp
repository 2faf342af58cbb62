/*
 * Carries out the commands that rename, merge or delete a pupil and set the teacher password,
 * turning each outcome into one printed line and an exit status. The pupil commands first resolve
 * their arguments with Find, then make the change by the pupil's id and send any outcome but
 * coDone through Failed. Success goes to standard output, trouble to standard error. The password
 * command has its own path: the old password is checked before the new one is read and stored.
 */
#include "pupil_commands.h"

#include <QStringList>
#include <cstdio>
#include <variant>
#include <vector>

#include "pupil_changes.h"
#include "pupil_name.h"
#include "records_command.h"
#include "teacher_password.h"
#include "tool_messages.h"

namespace quillsum {
namespace {

// Hands the status back so that a caller can print and return in one statement.
int Say(std::FILE* stream, int status, const QString& line) {
    WriteToolText(stream, (stream == stderr ? tool_messages::Complaint(line) : line) + u'\n');
    return status;
}

QString Label(const TPupil& pupil) {
    return PupilLabel(pupil.Name, pupil.Class);
}

// The one pupil the argument names, or the exit status with its line written.
std::variant<TPupil, int> Find(TRecordsDb& records, const TPupilArgument& argument) {
    const auto pupils = records.Pupils();
    if (!pupils.Value) {
        return Say(stderr, kToolUnreadable, pupils.Problem.Text);
    }
    std::vector<TPupil> named;
    for (const TPupil& pupil : *pupils.Value) {
        // An unset class matches pupils of any class, while a set but empty one matches just those
        // without a class. With an Ana in 5a and another in 5b, "Ana" alone is refused with both
        // classes listed.
        if (pupil.Name == argument.Name && (!argument.Class || pupil.Class == *argument.Class)) {
            named.push_back(pupil);
        }
    }
    if (named.size() == 1) {
        return named.front();
    }
    if (named.empty()) {
        return Say(stderr, kToolBadArguments,
                   tool_messages::NoPupilNamed(argument.Name, argument.Class));
    }
    QStringList classes;
    for (const TPupil& pupil : named) {
        classes << pupil.Class;
    }
    return Say(stderr, kToolBadArguments,
               tool_messages::SeveralPupilsNamed(argument.Name, classes));
}

// The commands call this after ruling out coDone. coFailed leaves the switch for the last line,
// the one that passes on the problem's own text.
int Failed(const TChangeResult& result) {
    switch (result.Outcome) {
        case TChangeOutcome::coDone:
            return 0;
        case TChangeOutcome::coNoSuchPupil:
            return Say(stderr, kToolBadArguments, tool_messages::PupilGone());
        case TChangeOutcome::coTargetTaken:
            return Say(stderr, kToolBadArguments, tool_messages::NameTaken());
        case TChangeOutcome::coSamePupil:
            return Say(stderr, kToolBadArguments, tool_messages::MergeIntoItself());
        case TChangeOutcome::coFailed:
            break;
    }
    return Say(stderr, kToolUnreadable, tool_messages::NothingChanged(result.Problem.Text));
}

}  // namespace

int RenameCommand(TRecordsDb& records, const TPupilArgument& pupil, const QString& toName,
                  const std::optional<QString>& toClass) {
    const auto found = Find(records, pupil);
    if (const int* status = std::get_if<int>(&found)) {
        return *status;
    }
    const TPupil& from = std::get<TPupil>(found);
    // Holds the new name and class for the change and for the success line; the id stays the same.
    const TPupil to{from.Id, toName, toClass.value_or(from.Class)};
    const TChangeResult result = RenamePupil(records, from.Id, to.Name, to.Class);
    if (result.Outcome != TChangeOutcome::coDone) {
        return Failed(result);
    }
    return Say(stdout, 0, tool_messages::Renamed(Label(from), Label(to)));
}

int MergeCommand(TRecordsDb& records, const TPupilArgument& from, const TPupilArgument& into) {
    const auto source = Find(records, from);
    if (const int* status = std::get_if<int>(&source)) {
        return *status;
    }
    // Both pupils are found before anything is changed, so a mistyped target leaves the records as
    // they were. Naming the same pupil twice isn't caught here but reported through coSamePupil.
    const auto target = Find(records, into);
    if (const int* status = std::get_if<int>(&target)) {
        return *status;
    }
    const TPupil& a = std::get<TPupil>(source);
    const TPupil& b = std::get<TPupil>(target);
    const TChangeResult result = MergePupils(records, a.Id, b.Id);
    if (result.Outcome != TChangeOutcome::coDone) {
        return Failed(result);
    }
    return Say(stdout, 0, tool_messages::Merged(Label(a), Label(b), result.Tests));
}

int DeleteCommand(TRecordsDb& records, const TPupilArgument& pupil, bool yes) {
    const auto found = Find(records, pupil);
    if (const int* status = std::get_if<int>(&found)) {
        return *status;
    }
    const TPupil& gone = std::get<TPupil>(found);
    // Without the confirmation the count is read and shown and the exit status is an error, so a
    // script can't take this for a deletion.
    if (!yes) {
        const TRecordsRead<int> tests = PupilTestCount(records, gone.Id);
        if (!tests.Value) {
            return Say(stderr, kToolUnreadable, tests.Problem.Text);
        }
        return Say(stderr, kToolBadArguments,
                   tool_messages::DeleteNeedsYes(Label(gone), *tests.Value));
    }
    const TChangeResult result = DeletePupil(records, gone.Id);
    if (result.Outcome != TChangeOutcome::coDone) {
        return Failed(result);
    }
    return Say(stdout, 0, tool_messages::Deleted(Label(gone), result.Tests));
}

int SetPasswordCommand(TRecordsDb& records, const TPasswordSource& source, bool remove) {
    const std::optional<bool> set = TeacherPasswordSet(records);
    // An unset result means the settings could not be read. It must not count as "no password", or
    // the check of the old one would be skipped.
    if (!set) {
        return Say(stderr, kToolUnreadable, tool_messages::SettingsUnreadable());
    }
    if (*set) {
        const int status =
            CheckOnePassword(records, &records, source, tool_messages::OldPasswordPrompt());
        if (status != 0) {
            return status;
        }
    } else if (remove) {
        return Say(stderr, kToolBadArguments, tool_messages::NoPasswordSet());
    }
    // Reached with remove just when a password was set and its check returned 0.
    if (remove) {
        const TRecordsProblem problem = StoreTeacherPassword(records, std::nullopt);
        if (problem.Kind != TProblemKind::pkNone) {
            return Say(stderr, kToolUnreadable, problem.Text);
        }
        return Say(stdout, 0, tool_messages::PasswordRemoved());
    }
    std::optional<QByteArray> fresh = source.Next(tool_messages::NewPasswordPrompt());
    if (!fresh || fresh->isEmpty()) {
        return Say(stderr, kToolBadArguments, tool_messages::NewPasswordEmpty());
    }
    // A line from standard input is taken as it is; the second prompt is there to catch typing
    // errors at the terminal.
    if (!source.FromStdin) {
        std::optional<QByteArray> again = source.Next(tool_messages::OnceMorePrompt());
        // Compared before ForgetPassword gets the second copy. A prompt that returned nothing
        // counts as different.
        const bool same = again && *again == *fresh;
        if (again) {
            ForgetPassword(*again);
        }
        if (!same) {
            ForgetPassword(*fresh);
            return Say(stderr, kToolBadArguments, tool_messages::PasswordsDiffer());
        }
    }
    const TRecordsProblem problem = StoreTeacherPassword(records, *fresh);
    // Comes before the result is looked at, so that success and failure both pass through it.
    ForgetPassword(*fresh);
    if (problem.Kind != TProblemKind::pkNone) {
        return Say(stderr, kToolUnreadable, problem.Text);
    }
    return Say(stdout, 0, tool_messages::PasswordSet());
}

}  // namespace quillsum
