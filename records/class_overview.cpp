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

// Each pupil's answers in their last tests; a test without answers still counts as taken.
// Portable: SQLite (3.25 and later) and PostgreSQL both number rows over a window.
QString RecentAnswersQuery(bool oneClass) {
    return QStringLiteral(
               "SELECT r.pupil_id, r.id, a.correct, a.findings FROM (SELECT t.id, t.pupil_id, "
               "ROW_NUMBER() OVER (PARTITION BY t.pupil_id ORDER BY t.started DESC, t.id DESC) "
               "AS n FROM tests t JOIN pupils p ON p.id = t.pupil_id") +
           (oneClass ? QStringLiteral(" WHERE p.class = ?") : QString()) +
           QStringLiteral(") r LEFT JOIN answers a ON a.test_id = r.id WHERE r.n <= ?");
}

QString TestCountQuery(bool oneClass) {
    return QStringLiteral(
               "SELECT t.pupil_id, COUNT(*) FROM tests t JOIN pupils p ON p.id = "
               "t.pupil_id") +
           (oneClass ? QStringLiteral(" WHERE p.class = ?") : QString()) +
           QStringLiteral(" GROUP BY t.pupil_id");
}

}  // namespace

TRecordsRead<std::vector<TPupilOverview>> ClassOverview(TRecordsDb& records,
                                                        const std::optional<QString>& className,
                                                        int recent) {
    TRecordsRead<std::vector<TPupilOverview>> read;
    auto pupils = records.Pupils();
    if (!pupils.Value) {
        read.Problem = pupils.Problem;
        return read;
    }
    std::vector<TPupilOverview> rows;
    std::unordered_map<qint64, std::size_t> rowOf;
    for (TPupil& pupil : *pupils.Value) {
        if (className && pupil.Class != *className) {
            continue;
        }
        rowOf.emplace(pupil.Id, rows.size());
        rows.push_back({});
        rows.back().Pupil = std::move(pupil);
    }
    const auto run = [&](QSqlQuery& query, const QString& sql, bool limited) {
        query.setForwardOnly(true);
        query.prepare(sql);
        if (className) {
            query.addBindValue(className->isNull() ? QStringLiteral("") : *className);
        }
        if (limited) {
            query.addBindValue(std::max(0, recent));
        }
        if (!query.exec()) {
            read.Problem = {TProblemKind::pkFailed, query.lastError().text()};
            return false;
        }
        return true;
    };
    QSqlQuery counts(records.Database());
    if (!run(counts, TestCountQuery(className.has_value()), false)) {
        return read;
    }
    while (counts.next()) {
        const auto found = rowOf.find(counts.value(0).toLongLong());
        if (found != rowOf.end()) {
            rows[found->second].Tests = counts.value(1).toInt();
        }
    }
    QSqlQuery answers(records.Database());
    if (!run(answers, RecentAnswersQuery(className.has_value()), true)) {
        return read;
    }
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
        if (answers.value(2).isNull()) {
            continue;  // a test without answers
        }
        ++row.Answered;
        row.Correct += answers.value(2).toInt() != 0 ? 1 : 0;
        const QStringList kinds = SplitFindings(answers.value(3).toString());
        for (const QString& kind : kinds) {
            ++row.Mistakes[kind];
        }
    }
    for (TPupilOverview& row : rows) {
        if (row.Answered > 0) {
            const TScore score = ScoreAnswers(row.Answered, row.Correct);
            row.Percent = score.SuccessPercent;
            row.Band = score.Band;
        }
    }
    read.Value = std::move(rows);
    return read;
}

std::vector<QString> CountedMistakeKinds(const std::vector<TPupilOverview>& rows) {
    std::set<QString> counted;
    for (const TPupilOverview& row : rows) {
        for (const auto& [kind, count] : row.Mistakes) {
            if (count > 0) {
                counted.insert(kind);
            }
        }
    }
    std::vector<QString> kinds;
    for (int k = 0; k <= static_cast<int>(TFindingKind::fkNoWorking); ++k) {
        const std::string_view name = FindingKindName(static_cast<TFindingKind>(k));
        const QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        if (counted.erase(text) > 0) {
            kinds.push_back(text);
        }
    }
    kinds.insert(kinds.end(), counted.begin(), counted.end());
    return kinds;
}

}  // namespace quillsum
