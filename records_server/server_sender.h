#pragma once
// Sends the queued events to the school's server, oldest first, in batches of one transaction,
// from a thread of its own with its own connection. Every step on the connection has a time
// limit, so a server that hangs holds up only this thread, and only for that long; a failed
// batch stays queued and is tried again after the retry interval.
//
// Threads (thread_order.h): the sender's thread waits for the queue's (to read and remove what
// waits), never the other way round; the caller's thread may wait for the sender (Deliver, Close).
// Problems are posted from the sender's thread: the listener must hand them on without waiting.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "records_problem.h"
#include "records_types.h"
#include "server_queue.h"
#include "server_uri.h"
#include "statement_watchdog.h"

namespace quillsum {

// The sentences for the user, handed from the worker threads to whoever shows them, and word
// of records delivered.
class TProblemPost {
public:
    void Post(const TRecordsProblem& problem);
    void Notify();
    // The test is no longer on the server: its pupil was deleted there.
    void PostGone(const QString& testUid);
    // True once, when the test was found gone.
    bool TakeGone(const QString& testUid);
    // The pupil the test belongs to on the server, as last sent; taken once.
    void PostPupil(const QString& testUid, const TPupil& pupil);
    std::optional<TPupil> TakePupil(const QString& testUid);
    TRecordsProblem Take();
    void SetListener(std::function<void()> listener);

private:
    std::mutex mutex_;
    TRecordsProblem problem_;
    std::function<void()> listener_;
    QStringList gone_;
    QString pupilOf_;  // the test the pupil below belongs to
    std::optional<TPupil> pupil_;
};

class TServerSender final : public QObject {
    Q_OBJECT
public:
    // The queue lives in another thread and is only called there.
    TServerSender(TServerUri uri, TServerQueue& queue, std::shared_ptr<TProblemPost> problems);
    ~TServerSender() override;

    void SetRetryInterval(int milliseconds) { retryMs_ = milliseconds; }
    void SetStatementLimit(int milliseconds) { limitMs_ = milliseconds; }
    // From any thread: cuts the step under way and stops sending.
    void Abort();

    // Sends what waits unless the server failed less than the retry interval ago; true when
    // nothing waits any more.
    bool Deliver();
    // Closes the connection (in this object's thread, before the thread ends).
    void Close();

private:
    bool Connect();
    void Disconnect(const QString& why);
    bool SendBatch(const std::vector<TQueuedEvent>& batch);
    bool Send(const TServerEvent& event);
    // After a write that added nothing: tells the test gone when the server no longer has it.
    bool CheckThere(const QString& testUid);
    // Tells whom the test belongs to on the server now (renamed or merged elsewhere or not).
    void LearnPupil(const QString& testUid);
    // The problem of a failed attempt, told once per outage (and once more when the queue can
    // no longer be kept in the file).
    void ReportFailure();
    TRecordsProblem QueueFileProblem();
    bool MemoryWaits();
    // True, said once, when the oldest event in the file cannot be read, so nothing is sent.
    bool HeldUp();
    void ScheduleRetry();
    // Once everything queued is sent: one batch of the evidence of answers recorded before the
    // server kept it (evidence_fill.h); false when none was left or the batch failed.
    bool FillEvidence();

    TServerUri uri_;
    TServerQueue& queue_;
    std::shared_ptr<TProblemPost> problems_;
    QString connection_;
    TStatementWatchdog watchdog_;
    std::atomic<bool> aborted_{false};
    bool connected_ = false;
    bool evidenceFilled_ = false;  // on this connection, nothing is left to fill
    bool refused_ = false;         // the server's schema is newer: never write there
    QString why_;                  // what the last failure was
    bool reportedOutage_ = false;
    bool reportedMemory_ = false;
    bool reportedHeldUp_ = false;
    QElapsedTimer sinceFailure_;
    QTimer retry_;
    std::atomic<int> retryMs_{15000};
    std::atomic<int> limitMs_{10000};
};

}  // namespace quillsum
