#include "pupil_recorder.h"

#include <QDateTime>
#include <QMessageBox>

#include "answer_findings.h"
#include "number_text.h"
#include "quillsum_main.h"
#include "records_db.h"
#include "records_location.h"
#include "sqlite_records.h"

namespace quillsum {
namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

TPupilRecorder::TPupilRecorder(TfQuillsum& main) : QObject(&main), main_(main) {
    connect(&main, &TfQuillsum::testStarted, this, &TPupilRecorder::OnTestStarted);
    connect(&main, &TfQuillsum::questionAsked, this, &TPupilRecorder::OnQuestionAsked);
    connect(&main, &TfQuillsum::answerJudged, this, &TPupilRecorder::OnAnswerJudged);
    connect(&main, &TfQuillsum::testFinished, this, &TPupilRecorder::OnTestFinished);
}

TPupilRecorder::~TPupilRecorder() = default;

QStringList TPupilRecorder::KnownPupils() const {
    QStringList names;
    TRecordsOpen opened = OpenSqliteRecords(RecordsFilePath(), TRecordsAccess::raReadOnly);
    if (!opened.Db) {
        return names;
    }
    if (const auto pupils = opened.Db->Pupils()) {
        for (const TPupil& pupil : *pupils) {
            names << pupil.Name;
        }
    }
    return names;
}

void TPupilRecorder::Choose(const QString& pupil) {
    Stop();
    pupil_ = pupil;
    path_ = RecordsFilePath();
    TRecordsOpen opened = OpenSqliteRecords(path_, TRecordsAccess::raWrite);
    db_ = std::move(opened.Db);
    emit pupilChanged();
    if (!opened.Problem.isEmpty()) {
        Report(db_ ? opened.Problem
                   : opened.Problem + QStringLiteral(" The test goes on without being recorded."));
    }
}

void TPupilRecorder::Stop() {
    const bool had = pupil_.has_value();
    db_.reset();
    testId_.reset();
    pupil_.reset();
    practice_.reset();
    if (had) {
        emit pupilChanged();
    }
}

QString TPupilRecorder::RecordsPath() const {
    return db_ ? path_ : QString();
}

void TPupilRecorder::OnTestStarted() {
    testId_.reset();
    if (!db_ || !pupil_) {
        return;
    }
    const TTestState& state = main_.State();
    TTestStart start;
    start.Pupil = *pupil_;
    start.Started = QDateTime::currentDateTimeUtc();
    start.Questions = state.TestQuestions;
    start.MultiplicandMax = state.MultiplicandMax;
    start.MultiplierMax = state.MultiplierMax;
    start.Decimals = state.DecimalNumbers;
    if (practice_) {
        const std::string_view name = PracticeFocusName(*practice_);
        start.Practice = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    testId_ = db_->StartTest(start);
    if (!testId_) {
        GiveUp(db_->LastError());
    }
}

void TPupilRecorder::OnQuestionAsked() {
    clock_.start();
}

void TPupilRecorder::OnAnswerJudged(bool correct) {
    if (!db_ || !testId_) {
        return;
    }
    const TTestState& state = main_.State();
    TAnswerRecord answer;
    answer.Number = state.QuestionNumber;
    answer.Question =
        Text(NumberToText(state.Multiplicand) + " x " + NumberToText(state.Multiplier));
    answer.Expected = Text(NumberToText(state.Product));
    answer.Given = Text(main_.Worksheet().ReadAnswer());
    answer.Correct = correct;
    answer.Seconds = clock_.isValid() ? static_cast<double>(clock_.elapsed()) / 1000.0 : 0.0;
    answer.Findings = AnswerFindings(main_.Worksheet(), state.Multiplicand, state.Multiplier);
    if (!db_->RecordAnswer(*testId_, answer)) {
        GiveUp(db_->LastError());
    }
}

void TPupilRecorder::OnTestFinished() {
    if (!db_ || !testId_) {
        return;
    }
    if (!db_->FinishTest(*testId_, QDateTime::currentDateTimeUtc())) {
        GiveUp(db_->LastError());
    }
}

void TPupilRecorder::GiveUp(const QString& problem) {
    db_.reset();
    testId_.reset();
    Report(QStringLiteral("The records cannot be written: %1 The test goes on without being "
                          "recorded.")
               .arg(problem.endsWith(u'.') ? problem : problem + u'.'));
}

void TPupilRecorder::Report(const QString& message) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Records"), message, QMessageBox::Ok,
                    &main_);
    box.setObjectName(QStringLiteral("mbRecords"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace quillsum
