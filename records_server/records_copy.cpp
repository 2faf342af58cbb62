#include "records_copy.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>

#include "server_connection.h"
#include "server_schema.h"

namespace quillsum {

namespace {

struct TFileTest {
    qint64 id = 0;
    QString pupil, pupilClass;
    QVariant started, finished;
    int questions = 0, multiplicandMax = 0, multiplierMax = 0, decimals = 0;
    QVariant practice;
};

QString CopyUid(const TFileTest& test) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(test.pupil.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(test.pupilClass.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(test.started.toString().toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(QByteArray::number(test.id));
    return QStringLiteral("file:") + QString::fromLatin1(hash.result().toHex().left(32));
}

}  // namespace

TCopyResult CopyRecordsToServer(TRecordsDb& file, const TServerUri& server) {
    TCopyResult result;
    std::vector<TFileTest> tests;
    {
        QSqlQuery rows(file.Database());
        rows.setForwardOnly(true);
        if (!rows.exec(QStringLiteral(
                "SELECT t.id, p.name, p.class, t.started, t.finished, t.questions, "
                "t.multiplicand_max, "
                "t.multiplier_max, t.decimals, t.practice FROM tests t JOIN pupils p ON p.id = "
                "t.pupil_id ORDER BY t.id"))) {
            result.problem = rows.lastError().text();
            return result;
        }
        while (rows.next()) {
            tests.push_back({rows.value(0).toLongLong(), rows.value(1).toString(),
                             rows.value(2).toString(), rows.value(3), rows.value(4),
                             rows.value(5).toInt(), rows.value(6).toInt(), rows.value(7).toInt(),
                             rows.value(8).toInt(), rows.value(9)});
        }
    }
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("quillsum-copy-%1").arg(++counter);
    // Run with the connection in a scope of its own, so that it can be removed afterwards.
    const auto copy = [&]() -> TCopyResult {
        QSqlDatabase db = AddServerDatabase(server, name);
        const auto fail = [&](const QString& why) {
            db.rollback();
            result.problem = why;
            return result;
        };
        if (!db.open()) {
            return fail(
                QStringLiteral("the server cannot be reached: %1").arg(ServerErrorText(db)));
        }
        const TServerSchemaCheck schema = EnsureServerSchema(db);
        if (!schema.usable) {
            return fail(schema.problem);
        }
        QSqlQuery query(db);
        const auto failed = [&] { return fail(query.lastError().databaseText().simplified()); };
        for (const TFileTest& test : tests) {
            if (!db.transaction()) {
                return fail(ServerErrorText(db));
            }
            const QString uid = CopyUid(test);
            query.prepare(QStringLiteral(
                "INSERT INTO pupils (name, class) VALUES (?, ?) ON CONFLICT (name, class) DO "
                "NOTHING"));
            query.addBindValue(test.pupil);
            query.addBindValue(test.pupilClass);
            if (!query.exec()) {
                return failed();
            }
            query.prepare(QStringLiteral(
                "INSERT INTO tests (uid, pupil_id, started, finished, questions, "
                "multiplicand_max, multiplier_max, decimals, practice) SELECT ?, id, "
                "CAST(? AS timestamptz), CAST(? AS timestamptz), ?, ?, ?, ?, ? FROM pupils "
                "WHERE name = ? AND class = ? ON CONFLICT (uid) DO NOTHING RETURNING id"));
            for (const QVariant& value :
                 {QVariant(uid), test.started, test.finished, QVariant(test.questions),
                  QVariant(test.multiplicandMax), QVariant(test.multiplierMax),
                  QVariant(test.decimals), test.practice, QVariant(test.pupil),
                  QVariant(test.pupilClass)}) {
                query.addBindValue(value);
            }
            if (!query.exec()) {
                return failed();
            }
            if (!query.next()) {  // copied before
                ++result.testsThere;
                db.rollback();
                continue;
            }
            const qint64 serverTest = query.value(0).toLongLong();
            const auto answers = file.Answers(test.id);
            if (!answers) {
                return fail(file.LastError());
            }
            query.prepare(QStringLiteral(
                "INSERT INTO answers (uid, test_id, number, question, expected, given, correct, "
                "seconds, findings, working) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT "
                "(uid) DO NOTHING"));
            for (const TAnswerRecord& a : *answers) {
                for (const QVariant& value :
                     {QVariant(uid + u'/' + QString::number(a.Number)), QVariant(serverTest),
                      QVariant(a.Number), QVariant(a.Question), QVariant(a.Expected),
                      QVariant(a.Given), QVariant(a.Correct ? 1 : 0), QVariant(a.Seconds),
                      QVariant(a.Findings),
                      a.Working ? QVariant(*a.Working) : QVariant(QMetaType(QMetaType::QString))}) {
                    query.addBindValue(value);
                }
                if (!query.exec()) {
                    return failed();
                }
                ++result.answersAdded;
            }
            if (!db.commit()) {
                return fail(ServerErrorText(db));
            }
            ++result.testsAdded;
        }
        db.close();
        result.ok = true;
        return result;
    };
    const TCopyResult copied = copy();
    QSqlDatabase::removeDatabase(name);
    return copied;
}

}  // namespace quillsum
