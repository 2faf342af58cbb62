#pragma once
// What can still be read from a damaged records file, carried into a new one: every table the
// new file has, by the columns both have, row by row, stepping over the pages SQLite cannot read.

#include <QSqlDatabase>
#include <QString>

namespace quillsum {

struct TSalvaged {
    int Pupils = 0;
    int Tests = 0;
    int Answers = 0;
};

// Reads damagedFile (read-only, never changing it) into the open, empty records file `into`,
// keeping every row's id; tests and answers left without their pupil or test are not kept.
TSalvaged SalvageRecords(const QString& damagedFile, QSqlDatabase& into);

}  // namespace quillsum
