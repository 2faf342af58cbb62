#pragma once
// What the records tests share: a temporary XDG_DATA_HOME with the program's names, the file
// path there, a second raw connection for reading back, and a recorded sample test.

#include <gtest/gtest.h>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "records_db.h"
#include "sqlite_records.h"
#include "version_one_file.h"

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace quillsum::testing {

class RecordsTest : public ::testing::Test {
public:
    // Rows of a query on a connection of its own, each row's values joined by '|'.
    QStringList Rows(const QString& path, const QString& sql);

protected:
    void SetUp() override;
    void TearDown() override;

    // $XDG_DATA_HOME/quillsum/records.sqlite as the program finds it.
    QString RecordsPath() const;
    QString DataHome() const { return home_.path(); }
    // Opens for writing and fails the test when the file cannot be used.
    std::unique_ptr<TRecordsDb> OpenWritable(const QString& path);

    QTemporaryDir home_;
    QByteArray savedHome_;
};

// A test of `answers` answers for the pupil, started at `started`; every third is wrong.
qint64 RecordSampleTest(TRecordsDb& db, const QString& pupil, int answers,
                        const QDateTime& started);

// Runs a program to its end; its exit status (-1 when it did not run or crashed).
int RunProgram(const QString& program, const QStringList& arguments, QByteArray* out = nullptr,
               QByteArray* err = nullptr, int timeoutMs = 30000);

// A file's bytes (empty when it cannot be read).
QByteArray FileBytes(const QString& path);

// A character device of the test's own in `folder` (as root, with mknod): "full" (1,7) refuses
// every write with ENOSPC, "null" (1,3) takes every write. A test that exports into a device
// uses one of these, never the machine's own /dev, so that a regression which replaces the
// target by a file can only harm the test's folder. Empty, with `whyNot` set, where none can be
// made (not root, Windows, a folder mounted nodev).
QString MakePrivateDevice(const QString& folder, const QString& kind, QString* whyNot);

// Whether `path` is still a character device (an export must write into one, never replace it).
bool IsCharacterDevice(const QString& path);

}  // namespace quillsum::testing
