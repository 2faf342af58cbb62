/*
 * Works out each answer's evidence again from its stored question, findings and working, in one
 * pass over the answers table, and collects a line for each row whose stored evidence differs.
 */
#include "evidence_check.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

#include "recorded_evidence.h"

namespace quillsum {

QStringList WrongEvidence(QSqlDatabase db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral(
            "SELECT number, question, findings, working, evidence FROM answers ORDER BY id"))) {
        return {QStringLiteral("not read: ") + query.lastError().text()};
    }
    QStringList wrong;
    while (query.next()) {
        const QVariant working = query.value(3);
        const QString wanted =
            StoredEvidence(query.value(1).toString(), query.value(2).toString(),
                           working.isNull() ? std::nullopt : std::optional(working.toString()));
        const QVariant stored = query.value(4);
        // NULL is tested on its own because it reads as an empty string, so missing evidence would
        // pass wherever the wanted text is empty.
        if (stored.isNull() || stored.toString() != wanted) {
            wrong << QStringLiteral("%1 %2: %3")
                         .arg(query.value(0).toString(), query.value(1).toString(),
                              stored.isNull() ? QStringLiteral("none") : stored.toString());
        }
    }
    return wrong;
}

}  // namespace quillsum
