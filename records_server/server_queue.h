#pragma once
// The events waiting for the school's server, oldest first: in the table server_queue of the
// records file on this computer, or, when that file cannot be used, in memory for as long as the
// program runs. Lives in a thread of its own; every call is made there.
//
// Threads (thread_order.h): the caller's and the sender's threads wait for this one; it waits for
// no one, and tells the sender of a kept event only by a queued signal.

#include <QObject>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "records_db.h"
#include "records_problem.h"
#include "server_event.h"

namespace quillsum {

struct TQueuedEvent {
    qint64 Seq = 0;
    bool InFile = true;
    TServerEvent Event;
};

class TServerQueue final : public QObject {
    Q_OBJECT
public:
    explicit TServerQueue(QString file);
    ~TServerQueue() override;

    // Opens the file when it is already there, for a queue an earlier run left behind.
    void OpenIfThere();
    // Keeps the event after every one kept before; in memory when the file fails.
    void Keep(const TServerEvent& event);
    // Up to `most` of the oldest events; up to the first the file holds that cannot be read.
    std::vector<TQueuedEvent> Oldest(int most);
    // True once the oldest event in the file could not be read: it and every later one wait.
    bool HeldUp() const { return heldUp_; }
    // Removes the events up to and including `last` (as Oldest gave it).
    void Delivered(const TQueuedEvent& last);
    int Count();
    // pkFailed and why once the file cannot hold the queue; pkNone while it can.
    TRecordsProblem FileProblem() const { return fileProblem_; }
    // Closes the file (in this object's thread, before the thread ends).
    void Close();

signals:
    // An event was kept.
    void kept();

private:
    bool Open();
    void FileFailed(const QString& why);

    QString file_;
    std::unique_ptr<TRecordsDb> db_;
    TRecordsProblem fileProblem_;  // set once the file failed; from then on the queue is in memory
    std::deque<TQueuedEvent> memory_;
    qint64 memorySeq_ = 0;
    bool heldUp_ = false;
};

}  // namespace quillsum
