#pragma once
// A table as a teacher sees it, written as CSV with the same rules as the answers' export:
// UTF-8, RFC 4180 quoting, CRLF line ends, numbers plain and texts never read as formulas.

#include <QIODevice>
#include <QString>
#include <vector>

#include "records_problem.h"

namespace quillsum {

struct TCsvCell {
    QString Text;
    bool Number = false;  // written as it is; a text gets the formula guard
};

// Writes the header and the rows to out; pkFailed when the output fails.
TRecordsProblem WriteTableCsv(QIODevice& out, const std::vector<QString>& header,
                              const std::vector<std::vector<TCsvCell>>& rows);

}  // namespace quillsum
