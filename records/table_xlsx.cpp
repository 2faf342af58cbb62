#include "table_xlsx.h"

#include "xlsx_table.h"

namespace quillsum {

TRecordsProblem WriteTableXlsx(QIODevice& out, const QString& sheetName,
                               const std::vector<QString>& header,
                               const std::vector<std::vector<TCsvCell>>& rows) {
    TXlsxTable table(header, sheetName);
    for (const std::vector<TCsvCell>& row : rows) {
        table.StartRow();
        for (const TCsvCell& cell : row) {
            bool isNumber = false;
            const double value = cell.Number ? cell.Text.toDouble(&isNumber) : 0;
            if (isNumber) {
                table.Number(value);
            } else {
                // A figure the table shows with words beside it stays as it is shown.
                table.Text(cell.Text);
            }
        }
    }
    return table.Finish(out);
}

}  // namespace quillsum
