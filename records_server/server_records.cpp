/*
 * Records tests on the server without making the caller wait for the network. A call builds an
 * event and posts it to the queue's thread; Keep stores it and its kept signal wakes Deliver in
 * the sender's thread. News comes back through problems_, which the caller polls with the Take
 * methods. The last test and its pupil are held here without a lock, so those calls belong on one
 * thread.
 */
#include "server_records.h"

#include <QSqlDatabase>
#include <atomic>

#include "connection_name.h"
#include "pupil_name.h"
#include "records_messages.h"
#include "server_connection.h"
#include "server_event.h"
#include "server_queue.h"
#include "server_schema.h"
#include "server_sender.h"
#include "thread_order.h"

namespace quillsum {

namespace {

QString NewConnectionName() {
    return UniqueConnectionName("server");
}

}  // namespace

TServerRecords::TServerRecords(TServerUri uri, QString queueFile)
    : shown_(ServerUriDisplay(uri)),
      problems_(std::make_shared<TProblemPost>()),
      queue_(std::make_unique<TServerQueue>(std::move(queueFile))),
      sender_(std::make_unique<TServerSender>(std::move(uri), *queue_, problems_)) {
    queueThread_.setObjectName(QStringLiteral("records queue"));
    senderThread_.setObjectName(QStringLiteral("records sender"));
    // Both objects move before their threads start, so that calls posted to them run there and not
    // in the caller's thread.
    queue_->moveToThread(&queueThread_);
    sender_->moveToThread(&senderThread_);
    QObject::connect(queue_.get(), &TServerQueue::kept, sender_.get(), &TServerSender::Deliver,
                     Qt::QueuedConnection);
    queueThread_.start();
    senderThread_.start();
    // Posted before other work, so the thread is marked by the time later calls run in it.
    QMetaObject::invokeMethod(
        queue_.get(), [] { SetRecordsThread(TRecordsThread::rtQueue); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        sender_.get(), [] { SetRecordsThread(TRecordsThread::rtSender); }, Qt::QueuedConnection);
    // A queue left by an earlier run goes out first.
    QMetaObject::invokeMethod(
        queue_.get(),
        [queue = queue_.get()] {
            // Runs ahead of events handed over later, so old rows keep their place. The signal
            // follows even when nothing was opened, which gives the sender a first run.
            queue->OpenIfThere();
            emit queue->kept();
        },
        Qt::QueuedConnection);
}

// The order matters: drain the queue, stop the sender, and only then close the queue, which the
// sender may use until its thread has ended.
TServerRecords::~TServerRecords() {
    // Everything handed over reaches the queue; a send under way is cut, to be sent again by
    // the next run.
    CallAndWait(queue_.get(), TRecordsThread::rtQueue, [] {});
    // Called directly, because a posted call would wait behind the very send it is to cut short.
    sender_->Abort();
    // Closed in its own thread, as Qt allows a database connection to be used only in the thread
    // that created it.
    CallAndWait(sender_.get(), TRecordsThread::rtSender,
                [sender = sender_.get()] { sender->Close(); });
    senderThread_.quit();
    CheckMayWaitFor(TRecordsThread::rtSender);
    senderThread_.wait();
    CallAndWait(queue_.get(), TRecordsThread::rtQueue, [queue = queue_.get()] { queue->Close(); });
    queueThread_.quit();
    CheckMayWaitFor(TRecordsThread::rtQueue);
    queueThread_.wait();
}

// The event is copied into the posted call, so the caller's own may go away at once.
void TServerRecords::Hand(const TServerEvent& event) {
    QMetaObject::invokeMethod(
        queue_.get(), [queue = queue_.get(), event] { queue->Keep(event); }, Qt::QueuedConnection);
}

QString TServerRecords::StartTest(const TTestStart& test) {
    TServerEvent event = TServerEvent::Started(test);
    // The same recording's next test is for the same pupil, renamed or merged since or not.
    if (!lastTest_.isEmpty() && test.Pupil == lastPupil_ && test.Class == lastClass_) {
        event.Follows = lastTest_;
    }
    lastTest_ = event.Uid;
    lastPupil_ = test.Pupil;
    lastClass_ = test.Class;
    Hand(event);
    return event.Uid;
}

// True means handed over, not yet stored or sent; a later failure shows up through TakeProblem.
bool TServerRecords::RecordAnswer(const QString& testUid, const TAnswerRecord& answer) {
    Hand(TServerEvent::Answered(testUid, answer));
    return true;
}

bool TServerRecords::FinishTest(const QString& testUid, const QDateTime& finished) {
    Hand(TServerEvent::Ended(testUid, finished));
    return true;
}

// The empty call returns once the events posted before it are kept; without it, Deliver could run
// too early and miss the newest.
bool TServerRecords::Flush() {
    CallAndWait(queue_.get(), TRecordsThread::rtQueue, [] {});
    return CallAndWait(sender_.get(), TRecordsThread::rtSender,
                       [sender = sender_.get()] { return sender->Deliver(); });
}

// After the flush, the count is what could not be delivered, plus anything kept meanwhile.
int TServerRecords::Queued() {
    Flush();
    return CallAndWait(queue_.get(), TRecordsThread::rtQueue,
                       [queue = queue_.get()] { return queue->Count(); });
}

void TServerRecords::SetRetryInterval(int milliseconds) {
    sender_->SetRetryInterval(milliseconds);
}

void TServerRecords::SetStatementLimit(int milliseconds) {
    sender_->SetStatementLimit(milliseconds);
}

// Asks only about the latest test, and reports a change only if name or class differs from what is
// remembered.
std::optional<TPupil> TServerRecords::TakePupilChange() {
    const std::optional<TPupil> now =
        lastTest_.isEmpty() ? std::nullopt : problems_->TakePupil(lastTest_);
    if (!now || (now->Name == lastPupil_ && now->Class == lastClass_)) {
        return std::nullopt;
    }
    // The recording goes on under the new name, still following the same tests.
    lastPupil_ = now->Name;
    lastClass_ = now->Class;
    return now;
}

TRecordsProblem TServerRecords::TakeProblem() {
    if (!lastTest_.isEmpty() && problems_->TakeGone(lastTest_)) {
        // With the test forgotten, the next start follows nothing and is matched by name and class
        // again.
        lastTest_.clear();
        return {TProblemKind::pkPupilGone,
                messages::PupilDeletedElsewhere(PupilLabel(lastPupil_, lastClass_))};
    }
    return problems_->Take();
}

void TServerRecords::SetChangeListener(std::function<void()> listener) {
    problems_->SetListener(std::move(listener));
}

TRecordsOpen TServerRecords::OpenReader(const TServerUri& uri, TSchemaUse use) {
    // Qt replaces a connection registered under a name already in use, so each reader gets its
    // own.
    const QString name = NewConnectionName();
    QSqlDatabase db = AddServerDatabase(uri, name);
    // A name that cannot be looked up is told as a server that cannot be reached.
    if (const TServerOpen opened = OpenServerDatabase(db, uri);
        opened.Failure != TServerOpenFailure::sfNone) {
        // The handle must be let go first, or Qt warns that the connection being removed is still
        // in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return {nullptr,
                {TProblemKind::pkUnreachable, messages::ServerUnreachable(opened.Detail),
                 opened.Detail}};
    }
    const TServerSchemaCheck schema = EnsureServerSchema(db, use);
    // From here the connection is reached by name through TRecordsDb, so this function keeps no
    // handle to it.
    db = QSqlDatabase();
    auto reader = std::make_unique<TRecordsDb>(name);
    if (!schema.Usable) {
        return {nullptr, schema.Problem};
    }
    return {std::move(reader), {}};
}

}  // namespace quillsum
