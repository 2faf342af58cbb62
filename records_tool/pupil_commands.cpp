#include "pupil_commands.h"

#include <QStringList>
#include <cstdio>
#include <variant>
#include <vector>

#include "pupil_changes.h"
#include "pupil_name.h"
#include "records_command.h"
#include "records_messages.h"
#include "teacher_password.h"

namespace quillsum {
namespace {

int Say(std::FILE* stream, int status, const QString& line) {
    WriteToolText(stream, (stream == stderr ? QStringLiteral("quillsum-records: ") : QString()) +
                              line + u'\n');
    return status;
}

QString Quoted(const TPupil& pupil) {
    return u'"' + PupilLabel(pupil.Name, pupil.Class) + u'"';
}

// The one pupil the argument names, or the exit status with its line written.
std::variant<TPupil, int> Find(TRecordsDb& records, const TPupilArgument& argument) {
    const auto pupils = records.Pupils();
    if (!pupils.Value) {
        return Say(stderr, kToolUnreadable, pupils.Problem.Text);
    }
    std::vector<TPupil> named;
    for (const TPupil& pupil : *pupils.Value) {
        if (pupil.Name == argument.Name && (!argument.Class || pupil.Class == *argument.Class)) {
            named.push_back(pupil);
        }
    }
    if (named.size() == 1) {
        return named.front();
    }
    if (named.empty()) {
        QString line = QStringLiteral("no pupil is named \"%1\"").arg(argument.Name);
        if (argument.Class) {
            line += argument.Class->isEmpty()
                        ? QStringLiteral(" without a class")
                        : QStringLiteral(" in class \"%1\"").arg(*argument.Class);
        }
        return Say(stderr, kToolBadArguments, line);
    }
    QStringList classes;
    for (const TPupil& pupil : named) {
        classes << u'"' + pupil.Class + u'"';
    }
    return Say(stderr, kToolBadArguments,
               QStringLiteral("%1 pupils are named \"%2\" (classes %3): name the class")
                   .arg(named.size())
                   .arg(argument.Name, classes.join(QStringLiteral(", "))));
}

int Failed(const TChangeResult& result) {
    switch (result.Outcome) {
        case TChangeOutcome::coDone:
            return 0;
        case TChangeOutcome::coNoSuchPupil:
            return Say(stderr, kToolBadArguments, messages::ToolPupilGone());
        case TChangeOutcome::coTargetTaken:
            return Say(stderr, kToolBadArguments, messages::ToolNameTaken());
        case TChangeOutcome::coSamePupil:
            return Say(stderr, kToolBadArguments, messages::ToolMergeIntoItself());
        case TChangeOutcome::coFailed:
            break;
    }
    return Say(stderr, kToolUnreadable, messages::ToolNothingChanged(result.Problem.Text));
}

QString Tests(int count) {
    return count == 1 ? QStringLiteral("1 test") : QStringLiteral("%1 tests").arg(count);
}

}  // namespace

int RenameCommand(TRecordsDb& records, const TPupilArgument& pupil, const QString& toName,
                  const std::optional<QString>& toClass) {
    const auto found = Find(records, pupil);
    if (const int* status = std::get_if<int>(&found)) {
        return *status;
    }
    const TPupil& from = std::get<TPupil>(found);
    const TPupil to{from.Id, toName, toClass.value_or(from.Class)};
    const TChangeResult result = RenamePupil(records, from.Id, to.Name, to.Class);
    if (result.Outcome != TChangeOutcome::coDone) {
        return Failed(result);
    }
    return Say(stdout, 0, QStringLiteral("renamed %1 to %2").arg(Quoted(from), Quoted(to)));
}

int MergeCommand(TRecordsDb& records, const TPupilArgument& from, const TPupilArgument& into) {
    const auto source = Find(records, from);
    if (const int* status = std::get_if<int>(&source)) {
        return *status;
    }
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
    return Say(stdout, 0,
               QStringLiteral("merged %1 into %2: %3 moved")
                   .arg(Quoted(a), Quoted(b), Tests(result.Tests)));
}

int DeleteCommand(TRecordsDb& records, const TPupilArgument& pupil, bool yes) {
    const auto found = Find(records, pupil);
    if (const int* status = std::get_if<int>(&found)) {
        return *status;
    }
    const TPupil& gone = std::get<TPupil>(found);
    if (!yes) {
        const TRecordsRead<int> tests = PupilTestCount(records, gone.Id);
        if (!tests.Value) {
            return Say(stderr, kToolUnreadable, tests.Problem.Text);
        }
        return Say(stderr, kToolBadArguments,
                   QStringLiteral("delete removes %1 and %2 for good: add --yes")
                       .arg(Quoted(gone), Tests(*tests.Value)));
    }
    const TChangeResult result = DeletePupil(records, gone.Id);
    if (result.Outcome != TChangeOutcome::coDone) {
        return Failed(result);
    }
    return Say(stdout, 0,
               QStringLiteral("deleted %1 with %2").arg(Quoted(gone), Tests(result.Tests)));
}

int SetPasswordCommand(TRecordsDb& records, const TPasswordSource& source, bool remove) {
    const std::optional<bool> set = TeacherPasswordSet(records);
    if (!set) {
        return Say(stderr, kToolUnreadable, messages::ToolSettingsUnreadable());
    }
    if (*set) {
        const int status =
            CheckOnePassword(records, &records, source, QStringLiteral("Old teacher password: "));
        if (status != 0) {
            return status;
        }
    } else if (remove) {
        return Say(stderr, kToolBadArguments, QStringLiteral("no teacher password is set"));
    }
    if (remove) {
        const TRecordsProblem problem = StoreTeacherPassword(records, std::nullopt);
        if (problem.Kind != TProblemKind::pkNone) {
            return Say(stderr, kToolUnreadable, problem.Text);
        }
        return Say(stdout, 0, QStringLiteral("the teacher password is removed"));
    }
    std::optional<QByteArray> fresh = source.Next(QStringLiteral("New teacher password: "));
    if (!fresh || fresh->isEmpty()) {
        return Say(stderr, kToolBadArguments, QStringLiteral("the new password cannot be empty"));
    }
    if (!source.FromStdin) {
        std::optional<QByteArray> again = source.Next(QStringLiteral("Once more: "));
        const bool same = again && *again == *fresh;
        if (again) {
            ForgetPassword(*again);
        }
        if (!same) {
            ForgetPassword(*fresh);
            return Say(stderr, kToolBadArguments, QStringLiteral("the two passwords differ"));
        }
    }
    const TRecordsProblem problem = StoreTeacherPassword(records, *fresh);
    ForgetPassword(*fresh);
    if (problem.Kind != TProblemKind::pkNone) {
        return Say(stderr, kToolUnreadable, problem.Text);
    }
    return Say(stdout, 0, QStringLiteral("the teacher password is set"));
}

}  // namespace quillsum
