/*
 * Puts test starts, answers and finishes into the database at once, or holds them in memory while
 * the file is busy. The public calls build a TWrite and hand it to Submit, which tries it through
 * Write or, when older writes wait, puts it behind them in waiting_. Failed sorts a refusal into
 * busy, which keeps the queue, or failed, which can stop the writer for good. The retry timer,
 * later calls and the destructor empty the queue through WriteWaiting. Problems and pupil changes
 * are kept until the caller takes them.
 */
#include "file_records_writer.h"

#include <utility>

#include "pupil_name.h"
#include "records_messages.h"
#include "sqlite_records.h"

#ifdef __EMSCRIPTEN__
#include "browser_storage.h"
#endif

namespace quillsum {
namespace {

constexpr int kRetryMs = 500;

}  // namespace

TFileRecordsWriter::TFileRecordsWriter(std::unique_ptr<TRecordsDb> db, QString path)
    : db_(std::move(db)), path_(std::move(path)) {
    retry_.setInterval(kRetryMs);
    retry_.callOnTimeout([this] {
        // The size shows whether the pass changed anything: written entries leave the queue and a
        // final failure clears it, so the listener is not called while the file just stays busy.
        const std::size_t before = waiting_.size();
        WriteWaiting();
        // A pupil deleted meanwhile is told at once; another failure at the next call.
        if (stopped_ && final_.Kind == TProblemKind::pkPupilGone) {
            problem_ = final_;
        }
        if (waiting_.size() != before && listener_) {
            listener_();
        }
    });
}

TFileRecordsWriter::~TFileRecordsWriter() {
    if (!waiting_.empty() && !stopped_) {
        WaitForLocks(*db_, true);
        WriteWaiting();
    }
}

void TFileRecordsWriter::SetChangeListener(std::function<void()> listener) {
    listener_ = std::move(listener);
}

QString TFileRecordsWriter::StartTest(const TTestStart& test) {
    TWrite write;
    write.Kind = TWrite::TKind::wkStart;
    // The slot in rows_ is taken before the write, so a test has its id even while its start
    // waits. The first test gets index 0 and id "1"; a start that fails leaves its slot empty and
    // the number is not given again.
    write.Test = rows_.size();
    write.Start = test;
    rows_.emplace_back();
    if (!Submit(write)) {
        return QString();
    }
    return QString::number(write.Test + 1);
}

bool TFileRecordsWriter::RecordAnswer(const QString& test, const TAnswerRecord& answer) {
    const std::optional<std::size_t> index = Index(test);
    if (!index) {
        return false;
    }
    TWrite write;
    write.Kind = TWrite::TKind::wkAnswer;
    write.Test = *index;
    write.Answer = answer;
    return Submit(write);
}

bool TFileRecordsWriter::FinishTest(const QString& test, const QDateTime& finished) {
    const std::optional<std::size_t> index = Index(test);
    if (!index) {
        return false;
    }
    TWrite write;
    write.Kind = TWrite::TKind::wkFinish;
    write.Test = *index;
    write.Finished = finished;
    return Submit(write);
}

std::optional<std::size_t> TFileRecordsWriter::Index(const QString& test) {
    bool ok = false;
    const qint64 number = test.toLongLong(&ok);
    // With two tests started, "2" gives index 1, while "0", "3" and "x" are refused.
    if (!ok || number <= 0 || number > static_cast<qint64>(rows_.size())) {
        Fail(messages::TestNotStartedHere(test));
        return std::nullopt;
    }
    return static_cast<std::size_t>(number - 1);
}

bool TFileRecordsWriter::Submit(const TWrite& write) {
    const auto stop = [this] {
        problem_ = final_;
        return false;
    };
    if (stopped_) {
        return stop();
    }
    // A new write joins the back while older ones wait, else an answer could be tried before the
    // start of its own test. True then means kept, not necessarily written.
    if (!waiting_.empty()) {
        waiting_.push_back(write);
        WriteWaiting();
        return stopped_ ? stop() : true;
    }
    switch (Write(write)) {
        case TOutcome::woWritten:
            return true;
        case TOutcome::woFailed:
            return stop();
        case TOutcome::woBusy:
            break;
    }
    waiting_.push_back(write);
    // Tried again from memory without holding the pupil up, each spell told once.
    WaitForLocks(*db_, false);
    retry_.start();
    problem_ = {TProblemKind::pkUnreachable, messages::FileBusyAnswersKept()};
    return true;
}

TFileRecordsWriter::TOutcome TFileRecordsWriter::Write(const TWrite& write) {
    // A reference, so that a start fills the slot from which the later writes of the same test
    // read their row.
    std::optional<qint64>& row = rows_[write.Test];
    switch (write.Kind) {
        case TWrite::TKind::wkStart: {
            // After the first test, the pupil is the one that test belongs to now.
            const std::optional<qint64> started = lastRow_
                                                      ? db_->StartTestAfter(*lastRow_, write.Start)
                                                      : db_->StartTest(write.Start);
            if (!started) {
                return Failed();
            }
            row = started;
            const bool first = !lastRow_;
            lastRow_ = started;
            // The first test sets the pupil to compare with and reports no change; later writes
            // compare through Follow.
            if (first) {
                const TRecordsRead<TPupil> pupil = db_->PupilOfTest(*started);
                pupil_ = pupil.Value;
            } else {
                Follow(*started);
            }
            return Written();
        }
        case TWrite::TKind::wkAnswer:
            if (!row || !db_->RecordAnswer(*row, write.Answer)) {
                return Failed();
            }
            Follow(*row);
            return Written();
        case TWrite::TKind::wkFinish:
            if (!row || !db_->FinishTest(*row, write.Finished)) {
                return Failed();
            }
            Follow(*row);
            return Written();
    }
    return TOutcome::woFailed;
}

TFileRecordsWriter::TOutcome TFileRecordsWriter::Written() {
#ifdef __EMSCRIPTEN__
    KeepInBrowserStorage();
#endif
    return TOutcome::woWritten;
}

void TFileRecordsWriter::Follow(qint64 row) {
    const TRecordsRead<TPupil> now = db_->PupilOfTest(row);
    if (!now.Value || !pupil_) {
        return;
    }
    // A change not yet taken is replaced by a newer one, so the caller gets the latest name and
    // class.
    if (now.Value->Name != pupil_->Name || now.Value->Class != pupil_->Class) {
        change_ = now.Value;
    }
    pupil_ = now.Value;
}

TFileRecordsWriter::TOutcome TFileRecordsWriter::Failed() {
    if (db_->LastFailureWasBusy()) {
        return TOutcome::woBusy;
    }
    // What waits cannot be written after it; a call that fails at once loses nothing else.
    if (!waiting_.empty() || db_->LastFailureWasGone()) {
        stopped_ = true;
        // WriteWaiting passes Write a reference to the front entry, which this clear destroys, so
        // nothing may read that write once Failed has run.
        waiting_.clear();
        retry_.stop();
    }
    if (db_->LastFailureWasGone() && pupil_) {
        final_ = {TProblemKind::pkPupilGone,
                  messages::PupilDeletedElsewhere(PupilLabel(pupil_->Name, pupil_->Class))};
    } else {
        final_ = {TProblemKind::pkFailed, db_->LastError()};
    }
    return TOutcome::woFailed;
}

void TFileRecordsWriter::WriteWaiting() {
    while (!waiting_.empty() && !stopped_) {
        if (Write(waiting_.front()) == TOutcome::woBusy) {
            return;
        }
        // After a final failure the queue is already empty and must not be popped. A written entry
        // leaves only here, so a busy one stays at the front for the next pass.
        if (!stopped_) {
            waiting_.pop_front();
        }
    }
    retry_.stop();
    WaitForLocks(*db_, true);
}

bool TFileRecordsWriter::Fail(const QString& problem) {
    problem_ = {TProblemKind::pkFailed, problem};
    return false;
}

TRecordsProblem TFileRecordsWriter::TakeProblem() {
    // Handed over once. The database's notice is asked for only when no problem is held, so a
    // problem does not use it up.
    TRecordsProblem problem = std::exchange(problem_, TRecordsProblem{});
    // Else what a repair of the file has to tell.
    return problem.Kind != TProblemKind::pkNone ? problem : db_->TakeNotice();
}

std::optional<TPupil> TFileRecordsWriter::TakePupilChange() {
    return std::exchange(change_, std::nullopt);
}

}  // namespace quillsum
