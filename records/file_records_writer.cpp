/*
 * Passes each call on to the records database and keeps the latest problem until it is asked for.
 * A test id is the database's row number as text: StartTest makes it, and Row turns it back for
 * the answers and the finish.
 */
#include "file_records_writer.h"

#include <utility>

namespace quillsum {

TFileRecordsWriter::TFileRecordsWriter(std::unique_ptr<TRecordsDb> db, QString path)
    : db_(std::move(db)), path_(std::move(path)) {}

QString TFileRecordsWriter::StartTest(const TTestStart& test) {
    const std::optional<qint64> row = db_->StartTest(test);
    if (!row) {
        Fail(db_->LastError());
        return QString();
    }
    return QString::number(*row);
}

bool TFileRecordsWriter::RecordAnswer(const QString& test, const TAnswerRecord& answer) {
    const std::optional<qint64> row = Row(test);
    // Fail returns false, so the right side both notes the problem and gives the result. When Row
    // fails, it has noted its own problem and the database is not called.
    return row && (db_->RecordAnswer(*row, answer) || Fail(db_->LastError()));
}

bool TFileRecordsWriter::FinishTest(const QString& test, const QDateTime& finished) {
    const std::optional<qint64> row = Row(test);
    return row && (db_->FinishTest(*row, finished) || Fail(db_->LastError()));
}

std::optional<qint64> TFileRecordsWriter::Row(const QString& test) {
    bool ok = false;
    const qint64 row = test.toLongLong(&ok);
    if (!ok || row <= 0) {
        Fail(QStringLiteral("the test \"%1\" was not started in this file.").arg(test));
        return std::nullopt;
    }
    return row;
}

bool TFileRecordsWriter::Fail(const QString& problem) {
    problem_ = {TProblemKind::pkFailed, problem};
    return false;
}

TRecordsProblem TFileRecordsWriter::TakeProblem() {
    // Emptied as it is read, so each problem is told once.
    TRecordsProblem problem = std::exchange(problem_, TRecordsProblem{});
    // Else what a repair of the file has to tell.
    return problem.Kind != TProblemKind::pkNone ? problem : db_->TakeNotice();
}

}  // namespace quillsum
