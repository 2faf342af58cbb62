#include "evidence_fill.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "recorded_evidence.h"

namespace quillsum {
namespace {

// The answers without evidence, the oldest first (the partial index answers_without_evidence
// finds them at once, and finds none in a file whose answers all have theirs).
constexpr const char* kMissingInFile =
    "SELECT id, question, findings, working FROM answers WHERE evidence IS NULL ORDER BY id "
    "LIMIT ?";
// The same on a server, leaving to another program the answers it is filling.
constexpr const char* kMissingOnServer =
    "SELECT id, question, findings, working FROM answers WHERE evidence IS NULL ORDER BY id "
    "LIMIT ? FOR UPDATE SKIP LOCKED";
// Whether any is left, read without a transaction: a file whose answers all have theirs is never
// locked for it.
constexpr const char* kAnyMissing = "SELECT 1 FROM answers WHERE evidence IS NULL LIMIT 1";
constexpr const char* kFillOne = "UPDATE answers SET evidence = ? WHERE id = ?";
// A server's batch in one statement: one round trip, not one an answer. The ids and the
// evidence (letters, digits and ':' only) go as two bound arrays.
constexpr const char* kFillOnServer =
    "UPDATE answers SET evidence = u.evidence FROM unnest(CAST(? AS bigint[]), CAST(? AS "
    "text[])) AS u(id, evidence) WHERE answers.id = u.id";

struct TMissing {
    qint64 Id = 0;
    QString Evidence;
};

}  // namespace

bool FillMissingEvidence(QSqlDatabase& db, QSqlError& error) {
    for (;;) {
        const std::optional<int> filled = FillEvidenceBatch(db, error);
        if (!filled) {
            return false;
        }
        if (*filled < kEvidenceBatch) {
            return true;
        }
    }
}

std::optional<int> FillEvidenceBatch(QSqlDatabase& db, QSqlError& error) {
    const bool file = db.driverName() == QLatin1String("QSQLITE");
    {
        QSqlQuery any(db);
        if (!any.exec(QString::fromLatin1(kAnyMissing))) {
            error = any.lastError();
            return std::nullopt;
        }
        if (!any.next()) {
            return 0;
        }
    }
    // SQLite takes the write lock before reading, so the batch never has to wait for it later.
    QSqlQuery begin(db);
    if (file ? !begin.exec(QStringLiteral("BEGIN IMMEDIATE")) : !db.transaction()) {
        error = file ? begin.lastError() : db.lastError();
        return std::nullopt;
    }
    const auto undo = [&db, &error](const QSqlError& failed) {
        error = failed;
        db.rollback();
        return std::optional<int>();
    };
    std::vector<TMissing> batch;
    {
        QSqlQuery missing(db);
        missing.setForwardOnly(true);
        missing.prepare(QString::fromLatin1(file ? kMissingInFile : kMissingOnServer));
        missing.addBindValue(kEvidenceBatch);
        if (!missing.exec()) {
            return undo(missing.lastError());
        }
        while (missing.next()) {
            const QVariant working = missing.value(3);
            batch.push_back(
                {missing.value(0).toLongLong(),
                 StoredEvidence(
                     missing.value(1).toString(), missing.value(2).toString(),
                     working.isNull() ? std::nullopt : std::optional(working.toString()))});
        }
        if (missing.lastError().isValid()) {
            return undo(missing.lastError());
        }
    }
    if (batch.empty()) {
        db.rollback();
        return 0;
    }
    QSqlQuery fill(db);
    if (file) {
        fill.prepare(QString::fromLatin1(kFillOne));
        for (const TMissing& answer : batch) {
            fill.addBindValue(answer.Evidence);
            fill.addBindValue(answer.Id);
            if (!fill.exec()) {
                return undo(fill.lastError());
            }
        }
    } else {
        QStringList ids;
        QStringList evidence;
        for (const TMissing& answer : batch) {
            ids << QString::number(answer.Id);
            evidence << answer.Evidence;
        }
        fill.prepare(QString::fromLatin1(kFillOnServer));
        fill.addBindValue(u'{' + ids.join(u',') + u'}');
        fill.addBindValue(u'{' + evidence.join(u',') + u'}');
        if (!fill.exec()) {
            return undo(fill.lastError());
        }
    }
    fill.finish();
    if (!db.commit()) {
        return undo(db.lastError());
    }
    return static_cast<int>(batch.size());
}

}  // namespace quillsum
