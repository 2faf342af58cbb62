#pragma once
// A records file filled fast for the benchmarks: rows straight into its tables, one transaction.

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <random>

#include "records_db.h"

namespace quillsum {

// A new records file at path (an earlier one removed) open for writing; null, with the reason on
// standard error, when it cannot be made.
std::unique_ptr<TRecordsDb> FreshBenchFile(const QString& path);

// Makes the records file under folder the program's own (its data and config folders there), so
// that no configured server takes part and no file of the user's is read.
void UseGeneratedRecords(const QString& folder);

class TBenchRecordsFile {
public:
    // Begins the transaction on an open records file of the current format.
    explicit TBenchRecordsFile(QSqlDatabase db);

    // Each prints the database's reason on standard error and returns false when it fails.
    bool AddPupil(qint64 id, const QString& name, const QString& className = QString());
    // A test of 10 questions up to 9999 x 99; practice is a step's name or nullptr for a test.
    // The pupil's class is set apart (SetClass).
    bool AddTest(qint64 id, qint64 pupilId, const QDateTime& started, const QDateTime& finished,
                 const char* practice);
    // working: the 64 boxes as the records keep them; none when null.
    bool AddAnswer(qint64 testId, int number, const QString& question, const QString& expected,
                   const QString& given, bool correct, double seconds, const QString& findings,
                   const QString& working = QString());
    // Answers 1 to count of 472 x 36, a quarter of them wrong (16892) with one of five findings,
    // all drawn from random.
    bool AddRandomAnswers(qint64 testId, int count, std::mt19937& random);
    bool SetClass(qint64 pupilId, const QString& className);
    bool Commit();

private:
    bool Run(QSqlQuery& query);

    QSqlDatabase db_;
    QSqlQuery pupil_;
    QSqlQuery test_;
    QSqlQuery answer_;
};

}  // namespace quillsum
