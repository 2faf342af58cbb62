#pragma once
// Records written to the school's server. Every test and answer carries a unique id; when the
// server cannot be reached (or refuses), they wait in a queue in the local records file and are
// sent in order when it is back, and the server's unique ids keep a resend from doubling them.

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "records_db.h"
#include "records_types.h"
#include "server_schema.h"
#include "server_uri.h"

namespace quillsum {

class TServerRecords {
public:
    // Nothing is opened yet; queueFile is the local records file, opened only when needed.
    TServerRecords(TServerUri uri, QString queueFile);
    ~TServerRecords();
    TServerRecords(const TServerRecords&) = delete;
    TServerRecords& operator=(const TServerRecords&) = delete;

    // The new test's unique id; empty only when neither the server nor the queue can take it.
    QString StartTest(const TTestStart& test);
    // False only when the answer could be kept nowhere.
    bool RecordAnswer(const QString& testUid, const TAnswerRecord& answer);
    bool FinishTest(const QString& testUid, const QDateTime& finished);

    // Sends what waits in the queue, oldest first; true when nothing waits any more. While the
    // server is down it tries again only after the retry interval.
    bool Flush();
    // Events waiting in the local queue.
    int Queued();
    // How long to wait after a failed attempt before trying the server again (default 15 s).
    void SetRetryInterval(int milliseconds) { retryMs_ = milliseconds; }
    // One plain sentence per outage or refusal (then empty until the next one); no password.
    QString TakeProblem();

    // A reader over a connection of its own (for the results window and the tool); null with
    // problem set when the server cannot be used. With suWrite the schema is created or brought
    // forward first, for changes to the pupils and the settings.
    static std::unique_ptr<TRecordsDb> OpenReader(const TServerUri& uri, QString& problem,
                                                  TSchemaUse use = TSchemaUse::suReadOnly);

private:
    struct TEvent;
    bool Submit(const TEvent& event);
    bool Connect();
    void Disconnect(const QString& why);
    bool Send(const TEvent& event);
    bool Enqueue(const TEvent& event);
    bool OpenQueue();

    TServerUri uri_;
    QString queueFile_;
    QString connection_;
    std::unique_ptr<TRecordsDb> queue_;
    bool connected_ = false;
    bool refused_ = false;  // the server's schema is newer: never write there
    bool reported_ = false;
    QString problem_;
    QElapsedTimer sinceFailure_;
    int retryMs_ = 15000;
};

}  // namespace quillsum
