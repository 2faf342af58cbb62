/*
 * Builds the header and then each row as one line of bytes and writes it to out, stopping at the
 * first failure. Lines written before that stay in out.
 */
#include "table_csv.h"

#include "records_csv.h"

namespace quillsum {

TRecordsProblem WriteTableCsv(QIODevice& out, const std::vector<QString>& header,
                              const std::vector<std::vector<TCsvCell>>& rows) {
    const auto line = [&out](const auto& cells, const auto& field) {
        QByteArray bytes;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Three cells get two commas; a row without cells is just the line end.
            if (i > 0) {
                bytes += ',';
            }
            bytes += field(cells[i]);
        }
        bytes += "\r\n";
        // A short write fails too: 10 bytes taken of 12 gives false.
        return out.write(bytes) == bytes.size();
    };
    if (!line(header, [](const QString& text) { return CsvTextField(text); })) {
        return {TProblemKind::pkFailed, out.errorString()};
    }
    for (const std::vector<TCsvCell>& row : rows) {
        const auto field = [](const TCsvCell& cell) {
            return cell.Number ? CsvField(cell.Text) : CsvTextField(cell.Text);
        };
        if (!line(row, field)) {
            return {TProblemKind::pkFailed, out.errorString()};
        }
    }
    return {};
}

}  // namespace quillsum
