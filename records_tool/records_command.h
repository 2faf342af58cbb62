#pragma once
// The command line of quillsum-records, run against the records wherever they are kept.

#include <QStringList>
#include <cstdio>

namespace quillsum {

inline constexpr int kToolBadArguments = 2;
inline constexpr int kToolUnreadable = 1;

// Runs the command the arguments name (arguments[0] is the program); prints to stdout and
// stderr. 0 on success, kToolBadArguments with one line for bad arguments, kToolUnreadable
// when the records cannot be read or the output cannot be written.
int RunRecordsCommand(const QStringList& arguments);

// Writes text to stream in UTF-8, or to a Windows console so that it shows every character;
// false when not all of it was written.
bool WriteToolText(std::FILE* stream, const QString& text);

}  // namespace quillsum
