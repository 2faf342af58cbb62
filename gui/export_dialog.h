#pragma once
// The save dialog every CSV export of the results window asks with.

#include <QString>
#include <optional>

class QWidget;

namespace quillsum {

// The file the user chose, the dialog opened in the Documents folder with that name suggested
// (a "/" or "\" in it made "-"); nothing when cancelled.
std::optional<QString> AskCsvPath(QWidget* parent, QString suggestedName);

}  // namespace quillsum
