#pragma once
// Where the records file lives: $XDG_DATA_HOME/quillsum/ on Linux and other Unix systems (by
// default ~/.local/share/quillsum/), QStandardPaths::AppDataLocation elsewhere.

#include <QString>

namespace quillsum {

// The application names the data folder is named after; call once the application object exists.
void SetRecordsApplicationNames();
// <data folder>/records.sqlite; empty when the system names no data folder: on Linux an
// XDG_DATA_HOME that is relative or holds a control character is ignored, and without it an
// unset or relative HOME names none.
QString RecordsFilePath();

}  // namespace quillsum
