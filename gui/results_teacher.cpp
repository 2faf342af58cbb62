/*
 * Adds the teacher's buttons to the results window and carries out what they ask for: changes to
 * pupils, a look at a test's answers and a new password. Renaming, merging and deleting share one
 * path: take the chosen pupil, pass AskTeacher, open the records for the change, make it, close
 * them, report a failure or signal success, then reload the window. Merging and deleting also
 * count the pupil's tests and ask once more first. A step that fails or is declined before the
 * change ends the method with the pupil untouched.
 */
#include "results_teacher.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <memory>
#include <optional>

#include "configured_records.h"
#include "merge_pupil_dialog.h"
#include "pupil_changes.h"
#include "pupil_name.h"
#include "quillsum_results.h"
#include "records_db.h"
#include "records_messages.h"
#include "rename_pupil_dialog.h"
#include "teacher_password_dialog.h"
#include "test_answers_dialog.h"
#include "tests_table_model.h"

namespace quillsum {
namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void Say(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QStringLiteral("Results"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("mbPupilChange"));
    // Plain text, so characters in a pupil's name that look like markup show as they were typed.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The records opened for a change, or null with the reason said.
std::unique_ptr<TRecordsDb> OpenForChange(QWidget* parent) {
    TConfiguredRecords opened = OpenConfiguredRecordsForChange(false);
    if (!opened.Db) {
        Say(parent, QMessageBox::Warning, opened.Problem.Text);
    }
    return std::move(opened.Db);
}

// The pupil's number of tests, read for the question before a change; nothing, with the reason
// said, when it cannot be read.
std::optional<int> TestCount(QWidget* parent, TRecordsDb& records, qint64 pupilId) {
    const TRecordsRead<int> tests = PupilTestCount(records, pupilId);
    if (!tests.Value) {
        Say(parent, QMessageBox::Warning, messages::RecordsUnreadable());
    }
    return tests.Value;
}

// Asks once before a change that cannot be undone, No the default; true when Yes was chosen.
bool AskBeforeLastingChange(QWidget* parent, const QString& title, const QString& text,
                            const char* objectName) {
    QMessageBox ask(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    ask.setObjectName(QString::fromLatin1(objectName));
    ask.setTextFormat(Qt::PlainText);
    ask.setDefaultButton(QMessageBox::No);
    // Escape or closing the box gives something other than Yes and so counts as a refusal.
    return ask.exec() == QMessageBox::Yes;
}

// Says what went wrong with a change; nothing when it was done.
void Report(QWidget* parent, const TChangeResult& result, const TPupil& target) {
    // Only coTargetTaken reads target, and of it only the name and class. coFailed leaves the
    // switch to show the problem's own text; the other outcomes return from their case.
    switch (result.Outcome) {
        case TChangeOutcome::coDone:
            return;
        case TChangeOutcome::coNoSuchPupil:
            Say(parent, QMessageBox::Warning, messages::PupilGoneNothingChanged());
            return;
        case TChangeOutcome::coTargetTaken:
            Say(parent, QMessageBox::Warning,
                messages::PupilExists(PupilLabel(target.Name, target.Class)));
            return;
        case TChangeOutcome::coSamePupil:
            Say(parent, QMessageBox::Warning, messages::MergeIntoItself());
            return;
        case TChangeOutcome::coFailed:
            break;
    }
    Say(parent, QMessageBox::Warning, messages::NothingChanged(result.Problem.Text));
}

}  // namespace

TResultsTeacher::TResultsTeacher(TfResults& results, QBoxLayout* pupilButtons,
                                 QBoxLayout* windowButtons)
    : QObject(&results), results_(results) {
    // The window is the parent of this object and of the buttons, and so deletes them. Its pupil
    // list, its table and the table's selection model must exist by now, since the connections and
    // UpdateButtons below use them.
    btRename = Button(&results, "btRename", QStringLiteral("Rename ..."));
    btMerge = Button(&results, "btMerge", QStringLiteral("Merge into ..."));
    btDelete = Button(&results, "btDelete", QStringLiteral("Delete ..."));
    for (QPushButton* button : {btRename, btMerge, btDelete}) {
        pupilButtons->addWidget(button);
    }
    btOpenTest = Button(&results, "btOpenTest", QStringLiteral("Open test ..."));
    btSetPassword = Button(&results, "btSetPassword", QStringLiteral("Set teacher password ..."));
    // After Export, before the stretch that keeps Close on the right.
    windowButtons->insertWidget(1, btOpenTest);
    windowButtons->insertWidget(2, btSetPassword);
    connect(btRename, &QPushButton::clicked, this, &TResultsTeacher::btRenameClick);
    connect(btMerge, &QPushButton::clicked, this, &TResultsTeacher::btMergeClick);
    connect(btDelete, &QPushButton::clicked, this, &TResultsTeacher::btDeleteClick);
    connect(btSetPassword, &QPushButton::clicked, this, &TResultsTeacher::btSetPasswordClick);
    connect(btOpenTest, &QPushButton::clicked, this,
            [this] { OpenTest(results_.tbTests->currentIndex().row()); });
    connect(results.tbTests, &QTableView::activated, this,
            [this](const QModelIndex& index) { OpenTest(index.row()); });
    // A view gets a new selection model when it is given another model, so this connection holds
    // only while the table keeps its present one.
    connect(results.tbTests->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateButtons(); });
    UpdateButtons();
}

void TResultsTeacher::UpdateButtons() {
    const bool chosen = results_.Chosen().has_value();
    btRename->setEnabled(chosen);
    btDelete->setEnabled(chosen);
    // A merge needs a second pupil to merge into.
    btMerge->setEnabled(chosen && results_.lbPupils->count() > 1);
    // With no current test the row is -1, which is ruled out before the cast to an unsigned size.
    const int row = results_.tbTests->currentIndex().row();
    btOpenTest->setEnabled(row >= 0 && static_cast<std::size_t>(row) < results_.Tests().size());
}

void TResultsTeacher::btRenameClick() {
    // A copy, because the old name and class are still needed after the change, for the signal,
    // and after Reload, to choose the pupil again when the rename failed.
    const std::optional<TPupil> pupil = results_.Chosen();
    if (!pupil || !results_.AskTeacher()) {
        return;
    }
    TfRenamePupil dialog(*pupil, &results_);
    if (dialog.exec() != QDialog::Accepted || !dialog.Choice()) {
        return;
    }
    const TPupilChoice to = *dialog.Choice();
    std::unique_ptr<TRecordsDb> records = OpenForChange(&results_);
    if (!records) {
        return;
    }
    const TChangeResult result = RenamePupil(*records, pupil->Id, to.Name, to.Class);
    // Closes the records opened for the change before a message box waits for the user and before
    // the window reads them again.
    records.reset();
    // Report reads only the name and class of this pupil, so the id can be 0.
    Report(&results_, result, {0, to.Name, to.Class});
    if (result.Outcome == TChangeOutcome::coDone) {
        // Sent only when the change was made, with the pupil as it was and as it is now; the id
        // stays the same.
        emit results_.pupilChanged(*pupil, TPupil{pupil->Id, to.Name, to.Class});
    }
    results_.Reload();
    // Comes after Reload so that the list already holds the new name when it is chosen.
    results_.ChoosePupil(result.Outcome == TChangeOutcome::coDone ? to.Name : pupil->Name,
                         result.Outcome == TChangeOutcome::coDone ? to.Class : pupil->Class);
}

void TResultsTeacher::btMergeClick() {
    const std::optional<TPupil> pupil = results_.Chosen();
    if (!pupil || !results_.AskTeacher()) {
        return;
    }
    std::vector<TPupil> others;
    // Leaves out the chosen pupil, so the dialog is not handed a merge into itself.
    for (const TPupil& p : results_.Pupils()) {
        if (p.Id != pupil->Id) {
            others.push_back(p);
        }
    }
    TfMergePupil dialog(*pupil, std::move(others), &results_);
    if (dialog.exec() != QDialog::Accepted || !dialog.Into()) {
        return;
    }
    const TPupil into = *dialog.Into();
    std::unique_ptr<TRecordsDb> records = OpenForChange(&results_);
    if (!records) {
        return;
    }
    // Counted in the same opened records that the change will use. On a failure they close by
    // themselves as the method returns.
    const std::optional<int> tests = TestCount(&results_, *records, pupil->Id);
    if (!tests) {
        return;
    }
    // Asked once, naming both, as a delete is: a merge cannot be undone either.
    const QString question = messages::MergeQuestion(*tests, PupilLabel(pupil->Name, pupil->Class),
                                                     PupilLabel(into.Name, into.Class));
    if (!AskBeforeLastingChange(&results_, QStringLiteral("Merge pupils"), question,
                                "mbMergePupils")) {
        return;
    }
    const TChangeResult result = MergePupils(*records, pupil->Id, into.Id);
    records.reset();
    Report(&results_, result, into);
    if (result.Outcome == TChangeOutcome::coDone) {
        emit results_.pupilChanged(*pupil, into);
    }
    results_.Reload();
    // The target is chosen whether or not the merge was done.
    results_.ChoosePupil(into.Name, into.Class);
}

void TResultsTeacher::btDeleteClick() {
    const std::optional<TPupil> pupil = results_.Chosen();
    if (!pupil || !results_.AskTeacher()) {
        return;
    }
    std::unique_ptr<TRecordsDb> records = OpenForChange(&results_);
    if (!records) {
        return;
    }
    const std::optional<int> tests = TestCount(&results_, *records, pupil->Id);
    if (!tests) {
        return;
    }
    const QString question =
        messages::DeleteQuestion(PupilLabel(pupil->Name, pupil->Class), *tests);
    if (!AskBeforeLastingChange(&results_, QStringLiteral("Delete pupil"), question,
                                "mbDeletePupil")) {
        return;
    }
    const TChangeResult result = DeletePupil(*records, pupil->Id);
    records.reset();
    Report(&results_, result, *pupil);
    if (result.Outcome == TChangeOutcome::coDone) {
        // The empty second value tells receivers that no pupil takes the old one's place, unlike
        // after a rename or a merge.
        emit results_.pupilChanged(*pupil, std::nullopt);
    }
    results_.Reload();
}

void TResultsTeacher::btSetPasswordClick() {
    // Changing it asks for the old one in its own dialog.
    if (TfSetTeacherPassword::Run(&results_)) {
        results_.Reload();
    }
}

void TResultsTeacher::OpenTest(int row) {
    const std::optional<TPupil> pupil = results_.Chosen();
    TRecordsDb* records = results_.Records();
    // The row comes straight from the button or the table and may be -1, so it is checked here for
    // both.
    if (!pupil || records == nullptr || row < 0 ||
        static_cast<std::size_t>(row) >= results_.Tests().size()) {
        return;
    }
    const TTestSummary& test = results_.Tests()[static_cast<std::size_t>(row)];
    auto answers = records->Answers(test.Id);
    if (!answers.Value) {
        Say(&results_, QMessageBox::Warning, messages::AnswersUnreadable(answers.Problem.Text));
        return;
    }
    const QString started = QDateTime::fromString(test.Started, Qt::ISODate)
                                .toLocalTime()
                                .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QString title =
        QStringLiteral("%1, test of %2: %3 answered")
            .arg(PupilLabel(pupil->Name, pupil->Class), started, AnsweredText(test));
    // One answers window at a time. The old one is not destroyed at once but later, from the event
    // loop, when fAnswers_ already points to its successor. That is why the destroyed handler
    // below compares with the window it was made for: without the check, the old window's end
    // would clear the pointer to the new one.
    if (fAnswers_ != nullptr) {
        fAnswers_->close();
        fAnswers_->deleteLater();
    }
    fAnswers_ = new TfTestAnswers(title, pupil->Name, std::move(*answers.Value), &results_);
    fAnswers_->setAttribute(Qt::WA_DeleteOnClose);
    connect(fAnswers_, &QObject::destroyed, this, [this, shown = fAnswers_] {
        if (fAnswers_ == shown) {
            fAnswers_ = nullptr;
        }
    });
    // Name and class are captured as copies, because the window outlives this call and its local
    // pupil.
    connect(fAnswers_, &TfTestAnswers::practiseRequested, &results_,
            [this, name = pupil->Name, pupilClass = pupil->Class](TPracticeFocus focus) {
                emit results_.practiseRequested(name, pupilClass, focus);
            });
    fAnswers_->show();
    fAnswers_->raise();
    fAnswers_->activateWindow();
}

}  // namespace quillsum
