#pragma once
// The lines quillsum-records writes to its reader, made here from their facts. A tool's lines
// are not sentences: no capital, no full stop of their own (a sentence of the records passed
// through keeps its own). Pupils are given as shown (their label), counts as numbers.

#include <QString>
#include <QStringList>
#include <optional>

namespace quillsum::tool_messages {

// A line for standard error, with the program's name in front.
QString Complaint(const QString& line);

// "a, b and c", or with "or".
QString ListedAnd(QStringList items);
QString ListedOr(QStringList items);

// The help: its opening, its closing paragraph, and which commands take an option.
QString HelpOpening();
QString HelpClosing();
QString ForEveryCommand();
QString ForCommands(const QString& commands);

// The command line refused; option without its dashes, commands already listed.
QString ArgumentNotUtf8(int number);
QString NameACommand(const QString& commands);
QString OneCommandOnly(const QStringList& given);
QString UnknownCommand(const QString& name, const QString& commands);
QString GivenTwice(const QString& option);
QString BelongsTo(const QString& option, const QString& commands);
QString Needs(const QString& command, const QString& option);
QString OptionRefused(const QString& option, const QString& why);
QString NameRule(const QString& option, int most);
QString DatabaseNeedsName();
QString NoRecordsFolder();

// Writing out: output is the file as given, or "-" for the standard output.
QString ListNotWritten();
QString OutputNeedsName();
QString UnknownFormat(const QString& format);
QString WorkbookNeedsFile();
QString OutputRefused(const QString& output, const QString& why);
QString CannotWrite(const QString& output, const QString& why);

// A pupil or a class that names nobody; className unset: any class, empty: none.
QString NoPupilNamed(const QString& name, const std::optional<QString>& className);
QString NoPupilInClass(const QString& className);
QString EveryPupilHasAClass();
QString SeveralPupilsNamed(const QString& name, const QStringList& classes);

// Changes to a pupil: labels as shown, tests counted.
QString Renamed(const QString& from, const QString& to);
QString Merged(const QString& from, const QString& into, int tests);
QString DeleteNeedsYes(const QString& pupil, int tests);
QString Deleted(const QString& pupil, int tests);
QString PupilGone();
QString NameTaken();
QString MergeIntoItself();
// why is the records' own sentence.
QString NothingChanged(const QString& why);
QString SettingsUnreadable();

// Copying onto a server: server as shown, without its password.
QString CopyProgress(qint64 done, qint64 total);
QString Copied(qint64 tests, qint64 answers, const QString& server, qint64 there, qint64 completed);
QString CannotCopyTo(const QString& server, const QString& why);

// The teacher password: the prompts, and what came of it.
QString TeacherPasswordPrompt();
QString OldPasswordPrompt();
QString NewPasswordPrompt();
QString OnceMorePrompt();
QString PasswordNeeded(bool fromStdin);
QString WrongPassword();
QString NoPasswordSet();
QString NewPasswordEmpty();
QString PasswordsDiffer();
QString PasswordSet();
QString PasswordRemoved();

}  // namespace quillsum::tool_messages
