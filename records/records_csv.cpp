#include "records_csv.h"

namespace quillsum {
namespace {

constexpr qsizetype kFlushBytes = 1 << 16;

void AppendField(QByteArray& line, QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    const bool quote =
        utf8.contains(',') || utf8.contains('"') || utf8.contains('\n') || utf8.contains('\r');
    if (!quote) {
        line += utf8;
        return;
    }
    line += '"';
    for (const char c : utf8) {
        if (c == '"') {
            line += '"';
        }
        line += c;
    }
    line += '"';
}

}  // namespace

QByteArray CsvField(QStringView text) {
    QByteArray field;
    AppendField(field, text);
    return field;
}

bool WriteAnswersCsv(TRecordsDb& records, QIODevice& out, const TExportFilter& filter,
                     QString& error) {
    QByteArray buffer(
        "pupil,class,test start,number,question,expected,given,correct,seconds,findings\r\n");
    bool written = true;
    const auto flush = [&out, &buffer, &written] {
        if (out.write(buffer) != buffer.size()) {
            written = false;
        }
        buffer.clear();
        return written;
    };
    const bool read = records.ForEachExportRow(filter, [&](const TExportRow& row) {
        AppendField(buffer, row.Pupil);
        buffer += ',';
        AppendField(buffer, row.Class);
        buffer += ',';
        AppendField(buffer, row.TestStarted);
        buffer += ',';
        buffer += QByteArray::number(row.Number);
        buffer += ',';
        AppendField(buffer, row.Question);
        buffer += ',';
        AppendField(buffer, row.Expected);
        buffer += ',';
        AppendField(buffer, row.Given);
        buffer += row.Correct ? ",1," : ",0,";
        buffer += QByteArray::number(row.Seconds, 'f', 3);
        buffer += ',';
        AppendField(buffer, row.Findings);
        buffer += "\r\n";
        return buffer.size() < kFlushBytes || flush();
    });
    if (!read) {
        error = written ? records.LastError() : out.errorString();
        return false;
    }
    if (!flush()) {
        error = out.errorString();
        return false;
    }
    return true;
}

}  // namespace quillsum
