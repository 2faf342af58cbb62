/*
 * Turns the main window's test signals into records for the chosen pupil. Choosing a pupil opens a
 * writer; a test's start gets an id from it, and judged answers and the finish are written under
 * that id. An empty id means no test is being recorded, so later signals are ignored. After a
 * successful write the pupil's name is followed, problems are told and views are notified; a
 * failed write ends the recording. Changes the writer reports from its threads take the same
 * follow-up through the event loop.
 */
#include "pupil_recorder.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPointer>

#include "answer_findings.h"
#include "answer_working.h"
#include "configured_records.h"
#include "known_pupils_lookup.h"
#include "number_text.h"
#include "pupil_name.h"
#include "question_text.h"
#include "quillsum_main.h"
#include "records_messages.h"
#include "records_writer.h"

namespace quillsum {
namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

TPupilRecorder::TPupilRecorder(TfQuillsum& main)
    : QObject(&main), main_(main), lookup_(new TKnownPupilsLookup(this)) {
    connect(lookup_, &TKnownPupilsLookup::read, this, &TPupilRecorder::knownPupilsRead);
    connect(&main, &TfQuillsum::testStarted, this, &TPupilRecorder::OnTestStarted);
    connect(&main, &TfQuillsum::questionAsked, this, &TPupilRecorder::OnQuestionAsked);
    connect(&main, &TfQuillsum::answerJudged, this, &TPupilRecorder::OnAnswerJudged);
    connect(&main, &TfQuillsum::testFinished, this, &TPupilRecorder::OnTestFinished);
    // Answers an earlier run could not send go out now, not only once a pupil is chosen.
    Use(OpenWaitingSender());
}

TPupilRecorder::~TPupilRecorder() = default;

// With a server this returns at once with the last list the lookup holds; knownPupilsRead tells
// when a read has come in. Local records are read on the spot, and a failure to open or read them
// gives an empty list, just as having no pupils does.
std::vector<TPupil> TPupilRecorder::KnownPupils() {
    if (FindRecordsPlace().Server) {
        lookup_->Start();
        return lookup_->Last();
    }
    TConfiguredRecords opened = OpenConfiguredRecords();
    if (!opened.Db) {
        return {};
    }
    TRecordsRead<std::vector<TPupil>> pupils = opened.Db->Pupils();
    return pupils.Value ? std::move(*pupils.Value) : std::vector<TPupil>();
}

std::optional<QString> TPupilRecorder::PupilLabel() const {
    if (!pupil_) {
        return std::nullopt;
    }
    // Qualified because the member of the same name hides the free function.
    return quillsum::PupilLabel(*pupil_, class_);
}

void TPupilRecorder::Use(std::unique_ptr<TRecordsWriter> writer) {
    writer_ = std::move(writer);
    if (!writer_) {
        return;
    }
    // Told from the writer's threads: shown from the window's.
    QPointer<TPupilRecorder> self(this);
    writer_->SetChangeListener([self] {
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self) {
                    self->ReportProblem();
                    // ReportProblem may show a message box, whose event loop can outlast this
                    // object, so the pointer is tested again.
                    if (self) {
                        self->FollowWriter();
                        emit self->recordsChanged();
                    }
                }
            },
            Qt::QueuedConnection);
    });
}

// Stop comes first so that nothing more is written for the former pupil; a writer that survives it
// is handed on to the opening of the next. Problems are told last, because each box blocks until
// closed and the new pupil should be known by then.
void TPupilRecorder::Choose(const QString& pupil, const QString& pupilClass) {
    Stop();
    pupil_ = pupil;
    class_ = pupilClass;
    TConfiguredWriter opened = OpenConfiguredWriter(std::move(writer_));
    Use(std::move(opened.Writer));
    emit pupilChanged();
    for (const TRecordsProblem& problem : opened.Problems) {
        Report(problem.Text);
    }
}

// Keeps a writer that outlives recording, so writer_ may be set while pupil_ is not. The signal
// goes out last, when listeners already find the state cleared, and only if there was a pupil.
void TPupilRecorder::Stop() {
    const bool had = pupil_.has_value();
    test_.clear();
    if (writer_ && !writer_->OutlivesRecording()) {
        writer_.reset();
    }
    pupil_.reset();
    class_.clear();
    if (had) {
        emit pupilChanged();
    }
}

// Name and class must both match: while Noah Berg of 4a is recorded, a change to Noah Berg of 4b
// is ignored. After a rename the running test keeps its id.
void TPupilRecorder::FollowChange(const TPupil& before, const std::optional<TPupil>& after) {
    if (pupil_ != before.Name || class_ != before.Class) {
        return;
    }
    if (!after) {
        // Recording on would bring the deleted pupil back.
        Stop();
        return;
    }
    pupil_ = after->Name;
    class_ = after->Class;
    emit pupilChanged();
}

QString TPupilRecorder::RecordsPath() const {
    return writer_ && pupil_ ? writer_->FilePath() : QString();
}

bool TPupilRecorder::OnServer() const {
    return writer_ && pupil_ && writer_->OnServer();
}

void TPupilRecorder::OnTestStarted() {
    test_.clear();
    if (!writer_ || !pupil_) {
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
        // A string_view need not end in a zero, so its length is passed along.
        start.Practice = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    test_ = writer_->StartTest(start);
    if (test_.isEmpty()) {
        GiveUp();
        return;
    }
    FollowWriter();
    // A damaged file set aside and mended while writing is told once.
    ReportProblem();
    emit recordsChanged();
}

void TPupilRecorder::OnQuestionAsked() {
    clock_.start();
}

void TPupilRecorder::OnAnswerJudged(bool correct) {
    if (!writer_ || test_.isEmpty()) {
        return;
    }
    // Question, product and working are read from the window now, so this must run before the next
    // question replaces them.
    const TTestState& state = main_.State();
    TAnswerRecord answer;
    answer.Number = state.QuestionNumber;
    answer.Question = Text(QuestionText(state.Multiplicand, state.Multiplier));
    answer.Expected = Text(NumberToText(state.Product));
    answer.Given = Text(main_.Worksheet().ReadAnswer());
    answer.Correct = correct;
    // Milliseconds since the question was asked, as seconds: 2500 gives 2.5. Without a started
    // clock it is 0.
    answer.Seconds = clock_.isValid() ? static_cast<double>(clock_.elapsed()) / 1000.0 : 0.0;
    answer.Findings = AnswerFindings(main_.Worksheet(), state.Multiplicand, state.Multiplier);
    answer.Working = WorkingText(main_.Worksheet());
    if (!writer_->RecordAnswer(test_, answer)) {
        GiveUp();
        return;
    }
    FollowWriter();
    // A damaged file set aside and mended while writing is told once.
    ReportProblem();
    emit recordsChanged();
}

// The id stays set after a successful finish, so a problem that turns up later is still told,
// until the next start or Stop clears it.
void TPupilRecorder::OnTestFinished() {
    if (!writer_ || test_.isEmpty()) {
        return;
    }
    if (!writer_->FinishTest(test_, QDateTime::currentDateTimeUtc())) {
        GiveUp();
        return;
    }
    FollowWriter();
    // A damaged file set aside and mended while writing is told once.
    ReportProblem();
    emit recordsChanged();
}

void TPupilRecorder::FollowWriter() {
    if (!writer_ || !pupil_) {
        return;
    }
    // Renamed or merged into another pupil by another program: the title names the pupil the
    // tests are now recorded for.
    if (const std::optional<TPupil> now = writer_->TakePupilChange()) {
        pupil_ = now->Name;
        class_ = now->Class;
        emit pupilChanged();
    }
}

// Needs a writer, whose last write has just failed. If the pupil is gone, recording stops
// altogether. Otherwise only the writer and the test go: the pupil stays chosen, but nothing is
// recorded until Choose opens another writer.
void TPupilRecorder::GiveUp() {
    const TRecordsProblem taken = writer_->TakeProblem();
    if (taken.Kind == TProblemKind::pkPupilGone) {
        Stop();
        Report(taken.Text);
        return;
    }
    const QString problem = taken.Text;
    writer_.reset();
    test_.clear();
    Report(messages::RecordsCannotBeWritten(problem));
}

void TPupilRecorder::ReportProblem() {
    // What waits from an earlier run goes out quietly: an outage met while no pupil's test is
    // recorded stays with the writer, to be told once a test is.
    if (!pupil_ || test_.isEmpty()) {
        return;
    }
    // Taken before Stop, which may destroy the writer.
    const TRecordsProblem problem = writer_ ? writer_->TakeProblem() : TRecordsProblem{};
    if (problem.Kind == TProblemKind::pkPupilGone) {
        // Recording on would bring the deleted pupil back.
        Stop();
    }
    if (problem.Kind != TProblemKind::pkNone) {
        Report(problem.Text);
    }
}

// Returns only once the box is closed. Events, including test signals and queued writer changes,
// can arrive meanwhile, so callers settle their state first.
void TPupilRecorder::Report(const QString& message) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Records"), message, QMessageBox::Ok,
                    &main_);
    box.setObjectName(QStringLiteral("mbRecords"));
    // Shows names and paths in the message literally, even if they look like markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace quillsum
