/*
 * Puts together the English texts the program shows when records cannot be read, written, sent or
 * changed, and the questions it asks before a merge or deletion. Some functions give whole
 * sentences, others give a lower-case clause without a full stop that is meant to stand inside
 * another text. Wrappers take such a cause as a string and place it after a colon, in brackets or
 * before a further sentence, so callers must know which form a wrapper expects. A few helpers add
 * or drop the closing full stop where both forms can arrive. Nothing here keeps state or checks
 * the condition a text describes.
 */
#include "records_messages.h"

#include <QDir>

namespace quillsum::messages {
namespace {

// A sentence ("The file is locked.") as a clause inside another ("the file is locked"), and a
// text with its closing full stop: kept to this file, where a sentence is built around another.
QString AsClause(const QString& sentence) {
    // Just one closing full stop is dropped and the first letter keeps its case; an empty text
    // comes back empty.
    return sentence.endsWith(u'.') ? sentence.chopped(1) : sentence;
}

// Applying this twice does no harm, which the functions below rely on when they pass a finished
// sentence through another wrapper.
QString AsSentence(const QString& text) {
    return text.endsWith(u'.') ? text : text + u'.';
}

// The answers held in memory because the file cannot keep them either.
QString HeldInMemory(const QString& fileWhy) {
    // The reason stands in brackets in mid-sentence, so its full stop has to go: "the file is
    // read-only." becomes "(the file is read-only)". The text starts in lower case because callers
    // put their own opening before it.
    return QStringLiteral(
               "the records file on this computer cannot be used either (%1), so the "
               "answers are held by the program and sent when the server is back; they "
               "are lost if the program is closed before.")
        .arg(AsClause(fileWhy));
}

// A clause made the opening of a sentence.
QString Capitalised(QString clause) {
    // An empty text has no first character to change, so indexing it would be out of range.
    if (!clause.isEmpty()) {
        clause[0] = clause[0].toUpper();
    }
    return clause;
}

}  // namespace

QString NothingRecorded() {
    return QStringLiteral("No pupil has been recorded yet.");
}

QString RecordsUnreadable() {
    return QStringLiteral("The records cannot be read.");
}

QString SettingsUnreadable() {
    return QStringLiteral("The records' settings cannot be read.");
}

QString AnswersUnreadable(const QString& why) {
    // The reason comes last and is used as it is, so it has to bring its own full stop.
    return QStringLiteral("The answers cannot be read: %1").arg(why);
}

QString TestGoesOnUnrecorded(const QString& why) {
    // Another sentence follows, so the reason is closed first, whether or not it came with a full
    // stop.
    return AsSentence(why) + QStringLiteral(" The test goes on without being recorded.");
}

QString NoDataFolder() {
    // The cause is a bare clause and gets its full stop here; the wrapper then finds it and adds
    // no second one. The result reads "The records cannot be kept: the system names no folder for
    // the program's data. The test goes on without being recorded."
    return TestGoesOnUnrecorded(QStringLiteral("The records cannot be kept: ") +
                                AsSentence(NoDataFolderCause()));
}

QString NoDataFolderCause() {
    return QStringLiteral("the system names no folder for the program's data");
}

QString RecordsCannotBeWritten(const QString& why) {
    return TestGoesOnUnrecorded(QStringLiteral("The records cannot be written: ") +
                                AsSentence(why));
}

QString KeptOnThisComputer(const QString& why) {
    // Appended directly: the reason must already be a complete sentence with its full stop, or the
    // two run together.
    return why + QStringLiteral(" The records are kept on this computer.");
}

QString ServerAway(const QString& why) {
    // Unlike the file's reason in HeldInMemory, this one is not trimmed, so it should come without
    // a full stop, as ConnectionLost gives it.
    return QStringLiteral(
               "The school's records server cannot be used (%1); the answers are kept "
               "on this computer and sent when it is back.")
        .arg(why);
}

QString ServerAwayAndFileUnusable(const QString& why, const QString& fileWhy) {
    // The server's reason is filled in before the file's part is joined on. Joined first, a "%1"
    // inside the file's reason could be taken for a place marker.
    return QStringLiteral("The school's records server cannot be used (%1); ").arg(why) +
           HeldInMemory(fileWhy);
}

QString ServerStillAwayAndFileUnusable(const QString& fileWhy) {
    return QStringLiteral("The school's records server is still away, and ") +
           HeldInMemory(fileWhy);
}

QString ServerNewerAnswersKept(const QString& why) {
    return why + QStringLiteral(" The answers are kept on this computer.");
}

QString ServerNewerAndFileUnusable(const QString& why, const QString& fileWhy) {
    // The first reason must be a whole sentence, as ServerNewerFormat gives; the lower-case text
    // from HeldInMemory then carries on after "And".
    return why + QStringLiteral(" And ") + HeldInMemory(fileWhy);
}

QString QueueHeldUp() {
    return QStringLiteral(
        "An answer waiting for the school's records server in the records file on this computer "
        "cannot be read by this program (a newer one may have written it): it and every answer "
        "after it stay in the file and are not sent.");
}

QString ConnectionLost() {
    return QStringLiteral("connection lost");
}

QString QueueFileUnwritable() {
    return QStringLiteral("it cannot be written");
}

QString NotServerUri() {
    return QStringLiteral("not a PostgreSQL connection URI (postgresql://...)");
}

QString BadEscapeIn(TUriPart part) {
    // There is no default case, so compilers that check switches over enumerations can point out a
    // part added later without a text of its own.
    switch (part) {
        case TUriPart::upUserName:
            return QStringLiteral("bad %-escape in the user name");
        case TUriPart::upHost:
            return QStringLiteral("bad %-escape in the host");
        case TUriPart::upDatabase:
            return QStringLiteral("bad %-escape in the database name");
        case TUriPart::upParameter:
            break;
    }
    // The parameter case leaves the switch to arrive here, which also gives a value outside the
    // enumeration a text instead of running off the end of the function.
    return QStringLiteral("bad %-escape in a parameter");
}

QString OneServerOnly() {
    return QStringLiteral("give one server only, not a list of hosts");
}

QString UnclosedHostBracket() {
    return QStringLiteral("unclosed [ in the host address");
}

QString TextAfterHostAddress() {
    return QStringLiteral("unexpected text after the host address");
}

QString BadPort() {
    return QStringLiteral("the port must be a number from 1 to 65535");
}

QString ParameterNotNameValue() {
    return QStringLiteral("each parameter after ? must read name=value");
}

QString NoSemicolonIn(const QString& parameter) {
    return QStringLiteral("the parameter %1 may not contain ';'").arg(parameter);
}

QString UnknownParameter(const QString& parameter) {
    return QStringLiteral("unknown connection parameter \"%1\"").arg(parameter);
}

QString BadServerSetting(const QString& source, const QString& cause) {
    // The source names where the setting came from and the cause is a clause, so the result has no
    // full stop, for example "<source>: the port must be a number from 1 to 65535".
    return source + QStringLiteral(": ") + cause;
}

QString BadServerSettingKeptOnThisComputer(const QString& source, const QString& cause) {
    // The clause needs its full stop here because KeptOnThisComputer adds a second sentence
    // straight after it.
    return KeptOnThisComputer(BadServerSetting(source, cause) + u'.');
}

QString HostNotFound(const QString& host, const QString& reason) {
    // Both texts go in with one call, so a percent sign and digit inside the host name are not
    // taken for the second marker.
    return QStringLiteral("its name %1 could not be found: %2").arg(host, reason);
}

QString HostLookupTimedOut(const QString& host, double seconds) {
    // The time is in seconds and is printed in its short form: 5.0 reads "5" and 2.5 reads "2.5".
    return QStringLiteral("its name %1 could not be found within %2 s").arg(host).arg(seconds);
}

QString HostSaid(const QString& host, const QString& detail) {
    return host + QStringLiteral(": ") + detail;
}

QString UnknownServerError() {
    return QStringLiteral("unknown error");
}

QString NoLookupThread(const QString& why) {
    return QStringLiteral("no thread for its lookup: %1").arg(why);
}

QString NoAddress() {
    return QStringLiteral("it stands for no address");
}

QString ServerUnreachable(const QString& detail) {
    return QStringLiteral("The school's records server cannot be reached: %1").arg(detail);
}

QString ServerPartUnusable(const QString& why) {
    // The full stop is part of the text, so the reason must be a clause such as WindowsFileOnly
    // gives; one that ends in a full stop would show two.
    return QStringLiteral("The school's records server cannot be used: %1.").arg(why);
}

QString WindowsFileOnly() {
    return QStringLiteral("the Windows version keeps its records in the file only");
}

QString WebPageCannotReachServer() {
    return QStringLiteral("a web page cannot reach it");
}

QString ServerPartOfOtherVersion(const QString& path) {
    return QStringLiteral("%1 belongs to another version of the program")
        .arg(QDir::toNativeSeparators(path));
}

QString ServerPartNotInstalled() {
    return QStringLiteral("its part of the program (quillsum-server.so) is not installed");
}

QString ServerRecordsNotSetUp(const QString& detail) {
    // The same wording serves as a sentence of its own and, through the Cause function, inside
    // another. Only the first letter differs, and the detail keeps its case.
    return Capitalised(ServerRecordsNotSetUpCause(detail));
}

QString ServerRecordsNotSetUpCause(const QString& detail) {
    return QStringLiteral("the records on the server cannot be set up: %1").arg(detail);
}

QString ServerRecordsUnusable(const QString& detail) {
    return Capitalised(ServerRecordsUnusableCause(detail));
}

QString ServerRecordsUnusableCause(const QString& detail) {
    return QStringLiteral("the records on the server cannot be used: %1").arg(detail);
}

QString ServerNewerFormat(int version, int known) {
    // The server's version comes first and the program's second. Both are plain integers, so
    // swapping them compiles and tells the user the opposite.
    return QStringLiteral(
               "The records on the server are kept in a newer format (version %1) than this "
               "program knows (version %2); nothing is written there. Please update the program.")
        .arg(version)
        .arg(known);
}

QString NoServerRecordsYet() {
    return QStringLiteral("There are no records on the server yet.");
}

QString ServerOlderFormat(int version) {
    return QStringLiteral(
               "The records on the server are kept in an older format (version %1); start the "
               "program once to bring them forward.")
        .arg(version);
}

QString CopyServerUnreachable(const QString& detail) {
    return QStringLiteral("the server cannot be reached: %1").arg(detail);
}

QString NoCopyConnection() {
    return QStringLiteral("the PostgreSQL driver gives no connection to copy with");
}

QString CannotBeKeptIn(const QString& path, const QString& why) {
    // Path and reason are filled in together because a folder name may itself hold "%2". The
    // reason ends the sentence and brings its own full stop, as the file causes below do.
    return QStringLiteral("The records cannot be kept in %1: %2")
        .arg(QDir::toNativeSeparators(path), why);
}

QString CannotBeReadIn(const QString& path, const QString& why) {
    return QStringLiteral("The records in %1 cannot be read: %2")
        .arg(QDir::toNativeSeparators(path), why);
}

QString NoRecordsIn(const QString& path) {
    return QStringLiteral("There are no records in %1.").arg(QDir::toNativeSeparators(path));
}

QString FolderCannotBeMade() {
    // This cause and the file causes after it carry their full stop, since they usually close a
    // sentence after a colon; HeldInMemory strips it when they land in brackets.
    return QStringLiteral("the folder cannot be created.");
}

QString FileReadOnly() {
    return QStringLiteral("the file is read-only.");
}

QString FileDamaged() {
    return QStringLiteral("the file is damaged.");
}

QString TablesMissing() {
    return QStringLiteral("tables are missing.");
}

QString WrittenByNewer(int format) {
    return QStringLiteral("the file was written by a newer version of the program (format %1).")
        .arg(format);
}

QString FormatNotRead(int format, int oldest, int newest) {
    return QStringLiteral("the file's format is %1, this program reads formats %2 to %3.")
        .arg(format)
        .arg(oldest)
        .arg(newest);
}

QString DamagedAndStuck(const QString& path) {
    return QStringLiteral(
               "The records file %1 is damaged and cannot be moved aside; this test is not "
               "recorded.")
        .arg(QDir::toNativeSeparators(path));
}

QString DamagedFileKeptAside(const QString& keptAs, int pupils, int tests, int answers) {
    // Left without a full stop, because both endings below continue this sentence.
    const QString started =
        QStringLiteral("The records file was damaged. It was kept as %1 and a new one was started")
            .arg(QDir::toNativeSeparators(keptAs));
    // Only when all three counts are zero was nothing saved; 2 pupils with 0 tests and 0 answers
    // still gets the counts.
    if (pupils + tests + answers == 0) {
        return started + QStringLiteral("; nothing in the damaged file could be read.");
    }
    // The counts are filled into this literal alone, before it is joined to the opening, so a file
    // name holding "%1" stays as it is.
    return started + QStringLiteral(
                         " with what could still be read: %1 pupils, %2 tests and %3 "
                         "answers.")
                         .arg(pupils)
                         .arg(tests)
                         .arg(answers);
}

QString FileBusyAnswersKept() {
    return QStringLiteral(
        "The records file is busy: another program has been changing it for a while. The "
        "answers are kept and written into it as soon as it is free.");
}

QString PupilDeletedElsewhere(const QString& pupil) {
    return QStringLiteral(
               "The records of %1 were deleted by another program or on another computer; this "
               "pupil's tests are no longer recorded.")
        .arg(pupil);
}

QString TestGone(qint64 testId) {
    return QStringLiteral("the test %1 is no longer in the records.").arg(testId);
}

QString TestNotStartedHere(const QString& uid) {
    return QStringLiteral("the test \"%1\" was not started in this file.").arg(uid);
}

QString ReadingStopped() {
    return QStringLiteral("The reading was stopped.");
}

QString ExportStopped() {
    return QStringLiteral("The export was stopped.");
}

QString NoLineBreaksIn(const QString& what) {
    return QStringLiteral("The %1 cannot hold tabs or line breaks.").arg(what);
}

QString NoInvisibleIn(const QString& what, const QString& point) {
    return QStringLiteral("The %1 cannot hold the invisible character %2.").arg(what, point);
}

QString ClassTooLong(int characters, int most) {
    return QStringLiteral("The class is too long: %1 characters, at most %2.")
        .arg(characters)
        .arg(most);
}

QString ExportOverRecordsFile() {
    return QStringLiteral("it is the records file, which an export never writes over");
}

QString NoPupilMatches() {
    return QStringLiteral("no pupil matches");
}

QString NoWorkbookFolder(const QString& why) {
    return QStringLiteral("no temporary folder for the workbook: %1").arg(why);
}

QString WorkbookNotStarted() {
    return QStringLiteral("the workbook cannot be started");
}

QString WorkbookFull() {
    return QStringLiteral("the workbook cannot take another sheet");
}

QString WorkbookNotMade(const QString& why) {
    return QStringLiteral("the workbook cannot be made: %1").arg(why);
}

QString TestCount(int count) {
    // Only 1 takes the singular; 0 gives "0 tests".
    return count == 1 ? QStringLiteral("1 test") : QStringLiteral("%1 tests").arg(count);
}

QString MergeQuestion(int tests, const QString& from, const QString& into) {
    // The marker for the pupil being removed occurs twice and both are filled. With 1 test, "Anna"
    // and "Ann", it reads "Move 1 test of Anna to Ann and remove Anna?". One call fills all three,
    // so a name that looks like a marker stays as typed.
    return QStringLiteral("Move %1 of %2 to %3 and remove %2? This cannot be undone.")
        .arg(TestCount(tests), from, into);
}

QString DeleteQuestion(const QString& pupil, int tests) {
    return QStringLiteral("Delete %1 and every record of theirs: %2? This cannot be undone.")
        .arg(pupil, TestCount(tests));
}

QString PupilGoneNothingChanged() {
    return QStringLiteral("The pupil is no longer recorded. Nothing was changed.");
}

QString PupilExists(const QString& pupil) {
    return QStringLiteral("There is already a pupil %1. To make the two one pupil, use Merge.")
        .arg(pupil);
}

QString MergeIntoItself() {
    return QStringLiteral("A pupil cannot be merged into itself.");
}

QString NothingChanged(const QString& why) {
    // The reason closes the sentence unchanged, so its full stop must come with it.
    return QStringLiteral("Nothing was changed: %1").arg(why);
}

QString PasswordCannotBeChecked() {
    return QStringLiteral("The password cannot be checked.");
}

QString PasswordEmpty() {
    return QStringLiteral("The password cannot be empty.");
}

QString PasswordCannotBeHashed() {
    return QStringLiteral("The password cannot be hashed.");
}

QString PasswordNeedsMoreMemory() {
    return QStringLiteral("The password cannot be hashed: not enough memory.");
}

}  // namespace quillsum::messages
