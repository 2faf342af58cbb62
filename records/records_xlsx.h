#pragma once
// The answers as an Excel workbook for a teacher: the CSV's table, with numbers as numbers,
// times as times and every text exactly as recorded.

#include <QIODevice>

#include "records_db.h"
#include "records_problem.h"
#include "xlsx_table.h"

namespace quillsum {

// Writes the header and every answer the filter lets through to out, rowsPerSheet answers to a
// sheet; pkFailed when the database, the workbook or the output fails.
TRecordsProblem WriteAnswersXlsx(TRecordsDb& records, QIODevice& out, const TExportFilter& filter,
                                 int rowsPerSheet = kXlsxRowsPerSheet);

}  // namespace quillsum
