/*
 * Moves events from the queue to the server and passes word of the outcome to TProblemPost.
 * Deliver is the centre: it reads the oldest events, has Connect open and prepare the connection,
 * has SendBatch write them in one transaction, and then removes them from the queue. When a step
 * fails, why_ carries the reason to ReportFailure, and sinceFailure_ sets when retry_ calls
 * Deliver again. With the queue empty, the time goes to filling in missing evidence. TProblemPost
 * is shared between threads, so its mutex guards all its fields.
 */
#include "server_sender.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <utility>

#include "connection_name.h"
#include "evidence_fill.h"
#include "password_redaction.h"
#include "recorded_evidence.h"
#include "records_messages.h"
#include "server_connection.h"
#include "server_schema.h"
#include "server_statements.h"
#include "thread_order.h"

namespace quillsum {

namespace {

// Events sent in one transaction: a whole outage's queue goes in a few round trips.
constexpr int kBatch = 200;

QString NewConnectionName() {
    return UniqueConnectionName("sender");
}

// The statements cast this text to timestamptz. Being in UTC and marked with Z, it does not depend
// on the time zone of the server's session: 14:05:00.250 at UTC+2 is sent as 12:05:00.250Z.
QString IsoUtc(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// No value becomes a null of type QString, which is stored as NULL; the columns practice and
// working allow that.
QVariant OptionalText(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant(QMetaType(QMetaType::QString));
}

// The test's own fields, which both statements that add a test take first and in this order.
void BindTest(QSqlQuery& query, const QString& uid, const TTestStart& t) {
    query.addBindValue(uid);
    query.addBindValue(IsoUtc(t.Started));
    query.addBindValue(t.Questions);
    query.addBindValue(t.MultiplicandMax);
    query.addBindValue(t.MultiplierMax);
    query.addBindValue(t.Decimals ? 1 : 0);
    query.addBindValue(OptionalText(t.Practice));
}

}  // namespace

// A new problem replaces one not yet taken. The listener is copied under the lock and called after
// it is released, so that it may call Take at once; the mutex is not recursive and would block it
// otherwise.
void TProblemPost::Post(const TRecordsProblem& problem) {
    std::function<void()> listener;
    {
        std::lock_guard lock(mutex_);
        problem_ = {problem.Kind, RedactPasswords(problem.Text), RedactPasswords(problem.Cause),
                    problem.Place};
        listener = listener_;
    }
    if (listener) {
        listener();
    }
}

void TProblemPost::Notify() {
    std::function<void()> listener;
    {
        std::lock_guard lock(mutex_);
        listener = listener_;
    }
    if (listener) {
        listener();
    }
}

// The inner block releases the mutex before Notify, which locks it again.
void TProblemPost::PostGone(const QString& testUid) {
    {
        std::lock_guard lock(mutex_);
        gone_ << testUid;
    }
    Notify();
}

// Each answer to a missing test posts the uid again, so all its entries are removed together and
// the test is told once.
bool TProblemPost::TakeGone(const QString& testUid) {
    std::lock_guard lock(mutex_);
    return gone_.removeAll(testUid) > 0;
}

// Holds a single pupil, the latest. The listener is not called here; Deliver calls Notify right
// after.
void TProblemPost::PostPupil(const QString& testUid, const TPupil& pupil) {
    std::lock_guard lock(mutex_);
    pupilOf_ = testUid;
    pupil_ = pupil;
}

// Asking for another test leaves the pupil in place for its own test. Once taken, it is gone until
// the next PostPupil.
std::optional<TPupil> TProblemPost::TakePupil(const QString& testUid) {
    std::lock_guard lock(mutex_);
    if (pupilOf_ != testUid) {
        return std::nullopt;
    }
    return std::exchange(pupil_, std::nullopt);
}

TRecordsProblem TProblemPost::Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(problem_, TRecordsProblem{});
}

// A Post or Notify under way may still call the old listener once, from its copy.
void TProblemPost::SetListener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

// No connection is made here: Qt ties a database connection to the thread that creates it, so
// Connect adds it when first needed. retry_ is a child of this object and so moves to another
// thread with it.
TServerSender::TServerSender(TServerUri uri, TServerQueue& queue,
                             std::shared_ptr<TProblemPost> problems)
    : uri_(std::move(uri)),
      queue_(queue),
      problems_(std::move(problems)),
      connection_(NewConnectionName()),
      retry_(this) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] { Deliver(); });
}

TServerSender::~TServerSender() = default;

// The flag is set first, so that when the cut step returns to Deliver it finds aborted_ true and
// neither reports an outage nor starts the timer. Nothing sets it back.
void TServerSender::Abort() {
    aborted_ = true;
    watchdog_.AbortAll();
}

// Call it in this object's thread, where the timer and the connection belong. The inner block ends
// db's life before removeDatabase, which needs every QSqlDatabase copy of the connection gone.
void TServerSender::Close() {
    retry_.stop();
    if (QSqlDatabase::contains(connection_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connection_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }
    connected_ = false;
}

TRecordsProblem TServerSender::QueueFileProblem() {
    return CallAndWait(&queue_, TRecordsThread::rtQueue, [this] { return queue_.FileProblem(); });
}

// Looks at the oldest event alone; an empty queue gives false.
bool TServerSender::MemoryWaits() {
    const std::vector<TQueuedEvent> oldest =
        CallAndWait(&queue_, TRecordsThread::rtQueue, [this] { return queue_.Oldest(1); });
    return !oldest.empty() && !oldest.front().InFile;
}

// reportedHeldUp_ is not reset by a new connection, so this is told once in the sender's life.
bool TServerSender::HeldUp() {
    const bool held =
        CallAndWait(&queue_, TRecordsThread::rtQueue, [this] { return queue_.HeldUp(); });
    if (held && !reportedHeldUp_) {
        reportedHeldUp_ = true;
        problems_->Post({TProblemKind::pkFailed, messages::QueueHeldUp()});
    }
    return held;
}

bool TServerSender::Deliver() {
    if (aborted_) {
        return false;
    }
    // With the default of 15000 ms and a failure 4 s ago, the timer is set for the 11 s left.
    // sinceFailure_ is valid from a failure until Connect next succeeds.
    if (sinceFailure_.isValid() && sinceFailure_.elapsed() < retryMs_.load()) {
        ScheduleRetry();
        return false;
    }
    // With 450 events waiting, the rounds send 200, 200 and 50, and the next finds the queue
    // empty.
    for (;;) {
        const std::vector<TQueuedEvent> batch =
            CallAndWait(&queue_, TRecordsThread::rtQueue, [this] { return queue_.Oldest(kBatch); });
        // An empty batch can also mean that the oldest event cannot be read, which HeldUp tells
        // apart. After a batch of evidence the queue is read again first, so new answers do not
        // wait for the rest of the filling.
        if (batch.empty()) {
            if (FillEvidence()) {
                continue;  // another batch, unless answers came meanwhile
            }
            return !HeldUp();
        }
        // After a failure the batch has not been taken off the queue, so the next attempt reads it
        // again. An abort is not an outage and is not reported.
        if (aborted_ || !Connect() || !SendBatch(batch)) {
            if (!aborted_) {
                ReportFailure();
                ScheduleRetry();
            }
            return false;
        }
        const TQueuedEvent last = batch.back();
        // Sent before it leaves the queue: a crash in between means a resend, which the
        // server's unique id turns into nothing.
        CallAndWait(&queue_, TRecordsThread::rtQueue, [this, last] { queue_.Delivered(last); });
        // A batch may span several tests; the last event's test is the one asked about, as the
        // post has room for one pupil.
        LearnPupil(last.Event.TestUid);
        problems_->Notify();
    }
}

// Does not connect by itself, so an empty queue opens no connection for this. A full batch of
// kEvidenceBatch returns true and Deliver comes back for more; a smaller one sets evidenceFilled_,
// which holds until the next connection.
bool TServerSender::FillEvidence() {
    if (!connected_ || evidenceFilled_ || aborted_) {
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    TStatementWatchdog::TGuard guard(watchdog_, db, std::chrono::milliseconds(limitMs_));
    QSqlError error;
    const std::optional<int> filled = FillEvidenceBatch(db, error);
    // A batch that failed is left to the readers, who make what is missing themselves; a lost
    // connection shows at the next send.
    evidenceFilled_ = !filled || *filled < kEvidenceBatch;
    return filled && *filled > 0 && !evidenceFilled_;
}

void TServerSender::ScheduleRetry() {
    if (aborted_ || refused_) {
        return;
    }
    // 14950 ms after a failure 50 ms are left, which the lower bound raises to 100; a time already
    // past is raised too. Starting the timer again replaces a pending retry.
    const qint64 left =
        sinceFailure_.isValid() ? retryMs_ - sinceFailure_.elapsed() : retryMs_.load();
    // Never busy: at least a tenth of a second between attempts of their own.
    retry_.start(static_cast<int>(std::max<qint64>(left, 100)));
}

// The file's problem counts only when the oldest waiting event is in memory. reportedOutage_ keeps
// later attempts of the same outage quiet until Connect succeeds; reportedMemory_ allows one
// further message if events fall back to memory meanwhile.
void TServerSender::ReportFailure() {
    const TRecordsProblem queueFile = QueueFileProblem();
    const QString& file = queueFile.Text;
    const bool memory = queueFile.Kind != TProblemKind::pkNone && MemoryWaits();
    if (!reportedOutage_) {
        reportedOutage_ = true;
        reportedMemory_ = memory;
        if (refused_) {
            problems_->Post({TProblemKind::pkNewerFormat,
                             memory ? messages::ServerNewerAndFileUnusable(why_, file)
                                    : messages::ServerNewerAnswersKept(why_)});
            return;
        }
        problems_->Post(
            {TProblemKind::pkUnreachable, memory ? messages::ServerAwayAndFileUnusable(why_, file)
                                                 : messages::ServerAway(why_)});
        return;
    }
    if (memory && !reportedMemory_) {
        reportedMemory_ = true;
        problems_->Post(
            {TProblemKind::pkUnreachable, messages::ServerStillAwayAndFileUnusable(file)});
    }
}

// refused_ is not cleared again, so after meeting a newer schema this sender makes no further
// attempt to connect.
bool TServerSender::Connect() {
    if (refused_) {
        return false;
    }
    if (connected_) {
        return true;
    }
    // Disconnect closes the connection but leaves it registered, so it is added here the first
    // time, or after Close.
    if (!QSqlDatabase::contains(connection_)) {
        AddServerDatabase(uri_, connection_);
    }
    // The false stops database() from opening the connection by itself, which would bypass
    // OpenServerDatabase and its checked result.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // The name's lookup and libpq's connect_timeout bound the opening; the rest is guarded here.
    if (const TServerOpen opened = OpenServerDatabase(db, uri_);
        opened.Failure != TServerOpenFailure::sfNone) {
        Disconnect(opened.Detail);
        return false;
    }
    const std::chrono::milliseconds limit(limitMs_.load());
    {
        TStatementWatchdog::TGuard guard(watchdog_, db, limit);
        // The server's own limit too, for a statement that waits on a lock there.
        QSqlQuery limitThere(db);
        // PostgreSQL reads a bare number as milliseconds, so the default sends 10000. It is set
        // once per connection: a later SetStatementLimit changes the guards here at once, but the
        // server's limit only after reconnecting.
        if (!limitThere.exec(QStringLiteral("SET statement_timeout = %1").arg(limit.count()))) {
            Disconnect(ServerErrorText(db));
            return false;
        }
    }
    TServerSchemaCheck schema;
    {
        TStatementWatchdog::TGuard guard(watchdog_, db, limit);
        schema = EnsureServerSchema(db);
    }
    if (!schema.Usable) {
        refused_ = schema.Problem.Kind == TProblemKind::pkNewerFormat;
        // A newer format is told in its own sentence; anything else as an outage naming its
        // cause.
        why_ = refused_ ? schema.Problem.Text : schema.Problem.Cause;
        db.close();
        connected_ = false;
        sinceFailure_.start();
        return false;
    }
    // Clearing the flags lets the next outage be told anew, and has FillEvidence look again on
    // this connection.
    connected_ = true;
    evidenceFilled_ = false;
    reportedOutage_ = false;
    reportedMemory_ = false;
    sinceFailure_.invalidate();
    return true;
}

// Starts the clock that Deliver and ScheduleRetry count from. The connection must already have
// been added under its name.
void TServerSender::Disconnect(const QString& why) {
    connected_ = false;
    why_ = why.isEmpty() ? messages::ConnectionLost() : why;
    QSqlDatabase::database(connection_, false).close();
    sinceFailure_.start();
}

// The batch is stored whole or not at all. A false return has already gone through Disconnect, so
// why_ is set and the next attempt connects anew.
bool TServerSender::SendBatch(const std::vector<TQueuedEvent>& batch) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const std::chrono::milliseconds limit(limitMs_.load());
    // The rollback has a guard of its own, since a hanging server could hold it up as well.
    const auto lost = [this, &db](const QString& detail) {
        if (db.isOpen()) {
            TStatementWatchdog::TGuard guard(watchdog_, db, std::chrono::milliseconds(limitMs_));
            db.rollback();
        }
        Disconnect(detail.isEmpty() ? messages::ConnectionLost() : detail);
        return false;
    };
    {
        // This guard covers the start of the transaction alone. Send guards each statement
        // separately, so 200 events do not share one limit.
        TStatementWatchdog::TGuard guard(watchdog_, db, limit);
        if (!db.transaction()) {
            return lost(ServerErrorText(db));
        }
    }
    for (const TQueuedEvent& queued : batch) {
        if (aborted_) {
            return lost(QString());
        }
        if (!Send(queued.Event)) {
            return lost(why_);
        }
    }
    TStatementWatchdog::TGuard guard(watchdog_, db, limit);
    // The commit may take effect although its reply is lost. The batch is then sent again, and the
    // uids already there add no second row.
    if (!db.commit()) {
        return lost(ServerErrorText(db));
    }
    return true;
}

// Comes after the commit, so a failure here is ignored: the records are stored and just the
// pupil's current name is not posted. The 0 fills the pupil's id, which the query does not fetch.
void TServerSender::LearnPupil(const QString& testUid) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.prepare(QString::fromLatin1(kServerPupilOfTest));
    query.addBindValue(testUid);
    TStatementWatchdog::TGuard guard(watchdog_, db, std::chrono::milliseconds(limitMs_));
    if (query.exec() && query.next()) {
        problems_->PostPupil(testUid, {0, query.value(0).toString(), query.value(1).toString()});
    }
}

// Tells apart the two reasons for a write that added no row: the uid was already there from an
// earlier send, or the test is missing. Both return true so that the batch goes on; false means
// that the question itself failed.
bool TServerSender::CheckThere(const QString& testUid) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.prepare(QString::fromLatin1(kServerCountTest));
    query.addBindValue(testUid);
    TStatementWatchdog::TGuard guard(watchdog_, db, std::chrono::milliseconds(limitMs_));
    if (!query.exec() || !query.next()) {
        why_ = PlainServerText(query.lastError().databaseText());
        return false;
    }
    if (query.value(0).toInt() == 0) {
        problems_->PostGone(testUid);
    }
    return true;
}

// Runs inside SendBatch's transaction. True means that the event needs no resend, even if it added
// nothing; on false, why_ holds the server's text.
bool TServerSender::Send(const TServerEvent& event) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    const auto run = [this, &db, &query] {
        TStatementWatchdog::TGuard guard(watchdog_, db, std::chrono::milliseconds(limitMs_));
        if (query.exec()) {
            return true;
        }
        why_ = PlainServerText(query.lastError().databaseText());
        return false;
    };
    switch (event.Kind) {
        case TServerEvent::TKind::ekStart: {
            const TTestStart& t = event.Start;
            if (!event.Follows.isEmpty()) {
                // The pupil of the earlier test, whatever another computer made of it since.
                query.prepare(QString::fromLatin1(kServerAddTestAfter));
                BindTest(query, event.Uid, t);
                query.addBindValue(event.Follows);
                // No row means either a resend, where event.Uid is found and nothing is posted, or
                // that the followed test is gone, where event.Uid is missing and is posted as
                // gone.
                return run() && (query.numRowsAffected() > 0 || CheckThere(event.Uid));
            }
            // The pupil goes first because kServerAddTest selects the pupil's row by name and
            // class and would add no test without it. A pupil already there is left as it is.
            query.prepare(QString::fromLatin1(kServerAddPupil));
            query.addBindValue(t.Pupil);
            // A null QString would be bound as NULL, which the column refuses and which no
            // comparison with class matches. No class is therefore sent as an empty text.
            query.addBindValue(t.Class.isNull() ? QStringLiteral("") : t.Class);
            if (!run()) {
                return false;
            }
            query.prepare(QString::fromLatin1(kServerAddTest));
            BindTest(query, event.Uid, t);
            query.addBindValue(t.Pupil);
            query.addBindValue(t.Class.isNull() ? QStringLiteral("") : t.Class);
            return run();
        }
        case TServerEvent::TKind::ekAnswer: {
            const TAnswerRecord& a = event.Answer;
            // The values follow the statement's placeholders in order, with the test's uid last
            // for its WHERE. The text columns that are NOT NULL get an empty text for a null one,
            // while working may stay NULL.
            query.prepare(QString::fromLatin1(kServerAddAnswer));
            query.addBindValue(event.Uid);
            query.addBindValue(a.Number);
            query.addBindValue(a.Question.isNull() ? QStringLiteral("") : a.Question);
            query.addBindValue(a.Expected.isNull() ? QStringLiteral("") : a.Expected);
            query.addBindValue(a.Given.isNull() ? QStringLiteral("") : a.Given);
            query.addBindValue(a.Correct ? 1 : 0);
            query.addBindValue(a.Seconds);
            query.addBindValue(a.Findings.isNull() ? QStringLiteral("") : a.Findings);
            query.addBindValue(OptionalText(a.Working));
            // Worked out at sending, so that new answers arrive with their evidence and are not
            // left to FillEvidence.
            query.addBindValue(StoredEvidence(a.Question, a.Findings, a.Working));
            query.addBindValue(event.TestUid);
            // Three answers to a deleted test add no rows and post the test as gone, yet each
            // returns true, so the other events of the batch are still committed.
            return run() && (query.numRowsAffected() > 0 || CheckThere(event.TestUid));
        }
        case TServerEvent::TKind::ekFinish:
            // A resend sets the same time again, and a test that is gone changes no row; both
            // count as sent.
            query.prepare(QString::fromLatin1(kServerFinishTest));
            query.addBindValue(IsoUtc(event.Finished));
            query.addBindValue(event.TestUid);
            return run();
    }
    return false;
}

}  // namespace quillsum
