#pragma once
// The answers as CSV for a teacher: a header, one line per answer, UTF-8, RFC 4180 quoting,
// numbers as plain numbers and times as ISO 8601.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <optional>

#include "records_db.h"

namespace quillsum {

// The field as RFC 4180 writes it: quoted (quotes doubled) when it holds a comma, a quote or a
// line break.
QByteArray CsvField(QStringView text);
// Writes the header and every answer the filter lets through to out; false with error set when
// the database or the output fails.
bool WriteAnswersCsv(TRecordsDb& records, QIODevice& out, const TExportFilter& filter,
                     QString& error);

}  // namespace quillsum
