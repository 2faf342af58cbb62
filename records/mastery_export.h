#pragma once
// The pupils' mastery for a teacher, as CSV or as an Excel workbook of the same table:
// pupil,class,skill,opportunities,slips,level, then the opportunities and slips among the last
// 20 that the level is judged on; one line for every pupil and every skill, the skills not seen
// included.

#include <QIODevice>

#include "records_db.h"
#include "records_problem.h"

namespace quillsum {

// pkInvalid when a filter lets no pupil through; pkFailed when the database or the output
// fails.
TRecordsProblem WriteMasteryCsv(TRecordsDb& records, QIODevice& out, const TExportFilter& filter);
TRecordsProblem WriteMasteryXlsx(TRecordsDb& records, QIODevice& out, const TExportFilter& filter);

}  // namespace quillsum
