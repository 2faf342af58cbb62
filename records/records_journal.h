#pragma once
// How the records file keeps its journal, by where the file lies.

#include <QString>

namespace quillsum {

enum class TJournalMode {
    jmWal,     // the write-ahead log: a reader and a writer at once
    jmDelete,  // the rollback journal, deleted at the end of each change
};

// The write-ahead log needs memory shared by every program that has the file open, which only
// programs on one computer can share: a file on another computer (Windows: a network drive, a
// \\server\share path) keeps the rollback journal instead. Every other file keeps the log.
TJournalMode JournalModeFor(const QString& path);

// The mode as PRAGMA journal_mode names it.
QString JournalModeName(TJournalMode mode);

}  // namespace quillsum
