#include "server_records.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <atomic>

#include "password_redaction.h"
#include "server_connection.h"
#include "server_schema.h"
#include "sqlite_records.h"

namespace quillsum {

namespace {

QString NewConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("quillsum-server-%1").arg(++counter);
}

QString IsoUtc(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QVariant OptionalText(const QJsonValue& value) {
    return value.isString() ? QVariant(value.toString()) : QVariant(QMetaType(QMetaType::QString));
}

}  // namespace

// One thing to write, as queued: its own unique id, its test's id and its fields.
struct TServerRecords::TEvent {
    QString kind;  // "start", "answer" or "finish"
    QString uid;
    QString testUid;
    QJsonObject fields;
};

TServerRecords::TServerRecords(TServerUri uri, QString queueFile)
    : uri_(std::move(uri)), queueFile_(std::move(queueFile)), connection_(NewConnectionName()) {
    AddServerDatabase(uri_, connection_);
    // A queue left by an earlier run goes out first.
    if (QFileInfo::exists(queueFile_)) {
        OpenQueue();
    }
}

TServerRecords::~TServerRecords() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

QString TServerRecords::StartTest(const TTestStart& test) {
    TEvent event{
        QStringLiteral("start"), QUuid::createUuid().toString(QUuid::WithoutBraces), {}, {}};
    event.testUid = event.uid;
    event.fields = {{"pupil", test.Pupil},
                    {"class", test.Class},
                    {"started", IsoUtc(test.Started)},
                    {"questions", test.Questions},
                    {"multiplicand_max", test.MultiplicandMax},
                    {"multiplier_max", test.MultiplierMax},
                    {"decimals", test.Decimals ? 1 : 0}};
    if (test.Practice) {
        event.fields.insert("practice", *test.Practice);
    }
    return Submit(event) ? event.uid : QString();
}

bool TServerRecords::RecordAnswer(const QString& testUid, const TAnswerRecord& answer) {
    TEvent event{QStringLiteral("answer"),
                       testUid + u'/' + QString::number(answer.Number),
                       testUid,
                       {{"number", answer.Number},
                        {"question", answer.Question},
                        {"expected", answer.Expected},
                        {"given", answer.Given},
                        {"correct", answer.Correct ? 1 : 0},
                        {"seconds", answer.Seconds},
                        {"findings", answer.Findings}}};
    if (answer.Working) {
        // Rides along in the queue with the rest of the answer.
        event.fields.insert("working", *answer.Working);
    }
    return Submit(event);
}

bool TServerRecords::FinishTest(const QString& testUid, const QDateTime& finished) {
    const TEvent event{QStringLiteral("finish"),
                       testUid + QStringLiteral("/finish"),
                       testUid,
                       {{"finished", IsoUtc(finished)}}};
    return Submit(event);
}

bool TServerRecords::Submit(const TEvent& event) {
    // Straight to the server when nothing waits before it; otherwise behind the queue.
    if (Queued() == 0 && Connect() && Send(event)) {
        return true;
    }
    if (!Enqueue(event)) {
        return false;
    }
    Flush();
    return true;
}

bool TServerRecords::Connect() {
    if (refused_) {
        return false;
    }
    if (connected_) {
        return true;
    }
    if (sinceFailure_.isValid() && sinceFailure_.elapsed() < retryMs_) {
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.open()) {
        Disconnect(QStringLiteral("The school's records server cannot be used (%1); the "
                                  "answers are kept on this computer and sent when it is back.")
                       .arg(ServerErrorText(db)));
        return false;
    }
    const TServerSchemaCheck schema = EnsureServerSchema(db);
    if (!schema.usable) {
        db.close();
        if (schema.problem.contains(QLatin1String("newer format"))) {
            refused_ = true;
        }
        Disconnect(schema.problem + QStringLiteral(" The answers are kept on this computer."));
        return false;
    }
    connected_ = true;
    reported_ = false;
    sinceFailure_.invalidate();
    return true;
}

void TServerRecords::Disconnect(const QString& why) {
    connected_ = false;
    QSqlDatabase::database(connection_, false).close();
    sinceFailure_.start();
    if (!reported_) {
        problem_ = RedactPasswords(why);
        reported_ = true;
    }
}

bool TServerRecords::Send(const TEvent& event) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const auto lost = [this, &db](const QSqlQuery& query) {
        const QString detail = query.lastError().databaseText().simplified();
        db.rollback();
        Disconnect(QStringLiteral("The school's records server stopped answering (%1); the "
                                  "answers are kept on this computer and sent when it is back.")
                       .arg(detail.isEmpty() ? QStringLiteral("connection lost") : detail));
        return false;
    };
    if (!db.transaction()) {
        QSqlQuery none(db);
        return lost(none);
    }
    QSqlQuery query(db);
    const QJsonObject& f = event.fields;
    if (event.kind == QLatin1String("start")) {
        query.prepare(QStringLiteral(
            "INSERT INTO pupils (name, class) VALUES (?, ?) ON CONFLICT (name, class) DO NOTHING"));
        query.addBindValue(f["pupil"].toString());
        query.addBindValue(f["class"].toString());
        if (!query.exec()) {
            return lost(query);
        }
        query.prepare(QStringLiteral(
            "INSERT INTO tests (uid, pupil_id, started, questions, multiplicand_max, "
            "multiplier_max, decimals, practice) SELECT ?, id, CAST(? AS timestamptz), ?, ?, ?, "
            "?, ? FROM pupils WHERE name = ? AND class = ? ON CONFLICT (uid) DO NOTHING"));
        query.addBindValue(event.uid);
        query.addBindValue(f["started"].toString());
        query.addBindValue(f["questions"].toInt());
        query.addBindValue(f["multiplicand_max"].toInt());
        query.addBindValue(f["multiplier_max"].toInt());
        query.addBindValue(f["decimals"].toInt());
        query.addBindValue(OptionalText(f["practice"]));
        query.addBindValue(f["pupil"].toString());
        query.addBindValue(f["class"].toString());
    } else if (event.kind == QLatin1String("answer")) {
        query.prepare(QStringLiteral(
            "INSERT INTO answers (uid, test_id, number, question, expected, given, correct, "
            "seconds, findings, working) SELECT ?, id, ?, ?, ?, ?, ?, ?, ?, ? FROM tests WHERE "
            "uid = ? ON CONFLICT (uid) DO NOTHING"));
        query.addBindValue(event.uid);
        query.addBindValue(f["number"].toInt());
        query.addBindValue(f["question"].toString());
        query.addBindValue(f["expected"].toString());
        query.addBindValue(f["given"].toString());
        query.addBindValue(f["correct"].toInt());
        query.addBindValue(f["seconds"].toDouble());
        query.addBindValue(f["findings"].toString());
        query.addBindValue(OptionalText(f["working"]));
        query.addBindValue(event.testUid);
    } else {
        query.prepare(
            QStringLiteral("UPDATE tests SET finished = CAST(? AS timestamptz) WHERE uid = ?"));
        query.addBindValue(f["finished"].toString());
        query.addBindValue(event.testUid);
    }
    if (!query.exec()) {
        return lost(query);
    }
    if (!db.commit()) {
        QSqlQuery none(db);
        return lost(none);
    }
    return true;
}

bool TServerRecords::OpenQueue() {
    if (queue_) {
        return true;
    }
    TRecordsOpen opened = OpenSqliteRecords(queueFile_, TRecordsAccess::raWrite);
    if (!opened.Db) {
        if (!reported_) {
            problem_ = opened.Problem;
            reported_ = true;
        }
        return false;
    }
    QSqlQuery create(opened.Db->Database());
    if (!create.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS server_queue (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
            "uid TEXT NOT NULL UNIQUE, kind TEXT NOT NULL, test_uid TEXT NOT NULL, "
            "fields TEXT NOT NULL)"))) {
        return false;
    }
    queue_ = std::move(opened.Db);
    return true;
}

bool TServerRecords::Enqueue(const TEvent& event) {
    if (!OpenQueue()) {
        return false;
    }
    QSqlQuery insert(queue_->Database());
    insert.prepare(
        QStringLiteral("INSERT INTO server_queue (uid, kind, test_uid, fields) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (uid) DO NOTHING"));
    insert.addBindValue(event.uid);
    insert.addBindValue(event.kind);
    insert.addBindValue(event.testUid);
    insert.addBindValue(
        QString::fromUtf8(QJsonDocument(event.fields).toJson(QJsonDocument::Compact)));
    return insert.exec();
}

int TServerRecords::Queued() {
    if (!queue_) {
        return 0;
    }
    QSqlQuery count(queue_->Database());
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM server_queue")) || !count.next()) {
        return 0;
    }
    return count.value(0).toInt();
}

bool TServerRecords::Flush() {
    if (Queued() == 0) {
        return true;
    }
    if (!Connect()) {
        return false;
    }
    QSqlQuery next(queue_->Database());
    QSqlQuery done(queue_->Database());
    done.prepare(QStringLiteral("DELETE FROM server_queue WHERE seq = ?"));
    for (;;) {
        if (!next.exec(QStringLiteral(
                "SELECT seq, uid, kind, test_uid, fields FROM server_queue ORDER BY seq "
                "LIMIT 1")) ||
            !next.next()) {
            return true;
        }
        const qint64 seq = next.value(0).toLongLong();
        const TEvent event{next.value(2).toString(), next.value(1).toString(),
                           next.value(3).toString(),
                           QJsonDocument::fromJson(next.value(4).toString().toUtf8()).object()};
        next.finish();
        // Sent before it leaves the queue: a crash in between means a resend, which the
        // server's unique id turns into nothing.
        if (!Send(event)) {
            return false;
        }
        done.addBindValue(seq);
        if (!done.exec()) {
            return false;
        }
    }
}

QString TServerRecords::TakeProblem() {
    QString problem;
    problem.swap(problem_);
    return problem;
}

std::unique_ptr<TRecordsDb> TServerRecords::OpenReader(const TServerUri& uri, QString& problem,
                                                       TSchemaUse use) {
    const QString name = NewConnectionName();
    QSqlDatabase db = AddServerDatabase(uri, name);
    if (!db.open()) {
        problem = QStringLiteral("The school's records server cannot be reached: %1")
                      .arg(ServerErrorText(db));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return nullptr;
    }
    const TServerSchemaCheck schema = EnsureServerSchema(db, use);
    db = QSqlDatabase();
    auto reader = std::make_unique<TRecordsDb>(name);
    if (!schema.usable) {
        problem = schema.problem;
        return nullptr;
    }
    return reader;
}

}  // namespace quillsum
