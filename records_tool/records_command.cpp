#include "records_command.h"

#include <QCommandLineParser>
#include <QDir>
#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include "export_output.h"
#include "password_redaction.h"
#include "pupil_name.h"
#include "records_copy.h"
#include "records_csv.h"
#include "records_destination.h"
#include "records_location.h"
#include "server_records.h"
#include "sqlite_records.h"

namespace quillsum {
namespace {

int Complain(int status, const QString& line) {
    std::fprintf(stderr, "quillsum-records: %s\n", RedactPasswords(line).toUtf8().constData());
    return status;
}

int ListPupils(TRecordsDb& records) {
    const auto pupils = records.Pupils();
    if (!pupils) {
        return Complain(kToolUnreadable, records.LastError());
    }
    QByteArray text;
    for (const TPupil& pupil : *pupils) {
        // A tab never occurs in a name or a class, so the two columns cannot be mistaken.
        text += pupil.Name.toUtf8();
        if (!pupil.Class.isEmpty()) {
            text += '\t';
            text += pupil.Class.toUtf8();
        }
        text += '\n';
    }
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    return std::fflush(stdout) == 0
               ? 0
               : Complain(kToolUnreadable, QStringLiteral("cannot write the list"));
}

QString OutputName(const QString& output) {
    return output == QStringLiteral("-") ? QStringLiteral("the standard output")
                                         : QDir::toNativeSeparators(output);
}

int Export(TRecordsDb& records, const TExportFilter& filter, const QString& output,
           const QString& recordsFile) {
    QString error;
    const bool written = WriteExport(
        output, recordsFile,
        [&records, &filter](QIODevice& out, QString& failure) {
            return WriteAnswersCsv(records, out, filter, failure);
        },
        error);
    return written ? 0
                   : Complain(kToolUnreadable,
                              QStringLiteral("cannot write %1: %2").arg(OutputName(output), error));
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

}  // namespace

int RunRecordsCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The pupils' records of Quillsum.\n\n"
                       "  pupils   lists the recorded pupils, one a line: the name, then a tab\n"
                       "           and the class when the pupil has one\n"
                       "  export   writes every answer as CSV (UTF-8, RFC 4180)\n"
                       "  copy     copies the records file onto a PostgreSQL server (--to URI);\n"
                       "           copying again adds nothing\n\n"
                       "Without --database, pupils and export read the server that\n"
                       "QUILLSUM_RECORDS or quillsum/records.conf names, if any."));
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("pupils, export or copy"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("The records file (default: %1).")
                                          .arg(QDir::toNativeSeparators(RecordsFilePath())),
                                      QStringLiteral("FILE"));
    const QCommandLineOption pupil(QStringLiteral("pupil"),
                                   QStringLiteral("export: only this pupil's answers."),
                                   QStringLiteral("NAME"));
    const QCommandLineOption pupilClass(
        QStringLiteral("class"),
        QStringLiteral("export: only the answers of this class's pupils (with --pupil: of that "
                       "pupil in this class; \"\" for the pupils without a class)."),
        QStringLiteral("CLASS"));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("export: the CSV file, - for standard output "
                                                   "(the default)."),
                                    QStringLiteral("FILE"), QStringLiteral("-"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("copy: the server, as postgresql://user@host/db "
                                               "(the password comes from ~/.pgpass)."),
                                QStringLiteral("URI"));
    parser.addOption(to);
    parser.addOption(database);
    parser.addOption(pupil);
    parser.addOption(pupilClass);
    parser.addOption(output);
    const QCommandLineOption help = parser.addHelpOption();

    if (!parser.parse(arguments)) {
        return Complain(kToolBadArguments, parser.errorText());
    }
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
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
    const bool exporting = command == QStringLiteral("export");
    const bool copying = command == QStringLiteral("copy");
    if (!exporting && !copying && command != QStringLiteral("pupils")) {
        return Complain(
            kToolBadArguments,
            QStringLiteral("unknown command \"%1\": use pupils, export or copy").arg(command));
    }
    if (copying != parser.isSet(to)) {
        return Complain(kToolBadArguments, QStringLiteral("copy needs --to URI, and only copy"));
    }
    for (const QString& name : parser.optionNames()) {
        if (parser.values(name).size() > 1) {
            return Complain(kToolBadArguments, QStringLiteral("--%1 given twice").arg(name));
        }
    }
    if (!exporting && (parser.isSet(pupil) || parser.isSet(pupilClass) || parser.isSet(output))) {
        return Complain(kToolBadArguments,
                        QStringLiteral("--pupil, --class and --output belong to export only"));
    }
    TExportFilter filter;
    if (parser.isSet(pupilClass)) {
        filter.Class = PupilClass(parser.value(pupilClass));
        if (!filter.Class) {
            return Complain(
                kToolBadArguments,
                QStringLiteral("--class: %1").arg(PupilClassProblem(parser.value(pupilClass))));
        }
    }
    if (parser.isSet(output) && parser.value(output).isEmpty()) {
        return Complain(kToolBadArguments, QStringLiteral("--output needs a file name or -"));
    }
    const QString path = parser.isSet(database) ? parser.value(database) : RecordsFilePath();
    if (path.isEmpty() && parser.isSet(database)) {
        return Complain(kToolBadArguments, QStringLiteral("--database needs a file name"));
    }
    // Without HOME there is no file of this user's; a server, when one is set, is still read.
    const auto noFolder = [] {
        return Complain(kToolBadArguments,
                        QStringLiteral("the system names no folder for the records (HOME is not "
                                       "set); name the file with --database"));
    };
    if (exporting) {
        const QString problem = ExportTargetProblem(parser.value(output), path);
        if (!problem.isEmpty()) {
            return Complain(kToolBadArguments, QStringLiteral("--output: cannot write %1: %2")
                                                   .arg(OutputName(parser.value(output)), problem));
        }
    }

    TRecordsOpen opened;
    const TRecordsDestination destination = FindRecordsDestination();
    if (copying) {
        const TServerUriResult server = ParseServerUri(parser.value(to));
        if (!server.uri) {
            return Complain(kToolBadArguments, QStringLiteral("--to: %1").arg(server.error));
        }
        if (path.isEmpty()) {
            return noFolder();
        }
        opened = OpenSqliteRecords(path, TRecordsAccess::raReadOnly);
        if (!opened.Db) {
            return Complain(kToolUnreadable, opened.Problem);
        }
        // Progress only for a person watching: never into a log or a pipe.
        const bool terminal = isatty(fileno(stderr)) != 0;
        const TCopyResult copied = CopyRecordsToServer(
            *opened.Db, *server.uri,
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
        if (!copied.ok) {
            return Complain(kToolUnreadable,
                            QStringLiteral("cannot copy to %1: %2")
                                .arg(ServerUriDisplay(*server.uri), copied.problem));
        }
        QString line = QStringLiteral(
                           "copied %1 tests with %2 answers to %3; %4 tests were there "
                           "already")
                           .arg(copied.testsAdded)
                           .arg(copied.answersAdded)
                           .arg(ServerUriDisplay(*server.uri))
                           .arg(copied.testsThere);
        if (copied.testsCompleted > 0) {
            line += QStringLiteral(", %1 of them brought up to date").arg(copied.testsCompleted);
        }
        std::printf("%s\n", line.toUtf8().constData());
        return 0;
    }
    if (!parser.isSet(database) && destination.kind == TRecordsDestination::TKind::rkInvalid) {
        return Complain(kToolBadArguments, destination.error);
    }
    if (!parser.isSet(database) && destination.kind == TRecordsDestination::TKind::rkServer) {
        opened.Db = TServerRecords::OpenReader(destination.server, opened.Problem);
    } else if (path.isEmpty()) {
        return noFolder();
    } else {
        opened = OpenSqliteRecords(path, TRecordsAccess::raReadOnly);
    }
    if (!opened.Db) {
        return Complain(kToolUnreadable, opened.Problem);
    }
    if (!exporting) {
        return ListPupils(*opened.Db);
    }
    if (parser.isSet(pupil)) {
        filter.Pupil = parser.value(pupil).normalized(QString::NormalizationForm_C);
    }
    if (filter.Pupil || filter.Class) {
        // Nothing to export is a mistyped name or class, not an empty file.
        const auto pupils = opened.Db->Pupils();
        if (!pupils) {
            return Complain(kToolUnreadable, opened.Db->LastError());
        }
        const bool any = std::any_of(pupils->begin(), pupils->end(), [&filter](const TPupil& p) {
            return (!filter.Pupil || p.Name == *filter.Pupil) &&
                   (!filter.Class || p.Class == *filter.Class);
        });
        if (!any) {
            return Complain(kToolBadArguments, NoSuchPupil(filter));
        }
    }
    return Export(*opened.Db, filter, parser.value(output), path);
}

}  // namespace quillsum
