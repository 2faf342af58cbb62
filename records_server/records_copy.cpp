#include "records_copy.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>

#include <libpq-fe.h>

#include "server_connection.h"
#include "server_event.h"
#include "server_schema.h"

namespace quillsum {

namespace {

// Tests per transaction: large enough that a school's file goes in a few hundred round trips,
// small enough that a failure repeats little.
constexpr std::size_t kTestsPerBatch = 2000;

struct TFileTest {
    qint64 id = 0;
    QString pupil, pupilClass;
    QVariant started, finished;
    int questions = 0, multiplicandMax = 0, multiplierMax = 0, decimals = 0;
    QVariant practice;
    QString uid;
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

// One field of COPY's text format: \N for NULL, the few control characters escaped.
void AddField(QByteArray& line, const QVariant& value, bool last = false) {
    if (value.isNull()) {
        line += "\\N";
    } else {
        const QByteArray text = value.toString().toUtf8();
        for (const char c : text) {
            switch (c) {
                case '\\':
                    line += "\\\\";
                    break;
                case '\t':
                    line += "\\t";
                    break;
                case '\n':
                    line += "\\n";
                    break;
                case '\r':
                    line += "\\r";
                    break;
                default:
                    line += c;
            }
        }
    }
    line += last ? '\n' : '\t';
}

// Sends `rows` (COPY text format) with `statement`; an error text on failure.
QString CopyIn(PGconn* connection, const char* statement, const QByteArray& rows) {
    PGresult* result = PQexec(connection, statement);
    const bool started = PQresultStatus(result) == PGRES_COPY_IN;
    PQclear(result);
    if (!started) {
        return QString::fromUtf8(PQerrorMessage(connection)).simplified();
    }
    constexpr qsizetype kChunk = 1 << 20;
    bool sent = true;
    for (qsizetype at = 0; sent && at < rows.size(); at += kChunk) {
        sent = PQputCopyData(connection, rows.constData() + at,
                             static_cast<int>(std::min(kChunk, rows.size() - at))) == 1;
    }
    sent = PQputCopyEnd(connection, sent ? nullptr : "the copy was broken off") == 1 && sent;
    bool ok = sent;
    while ((result = PQgetResult(connection)) != nullptr) {
        ok = ok && PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    return ok ? QString() : QString::fromUtf8(PQerrorMessage(connection)).simplified();
}

constexpr const char* kStaging[] = {
    "CREATE TEMP TABLE copy_tests (uid text, pupil text, class text, started timestamptz, "
    "finished timestamptz, questions integer, multiplicand_max integer, multiplier_max integer, "
    "decimals integer, practice text) ON COMMIT DELETE ROWS",
    "CREATE TEMP TABLE copy_answers (uid text, test_uid text, number integer, question text, "
    "expected text, given text, correct integer, seconds double precision, findings text) "
    "ON COMMIT DELETE ROWS",
    "CREATE TEMP TABLE copy_done (id bigint, fresh boolean) ON COMMIT DELETE ROWS",
};

constexpr const char* kAddPupils =
    "INSERT INTO pupils (name, class) SELECT DISTINCT pupil, class FROM copy_tests "
    "ON CONFLICT (name, class) DO NOTHING";
// New tests, and the end of a test that was copied while it was still running.
constexpr const char* kAddTests =
    "WITH done AS (INSERT INTO tests (uid, pupil_id, started, finished, questions, "
    "multiplicand_max, multiplier_max, decimals, practice) SELECT c.uid, p.id, c.started, "
    "c.finished, c.questions, c.multiplicand_max, c.multiplier_max, c.decimals, c.practice "
    "FROM copy_tests c JOIN pupils p ON p.name = c.pupil AND p.class = c.class "
    "ON CONFLICT (uid) DO UPDATE SET finished = EXCLUDED.finished "
    "WHERE tests.finished IS NULL AND EXCLUDED.finished IS NOT NULL "
    "RETURNING id, xmax = 0 AS fresh) "
    "INSERT INTO copy_done SELECT id, fresh FROM done";
constexpr const char* kAddAnswers =
    "WITH added AS (INSERT INTO answers (uid, test_id, number, question, expected, given, "
    "correct, seconds, findings) SELECT c.uid, t.id, c.number, c.question, c.expected, c.given, "
    "c.correct, c.seconds, c.findings FROM copy_answers c JOIN tests t ON t.uid = c.test_uid "
    "ON CONFLICT (uid) DO NOTHING RETURNING test_id) "
    "SELECT (SELECT COUNT(*) FROM added), "
    "(SELECT COUNT(*) FROM copy_done WHERE fresh), "
    "(SELECT COUNT(*) FROM ((SELECT test_id FROM added EXCEPT SELECT id FROM copy_done WHERE "
    "fresh) UNION SELECT id FROM copy_done WHERE NOT fresh) AS brought)";

}  // namespace

TCopyResult CopyRecordsToServer(TRecordsDb& file, const TServerUri& server,
                                const TCopyProgress& progress) {
    TCopyResult result;
    std::vector<TFileTest> tests;
    qint64 totalAnswers = 0;
    {
        QSqlQuery rows(file.Database());
        rows.setForwardOnly(true);
        if (!rows.exec(QStringLiteral(
                "SELECT t.id, p.name, p.class, t.started, t.finished, t.questions, "
                "t.multiplicand_max, t.multiplier_max, t.decimals, t.practice FROM tests t "
                "JOIN pupils p ON p.id = t.pupil_id ORDER BY t.id"))) {
            result.problem = rows.lastError().text();
            return result;
        }
        while (rows.next()) {
            tests.push_back({rows.value(0).toLongLong(), rows.value(1).toString(),
                             rows.value(2).toString(), rows.value(3), rows.value(4),
                             rows.value(5).toInt(), rows.value(6).toInt(), rows.value(7).toInt(),
                             rows.value(8).toInt(), rows.value(9), QString()});
            tests.back().uid = CopyUid(tests.back());
        }
        if (!rows.exec(QStringLiteral("SELECT COUNT(*) FROM answers")) || !rows.next()) {
            result.problem = rows.lastError().text();
            return result;
        }
        totalAnswers = rows.value(0).toLongLong();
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
        PGconn* connection = LibpqConnection(db);
        if (connection == nullptr) {
            return fail(QStringLiteral("the PostgreSQL driver gives no connection to copy with"));
        }
        QSqlQuery query(db);
        const auto failed = [&] { return fail(query.lastError().databaseText().simplified()); };
        for (const char* statement : kStaging) {
            if (!query.exec(QString::fromLatin1(statement))) {
                return failed();
            }
        }
        QSqlQuery answers(file.Database());
        answers.setForwardOnly(true);
        qint64 answersRead = 0;
        for (std::size_t first = 0; first < tests.size(); first += kTestsPerBatch) {
            const std::size_t end = std::min(tests.size(), first + kTestsPerBatch);
            QByteArray testRows;
            for (std::size_t i = first; i < end; ++i) {
                const TFileTest& t = tests[i];
                AddField(testRows, t.uid);
                AddField(testRows, t.pupil);
                AddField(testRows, t.pupilClass);
                AddField(testRows, t.started);
                AddField(testRows, t.finished);
                AddField(testRows, t.questions);
                AddField(testRows, t.multiplicandMax);
                AddField(testRows, t.multiplierMax);
                AddField(testRows, t.decimals);
                AddField(testRows, t.practice, true);
            }
            answers.prepare(QStringLiteral(
                "SELECT test_id, number, question, expected, given, correct, seconds, findings "
                "FROM answers WHERE test_id BETWEEN ? AND ? ORDER BY test_id, number, id"));
            answers.addBindValue(tests[first].id);
            answers.addBindValue(tests[end - 1].id);
            if (!answers.exec()) {
                return fail(answers.lastError().text());
            }
            QByteArray answerRows;
            std::size_t at = first;
            while (answers.next()) {
                const qint64 testId = answers.value(0).toLongLong();
                while (at < end && tests[at].id < testId) {
                    ++at;
                }
                ++answersRead;
                if (at == end || tests[at].id != testId) {
                    continue;  // an answer of no test: nothing to hang it on
                }
                AddField(answerRows, AnswerUid(tests[at].uid, answers.value(1).toInt()));
                AddField(answerRows, tests[at].uid);
                for (int column = 1; column <= 6; ++column) {
                    AddField(answerRows, answers.value(column));
                }
                AddField(answerRows, answers.value(7), true);
            }
            if (answers.lastError().isValid()) {
                return fail(answers.lastError().text());
            }
            if (!db.transaction()) {
                return fail(ServerErrorText(db));
            }
            QString problem = CopyIn(connection, "COPY copy_tests FROM STDIN", testRows);
            if (problem.isEmpty()) {
                problem = CopyIn(connection, "COPY copy_answers FROM STDIN", answerRows);
            }
            if (!problem.isEmpty()) {
                return fail(problem);
            }
            if (!query.exec(QString::fromLatin1(kAddPupils)) ||
                !query.exec(QString::fromLatin1(kAddTests)) ||
                !query.exec(QString::fromLatin1(kAddAnswers)) || !query.next()) {
                return failed();
            }
            const qint64 added = query.value(0).toLongLong();
            const int fresh = query.value(1).toInt();
            const int brought = query.value(2).toInt();
            query.finish();
            if (!db.commit()) {
                return fail(ServerErrorText(db));
            }
            result.answersAdded += added;
            result.testsAdded += fresh;
            result.testsThere += static_cast<int>(end - first) - fresh;
            result.testsCompleted += brought;
            if (progress) {
                progress(answersRead, totalAnswers);
            }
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
