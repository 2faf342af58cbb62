/*
 * Formats answers from the records as CSV rows and supplies the cell, time and caption texts this
 * needs. Rows are gathered in one byte buffer that is written out when it has grown large enough
 * and once more at the end. The row callback links database and device: when a write fails it
 * returns false, which ends the database read early. Free text goes through the formula guard and
 * then the quoting, while numbers are appended directly.
 */
#include "records_csv.h"

#include <QStringList>
#include <cstdlib>

#include "finding_caption.h"
#include "finding_list.h"

namespace quillsum {
namespace {

// 65536 bytes. The size is checked after a whole row, so the buffer may pass this mark by part of
// a row.
constexpr qsizetype kFlushBytes = 1 << 16;

// Searching the UTF-8 bytes is enough: the bytes of a multi-byte character are all 0x80 or above
// and cannot be mistaken for a comma, quote or line break. The text 5"2 is written as "5""2".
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

// What a spreadsheet takes for the start of a formula (OWASP's list for CSV injection).
bool StartsAFormula(QStringView text) {
    return !text.isEmpty() && QStringView(u"=+-@\t\r\n").contains(text.front());
}

// The single quote is added before the CSV quoting, so it ends up inside the field: =1,2 becomes
// "'=1,2".
void AppendText(QByteArray& line, QStringView text) {
    if (StartsAFormula(text)) {
        AppendField(line, QString(u'\'' + text.toString()));
    } else {
        AppendField(line, text);
    }
}

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

const std::vector<QString>& AnswersHeader() {
    static const std::vector<QString> header{
        QStringLiteral("pupil"),    QStringLiteral("class"),        QStringLiteral("test start"),
        QStringLiteral("number"),   QStringLiteral("question"),     QStringLiteral("expected"),
        QStringLiteral("given"),    QStringLiteral("correct"),      QStringLiteral("seconds"),
        QStringLiteral("findings"), QStringLiteral("mistakes"),     QStringLiteral("local time"),
        QStringLiteral("practice"), QStringLiteral("questions set")};
    return header;
}

QByteArray CsvField(QStringView text) {
    QByteArray field;
    AppendField(field, text);
    return field;
}

QByteArray CsvTextField(QStringView text) {
    QByteArray field;
    AppendText(field, text);
    return field;
}

QString LocalIsoTime(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    // The sign is taken from the whole offset and the digits from its absolute value. For -12600
    // seconds the offset is -210 minutes, written -03:30; with -30 minutes the hour part is 0 and
    // could not carry the sign itself.
    const int offset = local.offsetFromUtc() / 60;
    const int minutes = std::abs(offset);
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+') +
           TwoDigits(minutes / 60) + u':' + TwoDigits(minutes % 60);
}

QString MistakesInWords(const QString& findings) {
    QStringList words;
    for (const QString& kind : SplitFindings(findings)) {
        words << FindingCaption(kind);
    }
    return words.join(QStringLiteral("; "));
}

TRecordsProblem WriteAnswersCsv(TRecordsDb& records, QIODevice& out, const TExportFilter& filter) {
    QByteArray buffer;
    for (const QString& title : AnswersHeader()) {
        buffer += (buffer.isEmpty() ? "" : ",") + CsvField(title);
    }
    buffer += "\r\n";
    bool written = true;
    // A short write is tried again for the rest, so the system's reason for a refusal is seen.
    const auto flush = [&out, &buffer, &written] {
        // A result of 0 or -1 clears written, which ends the loop and makes later calls of flush
        // write nothing.
        for (qsizetype done = 0; written && done < buffer.size();) {
            const qint64 n = out.write(buffer.constData() + done, buffer.size() - done);
            written = n > 0;
            done += n;
        }
        buffer.clear();
        return written;
    };
    // A test's answers share its start: its local time is worked out once per test.
    QString startedUtc;
    QString startedLocal;
    const TRecordsProblem read = records.ForEachExportRow(filter, [&](const TExportRow& row) {
        // The rows come sorted by pupil, start and test, so comparing with the previous start is
        // enough to reuse the local time.
        if (row.TestStarted != startedUtc) {
            startedUtc = row.TestStarted;
            const QDateTime started = QDateTime::fromString(startedUtc, Qt::ISODate);
            // A start that cannot be parsed leaves the local time cell empty; the row is still
            // written.
            startedLocal = started.isValid() ? LocalIsoTime(started) : QString();
        }
        AppendText(buffer, row.Pupil);
        buffer += ',';
        AppendText(buffer, row.Class);
        buffer += ',';
        AppendText(buffer, row.TestStarted);
        buffer += ',';
        buffer += QByteArray::number(row.Number);
        buffer += ',';
        AppendText(buffer, row.Question);
        buffer += ',';
        AppendText(buffer, row.Expected);
        buffer += ',';
        AppendText(buffer, row.Given);
        // This piece brings the commas on both sides of the cell with it.
        buffer += row.Correct ? ",1," : ",0,";
        buffer += QByteArray::number(row.Seconds, 'f', 3);
        buffer += ',';
        AppendText(buffer, row.Findings);
        buffer += ',';
        AppendText(buffer, MistakesInWords(row.Findings));
        buffer += ',';
        AppendText(buffer, startedLocal);
        buffer += ',';
        AppendText(buffer, row.Practice.value_or(QString()));
        buffer += ',';
        buffer += QByteArray::number(row.QuestionsSet);
        buffer += "\r\n";
        return buffer.size() < kFlushBytes || flush();
    });
    // Checked before the read's own problem: a failed write also makes the read report that it was
    // stopped, and the device's error gives the real reason.
    if (!written) {
        return {TProblemKind::pkFailed, out.errorString()};
    }
    if (read.Kind != TProblemKind::pkNone) {
        return read;
    }
    if (!flush()) {
        return {TProblemKind::pkFailed, out.errorString()};
    }
    return {};
}

}  // namespace quillsum
