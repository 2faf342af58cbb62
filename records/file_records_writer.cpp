#include "file_records_writer.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include "browser_storage.h"
#endif

namespace quillsum {

TFileRecordsWriter::TFileRecordsWriter(std::unique_ptr<TRecordsDb> db, QString path)
    : db_(std::move(db)), path_(std::move(path)) {}

QString TFileRecordsWriter::StartTest(const TTestStart& test) {
    const std::optional<qint64> row = db_->StartTest(test);
    if (!row) {
        Fail(db_->LastError());
        return QString();
    }
#ifdef __EMSCRIPTEN__
    KeepInBrowserStorage();
#endif
    return QString::number(*row);
}

bool TFileRecordsWriter::RecordAnswer(const QString& test, const TAnswerRecord& answer) {
    const std::optional<qint64> row = Row(test);
#ifdef __EMSCRIPTEN__
    if (row && db_->RecordAnswer(*row, answer)) {
        KeepInBrowserStorage();
        return true;
    }
    return row && Fail(db_->LastError());
#else
    return row && (db_->RecordAnswer(*row, answer) || Fail(db_->LastError()));
#endif
}

bool TFileRecordsWriter::FinishTest(const QString& test, const QDateTime& finished) {
    const std::optional<qint64> row = Row(test);
#ifdef __EMSCRIPTEN__
    if (row && db_->FinishTest(*row, finished)) {
        KeepInBrowserStorage();
        return true;
    }
    return row && Fail(db_->LastError());
#else
    return row && (db_->FinishTest(*row, finished) || Fail(db_->LastError()));
#endif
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
    TRecordsProblem problem = std::exchange(problem_, TRecordsProblem{});
    // Else what a repair of the file has to tell.
    return problem.Kind != TProblemKind::pkNone ? problem : db_->TakeNotice();
}

}  // namespace quillsum
