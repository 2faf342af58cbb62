/*
 * Changes pupils through TChange, a transaction guard that each changing function opens first and
 * ends with Stop (nothing kept) or Commit (everything kept). A failed step rolls back at once and
 * turns the later Run calls into no-ops, so the functions run their statements straight through
 * and learn of a failure from Commit. Checks and changes share one transaction, so what a check
 * found still holds when the change is made.
 */
#include "pupil_changes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>

#ifdef __EMSCRIPTEN__
#include "browser_storage.h"
#endif

namespace quillsum {
namespace {

// One change inside a transaction: rolled back unless every step went well.
class TChange {
public:
    explicit TChange(TRecordsDb& records) : db_(records.Database()) {
        // SQLite takes the write lock at once (waiting for another writer): a transaction that
        // read first could not take it later while another program writes.
        if (db_.driverName() == QLatin1String("QSQLITE")) {
            // Begun by statement because db_.transaction() would issue a plain BEGIN, which leaves
            // the write lock until the first write.
            QSqlQuery begin(db_);
            if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                result_.Problem = {TProblemKind::pkFailed, begin.lastError().text()};
                failed_ = true;
            }
        } else if (!db_.transaction()) {
            result_.Problem = {TProblemKind::pkFailed, db_.lastError().text()};
            failed_ = true;
        }
    }
    // Covers a scope left without Stop or Commit, such as by an exception; after either of them,
    // or a failure, open() is false and nothing happens here.
    ~TChange() {
        if (open()) {
            db_.rollback();
        }
    }
    TChange(const TChange&) = delete;
    TChange& operator=(const TChange&) = delete;

    bool open() const { return !failed_ && !done_; }

    // Runs a statement with its values; the rows it changed, or nothing after a failure.
    std::optional<int> Run(const QString& statement, std::initializer_list<QVariant> values) {
        // Returning before result_ is touched keeps the text of the first failure, the one that
        // explains the rest.
        if (!open()) {
            return std::nullopt;
        }
        QSqlQuery query(db_);
        query.prepare(statement);
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        if (!query.exec()) {
            return Fail(query.lastError().text());
        }
        // A select gives the first column of its first row as a number, which suits the COUNT(*)
        // queries here; no row counts as 0.
        if (query.isSelect()) {
            return query.next() ? query.value(0).toInt() : 0;
        }
        return query.numRowsAffected();
    }

    // Ends the change without keeping anything. An earlier failure wins over the outcome asked
    // for: when the transaction could not begin, even a merge of a pupil into itself reports
    // coFailed.
    TChangeResult Stop(TChangeOutcome outcome) {
        if (open()) {
            db_.rollback();
            done_ = true;
        }
        if (failed_) {
            return Failure();
        }
        result_.Outcome = outcome;
        return result_;
    }

    TChangeResult Commit(int tests) {
        if (!open()) {
            return Failure();
        }
        if (!db_.commit()) {
            Fail(db_.lastError().text());
            db_.rollback();
            return Failure();
        }
        done_ = true;
#ifdef __EMSCRIPTEN__
        // Comes after the commit, so a change that was rolled back never gets this far.
        KeepInBrowserStorage();
#endif
        result_.Outcome = TChangeOutcome::coDone;
        result_.Tests = tests;
        return result_;
    }

    TChangeResult Failure() {
        result_.Outcome = TChangeOutcome::coFailed;
        return result_;
    }

private:
    // Sets failed_, which closes the change for good, and returns nothing so that Run can pass the
    // result straight on.
    std::optional<int> Fail(const QString& problem) {
        result_.Problem = {TProblemKind::pkFailed, problem};
        failed_ = true;
        db_.rollback();
        return std::nullopt;
    }

    QSqlDatabase db_;
    TChangeResult result_;
    bool failed_ = false;
    bool done_ = false;
};

const QString& CountPupil() {
    static const QString sql = QStringLiteral("SELECT COUNT(*) FROM pupils WHERE id = ?");
    return sql;
}

const QString& RemovePupil() {
    static const QString sql = QStringLiteral("DELETE FROM pupils WHERE id = ?");
    return sql;
}

const QString& CountTests() {
    static const QString sql = QStringLiteral("SELECT COUNT(*) FROM tests WHERE pupil_id = ?");
    return sql;
}

}  // namespace

// Runs outside any change. COUNT(*) always yields a row, so an unknown pupil gives 0 rather than a
// problem.
TRecordsRead<int> PupilTestCount(TRecordsDb& records, qint64 pupilId) {
    QSqlQuery query(records.Database());
    query.prepare(CountTests());
    query.addBindValue(pupilId);
    if (!query.exec() || !query.next()) {
        return {std::nullopt, {TProblemKind::pkFailed, query.lastError().text()}};
    }
    return {query.value(0).toInt(), {}};
}

TChangeResult RenamePupil(TRecordsDb& records, qint64 pupilId, const QString& name,
                          const QString& className) {
    TChange change(records);
    const std::optional<int> there = change.Run(CountPupil(), {pupilId});
    // A failed count is nullopt, which is not equal to 0, so a database failure is not mistaken
    // for a missing pupil; it falls through to Commit and comes back as coFailed.
    if (there == 0) {
        return change.Stop(TChangeOutcome::coNoSuchPupil);
    }
    // Leaving out the pupil's own id lets a rename to the present name and class succeed instead
    // of finding itself as the taker.
    const std::optional<int> taken = change.Run(
        QStringLiteral("SELECT COUNT(*) FROM pupils WHERE name = ? AND class = ? AND id <> ?"),
        {name, className, pupilId});
    if (taken.value_or(0) > 0) {
        return change.Stop(TChangeOutcome::coTargetTaken);
    }
    change.Run(QStringLiteral("UPDATE pupils SET name = ?, class = ? WHERE id = ?"),
               {name, className, pupilId});
    return change.Commit(0);
}

TChangeResult MergePupils(TRecordsDb& records, qint64 from, qint64 into) {
    TChange change(records);
    // Has to come before the count below: one id given twice matches a single row, and the merge
    // would be reported as coNoSuchPupil.
    if (from == into) {
        return change.Stop(TChangeOutcome::coSamePupil);
    }
    // With ids 3 and 7 the count is 2 when both are recorded and 1 when either is gone.
    const std::optional<int> both =
        change.Run(QStringLiteral("SELECT COUNT(*) FROM pupils WHERE id IN (?, ?)"), {from, into});
    if (both && *both != 2) {
        return change.Stop(TChangeOutcome::coNoSuchPupil);
    }
    // The tests move before the pupil's row goes, so they never point to a removed pupil. The rows
    // changed here become the Tests of the result.
    const std::optional<int> moved = change.Run(
        QStringLiteral("UPDATE tests SET pupil_id = ? WHERE pupil_id = ?"), {into, from});
    change.Run(RemovePupil(), {from});
    return change.Commit(moved.value_or(0));
}

TChangeResult DeletePupil(TRecordsDb& records, qint64 pupilId) {
    TChange change(records);
    const std::optional<int> there = change.Run(CountPupil(), {pupilId});
    if (there == 0) {
        return change.Stop(TChangeOutcome::coNoSuchPupil);
    }
    // Answers go first because they are found through the pupil's tests; with the tests already
    // deleted the inner select would be empty and the answers would stay behind.
    change.Run(QStringLiteral("DELETE FROM answers WHERE test_id IN (SELECT id FROM tests WHERE "
                              "pupil_id = ?)"),
               {pupilId});
    const std::optional<int> tests =
        change.Run(QStringLiteral("DELETE FROM tests WHERE pupil_id = ?"), {pupilId});
    change.Run(RemovePupil(), {pupilId});
    return change.Commit(tests.value_or(0));
}

}  // namespace quillsum
