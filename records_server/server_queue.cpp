/*
 * Keeps events in order until the sender reports them delivered. Keep writes to the file and falls
 * back to memory once the file fails; Oldest hands out a batch and Delivered removes it. The
 * fallback is one-way: after the first failure the file stays closed for this object's lifetime,
 * so the two stores are not filled in turn and order holds.
 */
#include "server_queue.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "records_messages.h"
#include "sqlite_records.h"

namespace quillsum {

TServerQueue::TServerQueue(QString file) : file_(std::move(file)) {}

TServerQueue::~TServerQueue() = default;

void TServerQueue::Close() {
    db_.reset();
}

void TServerQueue::OpenIfThere() {
    if (file_.isEmpty() || !QFileInfo::exists(file_)) {
        return;
    }
    // Looked at without changing anything first: a file with nothing queued is left alone.
    bool waiting = false;
    {
        // The read-only connection lives in this block alone, so it is gone before Open opens the
        // file for writing.
        TRecordsOpen reader = OpenSqliteRecords(file_, TRecordsAccess::raReadOnly);
        if (reader.Db) {
            QSqlQuery rows(reader.Db->Database());
            waiting = rows.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM server_queue)")) &&
                      rows.next() && rows.value(0).toBool();
        }
    }
    if (waiting) {
        Open();
    }
}

// Only the first reason is kept. Rows already in the file stay there for a later run to find.
void TServerQueue::FileFailed(const QString& why) {
    if (fileProblem_.Kind == TProblemKind::pkNone) {
        fileProblem_ = {TProblemKind::pkFailed,
                        why.isEmpty() ? messages::QueueFileUnwritable() : why};
    }
    db_.reset();
}

bool TServerQueue::Open() {
    if (db_) {
        return true;
    }
    // No second try: events may already be in memory, and later ones written to the file would
    // overtake them.
    if (fileProblem_.Kind != TProblemKind::pkNone) {
        return false;
    }
    if (file_.isEmpty()) {
        FileFailed(messages::NoDataFolderCause());
        return false;
    }
    TRecordsOpen opened = OpenSqliteRecords(file_, TRecordsAccess::raWrite);
    if (!opened.Db) {
        FileFailed(opened.Problem.Text);
        return false;
    }
    db_ = std::move(opened.Db);
    return true;
}

// Tries the file first. A uid already in the table inserts nothing yet counts as success, so
// keeping an event twice leaves one row. Memory events have their own sequence numbers, which
// InFile tells apart from the file's.
void TServerQueue::Keep(const TServerEvent& event) {
    if (fileProblem_.Kind == TProblemKind::pkNone && Open()) {
        QSqlQuery insert(db_->Database());
        insert.prepare(QStringLiteral(
            "INSERT INTO server_queue (uid, kind, test_uid, fields) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (uid) DO NOTHING"));
        insert.addBindValue(event.Uid);
        insert.addBindValue(EventKindName(event.Kind));
        insert.addBindValue(event.TestUid);
        insert.addBindValue(EventFields(event));
        if (insert.exec()) {
            emit kept();
            return;
        }
        FileFailed(insert.lastError().text());
    }
    // Behind whatever the file still holds: the file is never written again, so order is kept.
    memory_.push_back({++memorySeq_, false, event});
    emit kept();
}

// A batch comes from the file or from memory, not from both, so one sequence number is enough for
// Delivered to remove it.
std::vector<TQueuedEvent> TServerQueue::Oldest(int most) {
    std::vector<TQueuedEvent> events;
    if (db_) {
        heldUp_ = false;
        QSqlQuery rows(db_->Database());
        rows.setForwardOnly(true);
        rows.prepare(QStringLiteral(
            "SELECT seq, uid, kind, test_uid, fields FROM server_queue ORDER BY seq LIMIT ?"));
        rows.addBindValue(most);
        if (rows.exec()) {
            while (rows.next()) {
                const std::optional<TServerEvent> event =
                    EventFromRow(rows.value(1).toString(), rows.value(2).toString(),
                                 rows.value(3).toString(), rows.value(4).toString());
                // With rows 4 and 5 readable and 6 not, the first call returns 4 and 5 with
                // heldUp_ false; once those are delivered, the next returns nothing and sets it.
                if (!event) {
                    // An unreadable row stops the queue there, so nothing is sent out of order.
                    heldUp_ = events.empty();
                    break;
                }
                events.push_back({rows.value(0).toLongLong(), true, *event});
            }
        }
        if (!events.empty()) {
            return events;
        }
    }
    for (const TQueuedEvent& queued : memory_) {
        if (static_cast<int>(events.size()) >= most) {
            break;
        }
        events.push_back(queued);
    }
    return events;
}

// Expects the last event of a batch that was sent completely, since the events before it go too: a
// last Seq of 5 also removes 3 and 4.
void TServerQueue::Delivered(const TQueuedEvent& last) {
    if (!last.InFile) {
        while (!memory_.empty() && memory_.front().Seq <= last.Seq) {
            memory_.pop_front();
        }
        return;
    }
    if (!db_) {
        return;
    }
    QSqlQuery done(db_->Database());
    done.prepare(QStringLiteral("DELETE FROM server_queue WHERE seq <= ?"));
    done.addBindValue(last.Seq);
    // Left in place on failure: a resend is harmless, the server keeps one row per uid.
    done.exec();
}

// Counts unreadable rows as well, but not the rows of a file that is closed.
int TServerQueue::Count() {
    int count = static_cast<int>(memory_.size());
    if (db_) {
        QSqlQuery rows(db_->Database());
        if (rows.exec(QStringLiteral("SELECT COUNT(*) FROM server_queue")) && rows.next()) {
            count += rows.value(0).toInt();
        }
    }
    return count;
}

}  // namespace quillsum
