/*
 * Drives a real main window through its own widgets so that benchmarks time what a pupil's press
 * sets off. A modal dialog blocks the call that opens it, so its answer is queued on a zero timer
 * before the menu action is triggered and runs inside the dialog's event loop. PressQuestion is
 * the unit being timed, and TimeSteps repeats it. StartRecordedTest sets the test length first,
 * then begins the test.
 */
#include "answer_steps.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "pupil_name_dialog.h"
#include "pupil_recorder.h"
#include "quillsum_main.h"
#include "records_db.h"
#include "records_location.h"
#include "sqlite_records.h"

namespace quillsum {

void AskEndlessTests(TfQuillsum& w) {
    // The questions dialog is modal: answer it from its own event loop.
    QTimer::singleShot(0, [] {
        if (auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            input->setTextValue(QStringLiteral("2147483647"));
            input->accept();
        }
    });
    w.mOptionsQuestions->trigger();
}

double PressQuestion(TfQuillsum& w) {
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(w.btQuestion, Qt::LeftButton);
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void TimeSteps(benchmark::State& state, TfQuillsum& w, const QString& step) {
    for (auto _ : state) {
        // The button alternates between two captions. With step "Answer" and the button reading
        // "Question", this untimed press brings up a question, and the press below is the one
        // timed.
        if (w.btQuestion->text() != step) {
            PressQuestion(w);
        }
        state.SetIterationTime(PressQuestion(w));
    }
}

TfResults* StartRecordedTest(TfQuillsum& w, const QString& pupil, const QString& className) {
    AskEndlessTests(w);
    QTimer::singleShot(0, [&pupil, &className] {
        if (auto* ask = qobject_cast<TfPupilName*>(QApplication::activeModalWidget())) {
            ask->cbPupil->setEditText(pupil);
            if (!className.isNull()) {
                ask->cbClass->setEditText(className);
            }
            ask->bbButtons->button(QDialogButtonBox::Ok)->click();
        }
    });
    w.mTestNewPupil->trigger();
    w.mTestResults->trigger();
    if (w.Recorder().Pupil() != pupil) {
        return nullptr;
    }
    return w.ResultsWindow();
}

void RemoveTestsAfter(qint64 lastGenerated) {
    TRecordsOpen opened = OpenSqliteRecords(RecordsFilePath(), TRecordsAccess::raWrite);
    QSqlQuery cleanup(opened.Db->Database());
    const QString newer = QStringLiteral("(SELECT id FROM tests WHERE id > %1)").arg(lastGenerated);
    // Answers go first, because the subquery finds them through their tests: once those rows were
    // gone it would match nothing and the answers would stay. With lastGenerated 120000, tests
    // from 120001 on are removed.
    cleanup.exec(QStringLiteral("DELETE FROM answers WHERE test_id IN ") + newer);
    cleanup.exec(QStringLiteral("DELETE FROM tests WHERE id > %1").arg(lastGenerated));
}

}  // namespace quillsum
