#pragma once
// The records over an open Qt SQL connection: portable statements with bound parameters only,
// so the same code serves every driver the records are kept with.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include "records_types.h"

namespace quillsum {

class TRecordsDb {
public:
    // Takes over the named, open connection with its schema in place; removes it when destroyed.
    explicit TRecordsDb(QString connectionName);
    ~TRecordsDb();
    TRecordsDb(const TRecordsDb&) = delete;
    TRecordsDb& operator=(const TRecordsDb&) = delete;

    // The pupil (added when new) and a new unfinished test, in one transaction; the test's id.
    std::optional<qint64> StartTest(const TTestStart& test);
    // One answer of the test in its own transaction.
    bool RecordAnswer(qint64 testId, const TAnswerRecord& answer);
    // Marks the test finished at that time.
    bool FinishTest(qint64 testId, const QDateTime& finished);

    // Every pupil, by name.
    std::optional<std::vector<TPupil>> Pupils();
    // The pupil of exactly that name and class (empty: none).
    std::optional<std::optional<TPupil>> FindPupil(const QString& name,
                                                   const QString& className = QString());
    // The pupil's tests, oldest first, with their answers counted.
    std::optional<std::vector<TTestSummary>> Tests(qint64 pupilId);
    // The pupil's last `tests` tests, oldest first, with their answers counted.
    std::optional<std::vector<TTestSummary>> RecentTests(qint64 pupilId, int tests);
    // The answers of one test by number.
    std::optional<std::vector<TAnswerRecord>> Answers(qint64 testId);
    // The finding kinds of the pupil's last `tests` tests, most frequent first (ties by name).
    std::optional<std::vector<TFindingCount>> RecurringFindings(qint64 pupilId, int tests);
    // Every answer the filter lets through, by pupil, class, test start and number; stops early
    // and gives false when row returns false or the database fails.
    bool ForEachExportRow(const TExportFilter& filter,
                          const std::function<bool(const TExportRow&)>& row);

    // The database's message for the last failure.
    QString LastError() const { return lastError_; }
    QSqlDatabase Database() const;

private:
    bool Fail(const QString& message);
    // The test summaries of the tests t that the condition and order pick, values bound in turn.
    std::optional<std::vector<TTestSummary>> TestSummaries(const QString& whereAndOrder,
                                                           const QVariantList& values);

    QString connection_;
    QString lastError_;
};

}  // namespace quillsum
