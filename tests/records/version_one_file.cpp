/*
 * Builds a small SQLite database from plain SQL statements, without the program's own schema code,
 * so later changes to that code do not alter the old format the tests start from.
 */
#include "version_one_file.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace quillsum::testing {

void MakeVersionOneFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "version-one");
        db.setDatabaseName(path);
        // A failed assertion leaves only this function, not the calling test.
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // The ids are written out so that tests can refer to fixed rows. The finished column of
        // the test is NULL, and user_version stores the format number in the file's header.
        for (const char* statement :
             {"CREATE TABLE pupils (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)",
              "CREATE TABLE tests (id INTEGER PRIMARY KEY, pupil_id INTEGER NOT NULL "
              "REFERENCES pupils, started TEXT NOT NULL, finished TEXT, questions INTEGER NOT "
              "NULL, multiplicand_max INTEGER NOT NULL, multiplier_max INTEGER NOT NULL, "
              "decimals INTEGER NOT NULL, practice TEXT)",
              "CREATE TABLE answers (id INTEGER PRIMARY KEY, test_id INTEGER NOT NULL "
              "REFERENCES tests, number INTEGER NOT NULL, question TEXT NOT NULL, expected "
              "TEXT NOT NULL, given TEXT NOT NULL, correct INTEGER NOT NULL, seconds REAL NOT "
              "NULL, findings TEXT NOT NULL)",
              "INSERT INTO pupils VALUES (7, 'Ada')",
              "INSERT INTO tests VALUES (3, 7, '2025-01-02T08:00:00Z', NULL, 1, 99, 9, 0, NULL)",
              "INSERT INTO answers VALUES (1, 3, 1, '2 x 3', '6', '6', 1, 2.5, '')",
              "PRAGMA journal_mode = WAL", "PRAGMA user_version = 1"}) {
            ASSERT_TRUE(query.exec(QString::fromLatin1(statement))) << statement;
        }
    }
    // Outside the block, because db and query must be gone before the connection is removed.
    QSqlDatabase::removeDatabase("version-one");
}

}  // namespace quillsum::testing
