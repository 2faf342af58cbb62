/*
 * Holds the table of the tool's commands and the functions its rows point to. A row's Check judges
 * the options before the records are opened, and its Run then works on the open records; Copy and
 * the exports rely on that order, since they use values that Check has already accepted. Export
 * and mastery share one check and one writer, while rename, merge and delete check the names here
 * and leave the change to the pupil commands. What Run returns is the exit status, and refusals
 * made here go through Complain.
 */
#include "tool_commands.h"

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
#include "records_xlsx.h"
#include "server_part.h"
#include "tool_messages.h"

namespace quillsum {
namespace {

// Hands the status back, so that a refusal is a single return statement. The line is redacted
// first because it can carry an option's value or the text of a problem met elsewhere.
int Complain(int status, const QString& line) {
    WriteToolText(stderr, tool_messages::Complaint(RedactPasswords(line)) + u'\n');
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
        // A pkInvalid problem brings its own reason, which is shown; otherwise the general rule is
        // given with the greatest length.
        Complain(kToolBadArguments, refused.Kind == TProblemKind::pkInvalid
                                        ? tool_messages::OptionRefused(name, refused.Text)
                                        : tool_messages::NameRule(name, kPupilNameMaxCharacters));
    }
    return value;
}

// With no pupils recorded the text is empty and the status is still 0: an empty list is no error
// here, unlike a filter that finds nobody in WriteAnswersOrMastery.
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
    // The flush comes first in the condition so that it runs whatever the write returned. Text may
    // still be in stdio's buffer after a write that went well, and a full disk may show only now.
    return std::fflush(stdout) == 0 && written
               ? 0
               : Complain(kToolUnreadable, tool_messages::ListNotWritten());
}

// The format --format names, else the one the output's name asks for, else CSV; nothing for a
// --format this tool does not write.
std::optional<TExportFormat> ExportFormat(const QCommandLineParser& options) {
    // An explicit --format wins over the name: --format csv with --output marks.xlsx gives CSV.
    // The comparison is exact, so "XLSX" is refused.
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

// The Check of both export and mastery. The steps run from the option's own form to the target: an
// empty name, an unknown format, a workbook sent to a terminal, then the place to write to. The
// first that fails gives the one line and ends the check.
int CheckExport(const QCommandLineParser& options, const QString& localFile) {
    const QString output = options.value(QStringLiteral("output"));
    if (options.isSet(QStringLiteral("output")) && output.isEmpty()) {
        return Complain(kToolBadArguments, tool_messages::OutputNeedsName());
    }
    const std::optional<TExportFormat> format = ExportFormat(options);
    if (!format) {
        return Complain(kToolBadArguments,
                        tool_messages::UnknownFormat(options.value(QStringLiteral("format"))));
    }
    // A workbook is bytes for a spreadsheet program, never for a person's terminal.
    if (*format == TExportFormat::efXlsx && output == QStringLiteral("-") &&
        isatty(fileno(stdout)) != 0) {
        return Complain(kToolBadArguments, tool_messages::WorkbookNeedsFile());
    }
    // Only a pkInvalid problem counts as a bad argument; a problem of another kind does not stop
    // the command at this point.
    const TRecordsProblem problem = ExportTargetProblem(output, localFile);
    if (problem.Kind == TProblemKind::pkInvalid) {
        return Complain(kToolBadArguments, tool_messages::OutputRefused(output, problem.Text));
    }
    return 0;
}

// Needs a filter with a pupil or a class in it, since without a pupil the class is read unchecked.
// An empty class asks for the pupils without one, so when --class "" finds nobody the answer is
// that every pupil has a class.
QString NoSuchPupil(const TExportFilter& filter) {
    if (!filter.Pupil) {
        return filter.Class->isEmpty() ? tool_messages::EveryPupilHasAClass()
                                       : tool_messages::NoPupilInClass(*filter.Class);
    }
    return tool_messages::NoPupilNamed(*filter.Pupil, filter.Class);
}

// The answers or the mastery of the pupils that --pupil and --class name.
int WriteAnswersOrMastery(const TCommandRun& run, bool mastery) {
    TExportFilter filter;
    filter.Class = ClassValue(run.Options, QStringLiteral("class"));
    if (run.Options.isSet(QStringLiteral("pupil"))) {
        // Form C makes an accented letter one character where Unicode has one: "e" followed by a
        // combining acute becomes "é", so both ways of typing it name the same pupil.
        filter.Pupil =
            run.Options.value(QStringLiteral("pupil")).normalized(QString::NormalizationForm_C);
    }
    TRecordsDb& records = run.Records;
    // Without a filter this look is skipped, and records with no pupils yet still go on to the
    // export.
    if (filter.Pupil || filter.Class) {
        // Nothing to export is a mistyped name or class, not an empty file.
        const auto pupils = records.Pupils();
        if (!pupils.Value) {
            return Complain(kToolUnreadable, pupils.Problem.Text);
        }
        const auto& known = *pupils.Value;
        // A pupil recorded earlier in another normalisation form of the text is that pupil.
        const auto same = [](const QString& stored, const QString& typed) {
            // Only the stored side is normalised, so typed must be in form C already; the pupil's
            // name was brought to it above.
            return stored.normalized(QString::NormalizationForm_C) == typed;
        };
        // Both conditions must hold for the same pupil. With Anna in 4a and Ben in 4b, --pupil
        // Anna --class 4b finds nobody, although the name and the class both occur.
        const bool any = std::any_of(known.begin(), known.end(), [&](const TPupil& p) {
            return (!filter.Pupil || same(p.Name, *filter.Pupil)) &&
                   (!filter.Class || same(p.Class, *filter.Class));
        });
        if (!any) {
            return Complain(kToolBadArguments, NoSuchPupil(filter));
        }
    }
    const QString output = run.Options.value(QStringLiteral("output"));
    // An empty format would compare unequal and so count as CSV, but CheckExport has refused an
    // unknown --format before this runs.
    const bool workbook = ExportFormat(run.Options) == TExportFormat::efXlsx;
    // The callback holds records and filter by reference, so it has to be called before this
    // function returns. It picks one of four writers from the two flags; the output is opened
    // outside it and reaches it as a QIODevice.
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
               : Complain(kToolUnreadable, tool_messages::CannotWrite(output, problem.Text));
}

// A row's Run takes nothing but the TCommandRun, so export and mastery are two thin entries that
// differ in the flag they pass.
int Export(const TCommandRun& run) {
    return WriteAnswersOrMastery(run, false);
}

int Mastery(const TCommandRun& run) {
    return WriteAnswersOrMastery(run, true);
}

// Parses the address just to refuse a bad one before the records are opened; the result is dropped
// and Copy parses again. The second parameter is unused, but the Check pointer in TToolCommand
// asks for it.
int CheckCopy(const QCommandLineParser& options, const QString&) {
    const TServerUriResult server = ParseServerUri(options.value(QStringLiteral("to")));
    return server.Uri
               ? 0
               : Complain(kToolBadArguments,
                          tool_messages::OptionRefused(QStringLiteral("to"), server.Problem.Cause));
}

int Copy(const TCommandRun& run) {
    // Read without a test because CheckCopy has accepted the same option value. A row that used
    // Copy without that check would break this.
    const TServerUri server = *ParseServerUri(run.Options.value(QStringLiteral("to"))).Uri;
    TRecordsProblem noPart;
    // A null part means that copying cannot be done in this run; the reason comes back through
    // noPart.
    const TServerPart* part = ServerPart(&noPart);
    if (part == nullptr) {
        return Complain(kToolUnreadable,
                        tool_messages::CannotCopyTo(ServerUriDisplay(server), noPart.Text));
    }
    // Progress only for a person watching: never into a log or a pipe.
    const bool terminal = isatty(fileno(stderr)) != 0;
    // When standard error is not a terminal, an empty TCopyProgress is handed over in place of a
    // callback.
    const TCopyResult copied =
        part->Copy(run.Records, server,
                   terminal ? TCopyProgress([](qint64 done, qint64 total) {
                       WriteToolText(stderr, tool_messages::CopyProgress(done, total));
                       std::fflush(stderr);
                   })
                            : TCopyProgress());
    // The progress text ends without a line break, so one is added here before anything else is
    // printed. This comes ahead of the problem test so that a complaint, too, starts on a line of
    // its own.
    if (terminal) {
        std::fputc('\n', stderr);
    }
    if (copied.Problem.Kind != TProblemKind::pkNone) {
        return Complain(kToolUnreadable,
                        tool_messages::CannotCopyTo(ServerUriDisplay(server), copied.Problem.Text));
    }
    WriteToolText(stdout, tool_messages::Copied(copied.TestsAdded, copied.AnswersAdded,
                                                ServerUriDisplay(server), copied.TestsThere,
                                                copied.TestsCompleted) +
                              u'\n');
    return 0;
}

// Joins a checked name with the value of --class, the option that goes with --pupil. When it is
// not given the class stays unset, which is not the same as an empty class.
TPupilArgument PupilOf(const TCommandRun& run, const QString& name) {
    return {name, ClassValue(run.Options, QStringLiteral("class"))};
}

// The names are checked one after the other, and a bad --pupil returns before --to is looked at,
// so the reader gets one line even when both are wrong. NameValue has written that line, hence the
// bare status.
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

// The target's class comes from --into-class and not from --class: in a merge the two pupils may
// be in different classes, or share a name and differ by class alone.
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

// A missing --yes is not refused here but passed on as a flag, so DeleteCommand gets the pupil and
// the records either way.
int Delete(const TCommandRun& run) {
    const std::optional<QString> name = NameValue(run.Options, QStringLiteral("pupil"));
    return name ? DeleteCommand(run.Records, PupilOf(run, *name),
                                run.Options.isSet(QStringLiteral("yes")))
                : kToolBadArguments;
}

// The source of passwords is handed on because this command's row has AsksPassword false: it asks
// for the old password itself, as well as for the new one.
int SetPassword(const TCommandRun& run) {
    return SetPasswordCommand(run.Records, run.Passwords,
                              run.Options.isSet(QStringLiteral("remove")));
}

}  // namespace

// The table is built on the first call and kept until the program ends, so references to it and to
// its rows stay good.
const std::vector<TToolCommand>& ToolCommands() {
    using W = TCommandWrites;
    // The rows are filled by position, in the order of TToolCommand's fields: a field added in the
    // middle there shifts the values here. A null Check means that the command has no option check
    // of its own. Copy is marked cwNo although it fills a server, since the records it is run on
    // are only read; its FileOnly is true, so a configured server is not taken as the source. What
    // stands in Needed must stand in Options too.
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
