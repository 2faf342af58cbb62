/*
 * Turns each answer the filter lets through into one worksheet row while the database is being
 * read. The cells must follow the order of AnswersHeader(), since they are placed by call order
 * alone. Only Finish is given out, after the reading is over.
 */
#include "records_xlsx.h"

#include <QDateTime>

#include "records_csv.h"

namespace quillsum {

TRecordsProblem WriteAnswersXlsx(TRecordsDb& records, QIODevice& out, const TExportFilter& filter,
                                 int rowsPerSheet) {
    using TNumberStyle = TXlsxTable::TNumberStyle;
    using TTimeStyle = TXlsxTable::TTimeStyle;
    TXlsxTable table(AnswersHeader(), QStringLiteral("answers"), rowsPerSheet);
    // A test's answers share its start: it is read once per test.
    QString startedText;
    // Both start empty, so a first row with an empty TestStarted skips the parse and still finds
    // started invalid.
    QDateTime started;
    const TRecordsProblem read = records.ForEachExportRow(filter, [&](const TExportRow& row) {
        if (row.TestStarted != startedText) {
            startedText = row.TestStarted;
            started = QDateTime::fromString(startedText, Qt::ISODate);
        }
        table.StartRow();
        table.Text(row.Pupil);
        table.Text(row.Class);
        if (started.isValid()) {
            table.Time(started, TTimeStyle::tsUtc);
        } else {
            // A start that is not an ISO time is kept as recorded.
            table.Text(row.TestStarted);
        }
        table.Number(row.Number);
        table.Text(row.Question);
        // The answers as typed are texts: "0120" or "12,5" stay as the pupil wrote them.
        table.Text(row.Expected);
        table.Text(row.Given);
        table.Number(row.Correct ? 1 : 0);
        // The seconds as the CSV rounds them.
        table.Number(QByteArray::number(row.Seconds, 'f', 3).toDouble(),
                     TNumberStyle::nsThreeDecimals);
        table.Text(row.Findings);
        table.Text(MistakesInWords(row.Findings));
        if (started.isValid()) {
            table.Time(started, TTimeStyle::tsLocal);
        } else {
            // The empty cell keeps Practice and QuestionsSet under their own headings.
            table.Empty();
        }
        table.Text(row.Practice.value_or(QString()));
        table.Number(row.QuestionsSet);
        return table.Good();
    });
    // A read problem is returned only while the table is good; otherwise Finish's result is
    // returned.
    if (read.Kind != TProblemKind::pkNone && table.Good()) {
        return read;
    }
    return table.Finish(out);
}

}  // namespace quillsum
