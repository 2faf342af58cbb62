#pragma once
// The answers as CSV for a teacher: a header, one line per answer, UTF-8, RFC 4180 quoting,
// numbers as plain numbers and times as ISO 8601.

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

#include "records_db.h"
#include "records_problem.h"

namespace quillsum {

// The field as RFC 4180 writes it: quoted (quotes doubled) when it holds a comma, a quote or a
// line break.
QByteArray CsvField(QStringView text);
// A text cell (a name, a class, an answer as typed) as CsvField writes it, with a single quote
// put before a text that begins with =, +, -, @, a tab, a carriage return or a line feed, so
// that a spreadsheet shows it as text and never runs it as a formula.
QByteArray CsvTextField(QStringView text);
// A time in this computer's zone as ISO 8601 with its offset: 2026-09-07T10:30:00+02:00.
QString LocalIsoTime(const QDateTime& time);
// The finding kind names ("fkShift,fkCarry") in words as the windows show them, joined by "; ".
QString MistakesInWords(const QString& findings);
// The export's columns, the same in the CSV and the workbook.
const std::vector<QString>& AnswersHeader();
// Writes the header and every answer the filter lets through to out; pkFailed when the database
// or the output fails.
TRecordsProblem WriteAnswersCsv(TRecordsDb& records, QIODevice& out, const TExportFilter& filter);

}  // namespace quillsum
