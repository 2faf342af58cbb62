#pragma once
// The records' sentences for the user, made here from the facts a problem carries: the file's,
// the school server's and the recording's, so that each is written once and no caller patches
// another's full stop.

#include <QString>

namespace quillsum::messages {

// A sentence ("The file is locked.") as a clause inside another ("the file is locked"), and a
// text with its closing full stop.
QString AsClause(const QString& sentence);
QString AsSentence(const QString& text);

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

// A test written to that has left the records; a long read the user stopped.
QString TestGone(qint64 testId);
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

// A change to a pupil that failed: why is the records' own sentence.
QString NothingChanged(const QString& why);

// The teacher's password.
QString PasswordCannotBeChecked();
QString PasswordEmpty();
QString PasswordCannotBeHashed();
QString PasswordNeedsMoreMemory();

// The teacher's tool writes lines, not sentences: no capital, no full stop of its own.
QString ToolNothingChanged(const QString& why);
QString ToolPupilGone();
QString ToolNameTaken();
QString ToolMergeIntoItself();
// server as shown, without its password; why the copy's own cause.
QString ToolCannotCopyTo(const QString& server, const QString& why);
QString ToolSettingsUnreadable();

}  // namespace quillsum::messages
