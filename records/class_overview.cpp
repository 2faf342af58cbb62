/*
 * Builds one row per pupil with the tests taken, the score over the most recent ones and how often
 * each kind of mistake occurred. Overview does the work for both public readers: it lists the
 * pupils, then fills their rows from two queries, finding each row by pupil id. Scores are worked
 * out last, once all answers are added up. CountedMistakeKinds then works on finished rows,
 * without the database.
 */
#include "class_overview.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <set>
#include <unordered_map>

#include "finding_kind_name.h"
#include "finding_list.h"

namespace quillsum {
namespace {

// The answers of each pupil's last tests that count in the success (finished, no practice); a
// test without answers still counts as taken. The last tests are found through the tests'
// index on pupil and start, so the reading grows with the pupils, not with every test they
// ever took. SQLite takes them through a correlated IN; PostgreSQL, which would test that IN
// against every test, through LATERAL, which SQLite lacks. Bound: the number of tests, then the
// class when one is chosen.
constexpr const char* kCountedTests =
    "c.finished IS NOT NULL AND c.practice IS NULL ORDER BY c.started DESC, c.id DESC LIMIT ?";

// Yields pupil, test, correct and findings, one line per answer. The LEFT JOIN keeps a test
// without answers as a single line with nulls. The limit's placeholder stands inside the subquery,
// ahead of the one for class or pupil.
QString RecentAnswersQuery(bool lateral, bool oneClass, bool onePupil) {
    QString sql = lateral
                      ? QStringLiteral(
                            "SELECT p.id, r.id, a.correct, a.findings FROM pupils p CROSS JOIN "
                            "LATERAL (SELECT c.id FROM tests c WHERE c.pupil_id = p.id AND %1) r "
                            "LEFT JOIN answers a ON a.test_id = r.id")
                      : QStringLiteral(
                            "SELECT p.id, t.id, a.correct, a.findings FROM pupils p JOIN tests t "
                            "ON t.id IN (SELECT c.id FROM tests c WHERE c.pupil_id = p.id AND %1) "
                            "LEFT JOIN answers a ON a.test_id = t.id");
    sql = sql.arg(QLatin1String(kCountedTests));
    if (oneClass) {
        sql += QStringLiteral(" WHERE p.class = ?");
    } else if (onePupil) {
        sql += QStringLiteral(" WHERE p.id = ?");
    }
    return sql;
}

// The tests that count, per pupil.
QString TestCountQuery(bool oneClass, bool onePupil) {
    // Uses the same condition as kCountedTests but no limit, so Tests can be 40 where Counted
    // stops at 10. The two conditions must be changed together.
    return QStringLiteral(
               "SELECT t.pupil_id, COUNT(*) FROM tests t JOIN pupils p ON p.id = t.pupil_id "
               "WHERE t.finished IS NOT NULL AND t.practice IS NULL") +
           (oneClass   ? QStringLiteral(" AND p.class = ?")
            : onePupil ? QStringLiteral(" AND p.id = ?")
                       : QString()) +
           QStringLiteral(" GROUP BY t.pupil_id");
}

// The rows of the pupils the filter names: a class, or one pupil (by id), or every pupil.
TRecordsRead<std::vector<TPupilOverview>> Overview(TRecordsDb& records,
                                                   const std::optional<QString>& className,
                                                   std::optional<qint64> pupilId, int recent) {
    // Value stays empty until the very end, so each early return hands back a problem and no
    // half-filled rows.
    TRecordsRead<std::vector<TPupilOverview>> read;
    auto pupils = records.Pupils();
    if (!pupils.Value) {
        read.Problem = pupils.Problem;
        return read;
    }
    std::vector<TPupilOverview> rows;
    std::unordered_map<qint64, std::size_t> rowOf;
    for (TPupil& pupil : *pupils.Value) {
        // Filtering the full pupil list here gives pupils without tests a row too.
        if ((className && pupil.Class != *className) || (pupilId && pupil.Id != *pupilId)) {
            continue;
        }
        // Keeps a position rather than a pointer, because rows may move as it grows. It is taken
        // before the push, when the size equals the new row's index.
        rowOf.emplace(pupil.Id, rows.size());
        rows.push_back({});
        rows.back().Pupil = std::move(pupil);
    }
    const bool lateral = records.Database().driverName() == QLatin1String("QPSQL");
    // Values are bound by position, so this order must match the placeholders: limit first, then
    // class or pupil.
    const auto run = [&](QSqlQuery& query, const QString& sql, bool limited) {
        query.setForwardOnly(true);
        query.prepare(sql);
        if (limited) {
            // A negative LIMIT means no limit to SQLite and is an error in PostgreSQL; 0 simply
            // selects no tests.
            query.addBindValue(std::max(0, recent));
        }
        if (className) {
            // A null QString would be bound as SQL NULL, and a comparison with NULL matches no
            // row.
            query.addBindValue(className->isNull() ? QStringLiteral("") : *className);
        } else if (pupilId) {
            query.addBindValue(*pupilId);
        }
        if (!query.exec()) {
            read.Problem = {TProblemKind::pkFailed, query.lastError().text()};
            return false;
        }
        return true;
    };
    QSqlQuery counts(records.Database());
    if (!run(counts, TestCountQuery(className.has_value(), pupilId.has_value()), false)) {
        return read;
    }
    while (counts.next()) {
        const auto found = rowOf.find(counts.value(0).toLongLong());
        // The pupils were read by an earlier query, so an id without a row is passed over.
        if (found != rowOf.end()) {
            rows[found->second].Tests = counts.value(1).toInt();
        }
    }
    QSqlQuery answers(records.Database());
    if (!run(answers, RecentAnswersQuery(lateral, className.has_value(), pupilId.has_value()),
             true)) {
        return read;
    }
    // A test comes back once per answer, and the set lets it count once: ten answers add 10 to
    // Answered but 1 to Counted.
    std::set<std::pair<qint64, qint64>> tests;  // pupil, test
    while (answers.next()) {
        const qint64 pupil = answers.value(0).toLongLong();
        const auto found = rowOf.find(pupil);
        if (found == rowOf.end()) {
            continue;
        }
        TPupilOverview& row = rows[found->second];
        if (tests.emplace(pupil, answers.value(1).toLongLong()).second) {
            ++row.Counted;
        }
        // This check must follow the counting above, or a test without answers would not count as
        // taken.
        if (answers.value(2).isNull()) {
            continue;  // a test without answers
        }
        ++row.Answered;
        row.Correct += answers.value(2).toInt() != 0 ? 1 : 0;
        const QStringList kinds = SplitFindings(answers.value(3).toString());
        for (const QString& kind : kinds) {
            // A kind not met before starts at 0 in the map.
            ++row.Mistakes[kind];
        }
    }
    for (TPupilOverview& row : rows) {
        // With nothing answered there is no score, and Percent and Band keep their defaults.
        if (row.Answered > 0) {
            const TScore score = ScoreAnswers(row.Answered, row.Correct);
            row.Percent = score.SuccessPercent;
            row.Band = score.Band;
        }
    }
    read.Value = std::move(rows);
    return read;
}

}  // namespace

TRecordsRead<std::vector<TPupilOverview>> ClassOverview(TRecordsDb& records,
                                                        const std::optional<QString>& className,
                                                        int recent) {
    return Overview(records, className, std::nullopt, recent);
}

TRecordsRead<TPupilOverview> PupilOverview(TRecordsDb& records, qint64 pupilId, int recent) {
    // At most one row comes back, as the filter is the pupil's id.
    auto rows = Overview(records, std::nullopt, pupilId, recent);
    if (!rows.Value) {
        return {std::nullopt, rows.Problem};
    }
    if (rows.Value->empty()) {
        // An unknown pupil gives no value and a default Problem, whereas a failed read carries its
        // own; callers need Problem to tell them apart.
        return {std::nullopt, {}};
    }
    return {std::move(rows.Value->front()), {}};
}

std::vector<QString> CountedMistakeKinds(const std::vector<TPupilOverview>& rows) {
    // Gathers each kind once, however many pupils made that mistake.
    std::set<QString> counted;
    for (const TPupilOverview& row : rows) {
        for (const auto& [kind, count] : row.Mistakes) {
            if (count > 0) {
                counted.insert(kind);
            }
        }
    }
    std::vector<QString> kinds;
    // Known kinds come out in the enum's order. The loop relies on values running without gaps
    // from 0 to fkNoWorking; a kind placed after that one would land in the tail below.
    for (int k = 0; k <= static_cast<int>(TFindingKind::fkNoWorking); ++k) {
        const std::string_view name = FindingKindName(static_cast<TFindingKind>(k));
        const QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        // Erasing both tests for the kind and removes it, so only names the enum does not know
        // remain.
        if (counted.erase(text) > 0) {
            kinds.push_back(text);
        }
    }
    // The remaining names follow in the set's sorted order, so stored kinds unknown here are still
    // listed.
    kinds.insert(kinds.end(), counted.begin(), counted.end());
    return kinds;
}

}  // namespace quillsum
