#pragma once
// The records writer over the records file: every call is one committed transaction. While
// another program holds the file's lock too long, what the pupil answers waits in memory, in
// order, and is written as soon as the file is free. The pupil is followed by identity: a test
// is recorded for the pupil the earlier tests belong to now, whatever another program renamed
// or merged meanwhile, and for nobody once that pupil was deleted.

#include <QTimer>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "records_db.h"
#include "records_writer.h"

namespace quillsum {

class TFileRecordsWriter final : public TRecordsWriter {
public:
    TFileRecordsWriter(std::unique_ptr<TRecordsDb> db, QString path);
    // Writes what still waits, waiting for the file as long as ever.
    ~TFileRecordsWriter() override;

    QString StartTest(const TTestStart& test) override;
    bool RecordAnswer(const QString& test, const TAnswerRecord& answer) override;
    bool FinishTest(const QString& test, const QDateTime& finished) override;
    TRecordsProblem TakeProblem() override;
    std::optional<TPupil> TakePupilChange() override;
    void SetChangeListener(std::function<void()> listener) override;
    QString FilePath() const override { return path_; }
    bool OnServer() const override { return false; }

    // How often what waits is tried again.
    void SetRetryInterval(int milliseconds) { retry_.setInterval(milliseconds); }
    // The calls kept in memory for the file.
    int Waiting() const { return static_cast<int>(waiting_.size()); }

private:
    struct TWrite {
        enum class TKind { wkStart, wkAnswer, wkFinish };
        TKind Kind = TKind::wkStart;
        std::size_t Test = 0;  // index into rows_
        TTestStart Start;
        TAnswerRecord Answer;
        QDateTime Finished;
    };
    enum class TOutcome { woWritten, woBusy, woFailed };

    // The index of a test id this writer gave out.
    std::optional<std::size_t> Index(const QString& test);
    // Writes now, or after what waits; false when the write cannot be kept.
    bool Submit(const TWrite& write);
    TOutcome Write(const TWrite& write);
    // Writes what waits, oldest first, until the file is busy again.
    void WriteWaiting();
    // Learns which pupil the test belongs to now.
    void Follow(qint64 row);
    // A write that went in (kept in the browser's storage too, in the browser).
    TOutcome Written();
    TOutcome Failed();
    bool Fail(const QString& problem);

    std::unique_ptr<TRecordsDb> db_;
    QString path_;
    TRecordsProblem problem_;
    TRecordsProblem final_;                    // why nothing more is written, once stopped
    std::vector<std::optional<qint64>> rows_;  // the file's row of each test given out
    std::optional<qint64> lastRow_;            // the last test written: the pupil's identity
    std::optional<TPupil> pupil_;              // that test's pupil, as last seen
    std::optional<TPupil> change_;
    std::deque<TWrite> waiting_;
    bool stopped_ = false;  // a write failed for good, or the pupil is gone
    QTimer retry_;
    std::function<void()> listener_;
};

}  // namespace quillsum
