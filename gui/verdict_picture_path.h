#pragma once
// Where a verdict picture is read from.

#include <QString>
#include <QStringList>

namespace quillsum {

// The folders searched, in order: the current folder, the installed data folder of the prefix
// the program runs from, and the program's own folder.
QStringList VerdictPictureFolders();

// The path of the first file named fileName in those folders; empty when none holds one.
QString FindVerdictPicture(const QString& fileName);

}  // namespace quillsum
