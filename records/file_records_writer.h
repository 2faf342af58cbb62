#pragma once
// The records writer over the records file: every call is one committed transaction.

#include <memory>

#include "records_db.h"
#include "records_writer.h"

namespace quillsum {

class TFileRecordsWriter final : public TRecordsWriter {
public:
    TFileRecordsWriter(std::unique_ptr<TRecordsDb> db, QString path);

    QString StartTest(const TTestStart& test) override;
    bool RecordAnswer(const QString& test, const TAnswerRecord& answer) override;
    bool FinishTest(const QString& test, const QDateTime& finished) override;
    TRecordsProblem TakeProblem() override;
    QString FilePath() const override { return path_; }
    bool OnServer() const override { return false; }

private:
    // The file's row id of a test id this writer gave out.
    std::optional<qint64> Row(const QString& test);
    bool Fail(const QString& problem);

    std::unique_ptr<TRecordsDb> db_;
    QString path_;
    TRecordsProblem problem_;
};

}  // namespace quillsum
