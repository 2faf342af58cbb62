#pragma once
// The save dialog every export of the results window asks with: an Excel workbook first, for a
// teacher to open, and CSV for other programs; and what the user meets once it is written.

#include <QString>
#include <optional>

#include "export_output.h"

class QWidget;

namespace quillsum {

struct TExportChoice {
    QString Path;
    TExportFormat Format = TExportFormat::efXlsx;
};

// The file and format the user chose, the dialog opened in the Documents folder with the name
// suggested as a workbook (a "/" or "\" in it made "-"); nothing when cancelled. A name ending
// in .csv or .xlsx is written in that format, any other in the format of the chosen filter.
std::optional<TExportChoice> AskExportPath(QWidget* parent, QString suggestedName);

// After the export to path: in the browser a written file is offered as a download; a failed one
// is warned of with failure, whose %1 is the path and %2 the problem's text.
void FinishExport(QWidget* parent, const QString& path, const TRecordsProblem& problem,
                  const QString& failure);

}  // namespace quillsum
