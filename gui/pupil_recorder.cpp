#include "pupil_recorder.h"

#include <QDateTime>
#include <QMessageBox>

#include "answer_findings.h"
#include "answer_working.h"
#include "configured_records.h"
#include "number_text.h"
#include "pupil_name.h"
#include "quillsum_main.h"
#include "records_db.h"
#include "records_destination.h"
#include "records_location.h"
#include "server_records.h"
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
    resend_.setInterval(15000);
    connect(&resend_, &QTimer::timeout, this, [this] {
        if (server_) {
            server_->Flush();
        }
    });
}

TPupilRecorder::~TPupilRecorder() = default;

std::vector<TPupil> TPupilRecorder::KnownPupils() const {
    TConfiguredRecords opened = OpenConfiguredRecords();
    if (!opened.Db) {
        return {};
    }
    std::optional<std::vector<TPupil>> pupils = opened.Db->Pupils();
    return pupils ? std::move(*pupils) : std::vector<TPupil>();
}

std::optional<QString> TPupilRecorder::PupilLabel() const {
    if (!pupil_) {
        return std::nullopt;
    }
    return quillsum::PupilLabel(*pupil_, class_);
}

void TPupilRecorder::Choose(const QString& pupil, const QString& pupilClass) {
    Stop();
    pupil_ = pupil;
    class_ = pupilClass;
    path_ = RecordsFilePath();
    const TRecordsDestination destination = FindRecordsDestination();
    if (destination.kind == TRecordsDestination::TKind::rkServer) {
        // Nothing is opened yet: the first test opens the server, or the queue when it is away.
        server_ = std::make_unique<TServerRecords>(destination.server, path_);
        resend_.start();
        emit pupilChanged();
        return;
    }
    if (destination.kind == TRecordsDestination::TKind::rkInvalid) {
        Report(destination.error + QStringLiteral(" The records are kept on this computer."));
    }
    TRecordsOpen opened;
    if (path_.isEmpty()) {
        opened.Problem = QStringLiteral(
            "The records cannot be kept: the system names no folder "
            "for the program's data.");
    } else {
        opened = OpenSqliteRecords(path_, TRecordsAccess::raWrite);
    }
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
    resend_.stop();
    server_.reset();
    serverTest_.clear();
    pupil_.reset();
    class_.clear();
    if (had) {
        emit pupilChanged();
    }
}

QString TPupilRecorder::RecordsPath() const {
    return db_ ? path_ : QString();
}

void TPupilRecorder::OnTestStarted() {
    testId_.reset();
    serverTest_.clear();
    if ((!db_ && !server_) || !pupil_) {
        return;
    }
    const TTestState& state = main_.State();
    TTestStart start;
    start.Pupil = *pupil_;
    start.Class = class_;
    start.Started = QDateTime::currentDateTimeUtc();
    start.Questions = state.TestQuestions;
    start.MultiplicandMax = state.MultiplicandMax;
    start.MultiplierMax = state.MultiplierMax;
    start.Decimals = state.DecimalNumbers;
    if (const std::optional<TPracticeFocus> practice = main_.Practice()) {
        const std::string_view name = PracticeFocusName(*practice);
        start.Practice = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    if (server_) {
        serverTest_ = server_->StartTest(start);
        ReportServerProblem();
        return;
    }
    testId_ = db_->StartTest(start);
    if (!testId_) {
        GiveUp(db_->LastError());
        return;
    }
    emit recordsChanged();
}

void TPupilRecorder::OnQuestionAsked() {
    clock_.start();
}

void TPupilRecorder::OnAnswerJudged(bool correct) {
    if ((!db_ || !testId_) && serverTest_.isEmpty()) {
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
    answer.Working = WorkingText(main_.Worksheet());
    if (server_) {
        server_->RecordAnswer(serverTest_, answer);
        ReportServerProblem();
        emit recordsChanged();
        return;
    }
    if (!db_->RecordAnswer(*testId_, answer)) {
        GiveUp(db_->LastError());
        return;
    }
    emit recordsChanged();
}

void TPupilRecorder::OnTestFinished() {
    if (server_ && !serverTest_.isEmpty()) {
        server_->FinishTest(serverTest_, QDateTime::currentDateTimeUtc());
        ReportServerProblem();
        return;
    }
    if (!db_ || !testId_) {
        return;
    }
    if (!db_->FinishTest(*testId_, QDateTime::currentDateTimeUtc())) {
        GiveUp(db_->LastError());
        return;
    }
    emit recordsChanged();
}

void TPupilRecorder::GiveUp(const QString& problem) {
    db_.reset();
    testId_.reset();
    Report(QStringLiteral("The records cannot be written: %1 The test goes on without being "
                          "recorded.")
               .arg(problem.endsWith(u'.') ? problem : problem + u'.'));
}

void TPupilRecorder::ReportServerProblem() {
    const QString problem = server_->TakeProblem();
    if (!problem.isEmpty()) {
        Report(problem);
    }
}

void TPupilRecorder::Report(const QString& message) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Records"), message, QMessageBox::Ok,
                    &main_);
    box.setObjectName(QStringLiteral("mbRecords"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace quillsum
