/*
 * Makes the tool's messages, prompts and help paragraphs as strings; printing them is left to the
 * callers, who also add the line break where one is wanted. Most functions set their facts into a
 * fixed phrase. Where several texts go into one phrase they are given to a single arg() call, so
 * that a pupil's name containing "%2" is shown as it is and not taken for a place to fill. Keep to
 * that when adding a message.
 */
#include "tool_messages.h"

#include <QDir>

#include "records_messages.h"

namespace quillsum::tool_messages {
namespace {

// Takes the list by value because the last item is taken off it. "a", "b", "c" with "or" give "a,
// b or c", and two items give "a or b" without a comma.
QString Listed(QStringList items, const QString& conjunction) {
    if (items.size() < 2) {
        // One item comes back as it is, and an empty list gives an empty string; takeLast below
        // needs a list that is not empty.
        return items.join(QString());
    }
    const QString last = items.takeLast();
    return items.join(QStringLiteral(", ")) + u' ' + conjunction + u' ' + last;
}

QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

// "-" is put into words, since a message saying "cannot write -" would puzzle the reader. File
// names get the platform's own separators: on Windows out/a.csv is shown as out\a.csv.
QString OutputName(const QString& output) {
    return output == QStringLiteral("-") ? QStringLiteral("the standard output")
                                         : QDir::toNativeSeparators(output);
}

}  // namespace

QString Complaint(const QString& line) {
    return QStringLiteral("quillsum-records: ") + line;
}

QString ListedAnd(QStringList items) {
    return Listed(std::move(items), QStringLiteral("and"));
}

QString ListedOr(QStringList items) {
    return Listed(std::move(items), QStringLiteral("or"));
}

// Brings its own blank line, so the next part of the help can follow directly.
QString HelpOpening() {
    return QStringLiteral("The pupils' records of Quillsum.\n\n");
}

// The status 3 is written out here and has to stay equal to kToolWrongPassword. The remark on copy
// likewise restates the FileOnly flag of its row in the command table.
QString HelpClosing() {
    return QStringLiteral(
        "Without --database the commands use the server that QUILLSUM_RECORDS or "
        "quillsum/records.conf names, if any (copy always reads the file). Once a teacher "
        "password is set, every command asks for it on the terminal, or reads it (and for "
        "set-password the new one) one a line from standard input with --password-stdin. A "
        "wrong password exits with status 3.");
}

// Starts with a space and a capital, as does ForCommands, to be put after a finished sentence.
QString ForEveryCommand() {
    return QStringLiteral(" For every command.");
}

QString ForCommands(const QString& commands) {
    return QStringLiteral(" For %1.").arg(commands);
}

QString ArgumentNotUtf8(int number) {
    return QStringLiteral("argument %1 is not valid UTF-8").arg(number);
}

QString NameACommand(const QString& commands) {
    return QStringLiteral("name a command: %1").arg(commands);
}

QString OneCommandOnly(const QStringList& given) {
    return QStringLiteral("one command only, not: %1").arg(given.join(u' '));
}

QString UnknownCommand(const QString& name, const QString& commands) {
    return QStringLiteral("unknown command \"%1\": use %2").arg(name, commands);
}

QString GivenTwice(const QString& option) {
    return QStringLiteral("--%1 given twice").arg(option);
}

QString BelongsTo(const QString& option, const QString& commands) {
    return QStringLiteral("--%1 belongs to %2 only").arg(option, commands);
}

QString Needs(const QString& command, const QString& option) {
    return QStringLiteral("%1 needs --%2").arg(command, option);
}

// The reason follows the colon unchanged, so it may be a whole sentence from the records or a
// phrase made here.
QString OptionRefused(const QString& option, const QString& why) {
    return QStringLiteral("--%1: %2").arg(option, why);
}

QString NameRule(const QString& option, int most) {
    // The number is turned into text first so that both values can go into the one arg() call.
    return QStringLiteral("--%1: a name has 1 to %2 characters and no tabs or line breaks")
        .arg(option, QString::number(most));
}

QString DatabaseNeedsName() {
    return QStringLiteral("--database needs a file name");
}

QString NoRecordsFolder() {
    return QStringLiteral(
        "the system names no folder for the records (HOME is not set); name the file with "
        "--database");
}

QString ListNotWritten() {
    return QStringLiteral("cannot write the list");
}

QString OutputNeedsName() {
    return QStringLiteral("--output needs a file name or -");
}

QString UnknownFormat(const QString& format) {
    return QStringLiteral("--format: csv or xlsx, not \"%1\"").arg(format);
}

QString WorkbookNeedsFile() {
    return QStringLiteral("--format xlsx: name the workbook's file with --output");
}

// Two messages in one: for the output a.csv the line reads "--output: cannot write a.csv:" and
// then the reason.
QString OutputRefused(const QString& output, const QString& why) {
    return OptionRefused(QStringLiteral("output"), CannotWrite(output, why));
}

QString CannotWrite(const QString& output, const QString& why) {
    return QStringLiteral("cannot write %1: %2").arg(OutputName(output), why);
}

// An unset class adds nothing, an empty one adds " without a class", and 4a adds " in class "4a"",
// so the reader sees which search failed.
QString NoPupilNamed(const QString& name, const std::optional<QString>& className) {
    QString line = QStringLiteral("no pupil is named \"%1\"").arg(name);
    if (className) {
        line += className->isEmpty() ? QStringLiteral(" without a class")
                                     : QStringLiteral(" in class \"%1\"").arg(*className);
    }
    return line;
}

QString NoPupilInClass(const QString& className) {
    return QStringLiteral("no pupil is in class \"%1\"").arg(className);
}

QString EveryPupilHasAClass() {
    return QStringLiteral("every pupil has a class");
}

// The count shown is the length of classes, so the list must hold one entry for each pupil, an
// empty one for a pupil without a class. For Ada with 4a and an empty class it reads: 2 pupils are
// named "Ada" (classes "4a", ""): name the class.
QString SeveralPupilsNamed(const QString& name, const QStringList& classes) {
    QStringList quoted;
    for (const QString& className : classes) {
        quoted << Quoted(className);
    }
    // The number may go in by a call of its own because digits cannot form a place marker; the
    // name and the classes then go in together.
    return QStringLiteral("%1 pupils are named \"%2\" (classes %3): name the class")
        .arg(classes.size())
        .arg(name, quoted.join(QStringLiteral(", ")));
}

QString Renamed(const QString& from, const QString& to) {
    return QStringLiteral("renamed %1 to %2").arg(Quoted(from), Quoted(to));
}

QString Merged(const QString& from, const QString& into, int tests) {
    return QStringLiteral("merged %1 into %2: %3 moved")
        .arg(Quoted(from), Quoted(into), messages::TestCount(tests));
}

// Names the pupil and the number of tests at stake, so the reader knows what --yes would remove.
QString DeleteNeedsYes(const QString& pupil, int tests) {
    return QStringLiteral("delete removes %1 and %2 for good: add --yes")
        .arg(Quoted(pupil), messages::TestCount(tests));
}

QString Deleted(const QString& pupil, int tests) {
    return QStringLiteral("deleted %1 with %2").arg(Quoted(pupil), messages::TestCount(tests));
}

QString PupilGone() {
    return QStringLiteral("the pupil is no longer recorded");
}

QString NameTaken() {
    return QStringLiteral("another pupil has that name and class: merge them instead");
}

QString MergeIntoItself() {
    return QStringLiteral("a pupil cannot be merged into itself");
}

QString NothingChanged(const QString& why) {
    return QStringLiteral("nothing was changed: %1").arg(why);
}

QString SettingsUnreadable() {
    return QStringLiteral("the records' settings cannot be read");
}

// The carriage return puts the cursor back at the start of the line, so each report overwrites the
// one before; no line break may be added. The division rounds down: 199 of 200 gives 99, and 100
// appears only once done reaches total. A total of 0 counts as 100 and avoids dividing by zero.
QString CopyProgress(qint64 done, qint64 total) {
    return QStringLiteral("\rcopying: %1 of %2 answers (%3%)")
        .arg(done)
        .arg(total)
        .arg(total > 0 ? done * 100 / total : 100);
}

QString Copied(qint64 tests, qint64 answers, const QString& server, qint64 there,
               qint64 completed) {
    // One substitution for all: a value put in is never searched for place markers again (the
    // shown server's %2F would be).
    QString line =
        QStringLiteral("copied %1 tests with %2 answers to %3; %4 tests were there already")
            .arg(QString::number(tests), QString::number(answers), server, QString::number(there));
    // The completed tests are part of those that were there already, not a further number, hence
    // "of them". The tail is filled on its own before it is joined, so the server's name in line
    // is not searched again.
    if (completed > 0) {
        line += QStringLiteral(", %1 of them brought up to date").arg(completed);
    }
    return line;
}

QString CannotCopyTo(const QString& server, const QString& why) {
    return QStringLiteral("cannot copy to %1: %2").arg(server, why);
}

// Like the other prompts, ends in a colon and a space without a line break, so that the answer is
// typed on the same line.
QString TeacherPasswordPrompt() {
    return QStringLiteral("Teacher password: ");
}

QString OldPasswordPrompt() {
    return QStringLiteral("Old teacher password: ");
}

QString NewPasswordPrompt() {
    return QStringLiteral("New teacher password: ");
}

QString OnceMorePrompt() {
    return QStringLiteral("Once more: ");
}

// Someone who already uses --password-stdin is told just that the input held no password; the
// others are told of both ways to give one.
QString PasswordNeeded(bool fromStdin) {
    return fromStdin ? QStringLiteral("a teacher password is needed on standard input")
                     : QStringLiteral(
                           "a teacher password is needed: type it on a terminal or give "
                           "--password-stdin");
}

QString WrongPassword() {
    return QStringLiteral("wrong password");
}

QString NoPasswordSet() {
    return QStringLiteral("no teacher password is set");
}

QString NewPasswordEmpty() {
    return QStringLiteral("the new password cannot be empty");
}

QString PasswordsDiffer() {
    return QStringLiteral("the two passwords differ");
}

QString PasswordSet() {
    return QStringLiteral("the teacher password is set");
}

QString PasswordRemoved() {
    return QStringLiteral("the teacher password is removed");
}

}  // namespace quillsum::tool_messages
