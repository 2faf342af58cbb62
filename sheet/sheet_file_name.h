#pragma once
// The file name a save dialog proposes for a sheet: its title, made a name every system takes.

#include <QString>

namespace quillsum {

// title with each character a file name cannot hold on Windows or Linux (/ \ : * ? " < > |, and
// control characters) made "-", runs of spaces made one, dots and spaces taken off the end, at
// most 100 characters, then extension (such as ".pdf"); "worksheet" + extension for a title
// left empty.
QString SheetFileName(const QString& title, const QString& extension);

}  // namespace quillsum
