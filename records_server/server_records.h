#pragma once
// Records written to the school's server. Every test and answer carries a unique id and is first
// kept in a queue (the records file on this computer, or memory when that cannot be used), then
// sent from a thread of its own; so no call waits for the server, an answer is never only on its
// way, and the server's unique ids keep a resend from doubling anything.
//
// Threads (thread_order.h): the calls below come from the caller's thread. Flush, Queued and the
// destructor wait for the sender and for the queue; every other call only hands over and returns.
// The sender waits for the queue; the queue and the sender's watchdog wait for no one.

#include <QDateTime>
#include <QString>
#include <QThread>
#include <memory>

#include "records_open.h"
#include "records_types.h"
#include "records_writer.h"
#include "server_schema.h"
#include "server_uri.h"

namespace quillsum {

class TServerQueue;
class TServerSender;
class TProblemPost;
struct TServerEvent;

class TServerRecords final : public TRecordsWriter {
public:
    // Starts the queue's and the sender's threads; a queue an earlier run left in queueFile
    // goes out at once. queueFile is only created when there is something to keep.
    TServerRecords(TServerUri uri, QString queueFile);
    // Keeps everything handed over, cuts a send under way and ends the threads.
    ~TServerRecords() override;
    TServerRecords(const TServerRecords&) = delete;
    TServerRecords& operator=(const TServerRecords&) = delete;

    // None of these waits for the server: they hand the event to the queue and return true.
    QString StartTest(const TTestStart& test) override;
    bool RecordAnswer(const QString& testUid, const TAnswerRecord& answer) override;
    bool FinishTest(const QString& testUid, const QDateTime& finished) override;
    TRecordsProblem TakeProblem() override;
    std::optional<TPupil> TakePupilChange() override;
    void SetChangeListener(std::function<void()> listener) override;
    QString FilePath() const override { return QString(); }
    bool OnServer() const override { return true; }
    bool OutlivesRecording() const override { return true; }
    QString ServerShown() const override { return shown_; }

    // Waits until what was handed over is queued and one attempt to send it was made (at most
    // the statement limit per step); true when nothing waits any more. While the server is down
    // it tries again only after the retry interval. Blocks: for tools and tests.
    bool Flush();
    // Events waiting, counted after what was handed over is queued and one attempt was made.
    // Blocks as Flush does.
    int Queued();
    // How long to wait after a failed attempt before trying the server again (default 15 s).
    void SetRetryInterval(int milliseconds);
    // The time limit of each step on the server connection (default 10 s).
    void SetStatementLimit(int milliseconds);

    // A reader over a connection of its own (for the results window and the tool); no Db, with
    // the problem, when the server cannot be used. With suWrite the schema is created or brought
    // forward first, for changes to the pupils and the settings.
    static TRecordsOpen OpenReader(const TServerUri& uri, TSchemaUse use = TSchemaUse::suReadOnly);

private:
    void Hand(const TServerEvent& event);

    // The last test started and its pupil as named then: the next test of that name follows it.
    QString lastTest_;
    QString lastPupil_;
    QString lastClass_;

    QString shown_;
    std::shared_ptr<TProblemPost> problems_;
    QThread queueThread_;
    QThread senderThread_;
    std::unique_ptr<TServerQueue> queue_;
    std::unique_ptr<TServerSender> sender_;
};

}  // namespace quillsum
