#pragma once
// The records over an open Qt SQL connection: portable statements with bound parameters only,
// so the same code serves every driver the records are kept with.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "records_problem.h"
#include "records_read.h"
#include "records_types.h"

namespace quillsum {

// How a file that turns out damaged while it is written is mended: IsDamage tells such a failure
// from any other, Repair sets the file aside and reopens the connection on a new one holding what
// could be read, giving the sentence to tell the user (nothing when it could not).
struct TDamageRepair {
    std::function<bool(const QSqlError&)> IsDamage;
    std::function<std::optional<QString>()> Repair;
};

class TRecordsDb {
public:
    // Takes over the named, open connection with its schema in place; removes it when destroyed.
    explicit TRecordsDb(QString connectionName);
    ~TRecordsDb();
    TRecordsDb(const TRecordsDb&) = delete;
    TRecordsDb& operator=(const TRecordsDb&) = delete;

    // The pupil (added when new) and a new unfinished test, in one transaction; the test's id.
    std::optional<qint64> StartTest(const TTestStart& test);
    // A new unfinished test of the pupil the earlier test belongs to now, whatever that pupil is
    // called now (the test's pupil is not looked at); its id. Fails as gone when the earlier test
    // is no longer there.
    std::optional<qint64> StartTestAfter(qint64 earlierTest, const TTestStart& test);
    // One answer of the test in its own transaction.
    bool RecordAnswer(qint64 testId, const TAnswerRecord& answer);
    // Marks the test finished at that time.
    bool FinishTest(qint64 testId, const QDateTime& finished);
    // The pupil the test belongs to now (renamed or merged into another by any program); no
    // value with pkNone when the test is gone, its pupil deleted.
    TRecordsRead<TPupil> PupilOfTest(qint64 testId);

    // Every pupil, by name.
    TRecordsRead<std::vector<TPupil>> Pupils();
    // The pupil of exactly that name and class; no value with pkNone when there is none.
    TRecordsRead<TPupil> FindPupil(const QString& name, const QString& className = QString());
    // The pupil's tests, oldest first, with their answers counted.
    TRecordsRead<std::vector<TTestSummary>> Tests(qint64 pupilId);
    // The pupil's last `tests` tests, oldest first, with their answers counted.
    TRecordsRead<std::vector<TTestSummary>> RecentTests(qint64 pupilId, int tests);
    // The answers of one test by number.
    TRecordsRead<std::vector<TAnswerRecord>> Answers(qint64 testId);
    // The finding kinds of the pupil's last `tests` tests, most frequent first (ties by name).
    TRecordsRead<std::vector<TFindingCount>> RecurringFindings(qint64 pupilId, int tests);
    // Every answer the filter lets through, by pupil, class, test start and number; stops early,
    // with pkFailed, when row returns false or the database fails.
    TRecordsProblem ForEachExportRow(const TExportFilter& filter,
                                     const std::function<bool(const TExportRow&)>& row);

    // The pupils the filter lets through, by name, class and id.
    TRecordsRead<std::vector<TPupil>> FilteredPupils(const TExportFilter& filter);
    // Every answer of the pupil, in time order; only those whose id is above afterId. Stops
    // early, with pkFailed, when answer returns false or the database fails.
    TRecordsProblem ForEachPupilMasteryAnswer(
        qint64 pupilId, const std::function<bool(const TMasteryAnswer&)>& answer,
        qint64 afterId = 0);
    // Every test with answers of the pupils the filter lets through, pupil by pupil (by id),
    // each pupil's in time order; stops early, with pkFailed, when test returns false.
    TRecordsProblem ForEachMasteryTest(const TExportFilter& filter,
                                       const std::function<bool(const TMasteryTest&)>& test);
    // The same for one pupil.
    TRecordsProblem ForEachPupilMasteryTest(qint64 pupilId,
                                            const std::function<bool(const TMasteryTest&)>& test);

    // The database's message for the last failed write.
    QString LastError() const { return lastError_; }
    // The last write failed only because another connection held the lock too long.
    bool LastFailureWasBusy() const { return busy_; }
    // The last write failed because its test is no longer there (its pupil was deleted).
    bool LastFailureWasGone() const { return gone_; }
    // Tells a failure to wait for another connection's lock from every other.
    void SetBusyCheck(std::function<bool(const QSqlError&)> isBusy) { isBusy_ = std::move(isBusy); }
    // A write that fails on damage is repaired this way and tried once more.
    void SetDamageRepair(TDamageRepair repair) { repair_ = std::move(repair); }
    // pkRecovered with what the user should be told about a repair that happened (once), else
    // pkNone.
    TRecordsProblem TakeNotice() { return std::exchange(notice_, TRecordsProblem{}); }
    QSqlDatabase Database() const;

private:
    bool Fail(const QString& message);
    // The test summaries of the tests t that the condition and order pick, values bound in turn.
    TRecordsRead<std::vector<TTestSummary>> TestSummaries(const QString& whereAndOrder,
                                                          const QVariantList& values);
    bool Fail(const QSqlError& error);
    // When the test started here began, as stored; null (matching any) for a test started
    // elsewhere.
    QVariant StartedOf(qint64 testId) const;
    // Fails the write of a test that is no longer there.
    bool Gone(qint64 testId);
    // The conditions on pupils p that the filter sets, joined by AND (empty for none), with the
    // values to bind in turn.
    TRecordsProblem FilterConditions(const TExportFilter& filter, QString& where,
                                     QStringList& bound);
    // Runs the statement with the values bound in turn and hands over each row; pkFailed with
    // `stopped` when row returns false, or with the database's reason.
    TRecordsProblem EachRow(const QString& statement, const QVariantList& bound,
                            const std::function<bool(const QSqlQuery&)>& row,
                            const QString& stopped);
    // The same for `select` with the filter's conditions joined to `and` (either may be empty),
    // then `order`.
    TRecordsProblem FilteredRows(const TExportFilter& filter, const QString& select,
                                 const QString& and_, const QString& order,
                                 const QVariantList& bound,
                                 const std::function<bool(const QSqlQuery&)>& row,
                                 const QString& stopped);
    TRecordsProblem MasteryAnswers(const QString& where, const QVariantList& bound,
                                   const std::function<bool(const TMasteryAnswer&)>& answer);
    TRecordsProblem MasteryTests(const TExportFilter& filter, const QString& where,
                                 const QVariantList& bound,
                                 const std::function<bool(const TMasteryTest&)>& test);
    // Runs the write; when it failed on damage, repairs and runs it once more.
    template <typename TWrite>
    auto Repaired(const TWrite& write) -> decltype(write());
    std::optional<qint64> StartTestOnce(const TTestStart& test);
    // Adds the test in the open transaction with the statement, which takes the test's fields
    // and then `after`; commits, or rolls back (gone when the statement added nothing).
    std::optional<qint64> AddTest(QSqlDatabase& db, const QString& statement,
                                  const TTestStart& test, const QVariantList& after);
    bool RecordAnswerOnce(qint64 testId, const TAnswerRecord& answer);
    bool FinishTestOnce(qint64 testId, const QDateTime& finished);

    QString connection_;
    QString lastError_;
    bool damaged_ = false;  // the last failure was damage of the file
    bool busy_ = false;
    bool gone_ = false;
    std::function<bool(const QSqlError&)> isBusy_;
    // When each test started here began, as stored: a test given the same id after this one was
    // deleted began at another time, so it is never written into as if it were this one.
    std::map<qint64, QString> started_;
    TDamageRepair repair_;
    TRecordsProblem notice_;
};

}  // namespace quillsum
