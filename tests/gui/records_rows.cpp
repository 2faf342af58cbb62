/*
 * Runs one query over a separate SQLite connection and turns its rows, or the error, into strings
 * that a test can compare.
 */
#include "records_rows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace quillsum::testing {

QStringList RecordsRows(const QString& path, const QString& sql) {
    static int counter = 0;
    // A fresh name for each call, as addDatabase would replace a connection already using it.
    const QString name = QStringLiteral("test-reader-%1").arg(++counter);
    QStringList rows;
    {
        // db and query must be gone before removeDatabase, which otherwise warns of a connection
        // still in use; the inner block ends their lives.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=20000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (!query.exec(sql)) {
                rows << QStringLiteral("ERROR ") + query.lastError().text();
            }
            while (query.next()) {
                QStringList values;
                // A row of 1, NULL and 'a' becomes "1|NULL|a".
                for (int i = 0; i < query.record().count(); ++i) {
                    values << (query.value(i).isNull() ? QStringLiteral("NULL")
                                                       : query.value(i).toString());
                }
                rows << values.join(u'|');
            }
        } else {
            rows << QStringLiteral("ERROR ") + db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

}  // namespace quillsum::testing
