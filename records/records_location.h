#pragma once
// Where the records file lives: QStandardPaths::AppDataLocation, $XDG_DATA_HOME/quillsum/ on Linux.

#include <QString>

namespace quillsum {

// The application names the data folder is named after; call once the application object exists.
void SetRecordsApplicationNames();
// <AppDataLocation>/records.sqlite; empty when the system names no data folder.
QString RecordsFilePath();

}  // namespace quillsum
