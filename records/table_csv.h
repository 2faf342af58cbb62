#pragma once
// A table as a teacher sees it, written as CSV with the same rules as the answers' export:
// UTF-8, RFC 4180 quoting, CRLF line ends, numbers plain and texts never read as formulas.

#include <QIODevice>
#include <QString>
#include <vector>

namespace quillsum {

struct TCsvCell {
    QString Text;
    bool Number = false;  // written as it is; a text gets the formula guard
};

// Writes the header and the rows to out; false, with error set, when the output fails.
bool WriteTableCsv(QIODevice& out, const std::vector<QString>& header,
                   const std::vector<std::vector<TCsvCell>>& rows, QString& error);

}  // namespace quillsum
