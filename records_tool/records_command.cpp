#include "records_command.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

#include "console_text.h"
#include "export_output.h"
#include "password_redaction.h"
#include "pupil_commands.h"
#include "pupil_name.h"
#include "records_copy.h"
#include "records_csv.h"
#include "records_destination.h"
#include "records_location.h"
#include "server_records.h"
#include "sqlite_records.h"
#include "teacher_gate.h"

namespace quillsum {
namespace {

int Complain(int status, const QString& line) {
    WriteToolText(stderr, QStringLiteral("quillsum-records: ") + RedactPasswords(line) + u'\n');
    return status;
}

int ListPupils(TRecordsDb& records) {
    const auto pupils = records.Pupils();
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

QString OutputName(const QString& output) {
    return output == QStringLiteral("-") ? QStringLiteral("the standard output")
                                         : QDir::toNativeSeparators(output);
}

int Export(TRecordsDb& records, const TExportFilter& filter, const QString& output,
           const QString& recordsFile) {
    const TRecordsProblem problem = WriteExport(
        output, recordsFile,
        [&records, &filter](QIODevice& out) { return WriteAnswersCsv(records, out, filter); });
    return problem.Kind == TProblemKind::pkNone
               ? 0
               : Complain(
                     kToolUnreadable,
                     QStringLiteral("cannot write %1: %2").arg(OutputName(output), problem.Text));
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

// The options each command takes; every other one is refused.
struct TCommandOptions {
    const char* command;
    QStringList options;
};

const std::vector<TCommandOptions>& CommandOptions() {
    static const std::vector<TCommandOptions> commands{
        {"pupils", {"database", "password-stdin"}},
        {"export", {"database", "pupil", "class", "output", "password-stdin"}},
        {"copy", {"database", "to", "password-stdin"}},
        {"rename", {"database", "pupil", "class", "to", "to-class", "password-stdin"}},
        {"merge", {"database", "pupil", "class", "into", "into-class", "password-stdin"}},
        {"delete", {"database", "pupil", "class", "yes", "password-stdin"}},
        {"set-password", {"database", "password-stdin", "remove"}},
    };
    return commands;
}

// The commands that take the option, for its message.
QString TakenBy(const QString& option) {
    QStringList commands;
    for (const TCommandOptions& c : CommandOptions()) {
        if (c.options.contains(option)) {
            commands << QString::fromLatin1(c.command);
        }
    }
    if (commands.size() == 1) {
        return commands.first() + QStringLiteral(" only");
    }
    const QString last = commands.takeLast();
    return commands.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last + " only";
}

// A class option's value, checked as the pupil dialog checks it.
std::optional<QString> ClassOption(const QCommandLineParser& parser, const QString& name,
                                   int& status) {
    if (!parser.isSet(name)) {
        return std::nullopt;
    }
    const std::optional<QString> value = PupilClass(parser.value(name));
    if (!value) {
        status = Complain(
            kToolBadArguments,
            QStringLiteral("--%1: %2").arg(name, PupilClassProblem(parser.value(name)).Text));
    }
    return value;
}

// A name option's value, checked as the pupil dialog checks it.
std::optional<QString> NameOption(const QCommandLineParser& parser, const QString& name,
                                  int& status) {
    const std::optional<QString> value = PupilName(parser.value(name));
    if (!value) {
        status = Complain(kToolBadArguments,
                          QStringLiteral("--%1: a name has 1 to %2 characters and no tabs or line "
                                         "breaks")
                              .arg(name)
                              .arg(kPupilNameMaxCharacters));
    }
    return value;
}

}  // namespace

bool WriteToolText(std::FILE* stream, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return WriteText(stream,
                     std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

int RunRecordsCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The pupils' records of Quillsum.\n\n"
                       "  pupils   lists the recorded pupils, one a line: the name, then a tab\n"
                       "           and the class when the pupil has one\n"
                       "  export   writes every answer as CSV (UTF-8, RFC 4180)\n"
                       "  copy     copies the records file onto a PostgreSQL server (--to URI);\n"
                       "           copying again adds nothing\n"
                       "  rename   --pupil NAME [--class C] --to NEW [--to-class C2]\n"
                       "  merge    --pupil A [--class C] --into B [--into-class C2]: A's tests\n"
                       "           become B's and A is removed\n"
                       "  delete   --pupil NAME [--class C] --yes: the pupil and every test\n"
                       "  set-password [--remove]: sets, changes or removes the teacher password\n"
                       "           (the old one first when one is set)\n\n"
                       "Without --database the commands use the server that QUILLSUM_RECORDS\n"
                       "or quillsum/records.conf names, if any. Once a teacher password is set,\n"
                       "every command asks for it on the terminal, or reads it (and for\n"
                       "set-password the new one) one a line from standard input with\n"
                       "--password-stdin. A wrong password exits with status 3."));
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("pupils, export, copy, rename, merge, delete or set-password"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("The records file (default: %1).")
                                          .arg(QDir::toNativeSeparators(RecordsFilePath())),
                                      QStringLiteral("FILE"));
    const QCommandLineOption pupil(
        QStringLiteral("pupil"),
        QStringLiteral("export: only this pupil's answers; rename, merge, delete: the pupil."),
        QStringLiteral("NAME"));
    const QCommandLineOption pupilClass(
        QStringLiteral("class"),
        QStringLiteral("export: only the answers of this class's pupils (with --pupil: of that "
                       "pupil in this class; \"\" for the pupils without a class); rename, "
                       "merge, delete: the pupil's class."),
        QStringLiteral("CLASS"));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("export: the CSV file, - for standard output "
                                                   "(the default)."),
                                    QStringLiteral("FILE"), QStringLiteral("-"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("copy: the server, as postgresql://user@host/db "
                                               "(the password comes from ~/.pgpass); rename: "
                                               "the new name."),
                                QStringLiteral("URI|NAME"));
    const QCommandLineOption toClass(QStringLiteral("to-class"),
                                     QStringLiteral("rename: the new class (\"\" for none)."),
                                     QStringLiteral("CLASS"));
    const QCommandLineOption into(QStringLiteral("into"),
                                  QStringLiteral("merge: the pupil who keeps the tests."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption intoClass(QStringLiteral("into-class"),
                                       QStringLiteral("merge: that pupil's class."),
                                       QStringLiteral("CLASS"));
    const QCommandLineOption yes(QStringLiteral("yes"),
                                 QStringLiteral("delete: yes, delete the pupil's tests for good."));
    const QCommandLineOption passwordStdin(
        QStringLiteral("password-stdin"),
        QStringLiteral("Reads the teacher password(s) from standard input, one a line."));
    const QCommandLineOption remove(QStringLiteral("remove"),
                                    QStringLiteral("set-password: removes the password."));
    for (const QCommandLineOption& option : {to, database, pupil, pupilClass, output, toClass, into,
                                             intoClass, yes, passwordStdin, remove}) {
        parser.addOption(option);
    }
    const QCommandLineOption help = parser.addHelpOption();

    if (!parser.parse(arguments)) {
        return Complain(kToolBadArguments, parser.errorText());
    }
    if (parser.isSet(help)) {
        WriteToolText(stdout, parser.helpText());
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return Complain(
            kToolBadArguments,
            positional.isEmpty()
                ? QStringLiteral("name a command: pupils or export")
                : QStringLiteral("one command only, not: %1").arg(positional.join(u' ')));
    }
    const QString command = positional.first();
    const auto known =
        std::find_if(CommandOptions().begin(), CommandOptions().end(),
                     [&command](const TCommandOptions& c) { return command == c.command; });
    if (known == CommandOptions().end()) {
        return Complain(kToolBadArguments,
                        QStringLiteral("unknown command \"%1\": use pupils, export, copy, rename, "
                                       "merge, delete or set-password")
                            .arg(command));
    }
    for (const QString& name : parser.optionNames()) {
        if (parser.values(name).size() > 1) {
            return Complain(kToolBadArguments, QStringLiteral("--%1 given twice").arg(name));
        }
    }
    for (const QString& name : parser.optionNames()) {
        if (!known->options.contains(name) && name != QLatin1String("help")) {
            return Complain(kToolBadArguments,
                            QStringLiteral("--%1 belongs to %2").arg(name, TakenBy(name)));
        }
    }
    const bool exporting = command == QStringLiteral("export");
    const bool copying = command == QStringLiteral("copy");
    const bool changing = command != QStringLiteral("pupils") && !exporting && !copying;
    const struct {
        const char* command;
        const char* option;
    } needed[] = {{"copy", "to"},     {"rename", "pupil"}, {"rename", "to"},
                  {"merge", "pupil"}, {"merge", "into"},   {"delete", "pupil"}};
    for (const auto& need : needed) {
        if (command == need.command && !parser.isSet(need.option)) {
            return Complain(kToolBadArguments,
                            QStringLiteral("%1 needs --%2").arg(command, need.option));
        }
    }
    int status = 0;
    TExportFilter filter;
    filter.Class = ClassOption(parser, pupilClass.names().first(), status);
    const std::optional<QString> newClass = ClassOption(parser, toClass.names().first(), status);
    const std::optional<QString> targetClass =
        ClassOption(parser, intoClass.names().first(), status);
    if (status != 0) {
        return status;
    }
    if (parser.isSet(output) && parser.value(output).isEmpty()) {
        return Complain(kToolBadArguments, QStringLiteral("--output needs a file name or -"));
    }
    const QString path = parser.isSet(database) ? parser.value(database) : RecordsFilePath();
    if (path.isEmpty() && parser.isSet(database)) {
        return Complain(kToolBadArguments, QStringLiteral("--database needs a file name"));
    }
    TPasswordSource passwords;
    passwords.FromStdin = parser.isSet(passwordStdin);
    // Without HOME there is no file of this user's; a server, when one is set, is still read.
    const auto noFolder = [] {
        return Complain(kToolBadArguments,
                        QStringLiteral("the system names no folder for the records (HOME is not "
                                       "set); name the file with --database"));
    };
    if (exporting) {
        const TRecordsProblem problem = ExportTargetProblem(parser.value(output), path);
        if (problem.Kind == TProblemKind::pkInvalid) {
            return Complain(kToolBadArguments,
                            QStringLiteral("--output: cannot write %1: %2")
                                .arg(OutputName(parser.value(output)), problem.Text));
        }
    }

    TRecordsOpen opened;
    const TRecordsDestination destination = FindRecordsDestination();
    const bool onServer =
        !parser.isSet(database) && destination.Kind == TRecordsDestination::TKind::rkServer;
    // A connection that may write, for changes and for counting wrong passwords.
    const auto openWriter = [&]() -> std::unique_ptr<TRecordsDb> {
        if (onServer) {
            return TServerRecords::OpenReader(destination.Server, TSchemaUse::suWrite).Db;
        }
        return OpenSqliteRecords(path, TRecordsAccess::raWrite).Db;
    };
    if (copying) {
        const TServerUriResult server = ParseServerUri(parser.value(to));
        if (!server.Uri) {
            return Complain(kToolBadArguments, QStringLiteral("--to: %1").arg(server.Problem.Text));
        }
        if (path.isEmpty()) {
            return noFolder();
        }
        opened = OpenSqliteRecords(path, TRecordsAccess::raReadOnly);
        if (!opened.Db) {
            return Complain(kToolUnreadable, opened.Problem.Text);
        }
        const int gate = PassTeacherGate(*opened.Db, passwords, [&path] {
            return OpenSqliteRecords(path, TRecordsAccess::raWrite).Db;
        });
        if (gate != 0) {
            return gate;
        }
        // Progress only for a person watching: never into a log or a pipe.
        const bool terminal = isatty(fileno(stderr)) != 0;
        const TCopyResult copied = CopyRecordsToServer(
            *opened.Db, *server.Uri,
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
                            QStringLiteral("cannot copy to %1: %2")
                                .arg(ServerUriDisplay(*server.Uri), copied.Problem.Text));
        }
        QString line = QStringLiteral(
                           "copied %1 tests with %2 answers to %3; %4 tests were there "
                           "already")
                           .arg(copied.TestsAdded)
                           .arg(copied.AnswersAdded)
                           .arg(ServerUriDisplay(*server.Uri))
                           .arg(copied.TestsThere);
        if (copied.TestsCompleted > 0) {
            line += QStringLiteral(", %1 of them brought up to date").arg(copied.TestsCompleted);
        }
        WriteToolText(stdout, line + u'\n');
        return 0;
    }
    if (!parser.isSet(database) && destination.Kind == TRecordsDestination::TKind::rkInvalid) {
        return Complain(kToolBadArguments, destination.Problem.Text);
    }
    const bool setting = command == QStringLiteral("set-password");
    if (!onServer && path.isEmpty()) {
        return noFolder();
    }
    if (changing && !setting && !onServer && !QFileInfo(path).isFile()) {
        // A change to nobody makes no file.
        return Complain(
            kToolUnreadable,
            QStringLiteral("There are no records in %1.").arg(QDir::toNativeSeparators(path)));
    }
    if (onServer) {
        opened = TServerRecords::OpenReader(
            destination.Server, changing ? TSchemaUse::suWrite : TSchemaUse::suReadOnly);
    } else {
        opened = OpenSqliteRecords(path,
                                   changing ? TRecordsAccess::raWrite : TRecordsAccess::raReadOnly);
    }
    if (!opened.Db) {
        return Complain(kToolUnreadable, opened.Problem.Text);
    }
    TRecordsDb& records = *opened.Db;
    if (setting) {
        return SetPasswordCommand(records, passwords, parser.isSet(remove));
    }
    const int gate = PassTeacherGate(
        records, passwords, changing ? std::function<std::unique_ptr<TRecordsDb>()>() : openWriter);
    if (gate != 0) {
        return gate;
    }
    if (changing) {
        const std::optional<QString> name = NameOption(parser, pupil.names().first(), status);
        if (!name) {
            return status;
        }
        const TPupilArgument who{*name, filter.Class};
        if (command == QStringLiteral("rename")) {
            const std::optional<QString> newName = NameOption(parser, to.names().first(), status);
            return newName ? RenameCommand(records, who, *newName, newClass) : status;
        }
        if (command == QStringLiteral("merge")) {
            const std::optional<QString> target = NameOption(parser, into.names().first(), status);
            return target ? MergeCommand(records, who, {*target, targetClass}) : status;
        }
        return DeleteCommand(records, who, parser.isSet(yes));
    }
    if (!exporting) {
        return ListPupils(records);
    }
    if (parser.isSet(pupil)) {
        filter.Pupil = parser.value(pupil).normalized(QString::NormalizationForm_C);
    }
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
    return Export(records, filter, parser.value(output), path);
}

}  // namespace quillsum
