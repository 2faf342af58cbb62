#pragma once
// The records' sentences for the user, made here from the facts a problem carries: the file's,
// the school server's and the recording's, so that each is written once and no caller patches
// another's full stop.

#include <QString>

namespace quillsum::messages {

// Nothing to read yet: no file, or no pupil in it.
QString NothingRecorded();
// Reading failed where the reader needs no cause told.
QString RecordsUnreadable();
QString SettingsUnreadable();
// why is the reader's own sentence.
QString AnswersUnreadable(const QString& why);

// Where a test cannot be recorded; why is a sentence of its own.
QString TestGoesOnUnrecorded(const QString& why);
QString NoDataFolder();
QString NoDataFolderCause();
QString RecordsCannotBeWritten(const QString& why);
// Where the server cannot be used and the records stay in the file; why is a sentence.
QString KeptOnThisComputer(const QString& why);

// The school's server away: why is a clause (the cause), fileWhy the file's own sentence when the
// queue cannot be kept there either, so that the answers wait in memory.
QString ServerAway(const QString& why);
QString ServerAwayAndFileUnusable(const QString& why, const QString& fileWhy);
QString ServerStillAwayAndFileUnusable(const QString& fileWhy);
// The server's schema is newer than this program's: why is its sentence.
QString ServerNewerAnswersKept(const QString& why);
QString ServerNewerAndFileUnusable(const QString& why, const QString& fileWhy);
// The oldest waiting answer cannot be read by this program.
QString QueueHeldUp();
// Causes in lower case: the server's connection gone, the queue's file refusing a write.
QString ConnectionLost();
QString QueueFileUnwritable();

// The school's server's setting: a fault in the URI, as a clause.
enum class TUriPart { upUserName, upHost, upDatabase, upParameter };
QString NotServerUri();
QString BadEscapeIn(TUriPart part);
QString OneServerOnly();
QString UnclosedHostBracket();
QString TextAfterHostAddress();
QString BadPort();
QString ParameterNotNameValue();
QString NoSemicolonIn(const QString& parameter);
QString UnknownParameter(const QString& parameter);
// The setting refused: source is QUILLSUM_RECORDS or the records.conf path, cause the clause.
QString BadServerSetting(const QString& source, const QString& cause);
QString BadServerSettingKeptOnThisComputer(const QString& source, const QString& cause);

// Reaching the server; the causes are clauses, detail the server's or libpq's own line.
QString HostNotFound(const QString& host, const QString& reason);
QString HostLookupTimedOut(const QString& host, double seconds);
QString HostSaid(const QString& host, const QString& detail);
QString UnknownServerError();
QString NoLookupThread(const QString& why);
QString NoAddress();
QString ServerUnreachable(const QString& detail);
// The program's server part cannot be had: why is a clause.
QString ServerPartUnusable(const QString& why);
QString WindowsFileOnly();
QString WebPageCannotReachServer();
QString ServerPartOfOtherVersion(const QString& path);
QString ServerPartNotInstalled();
// The records' tables on the server: detail is the server's line; each as a sentence and as
// the cause an outage names.
QString ServerRecordsNotSetUp(const QString& detail);
QString ServerRecordsNotSetUpCause(const QString& detail);
QString ServerRecordsUnusable(const QString& detail);
QString ServerRecordsUnusableCause(const QString& detail);
QString ServerNewerFormat(int version, int known);
QString NoServerRecordsYet();
QString ServerOlderFormat(int version);
// Copying a file onto the server, as causes.
QString CopyServerUnreachable(const QString& detail);
QString NoCopyConnection();

// The records file: path as the user's system writes it, why a sentence (a cause in lower case).
QString CannotBeKeptIn(const QString& path, const QString& why);
QString CannotBeReadIn(const QString& path, const QString& why);
QString NoRecordsIn(const QString& path);
QString FolderCannotBeMade();
QString FileReadOnly();
QString FileDamaged();
QString TablesMissing();
QString WrittenByNewer(int format);
QString FormatNotRead(int format, int oldest, int newest);
// A damaged file that cannot be moved aside, or one moved aside with what could be carried over.
QString DamagedAndStuck(const QString& path);
QString DamagedFileKeptAside(const QString& keptAs, int pupils, int tests, int answers);

// Recording into the file: busy for a while, or the pupil (label as shown) deleted meanwhile.
QString FileBusyAnswersKept();
QString PupilDeletedElsewhere(const QString& pupil);

// A test written to that has left the records, or was never started in the file (uid its own);
// a long read the user stopped.
QString TestGone(qint64 testId);
QString TestNotStartedHere(const QString& uid);
QString ReadingStopped();
QString ExportStopped();

// A typed name or class refused: what is "name" or "class", point as U+0000.
QString NoLineBreaksIn(const QString& what);
QString NoInvisibleIn(const QString& what, const QString& point);
QString ClassTooLong(int characters, int most);

// An export refused, as a cause: onto the records file, or a filter naming nobody.
QString ExportOverRecordsFile();
QString NoPupilMatches();
// The workbook's causes; why is the system's or the library's own.
QString NoWorkbookFolder(const QString& why);
QString WorkbookNotStarted();
QString WorkbookFull();
QString WorkbookNotMade(const QString& why);

// A change to a pupil in the results window: pupils as shown (their label), tests counted; why
// is the records' own sentence.
QString TestCount(int count);
QString MergeQuestion(int tests, const QString& from, const QString& into);
QString DeleteQuestion(const QString& pupil, int tests);
QString PupilGoneNothingChanged();
QString PupilExists(const QString& pupil);
QString MergeIntoItself();
QString NothingChanged(const QString& why);

// The teacher's password.
QString PasswordCannotBeChecked();
QString PasswordEmpty();
QString PasswordCannotBeHashed();
QString PasswordNeedsMoreMemory();

}  // namespace quillsum::messages
