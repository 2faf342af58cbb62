#pragma once
// A table as a teacher sees it, written as an Excel workbook with the same cells as its CSV:
// a number cell as a number (an empty one left empty), every other cell as its text.

#include <QIODevice>
#include <QString>
#include <vector>

#include "records_problem.h"
#include "table_csv.h"

namespace quillsum {

// Writes the header and the rows to out as the one sheet sheetName; pkFailed when the workbook
// or the output fails.
TRecordsProblem WriteTableXlsx(QIODevice& out, const QString& sheetName,
                               const std::vector<QString>& header,
                               const std::vector<std::vector<TCsvCell>>& rows);

}  // namespace quillsum
