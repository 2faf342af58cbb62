#pragma once
// The rows on the table leaf pages of a SQLite database file, read from its bytes alone: for a
// damaged file whose pages above them SQLite can no longer walk, so that what the leaves still
// hold is not lost with them.

#include <QString>
#include <QVariantList>
#include <functional>

namespace quillsum {

struct TLeafRow {
    qint64 RowId = 0;
    QVariantList Values;  // the record's values in column order: null, integer, real, text, blob
};

// Calls row for every row of every table leaf page in use (pages on the free list are left out,
// as are cells that do not parse). False when the file is not one this can read.
bool ForEachLeafRow(const QString& file, const std::function<void(const TLeafRow&)>& row);

}  // namespace quillsum
