#pragma once
// Reading a password for quillsum-records: from the terminal without echo, or one line of
// standard input (for a school's scripts).

#include <QByteArray>
#include <QString>
#include <optional>

namespace quillsum {

// One line of standard input without its line end; nothing at its end.
std::optional<QByteArray> ReadPasswordLine();
// Asks on the terminal (not standard input or output, which may be redirected) with echo off;
// nothing when there is no terminal or it is closed.
std::optional<QByteArray> AskPasswordOnTerminal(const QString& prompt);

}  // namespace quillsum
