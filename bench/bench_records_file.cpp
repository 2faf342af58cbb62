/*
 * Fills a records file with generated rows through prepared inserts that skip the program's own
 * recording. FreshBenchFile supplies the open file, and TBenchRecordsFile works on its connection,
 * so the TRecordsDb must outlive it. The constructor begins a transaction, the Add methods bind
 * and run one statement each, and Commit makes the rows permanent. Run is the shared place where a
 * failed statement is reported.
 */
#include "bench_records_file.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QVariant>
#include <cstdio>

#include "records_location.h"
#include "sqlite_records.h"

namespace quillsum {

std::unique_ptr<TRecordsDb> FreshBenchFile(const QString& path) {
    std::fprintf(stderr, "generating %s ...\n", qPrintable(path));
    // Otherwise the open below would find the earlier rows and the generated ones would be added
    // to them.
    QFile::remove(path);
    TRecordsOpen opened = OpenSqliteRecords(path, TRecordsAccess::raWrite);
    if (!opened.Db) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.Problem.Text));
    }
    return std::move(opened.Db);
}

void UseGeneratedRecords(const QString& folder) {
    QDir().mkpath(folder + "/config");
    // Qt reads these variables on Linux when it looks up the data and config folders, so they must
    // be set before the records path is asked for.
    qputenv("XDG_DATA_HOME", folder.toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + "/config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", (folder + "/config").toUtf8());
    qunsetenv("QUILLSUM_RECORDS");
    SetRecordsApplicationNames();
}

TBenchRecordsFile::TBenchRecordsFile(QSqlDatabase db)
    : db_(db), pupil_(db), test_(db), answer_(db) {
    // One transaction around all the inserts spares SQLite a separate commit, with its wait for
    // the disk, for each row.
    db_.transaction();
    pupil_.prepare(QStringLiteral("INSERT INTO pupils (id, name, class) VALUES (?, ?, ?)"));
    test_.prepare(QStringLiteral(
        "INSERT INTO tests (id, pupil_id, started, finished, questions, multiplicand_max, "
        "multiplier_max, decimals, practice) VALUES (?, ?, ?, ?, 10, 9999, 99, 0, ?)"));
    answer_.prepare(QStringLiteral(
        "INSERT INTO answers (test_id, number, question, expected, given, correct, seconds, "
        "findings, working) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
}

bool TBenchRecordsFile::AddPupil(qint64 id, const QString& name, const QString& className) {
    // Values bind by position, in the order of the column list. After each exec the binding starts
    // again at the first placeholder, so the prepared query can be reused.
    pupil_.addBindValue(id);
    pupil_.addBindValue(name);
    pupil_.addBindValue(className.isNull() ? QStringLiteral("") : className);
    return Run(pupil_);
}

bool TBenchRecordsFile::AddTest(qint64 id, qint64 pupilId, const QDateTime& started,
                                const QDateTime& finished, const char* practice) {
    test_.addBindValue(id);
    test_.addBindValue(pupilId);
    test_.addBindValue(started.toString(Qt::ISODate));
    test_.addBindValue(finished.toString(Qt::ISODate));
    // A null variant of string type is stored as SQL NULL, which marks an ordinary test as opposed
    // to practice.
    test_.addBindValue(practice != nullptr ? QVariant(QString::fromLatin1(practice))
                                           : QVariant(QMetaType(QMetaType::QString)));
    return Run(test_);
}

bool TBenchRecordsFile::AddAnswer(qint64 testId, int number, const QString& question,
                                  const QString& expected, const QString& given, bool correct,
                                  double seconds, const QString& findings, const QString& working) {
    answer_.addBindValue(testId);
    answer_.addBindValue(number);
    answer_.addBindValue(question);
    answer_.addBindValue(expected);
    answer_.addBindValue(given);
    answer_.addBindValue(correct ? 1 : 0);
    answer_.addBindValue(seconds);
    // Never NULL: the column is NOT NULL.
    answer_.addBindValue(findings.isNull() ? QStringLiteral("") : findings);
    answer_.addBindValue(working.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                          : QVariant(working));
    return Run(answer_);
}

bool TBenchRecordsFile::AddRandomAnswers(qint64 testId, int count, std::mt19937& random) {
    const char* const kinds[] = {"fkFact", "fkCarry", "fkShift", "fkAdditionCarry", "fkPoint"};
    for (int n = 1; n <= count; ++n) {
        // One draw decides right or wrong, and a wrong answer takes a second draw for its finding.
        // A draw of 8 is wrong (8 % 4 is 0), and a following 7 picks kinds[2], "fkShift". The same
        // seed therefore gives the same rows only while the order of draws stays as it is.
        const bool right = random() % 4 != 0;
        const QString findings = right ? QString() : QString::fromLatin1(kinds[random() % 5]);
        if (!AddAnswer(testId, n, QStringLiteral("472 x 36"), QStringLiteral("16992"),
                       right ? QStringLiteral("16992") : QStringLiteral("16892"), right, 12.5,
                       findings)) {
            return false;
        }
    }
    return true;
}

// Returns true also when no pupil has this id, since an UPDATE that matches no row still succeeds.
bool TBenchRecordsFile::SetClass(qint64 pupilId, const QString& className) {
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("UPDATE pupils SET class = ? WHERE id = ?"));
    query.addBindValue(className);
    query.addBindValue(pupilId);
    return Run(query);
}

// Ends the transaction begun in the constructor and starts no new one, so rows added afterwards
// are each committed on their own.
bool TBenchRecordsFile::Commit() {
    if (db_.commit()) {
        return true;
    }
    std::fprintf(stderr, "%s\n", qPrintable(db_.lastError().text()));
    return false;
}

bool TBenchRecordsFile::Run(QSqlQuery& query) {
    if (query.exec()) {
        return true;
    }
    std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
    return false;
}

}  // namespace quillsum
