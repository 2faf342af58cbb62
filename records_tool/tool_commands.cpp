#include "tool_commands.h"

#include <QDir>
#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include "export_output.h"
#include "mastery_export.h"
#include "password_redaction.h"
#include "pupil_commands.h"
#include "pupil_name.h"
#include "records_command.h"
#include "records_csv.h"
#include "records_messages.h"
#include "records_xlsx.h"
#include "server_part.h"

namespace quillsum {
namespace {

int Complain(int status, const QString& line) {
    WriteToolText(stderr, QStringLiteral("quillsum-records: ") + RedactPasswords(line) + u'\n');
    return status;
}

// A class option already checked by the argument checks.
std::optional<QString> ClassValue(const QCommandLineParser& options, const QString& name) {
    return options.isSet(name) ? PupilClass(options.value(name)) : std::nullopt;
}

// A name option's value, checked as the pupil dialog checks it; the exit status when it fails.
std::optional<QString> NameValue(const QCommandLineParser& options, const QString& name) {
    const std::optional<QString> value = PupilName(options.value(name));
    if (!value) {
        // The character that cannot be kept is named, as the pupil dialog names it.
        const TRecordsProblem refused = PupilNameProblem(options.value(name));
        Complain(kToolBadArguments,
                 refused.Kind == TProblemKind::pkInvalid
                     ? QStringLiteral("--%1: %2").arg(name, refused.Text)
                     : QStringLiteral("--%1: a name has 1 to %2 characters and no tabs or line "
                                      "breaks")
                           .arg(name, QString::number(kPupilNameMaxCharacters)));
    }
    return value;
}

QString OutputName(const QString& output) {
    return output == QStringLiteral("-") ? QStringLiteral("the standard output")
                                         : QDir::toNativeSeparators(output);
}

int ListPupils(const TCommandRun& run) {
    const auto pupils = run.Records.Pupils();
    if (!pupils.Value) {
        return Complain(kToolUnreadable, pupils.Problem.Text);
    }
    QString text;
    for (const TPupil& pupil : *pupils.Value) {
        // A tab never occurs in a name or a class, so the two columns cannot be mistaken.
        text += pupil.Name;
        if (!pupil.Class.isEmpty()) {
            text += u'\t';
            text += pupil.Class;
        }
        text += u'\n';
    }
    const bool written = WriteToolText(stdout, text);
    return std::fflush(stdout) == 0 && written
               ? 0
               : Complain(kToolUnreadable, QStringLiteral("cannot write the list"));
}

// The format --format names, else the one the output's name asks for, else CSV; nothing for a
// --format this tool does not write.
std::optional<TExportFormat> ExportFormat(const QCommandLineParser& options) {
    const QString output = options.value(QStringLiteral("output"));
    if (!options.isSet(QStringLiteral("format"))) {
        return ExportFormatOfName(output).value_or(TExportFormat::efCsv);
    }
    const QString asked = options.value(QStringLiteral("format"));
    if (asked == QStringLiteral("csv")) {
        return TExportFormat::efCsv;
    }
    if (asked == QStringLiteral("xlsx")) {
        return TExportFormat::efXlsx;
    }
    return std::nullopt;
}

int CheckExport(const QCommandLineParser& options, const QString& localFile) {
    const QString output = options.value(QStringLiteral("output"));
    if (options.isSet(QStringLiteral("output")) && output.isEmpty()) {
        return Complain(kToolBadArguments, QStringLiteral("--output needs a file name or -"));
    }
    const std::optional<TExportFormat> format = ExportFormat(options);
    if (!format) {
        return Complain(kToolBadArguments, QStringLiteral("--format: csv or xlsx, not \"%1\"")
                                               .arg(options.value(QStringLiteral("format"))));
    }
    // A workbook is bytes for a spreadsheet program, never for a person's terminal.
    if (*format == TExportFormat::efXlsx && output == QStringLiteral("-") &&
        isatty(fileno(stdout)) != 0) {
        return Complain(kToolBadArguments,
                        QStringLiteral("--format xlsx: name the workbook's file with --output"));
    }
    const TRecordsProblem problem = ExportTargetProblem(output, localFile);
    if (problem.Kind == TProblemKind::pkInvalid) {
        return Complain(
            kToolBadArguments,
            QStringLiteral("--output: cannot write %1: %2").arg(OutputName(output), problem.Text));
    }
    return 0;
}

QString NoSuchPupil(const TExportFilter& filter) {
    if (!filter.Pupil) {
        return filter.Class->isEmpty()
                   ? QStringLiteral("every pupil has a class")
                   : QStringLiteral("no pupil is in class \"%1\"").arg(*filter.Class);
    }
    QString line = QStringLiteral("no pupil is named \"%1\"").arg(*filter.Pupil);
    if (filter.Class) {
        line += filter.Class->isEmpty() ? QStringLiteral(" without a class")
                                        : QStringLiteral(" in class \"%1\"").arg(*filter.Class);
    }
    return line;
}

// The answers or the mastery of the pupils that --pupil and --class name.
int WriteAnswersOrMastery(const TCommandRun& run, bool mastery) {
    TExportFilter filter;
    filter.Class = ClassValue(run.Options, QStringLiteral("class"));
    if (run.Options.isSet(QStringLiteral("pupil"))) {
        filter.Pupil =
            run.Options.value(QStringLiteral("pupil")).normalized(QString::NormalizationForm_C);
    }
    TRecordsDb& records = run.Records;
    if (filter.Pupil || filter.Class) {
        // Nothing to export is a mistyped name or class, not an empty file.
        const auto pupils = records.Pupils();
        if (!pupils.Value) {
            return Complain(kToolUnreadable, pupils.Problem.Text);
        }
        const auto& known = *pupils.Value;
        // A pupil recorded earlier in another normalisation form of the text is that pupil.
        const auto same = [](const QString& stored, const QString& typed) {
            return stored.normalized(QString::NormalizationForm_C) == typed;
        };
        const bool any = std::any_of(known.begin(), known.end(), [&](const TPupil& p) {
            return (!filter.Pupil || same(p.Name, *filter.Pupil)) &&
                   (!filter.Class || same(p.Class, *filter.Class));
        });
        if (!any) {
            return Complain(kToolBadArguments, NoSuchPupil(filter));
        }
    }
    const QString output = run.Options.value(QStringLiteral("output"));
    const bool workbook = ExportFormat(run.Options) == TExportFormat::efXlsx;
    const TRecordsProblem problem =
        WriteExport(output, run.LocalFile, [&records, &filter, mastery, workbook](QIODevice& out) {
            if (mastery) {
                return workbook ? WriteMasteryXlsx(records, out, filter)
                                : WriteMasteryCsv(records, out, filter);
            }
            return workbook ? WriteAnswersXlsx(records, out, filter)
                            : WriteAnswersCsv(records, out, filter);
        });
    return problem.Kind == TProblemKind::pkNone
               ? 0
               : Complain(
                     kToolUnreadable,
                     QStringLiteral("cannot write %1: %2").arg(OutputName(output), problem.Text));
}

int Export(const TCommandRun& run) {
    return WriteAnswersOrMastery(run, false);
}

int Mastery(const TCommandRun& run) {
    return WriteAnswersOrMastery(run, true);
}

int CheckCopy(const QCommandLineParser& options, const QString&) {
    const TServerUriResult server = ParseServerUri(options.value(QStringLiteral("to")));
    return server.Uri
               ? 0
               : Complain(kToolBadArguments, QStringLiteral("--to: %1").arg(server.Problem.Text));
}

int Copy(const TCommandRun& run) {
    const TServerUri server = *ParseServerUri(run.Options.value(QStringLiteral("to"))).Uri;
    TRecordsProblem noPart;
    const TServerPart* part = ServerPart(&noPart);
    if (part == nullptr) {
        return Complain(kToolUnreadable,
                        messages::ToolCannotCopyTo(ServerUriDisplay(server), noPart.Text));
    }
    // Progress only for a person watching: never into a log or a pipe.
    const bool terminal = isatty(fileno(stderr)) != 0;
    const TCopyResult copied =
        part->Copy(run.Records, server,
                   terminal ? TCopyProgress([](qint64 done, qint64 total) {
                       std::fprintf(stderr, "\rcopying: %lld of %lld answers (%lld%%)",
                                    static_cast<long long>(done), static_cast<long long>(total),
                                    static_cast<long long>(total > 0 ? done * 100 / total : 100));
                       std::fflush(stderr);
                   })
                            : TCopyProgress());
    if (terminal) {
        std::fputc('\n', stderr);
    }
    if (copied.Problem.Kind != TProblemKind::pkNone) {
        return Complain(kToolUnreadable,
                        messages::ToolCannotCopyTo(ServerUriDisplay(server), copied.Problem.Text));
    }
    // One substitution for all: a value put in is never searched for place markers again (the
    // shown server's %2F would be).
    QString line =
        QStringLiteral("copied %1 tests with %2 answers to %3; %4 tests were there already")
            .arg(QString::number(copied.TestsAdded), QString::number(copied.AnswersAdded),
                 ServerUriDisplay(server), QString::number(copied.TestsThere));
    if (copied.TestsCompleted > 0) {
        line += QStringLiteral(", %1 of them brought up to date").arg(copied.TestsCompleted);
    }
    WriteToolText(stdout, line + u'\n');
    return 0;
}

TPupilArgument PupilOf(const TCommandRun& run, const QString& name) {
    return {name, ClassValue(run.Options, QStringLiteral("class"))};
}

int Rename(const TCommandRun& run) {
    const std::optional<QString> name = NameValue(run.Options, QStringLiteral("pupil"));
    if (!name) {
        return kToolBadArguments;
    }
    const std::optional<QString> newName = NameValue(run.Options, QStringLiteral("to"));
    return newName ? RenameCommand(run.Records, PupilOf(run, *name), *newName,
                                   ClassValue(run.Options, QStringLiteral("to-class")))
                   : kToolBadArguments;
}

int Merge(const TCommandRun& run) {
    const std::optional<QString> name = NameValue(run.Options, QStringLiteral("pupil"));
    if (!name) {
        return kToolBadArguments;
    }
    const std::optional<QString> target = NameValue(run.Options, QStringLiteral("into"));
    return target ? MergeCommand(run.Records, PupilOf(run, *name),
                                 {*target, ClassValue(run.Options, QStringLiteral("into-class"))})
                  : kToolBadArguments;
}

int Delete(const TCommandRun& run) {
    const std::optional<QString> name = NameValue(run.Options, QStringLiteral("pupil"));
    return name ? DeleteCommand(run.Records, PupilOf(run, *name),
                                run.Options.isSet(QStringLiteral("yes")))
                : kToolBadArguments;
}

int SetPassword(const TCommandRun& run) {
    return SetPasswordCommand(run.Records, run.Passwords,
                              run.Options.isSet(QStringLiteral("remove")));
}

}  // namespace

const std::vector<TToolCommand>& ToolCommands() {
    using W = TCommandWrites;
    static const std::vector<TToolCommand> commands{
        {"pupils",
         "",
         "lists the recorded pupils, one a line: the name, then a tab and the class when the "
         "pupil has one",
         {"database", "password-stdin"},
         {},
         W::cwNo,
         false,
         true,
         nullptr,
         ListPupils},
        {"export",
         "[--pupil NAME] [--class C] [--output FILE] [--format csv|xlsx]",
         "writes the answers as CSV (UTF-8, RFC 4180) or as an Excel workbook",
         {"database", "pupil", "class", "output", "format", "password-stdin"},
         {},
         W::cwNo,
         false,
         true,
         CheckExport,
         Export},
        {"mastery",
         "[--pupil NAME [--class C] | --class C] [--output FILE] [--format csv|xlsx]",
         "writes as CSV (or xlsx), for every pupil and every skill of the working and every "
         "times-table "
         "fact: pupil, class, skill, opportunities, slips, level (over its last 20 "
         "opportunities: not seen, too few, practising or secure), then the last 20's "
         "opportunities and slips",
         {"database", "pupil", "class", "output", "format", "password-stdin"},
         {},
         W::cwNo,
         false,
         true,
         CheckExport,
         Mastery},
        {"copy",
         "--to URI",
         "copies the records file onto a PostgreSQL server; copying again adds nothing",
         {"database", "to", "password-stdin"},
         {"to"},
         W::cwNo,
         true,
         true,
         CheckCopy,
         Copy},
        {"rename",
         "--pupil NAME [--class C] --to NEW [--to-class C2]",
         "renames a pupil",
         {"database", "pupil", "class", "to", "to-class", "password-stdin"},
         {"pupil", "to"},
         W::cwChanges,
         false,
         true,
         nullptr,
         Rename},
        {"merge",
         "--pupil A [--class C] --into B [--into-class C2]",
         "A's tests become B's and A is removed",
         {"database", "pupil", "class", "into", "into-class", "password-stdin"},
         {"pupil", "into"},
         W::cwChanges,
         false,
         true,
         nullptr,
         Merge},
        {"delete",
         "--pupil NAME [--class C] --yes",
         "deletes the pupil and every test",
         {"database", "pupil", "class", "yes", "password-stdin"},
         {"pupil"},
         W::cwChanges,
         false,
         true,
         nullptr,
         Delete},
        {"set-password",
         "[--remove]",
         "sets, changes or removes the teacher password (the old one first when one is set)",
         {"database", "password-stdin", "remove"},
         {},
         W::cwCreates,
         false,
         false,
         nullptr,
         SetPassword},
    };
    return commands;
}

}  // namespace quillsum
