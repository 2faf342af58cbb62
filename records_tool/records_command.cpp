/*
 * Runs one command of the tool, from the raw argument list to the exit status. Command names, help
 * texts and the rules on options come from the ToolCommands table, so the checks here work alike
 * for each command. Arguments are checked first, then the place of the records is found and
 * opened, then the teacher password is asked for if the command wants it, and last the command's
 * Run gets the open records. The first step that fails prints one complaint and ends the run with
 * its status, so a mistyped option is refused before any records are opened.
 */
#include "records_command.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "configured_records.h"
#include "console_text.h"
#include "password_redaction.h"
#include "pupil_name.h"
#include "records_location.h"
#include "records_messages.h"
#include "teacher_gate.h"
#include "tool_commands.h"
#include "tool_messages.h"

namespace quillsum {
namespace {

// The line may quote what the user typed, such as an unknown command's name, so passwords are
// taken out before it is printed.
int Complain(int status, const QString& line) {
    WriteToolText(stderr, tool_messages::Complaint(RedactPasswords(line)) + u'\n');
    return status;
}

QStringList CommandNames() {
    QStringList names;
    for (const TToolCommand& command : ToolCommands()) {
        names << QString::fromLatin1(command.Name);
    }
    return names;
}

// The commands that take the option.
QString TakenBy(const QString& option) {
    QStringList commands;
    for (const TToolCommand& command : ToolCommands()) {
        if (command.Options.contains(option)) {
            commands << QString::fromLatin1(command.Name);
        }
    }
    return tool_messages::ListedAnd(commands);
}

// Words wrapped at 79 columns, every line after the first indented.
QString Wrapped(const QString& text, int indent) {
    QString out;
    int column = indent;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word. At column 70 a word of 8 letters ends at 79 and
        // stays; one of 9 moves to the next line. The first word of a line is placed without this
        // test, so a word too long for any line stands alone and is not split.
        if (column > indent && column + 1 + word.size() > 79) {
            out += u'\n' + QString(indent, u' ');
            column = indent;
        } else if (column > indent) {
            out += u' ';
            ++column;
        }
        out += word;
        column += static_cast<int>(word.size());
    }
    return out;
}

QString Description() {
    QString text = tool_messages::HelpOpening();
    for (const TToolCommand& command : ToolCommands()) {
        QString line = QString::fromLatin1(command.Name);
        if (*command.Usage != '\0') {
            line += u' ' + QString::fromLatin1(command.Usage);
        }
        line += QStringLiteral(": ") + QString::fromLatin1(command.Summary);
        // Two blanks are written but Wrapped counts from column 4, so a first line ends at column
        // 77 at the latest and the lines after it hang two further in.
        text += QStringLiteral("  ") + Wrapped(line, 4) + u'\n';
    }
    text += u'\n' + Wrapped(tool_messages::HelpClosing(), 0);
    return text;
}

// The options of all commands; the help adds which commands take each.
struct TOptionHelp {
    const char* Name;
    const char* Value;  // nullptr for a switch
    const char* Text;
};

const TOptionHelp kOptions[] = {
    {"database", "FILE", "The records file, in place of the server or the default file (%1)."},
    {"pupil", "NAME",
     "The pupil to change, or whose answers (or mastery) alone to write (any class unless "
     "--class)."},
    {"class", "CLASS",
     "The pupil's class (\"\" for none); without --pupil, export and mastery take this "
     "class's pupils."},
    {"output", "FILE", "The file, - for standard output (the default)."},
    {"format", "csv|xlsx",
     "csv, or xlsx for an Excel workbook (default: xlsx for an --output ending in .xlsx, else "
     "csv)."},
    {"to", "URI|NAME",
     "copy: the server, as postgresql://user@host/db (the password comes from ~/.pgpass); "
     "rename: the new name."},
    {"to-class", "CLASS", "The new class (\"\" for none)."},
    {"into", "NAME", "The pupil who keeps the tests."},
    {"into-class", "CLASS", "That pupil's class."},
    {"yes", nullptr, "Yes, delete the pupil's tests for good."},
    {"password-stdin", nullptr, "Reads the teacher password(s) from standard input, one a line."},
    {"remove", nullptr, "Removes the password."},
};

}  // namespace

bool WriteToolText(std::FILE* stream, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The view points into utf8, which therefore has to stay alive until WriteText returns. The
    // size is passed along, so a zero character doesn't end the text early.
    return WriteText(stream,
                     std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

int RunRecordsCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(Description());
    parser.addPositionalArgument(QStringLiteral("command"),
                                 tool_messages::ListedOr(CommandNames()));
    for (const TOptionHelp& option : kOptions) {
        const QString name = QString::fromLatin1(option.Name);
        QString text = QString::fromLatin1(option.Text);
        // Just this text has a %1; calling arg on the others would make Qt print a warning.
        if (name == QLatin1String("database")) {
            text = text.arg(QDir::toNativeSeparators(RecordsFilePath()));
        }
        const QString takers = TakenBy(name);
        // Comparing the joined texts works because TakenBy and CommandNames both walk
        // ToolCommands() in the same order.
        text += takers == tool_messages::ListedAnd(CommandNames())
                    ? tool_messages::ForEveryCommand()
                    : tool_messages::ForCommands(takers);
        parser.addOption(option.Value != nullptr
                             ? QCommandLineOption(name, text, QString::fromLatin1(option.Value),
                                                  name == QLatin1String("output")
                                                      ? QStringLiteral("-")
                                                      : QString())
                             : QCommandLineOption(name, text));
    }
    const QCommandLineOption help = parser.addHelpOption();

    // parse, unlike process, doesn't print or exit by itself, so a wrong option gets this tool's
    // own complaint and status.
    if (!parser.parse(arguments)) {
        return Complain(kToolBadArguments, parser.errorText());
    }
    // Handled before the command is looked at, so --help works without one and next to an
    // otherwise incomplete line.
    if (parser.isSet(help)) {
        WriteToolText(stdout, parser.helpText());
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return Complain(kToolBadArguments,
                        positional.isEmpty()
                            ? tool_messages::NameACommand(tool_messages::ListedOr(CommandNames()))
                            : tool_messages::OneCommandOnly(positional));
    }
    const QString name = positional.first();
    const auto found = std::find_if(ToolCommands().begin(), ToolCommands().end(),
                                    [&name](const TToolCommand& c) { return name == c.Name; });
    if (found == ToolCommands().end()) {
        return Complain(kToolBadArguments, tool_messages::UnknownCommand(
                                               name, tool_messages::ListedOr(CommandNames())));
    }
    const TToolCommand& command = *found;
    for (const QString& option : parser.optionNames()) {
        // value() returns the last one given, so without this a second --pupil would silently
        // replace the first.
        if (parser.values(option).size() > 1) {
            return Complain(kToolBadArguments, tool_messages::GivenTwice(option));
        }
    }
    for (const QString& option : parser.optionNames()) {
        // The complaint names the commands that do take the option. This runs before the test for
        // needed options, so a misplaced option is reported ahead of a missing one.
        if (!command.Options.contains(option) && option != QLatin1String("help")) {
            return Complain(kToolBadArguments, tool_messages::BelongsTo(option, TakenBy(option)));
        }
    }
    for (const QString& option : command.Needed) {
        if (!parser.isSet(option)) {
            return Complain(kToolBadArguments, tool_messages::Needs(name, option));
        }
    }
    for (const char* option : {"class", "to-class", "into-class"}) {
        const QString value = parser.value(QString::fromLatin1(option));
        // An option that was not given reads as an empty value, so isSet keeps it from being
        // judged as if it had been typed.
        if (parser.isSet(QString::fromLatin1(option)) && !PupilClass(value)) {
            return Complain(kToolBadArguments,
                            tool_messages::OptionRefused(QString::fromLatin1(option),
                                                         PupilClassProblem(value).Text));
        }
    }
    const QString database = QStringLiteral("database");
    // An empty name would still count as an override below and take the place of the default file.
    if (parser.isSet(database) && parser.value(database).isEmpty()) {
        return Complain(kToolBadArguments, tool_messages::DatabaseNeedsName());
    }
    const std::optional<QString> fileOverride =
        parser.isSet(database) ? std::optional<QString>(parser.value(database)) : std::nullopt;
    // Kept apart from place, which may turn out to be a server; Check and Run get this path either
    // way.
    const QString localFile = fileOverride ? *fileOverride : RecordsFilePath();
    // A command's own check of its options comes before the records are opened, so a refusal here
    // costs no connection.
    if (command.Check != nullptr) {
        if (const int status = command.Check(parser, localFile); status != 0) {
            return status;
        }
    }

    const TRecordsPlace place = FindRecordsPlace(fileOverride, command.FileOnly);
    if (place.Problem.Kind != TProblemKind::pkNone) {
        return Complain(kToolBadArguments, place.Problem.Text);
    }
    if (!place.Server && place.File.isEmpty()) {
        // Without HOME there is no file of this user's; a server, when one is set, is still read.
        return Complain(kToolBadArguments, tool_messages::NoRecordsFolder());
    }
    // Any value but cwNo opens the records for writing, but just cwChanges insists on a file that
    // is already there.
    const bool change = command.Writes != TCommandWrites::cwNo;
    if (command.Writes == TCommandWrites::cwChanges && !place.Server &&
        !QFileInfo(place.File).isFile()) {
        // A change to nobody makes no file.
        return Complain(kToolUnreadable, messages::NoRecordsIn(place.File));
    }
    // opened owns the connection and has to outlive both the password gate and Run, which use it
    // by reference.
    TRecordsOpen opened = OpenRecordsAt(place, change);
    if (!opened.Db) {
        return Complain(kToolUnreadable, opened.Problem.Text);
    }
    TPasswordSource passwords;
    passwords.FromStdin = parser.isSet(QStringLiteral("password-stdin"));
    if (command.AsksPassword) {
        // A reader counts wrong passwords over a connection that may write.
        const auto openWriter = [&place]() { return OpenRecordsAt(place, true).Db; };
        // A command that already writes passes an empty function, as its own connection will do.
        // The explicit std::function gives both branches of the conditional one type; the lambda
        // holds place by reference, which is fine for a call made while place is still in scope.
        const int gate =
            PassTeacherGate(*opened.Db, passwords,
                            change ? std::function<std::unique_ptr<TRecordsDb>()>() : openWriter);
        if (gate != 0) {
            return gate;
        }
    }
    // Run gets the password source as well, since setting the password reads further lines or
    // prompts from it. What Run returns becomes the program's exit status.
    return command.Run({parser, *opened.Db, place, localFile, passwords});
}

}  // namespace quillsum
