#include "records_copy.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#ifndef _WIN32
#include <libpq-fe.h>
#endif

#include "connection_name.h"
#include "evidence_code.h"
#include "recorded_evidence.h"
#include "records_messages.h"
#include "server_connection.h"
#include "server_event.h"
#include "server_schema.h"
#include "server_statements.h"

namespace quillsum {

namespace {

// Tests per transaction: large enough that a school's file goes in a few hundred round trips,
// small enough that a failure repeats little.
constexpr std::size_t kTestsPerBatch = 2000;

struct TFileTest {
    qint64 Id = 0;
    QString Pupil, PupilClass;
    QVariant Started, Finished;
    int Questions = 0, MultiplicandMax = 0, MultiplierMax = 0, Decimals = 0;
    QVariant Practice;
    QString Uid;
};

QString CopyUid(const TFileTest& test) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(test.Pupil.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(test.PupilClass.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(test.Started.toString().toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(QByteArray::number(test.Id));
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

#ifdef _WIN32
// The Windows build has no PostgreSQL client, so it never holds a connection to copy over.
TRecordsProblem CopyIn(::pg_conn* /*connection*/, const char* /*statement*/,
                       const QByteArray& /*rows*/) {
    return {TProblemKind::pkFailed, messages::WindowsFileOnly()};
}
#else
// libpq's last error on the connection, as one line.
TRecordsProblem CopyFailed(PGconn* connection) {
    return {TProblemKind::pkFailed, QString::fromUtf8(PQerrorMessage(connection)).simplified()};
}

// Sends `rows` (COPY text format) with `statement`; pkFailed and the server's error on failure.
TRecordsProblem CopyIn(PGconn* connection, const char* statement, const QByteArray& rows) {
    PGresult* result = PQexec(connection, statement);
    const bool started = PQresultStatus(result) == PGRES_COPY_IN;
    PQclear(result);
    if (!started) {
        return CopyFailed(connection);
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
    return ok ? TRecordsProblem{} : CopyFailed(connection);
}
#endif

constexpr const char* kStaging[] = {
    // A batch is far more than one answer: a limit of its own.
    "SET statement_timeout = 60000",
    "CREATE TEMP TABLE copy_tests (uid text, pupil text, class text, started timestamptz, "
    "finished timestamptz, questions integer, multiplicand_max integer, multiplier_max integer, "
    "decimals integer, practice text) ON COMMIT DELETE ROWS",
    "CREATE TEMP TABLE copy_answers (uid text, test_uid text, number integer, question text, "
    "expected text, given text, correct integer, seconds double precision, findings text, "
    "working text, evidence text) "
    "ON COMMIT DELETE ROWS",
    "CREATE TEMP TABLE copy_done (id bigint, uid text, fresh boolean) ON COMMIT DELETE ROWS",
};

// New tests, and the end of a test that was copied while it was still running.
constexpr const char* kAddTests =
    "WITH done AS (INSERT INTO tests (uid, pupil_id, started, finished, questions, "
    "multiplicand_max, multiplier_max, decimals, practice) SELECT c.uid, p.id, c.started, "
    "c.finished, c.questions, c.multiplicand_max, c.multiplier_max, c.decimals, c.practice "
    "FROM copy_tests c JOIN pupils p ON p.name = c.pupil AND p.class = c.class "
    "ON CONFLICT (uid) DO UPDATE SET finished = EXCLUDED.finished "
    "WHERE tests.finished IS NULL AND EXCLUDED.finished IS NOT NULL "
    "RETURNING id, uid, xmax = 0 AS fresh) "
    "INSERT INTO copy_done SELECT id, uid, fresh FROM done";
// The answers of the tests new on the server: nothing of theirs can be there yet.
constexpr const char* kAddFreshAnswers =
    "WITH added AS (INSERT INTO answers (uid, test_id, number, question, expected, given, "
    "correct, seconds, findings, working, evidence) SELECT c.uid, d.id, c.number, c.question, "
    "c.expected, c.given, c.correct, c.seconds, c.findings, c.working, c.evidence FROM "
    "copy_answers c JOIN copy_done d "
    "ON d.uid = c.test_uid WHERE d.fresh RETURNING 1) "
    "SELECT (SELECT COUNT(*) FROM added), (SELECT COUNT(*) FROM copy_done WHERE fresh)";
// The answers of tests copied before that are not there yet, and how many such tests gained
// answers or their end.
constexpr const char* kAddLaterAnswers =
    "WITH added AS (INSERT INTO answers (uid, test_id, number, question, expected, given, "
    "correct, seconds, findings, working, evidence) SELECT c.uid, t.id, c.number, c.question, "
    "c.expected, c.given, c.correct, c.seconds, c.findings, c.working, c.evidence FROM "
    "copy_answers c JOIN tests t ON "
    "t.uid = c.test_uid "
    "WHERE NOT EXISTS (SELECT 1 FROM copy_done d WHERE d.fresh AND d.uid = c.test_uid) "
    "ON CONFLICT (uid) DO NOTHING RETURNING test_id) "
    "SELECT (SELECT COUNT(*) FROM added), "
    "(SELECT COUNT(*) FROM (SELECT test_id FROM added UNION SELECT id FROM copy_done WHERE NOT "
    "fresh) AS brought)";

// The tests earlier copies brought, whether they have their end and how many answers: those
// the file holds no more of are not sent again.
constexpr const char* kCopiedTests =
    "SELECT t.uid, t.finished IS NOT NULL, (SELECT COUNT(*) FROM answers a WHERE a.test_id = "
    "t.id) FROM tests t WHERE t.uid LIKE 'file:%'";

// Connections at once: the server spreads the inserts and their index upkeep over its cores.
constexpr std::size_t kWorkers = 4;

// What the copy's workers share.
struct TCopyShared {
    TCopyShared(const std::vector<TFileTest>& tests, QString filePath, QString fileOptions,
                TServerUri server, qint64 totalAnswers, const TCopyProgress& progress)
        : Tests(tests),
          FilePath(std::move(filePath)),
          FileOptions(std::move(fileOptions)),
          Server(std::move(server)),
          TotalAnswers(totalAnswers),
          Progress(progress) {}

    const std::vector<TFileTest>& Tests;
    const QString FilePath;
    const QString FileOptions;
    const TServerUri Server;
    const qint64 TotalAnswers;
    const TCopyProgress& Progress;
    std::mutex Mutex;  // guards everything below
    TCopyResult Result;
    qint64 AnswersRead = 0;
    bool Failed = false;
};

QString NewConnectionName() {
    return UniqueConnectionName("copy");
}

// Copies the batches numbered worker, worker + kWorkers, ... on connections of its own.
void CopyBatches(TCopyShared& shared, std::size_t worker) {
    const QString fileName = NewConnectionName();
    const QString serverName = NewConnectionName();
    const auto stop = [&shared](const QString& why, TProblemKind kind = TProblemKind::pkFailed) {
        std::lock_guard lock(shared.Mutex);
        if (!shared.Failed) {
            shared.Failed = true;
            shared.Result.Problem = {kind, why};
        }
    };
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fileName);
        file.setDatabaseName(shared.FilePath);
        file.setConnectOptions(shared.FileOptions);
        QSqlDatabase db = AddServerDatabase(shared.Server, serverName);
        QSqlQuery query(db);
        ::pg_conn* connection = nullptr;
        if (!file.open()) {
            stop(file.lastError().text());
        } else if (const TServerOpen opened = OpenServerDatabase(db, shared.Server);
                   opened.Failure != TServerOpenFailure::sfNone) {
            stop(messages::CopyServerUnreachable(opened.Detail), TProblemKind::pkUnreachable);
        } else if ((connection = LibpqConnection(db)) == nullptr) {
            stop(messages::NoCopyConnection());
        }
        for (const char* statement : kStaging) {
            if (connection != nullptr && !query.exec(QString::fromLatin1(statement))) {
                stop(query.lastError().databaseText().simplified());
                connection = nullptr;
            }
        }
        // A file before the third format keeps no working: its answers are copied without.
        // One before the fifth keeps no evidence: it is made here, as for any answer whose
        // evidence is not of this rule.
        const auto hasColumn = [&file](const char* column) {
            QSqlQuery columns(file);
            columns.prepare(
                QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('answers') WHERE name = ?"));
            columns.addBindValue(QString::fromLatin1(column));
            return columns.exec() && columns.next() && columns.value(0).toInt() == 1;
        };
        const bool hasWorking = connection != nullptr && hasColumn("working");
        const bool hasEvidence = connection != nullptr && hasColumn("evidence");
        QSqlQuery answers(file);
        answers.setForwardOnly(true);
        const std::vector<TFileTest>& tests = shared.Tests;
        for (std::size_t first = worker * kTestsPerBatch;
             connection != nullptr && first < tests.size(); first += kWorkers * kTestsPerBatch) {
            {
                std::lock_guard lock(shared.Mutex);
                if (shared.Failed) {
                    break;
                }
            }
            const std::size_t end = std::min(tests.size(), first + kTestsPerBatch);
            QByteArray testRows;
            for (std::size_t i = first; i < end; ++i) {
                const TFileTest& t = tests[i];
                AddField(testRows, t.Uid);
                AddField(testRows, t.Pupil);
                AddField(testRows, t.PupilClass);
                AddField(testRows, t.Started);
                AddField(testRows, t.Finished);
                AddField(testRows, t.Questions);
                AddField(testRows, t.MultiplicandMax);
                AddField(testRows, t.MultiplierMax);
                AddField(testRows, t.Decimals);
                AddField(testRows, t.Practice, true);
            }
            answers.prepare(
                QStringLiteral(
                    "SELECT test_id, number, question, expected, given, correct, seconds, "
                    "findings, %1, %2 FROM answers WHERE test_id BETWEEN ? AND ? ORDER BY "
                    "test_id, number, id")
                    .arg(hasWorking ? QStringLiteral("working") : QStringLiteral("NULL"),
                         hasEvidence ? QStringLiteral("evidence") : QStringLiteral("NULL")));
            answers.addBindValue(tests[first].Id);
            answers.addBindValue(tests[end - 1].Id);
            if (!answers.exec()) {
                stop(answers.lastError().text());
                break;
            }
            QByteArray answerRows;
            qint64 read = 0;
            std::size_t at = first;
            while (answers.next()) {
                const qint64 testId = answers.value(0).toLongLong();
                while (at < end && tests[at].Id < testId) {
                    ++at;
                }
                if (at == end || tests[at].Id != testId) {
                    continue;  // an answer of no test to send: nothing to hang it on
                }
                ++read;
                AddField(answerRows, AnswerUid(tests[at].Uid, answers.value(1).toInt()));
                AddField(answerRows, tests[at].Uid);
                for (int column = 1; column <= 8; ++column) {
                    AddField(answerRows, answers.value(column));
                }
                const QString evidence = answers.value(9).toString();
                if (IsCurrentEvidence(evidence.toLatin1().toStdString())) {
                    AddField(answerRows, evidence, true);
                } else {
                    const QVariant working = answers.value(8);
                    AddField(
                        answerRows,
                        StoredEvidence(
                            answers.value(2).toString(), answers.value(7).toString(),
                            working.isNull() ? std::nullopt : std::optional(working.toString())),
                        true);
                }
            }
            if (answers.lastError().isValid()) {
                stop(answers.lastError().text());
                break;
            }
            if (!db.transaction()) {
                stop(ServerErrorText(db));
                break;
            }
            TRecordsProblem problem = CopyIn(connection, "COPY copy_tests FROM STDIN", testRows);
            if (problem.Kind == TProblemKind::pkNone) {
                problem = CopyIn(connection, "COPY copy_answers FROM STDIN", answerRows);
            }
            qint64 added = 0;
            int fresh = 0;
            int brought = 0;
            if (problem.Kind == TProblemKind::pkNone &&
                (!query.exec(QString::fromLatin1(kAddTests)) ||
                 !query.exec(QString::fromLatin1(kAddFreshAnswers)) || !query.next())) {
                problem = {TProblemKind::pkFailed, query.lastError().databaseText().simplified()};
            }
            if (problem.Kind == TProblemKind::pkNone) {
                added = query.value(0).toLongLong();
                fresh = query.value(1).toInt();
                query.finish();
                if (fresh < static_cast<int>(end - first)) {
                    if (query.exec(QString::fromLatin1(kAddLaterAnswers)) && query.next()) {
                        added += query.value(0).toLongLong();
                        brought = query.value(1).toInt();
                        query.finish();
                    } else {
                        problem = {TProblemKind::pkFailed,
                                   query.lastError().databaseText().simplified()};
                    }
                }
            }
            if (problem.Kind != TProblemKind::pkNone) {
                db.rollback();
                stop(problem.Text, problem.Kind);
                break;
            }
            if (!db.commit()) {
                stop(ServerErrorText(db));
                break;
            }
            std::lock_guard lock(shared.Mutex);
            shared.Result.AnswersAdded += added;
            shared.Result.TestsAdded += fresh;
            shared.Result.TestsThere += static_cast<int>(end - first) - fresh;
            shared.Result.TestsCompleted += brought;
            shared.AnswersRead += read;
            if (shared.Progress) {
                shared.Progress(shared.AnswersRead, shared.TotalAnswers);
            }
        }
        answers = QSqlQuery();
        query = QSqlQuery();
        db.close();
        file.close();
    }
    QSqlDatabase::removeDatabase(serverName);
    QSqlDatabase::removeDatabase(fileName);
}

}  // namespace

TCopyResult CopyRecordsToServer(TRecordsDb& file, const TServerUri& server,
                                const TCopyProgress& progress) {
    TCopyResult result;
    std::vector<TFileTest> tests;
    std::map<qint64, qint64> answersOf;  // the file's answers of each test, by its id
    {
        QSqlQuery rows(file.Database());
        rows.setForwardOnly(true);
        if (!rows.exec(QStringLiteral(
                "SELECT t.id, p.name, p.class, t.started, t.finished, t.questions, "
                "t.multiplicand_max, t.multiplier_max, t.decimals, t.practice FROM tests t "
                "JOIN pupils p ON p.id = t.pupil_id ORDER BY t.id"))) {
            result.Problem = {TProblemKind::pkFailed, rows.lastError().text()};
            return result;
        }
        while (rows.next()) {
            tests.push_back({rows.value(0).toLongLong(), rows.value(1).toString(),
                             rows.value(2).toString(), rows.value(3), rows.value(4),
                             rows.value(5).toInt(), rows.value(6).toInt(), rows.value(7).toInt(),
                             rows.value(8).toInt(), rows.value(9), QString()});
            tests.back().Uid = CopyUid(tests.back());
        }
        if (!rows.exec(QStringLiteral("SELECT test_id, COUNT(*) FROM answers GROUP BY test_id"))) {
            result.Problem = {TProblemKind::pkFailed, rows.lastError().text()};
            return result;
        }
        while (rows.next()) {
            answersOf[rows.value(0).toLongLong()] = rows.value(1).toLongLong();
        }
    }
    // The schema and every pupil first, in one transaction: the batches then never wait for
    // each other over a new pupil.
    struct TThere {
        bool Finished = false;
        qint64 Answers = 0;
    };
    std::map<QString, TThere> there;  // the file's tests the server holds, by uid
    const QString name = NewConnectionName();
    {
        QSqlDatabase db = AddServerDatabase(server, name);
        const auto fail = [&](const QString& why, TProblemKind kind = TProblemKind::pkFailed) {
            db.rollback();
            result.Problem = {kind, why};
        };
        if (const TServerOpen opened = OpenServerDatabase(db, server);
            opened.Failure != TServerOpenFailure::sfNone) {
            fail(messages::CopyServerUnreachable(opened.Detail), TProblemKind::pkUnreachable);
        } else if (const TServerSchemaCheck schema = EnsureServerSchema(db); !schema.Usable) {
            fail(schema.Problem.Text, schema.Problem.Kind);
        } else if (!db.transaction()) {
            fail(ServerErrorText(db));
        } else {
            QSqlQuery add(db);
            add.prepare(QString::fromLatin1(kServerAddPupil));
            std::set<std::pair<QString, QString>> pupils;
            for (const TFileTest& test : tests) {
                if (pupils.insert({test.Pupil, test.PupilClass}).second) {
                    add.addBindValue(test.Pupil);
                    add.addBindValue(test.PupilClass);
                    if (!add.exec()) {
                        fail(add.lastError().databaseText().simplified());
                        break;
                    }
                }
            }
            if (result.Problem.Kind == TProblemKind::pkNone && !db.commit()) {
                fail(ServerErrorText(db));
            }
            if (result.Problem.Kind == TProblemKind::pkNone) {
                QSqlQuery copied(db);
                copied.setForwardOnly(true);
                if (!copied.exec(QString::fromLatin1(kCopiedTests))) {
                    fail(copied.lastError().databaseText().simplified());
                }
                while (copied.next()) {
                    there[copied.value(0).toString()] = {copied.value(1).toBool(),
                                                         copied.value(2).toLongLong()};
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (result.Problem.Kind != TProblemKind::pkNone) {
        return result;
    }
    // Only what the server lacks is sent: a test there with its end (or still running in the
    // file too) and every answer is counted as there and left out.
    const auto complete = [&there, &answersOf](const TFileTest& test) {
        const auto found = there.find(test.Uid);
        if (found == there.end()) {
            return false;
        }
        const auto counted = answersOf.find(test.Id);
        const qint64 answers = counted == answersOf.end() ? 0 : counted->second;
        return (found->second.Finished || test.Finished.isNull()) &&
               found->second.Answers == answers;
    };
    const auto kept = std::stable_partition(tests.begin(), tests.end(),
                                            [&](const TFileTest& t) { return !complete(t); });
    result.TestsThere = static_cast<int>(tests.end() - kept);
    tests.erase(kept, tests.end());
    qint64 totalAnswers = 0;
    for (const TFileTest& test : tests) {
        const auto counted = answersOf.find(test.Id);
        totalAnswers += counted == answersOf.end() ? 0 : counted->second;
    }
    if (tests.empty()) {
        return result;
    }
    TCopyShared shared{tests,
                       file.Database().databaseName(),
                       file.Database().connectOptions(),
                       server,
                       totalAnswers,
                       progress};
    std::vector<std::thread> workers;
    for (std::size_t worker = 0; worker < kWorkers; ++worker) {
        workers.emplace_back([&shared, worker] { CopyBatches(shared, worker); });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    shared.Result.TestsThere += result.TestsThere;
    return shared.Result;
}

}  // namespace quillsum
