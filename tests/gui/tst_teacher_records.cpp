// The teacher's side of the results window on the real records file: pupils renamed, moved,
// merged and deleted; the teacher password asked, wrong, changed and removed; and a test opened
// to its answers, each answer's working opened in the review window.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "answer_working.h"
#include "gui_fixture.h"
#include "merge_pupil_dialog.h"
#include "number_text.h"
#include "pupil_name_dialog.h"
#include "quillsum_results.h"
#include "quillsum_review.h"
#include "records_location.h"
#include "rename_pupil_dialog.h"
#include "results_teacher.h"
#include "review_grid.h"
#include "sqlite_records.h"
#include "teacher_password_dialog.h"
#include "test_answers_dialog.h"

using quillsum::testing::AnswerModal;
using quillsum::testing::AnswerPupilDialog;
using quillsum::testing::ComboItems;
using quillsum::testing::TProgramFixture;

namespace {

// Answers the modal dialogs that open one after another, each with its step in turn; a step
// that gives false is tried again on the next poll (a button still off, say).
class TModalScript {
public:
    using TStep = std::function<bool(QWidget*)>;
    // The timer lives inside the script, so its connection to the lambda ends with it and the
    // captured this stays valid. Build a script before the click that opens the dialog: the click
    // may not return until the dialog is closed, and only the timer, running in the dialog's own
    // event loop, can answer it meanwhile.
    explicit TModalScript(std::deque<TStep> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // The check for empty steps also guards front() below, which is undefined on an empty
            // deque. A dialog that opens after the last step is left standing.
            if (modal == nullptr || !modal->isVisible() || steps_.empty()) {
                return;
            }
            // Noted before the step runs, as the step may close the dialog. A step that is tried
            // again notes the same title once per poll.
            titles_ << modal->windowTitle();
            // The step is taken off only after it has returned true, so the function object is not
            // destroyed while it is still running.
            if (steps_.front()(modal)) {
                steps_.pop_front();
            }
        });
        // The first poll comes only when an event loop runs, so nothing is answered between here
        // and the click that opens the dialog.
        timer_.start(20);
    }
    // True once the last step has given true; it says nothing about dialogs that opened after it.
    bool Done() const { return steps_.empty(); }
    // Each title once, in the order of first appearance. The duplicates are removed from a copy,
    // so the log itself stays as the polls wrote it.
    QStringList Titles() const {
        QStringList titles = titles_;
        titles.removeDuplicates();
        return titles;
    }

private:
    // The front is the step for the dialog now open or the next to open.
    std::deque<TStep> steps_;
    QStringList titles_;
    // Declared last and so destroyed first: no timeout can reach steps or titles that are already
    // gone.
    QTimer timer_;
};

// Gives the modal as a T, or closes it and gives null when it is something else. Closing matters:
// a dialog left open would keep the click that opened it from returning. Callers check for null
// and still count the step as done, so the test goes on and fails at its next comparison instead
// of hanging.
template <typename T>
T* As(QWidget* modal) {
    auto* dialog = qobject_cast<T*>(modal);
    if (dialog == nullptr) {
        qWarning("unexpected modal: %s", qPrintable(modal->windowTitle()));
        modal->close();
    }
    return dialog;
}

// Types the password into the password dialog and presses OK once OK is on.
TModalScript::TStep TypePassword(const QString& password) {
    // The password is captured by value, as the step runs long after this function has returned.
    return [password](QWidget* modal) {
        auto* dialog = As<quillsum::TfTeacherPassword>(modal);
        if (dialog == nullptr) {
            return true;
        }
        QPushButton* ok = dialog->bbButtons->button(QDialogButtonBox::Ok);
        // After a wrong password OK is off for a while. click() on a disabled button does nothing,
        // so without this retry the step would be used up and the dialog would stay open.
        if (!ok->isEnabled()) {
            return false;
        }
        dialog->edPassword->setText(password);
        ok->click();
        return true;
    };
}

// Takes any dialog, of whatever class, and so does not go through As, which would warn about an
// unexpected one.
TModalScript::TStep Cancel() {
    return [](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        return true;
    };
}

// text, when given, gets the box's text; form its title, object name and default button's text,
// joined by '|'.
TModalScript::TStep PressMessageButton(QMessageBox::StandardButton button, QString* text,
                                       QString* form = nullptr) {
    // The two pointers are kept until the step runs, so the strings they point to must outlive the
    // script. Declare them before it, as the tests below do.
    return [button, text, form](QWidget* modal) {
        auto* box = As<QMessageBox>(modal);
        if (box != nullptr) {
            // Both strings are filled before the click, which ends the box. If the modal was no
            // message box they stay as they were, and the caller's comparison fails.
            if (text != nullptr) {
                *text = box->text();
            }
            if (form != nullptr) {
                // A box without a default button gives an empty last part, such as "Delete
                // pupil|mbDeletePupil|".
                const QPushButton* standing = box->defaultButton();
                *form = QStringList{box->windowTitle(), box->objectName(),
                                    standing != nullptr ? standing->text() : QString()}
                            .join(u'|');
            }
            // The box must hold this standard button, as button() gives null for one it lacks.
            box->button(button)->click();
        }
        return true;
    };
}

// Runs the event loop until the steps are used up, for at most 10 seconds, then gives false. When
// a click has blocked through all of its dialogs the script is usually done already and this
// returns at once.
bool WaitDone(const TModalScript& script) {
    return QTest::qWaitFor([&script] { return script.Done(); }, 10000);
}

}  // namespace

// QTest runs each private slot as a test of its own, with init before it and cleanup after it, so
// no test sees the records of another. A slot ending in _data only supplies the rows for the slot
// of the same name. The helpers stand in a section without slots, or QTest would run them as tests
// too.
class TestTeacherRecords : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pupilsRenamedMovedMergedAndDeleted();
    void aRenameOntoAnotherPupilChangesNothing();
    void aMergeProposesTheSamePupilWrittenAnotherWay();
    void teacherPassword();
    void aTestOpensToItsAnswersAndTheirWorking();
    void anOlderAnswerHasNoWorkingToOpen();
    void theRecordedPupilFollowsAChange();
    void aPupilDeletedMeanwhileIsNotChanged_data();
    void aPupilDeletedMeanwhileIsNotChanged();

private:
    quillsum::TfQuillsum& Main() { return fixture_->Main(); }
    QString Path() const { return quillsum::RecordsFilePath(); }
    // Ada without a class on days 1 and 3, Ada in 4a on day 2, Ben in 4b on day 4.
    void Seed();
    // Opens Test > Results and gives the window.
    quillsum::TfResults* OpenResults();
    // The pupils listed and, for each, the start days of the tests: "Ada (4a): 02".
    QStringList Listed(quillsum::TfResults& results);

    // Declared before fixture_, so that even without cleanup the directory outlives the program
    // that works in it.
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<TProgramFixture> fixture_;
};

// The order counts: the directory must exist before the environment names it, and the environment
// and application names must be set before the fixture builds the program. When the directory
// fails, QVERIFY leaves init early and the test itself is not run.
void TestTeacherRecords::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("XDG_DATA_HOME", home_->path().toUtf8());
    qputenv("QUILLSUM_RECORDS", "");
    quillsum::SetRecordsApplicationNames();
    fixture_ = std::make_unique<TProgramFixture>();
}

// The program goes first. Resetting home_ deletes the directory with its files, which the program
// could otherwise still have open.
void TestTeacherRecords::cleanup() {
    fixture_.reset();
    home_.reset();
}

// QVERIFY returns only from this helper: a failure in here marks the test as failed, but the
// calling test still runs on.
void TestTeacherRecords::Seed() {
    auto opened = quillsum::OpenSqliteRecords(Path(), quillsum::TRecordsAccess::raWrite);
    QVERIFY(opened.Db);
    // Name and class together make the pupil, so these four tests belong to three pupils: Ada with
    // two, Ada in 4a with one and Ben in 4b with one.
    const struct {
        const char* name;
        const char* className;
        int day;
    } tests[] = {{"Ada", "", 1}, {"Ada", "4a", 2}, {"Ada", "", 3}, {"Ben", "4b", 4}};
    for (const auto& t : tests) {
        // The tests differ in their day only, which is what Listed reads back: day 2 shows as
        // "02".
        const QDateTime start(QDate(2026, 9, t.day), QTime(9, 0), QTimeZone::utc());
        const auto id = opened.Db->StartTest(
            {t.name, start, 2, 99, 9, false, std::nullopt, QString::fromLatin1(t.className)});
        QVERIFY(id);
        // One answer for each test, so counting the answers later shows whether they went together
        // with their tests.
        QVERIFY(opened.Db->RecordAnswer(*id, {1, "2 x 3", "6", "6", true, 1.5, ""}));
    }
}

// With a teacher password set, put a script in place before calling this, as the password dialog
// has to be answered before trigger() returns.
quillsum::TfResults* TestTeacherRecords::OpenResults() {
    Main().mTestResults->trigger();
    quillsum::TfResults* results = Main().ResultsWindow();
    // A window opened earlier and closed since still exists, only hidden. It counts as not opened,
    // otherwise a cancelled password dialog would look like a success.
    if (results != nullptr && !results->isVisible()) {
        return nullptr;
    }
    return results;
}

// Tests() gives the tests of the selected pupil, so each row is selected in turn. That leaves the
// last pupil selected: call ChoosePupil again before pressing a button that acts on the choice.
QStringList TestTeacherRecords::Listed(quillsum::TfResults& results) {
    QStringList rows;
    for (int i = 0; i < results.lbPupils->count(); ++i) {
        results.lbPupils->setCurrentRow(i);
        QStringList days;
        for (const quillsum::TTestSummary& test : results.Tests()) {
            // Characters 8 and 9 of the start are its day: a start beginning "2026-09-03" gives
            // "03".
            days << test.Started.mid(8, 2);
        }
        rows << results.lbPupils->item(i)->text() + ": " + days.join(u',');
    }
    return rows;
}

// Each part builds on what the one before left: three pupils with four tests, Ben renamed, the two
// Adas merged into one with three tests, and that one deleted, so that one pupil with one test
// remains.
void TestTeacherRecords::pupilsRenamedMovedMergedAndDeleted() {
    Seed();
    quillsum::TfResults* results = OpenResults();
    QVERIFY(results != nullptr);
    quillsum::TResultsTeacher& teacher = results->Teacher();
    QCOMPARE(Listed(*results), (QStringList{"Ada: 01,03", "Ada (4a): 02", "Ben (4b): 04"}));

    // Renamed and moved to another class at once; the name is trimmed as in the pupil dialog.
    QVERIFY(results->ChoosePupil("Ben", "4b"));
    bool okWasOffForAnEmptyName = false;
    {
        // The block around the script ends it before the next one is made; two scripts alive
        // together would both answer the same dialog.
        TModalScript script({[&okWasOffForAnEmptyName](QWidget* modal) {
            auto* dialog = As<quillsum::TfRenamePupil>(modal);
            if (dialog == nullptr) {
                return true;
            }
            dialog->edName->setText("   ");
            // What is seen goes out through a flag and is checked later: QVERIFY returns without a
            // value and so cannot stand in a lambda that gives a bool.
            okWasOffForAnEmptyName = !dialog->bbButtons->button(QDialogButtonBox::Ok)->isEnabled();
            dialog->edName->setText("  Benedikt ");
            dialog->edClass->setText("4c");
            dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
            return true;
        }});
        teacher.btRename->click();
        QVERIFY(WaitDone(script));
    }
    QVERIFY(okWasOffForAnEmptyName);
    // The choice follows the pupil to the new name. This has to be checked before Listed, which
    // moves the selection.
    QCOMPARE(results->Chosen()->Name, QStringLiteral("Benedikt"));
    QCOMPARE(Listed(*results), (QStringList{"Ada: 01,03", "Ada (4a): 02", "Benedikt (4c): 04"}));

    // Merged: Ada in 4a's test joins Ada's, in time order. The same name is proposed, and the
    // merge asks once, naming both pupils and the tests that move; No changes nothing.
    QVERIFY(results->ChoosePupil("Ada", "4a"));
    // The same dialogs are gone through twice, so the second round also shows that answering No
    // left the merge ready to be done again.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        QStringList offered;
        QString proposed;
        QString asked;
        QString form;
        // Three pupils are listed but two offered: the pupil being merged is not among the
        // choices. The merge dialog comes first and its OK leads to the question, hence two steps.
        TModalScript script({[&offered, &proposed](QWidget* modal) {
                                 auto* dialog = As<quillsum::TfMergePupil>(modal);
                                 if (dialog != nullptr) {
                                     offered << ComboItems(dialog->cbInto);
                                     proposed = dialog->cbInto->currentText();
                                     dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
                                 }
                                 return true;
                             },
                             PressMessageButton(answer, &asked, &form)});
        teacher.btMerge->click();
        QVERIFY(WaitDone(script));
        // No is the default button of a change that cannot be undone, so it takes a deliberate
        // Yes.
        QCOMPARE(form, QStringLiteral("Merge pupils|mbMergePupils|&No"));
        QCOMPARE(offered, (QStringList{"Ada", "Benedikt (4c)"}));
        QCOMPARE(proposed, QStringLiteral("Ada"));
        QCOMPARE(asked, QStringLiteral("Move 1 test of Ada (4a) to Ada and remove Ada (4a)? This "
                                       "cannot be undone."));
        if (answer == QMessageBox::No) {
            QCOMPARE(Listed(*results),
                     (QStringList{"Ada: 01,03", "Ada (4a): 02", "Benedikt (4c): 04"}));
            // Listed has just left Benedikt selected; without this the second round would merge
            // the wrong pupil.
            QVERIFY(results->ChoosePupil("Ada", "4a"));
        }
    }
    QCOMPARE(Listed(*results), (QStringList{"Ada: 01,02,03", "Benedikt (4c): 04"}));

    // Deleted after a question that names how many tests go; No keeps everything.
    QVERIFY(results->ChoosePupil("Ada"));
    QString asked;
    QString form;
    {
        // The question is the first dialog here, so one step is enough.
        TModalScript script({PressMessageButton(QMessageBox::No, &asked, &form)});
        teacher.btDelete->click();
        QVERIFY(WaitDone(script));
    }
    QCOMPARE(form, QStringLiteral("Delete pupil|mbDeletePupil|&No"));
    QCOMPARE(asked, QStringLiteral("Delete Ada and every record of theirs: 3 tests? This cannot "
                                   "be undone."));
    // Counting through Listed moves the selection to Benedikt, which is why Ada is chosen once
    // more before the delete is confirmed.
    QCOMPARE(Listed(*results).size(), 2);
    {
        TModalScript script({PressMessageButton(QMessageBox::Yes, nullptr)});
        QVERIFY(results->ChoosePupil("Ada"));
        teacher.btDelete->click();
        QVERIFY(WaitDone(script));
    }
    QCOMPARE(Listed(*results), QStringList{"Benedikt (4c): 04"});
    // A second, read-only connection looks at the file itself, so the deletion is seen to have
    // reached the records and not just the window.
    auto opened = quillsum::OpenSqliteRecords(Path(), quillsum::TRecordsAccess::raReadOnly);
    QVERIFY(opened.Db);
    QSqlQuery count(opened.Db->Database());
    // Four tests were seeded with one answer each and three were Ada's, so 4 - 3 = 1 test and 1
    // answer remain. A higher second number would mean answers left behind without their test.
    QVERIFY(count.exec("SELECT (SELECT COUNT(*) FROM tests), (SELECT COUNT(*) FROM answers)"));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 1);
    QCOMPARE(count.value(1).toInt(), 1);
}

void TestTeacherRecords::aRenameOntoAnotherPupilChangesNothing() {
    Seed();
    quillsum::TfResults* results = OpenResults();
    QVERIFY(results != nullptr);
    QVERIFY(results->ChoosePupil("Ada", "4a"));
    QString said;
    {
        TModalScript script({[](QWidget* modal) {
                                 auto* dialog = As<quillsum::TfRenamePupil>(modal);
                                 if (dialog != nullptr) {
                                     // A class of only spaces counts as no class, which makes the
                                     // new pupil plain Ada, who is already there.
                                     dialog->edClass->setText(" ");
                                     dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
                                 }
                                 return true;
                             },
                             PressMessageButton(QMessageBox::Ok, &said)});
        results->Teacher().btRename->click();
        QVERIFY(WaitDone(script));
    }
    QCOMPARE(said, QStringLiteral("There is already a pupil Ada. To make the two one pupil, use "
                                  "Merge."));
    QCOMPARE(Listed(*results), (QStringList{"Ada: 01,03", "Ada (4a): 02", "Ben (4b): 04"}));
}

// "tom baker (4b)", typed once: the merge proposes Tom Baker in 4b, not the first in the list.
void TestTeacherRecords::aMergeProposesTheSamePupilWrittenAnotherWay() {
    {
        // The block lets go of this connection before the results window reads the file.
        auto opened = quillsum::OpenSqliteRecords(Path(), quillsum::TRecordsAccess::raWrite);
        QVERIFY(opened.Db);
        // Tom Baker in 4a is there to mislead: his name matches just as well, and only the class
        // tells that the one in 4b is meant.
        const struct {
            const char* name;
            const char* className;
            int day;
        } tests[] = {{"Anna Berg", "4a", 1},
                     {"Tom Baker", "4a", 2},
                     {"Tom Baker", "4b", 3},
                     {"tom baker", "4b", 4},
                     {"tom baker", "4b", 5}};
        for (const auto& t : tests) {
            const QDateTime start(QDate(2026, 9, t.day), QTime(9, 0), QTimeZone::utc());
            QVERIFY(opened.Db->StartTest(
                {t.name, start, 2, 99, 9, false, std::nullopt, QString::fromLatin1(t.className)}));
        }
    }
    quillsum::TfResults* results = OpenResults();
    QVERIFY(results != nullptr);
    // The choice tells capital from small letters, otherwise the two pupils in 4b could not be
    // told apart here.
    QVERIFY(results->ChoosePupil("tom baker", "4b"));
    QString proposed;
    QString firstOffered;
    QString asked;
    TModalScript script({[&](QWidget* modal) {
                             auto* dialog = As<quillsum::TfMergePupil>(modal);
                             if (dialog != nullptr) {
                                 firstOffered = dialog->cbInto->itemText(0);
                                 proposed = dialog->cbInto->currentText();
                                 dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
                             }
                             return true;
                         },
                         PressMessageButton(QMessageBox::Yes, &asked)});
    results->Teacher().btMerge->click();
    QVERIFY(WaitDone(script));
    // The first entry is someone else, so the proposal below cannot simply be the combo box's
    // first item.
    QCOMPARE(firstOffered, QStringLiteral("Anna Berg (4a)"));
    QCOMPARE(proposed, QStringLiteral("Tom Baker (4b)"));
    QCOMPARE(asked, QStringLiteral("Move 2 tests of tom baker (4b) to Tom Baker (4b) and remove "
                                   "tom baker (4b)? This cannot be undone."));
    QCOMPARE(Listed(*results),
             (QStringList{"Anna Berg (4a): 01", "Tom Baker (4a): 02", "Tom Baker (4b): 03,04,05"}));
}

// One password is followed through its life: set, asked for, mistyped, kept while the window is
// open, changed and removed. Each part needs the password the one before left, so the order cannot
// be changed.
void TestTeacherRecords::teacherPassword() {
    Seed();
    quillsum::TfResults* results = OpenResults();
    QVERIFY(results != nullptr);
    const QString secret = QStringLiteral("Tafel&Kreide 9");
    bool shown = false;
    {
        TModalScript script({[&secret, &shown](QWidget* modal) {
            auto* dialog = As<quillsum::TfSetTeacherPassword>(modal);
            if (dialog != nullptr) {
                // No old one to give while none is set; OK is off while the two differ.
                shown = dialog->cbRemove == nullptr;
                // Both flags gather in shown: it stays true only if there was no box for removing
                // and OK was off while the second entry had the extra "x".
                dialog->edNew->setText(secret);
                dialog->edAgain->setText(secret + "x");
                shown = shown && !dialog->bbButtons->button(QDialogButtonBox::Ok)->isEnabled();
                dialog->edAgain->setText(secret);
                dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
            }
            return true;
        }});
        results->Teacher().btSetPassword->click();
        QVERIFY(WaitDone(script));
    }
    QVERIFY(shown);
    results->close();
    QFile file(Path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // SQLite in write-ahead mode keeps fresh commits in a "-wal" file beside the database until
    // they are copied over. Reading the main file alone could miss the password just stored.
    // Without such a file the main one holds everything.
    QFile wal(Path() + "-wal");
    if (wal.open(QIODevice::ReadOnly)) {
        bytes += wal.readAll();
    }
    // This is how an encoded Argon2id hash begins, so the hash is in the file, and the next check
    // shows that the plain text is not.
    QVERIFY(bytes.contains("$argon2id$"));
    QVERIFY(!bytes.contains(secret.toUtf8()));

    // Results asks; Cancel keeps it closed.
    {
        TModalScript script({Cancel()});
        // The script must already be running here: OpenResults comes back only after the password
        // dialog has been cancelled.
        QVERIFY(OpenResults() == nullptr);
        QVERIFY(WaitDone(script));
    }
    // A wrong one is said, and OK stays off for the pause; then the right one opens it.
    bool wrongSaid = false;
    {
        // Both steps meet the same dialog. The first leaves it open after the wrong try, and the
        // second is tried at each poll until the pause is over and OK is on again.
        TModalScript script(
            {[&wrongSaid](QWidget* modal) {
                 auto* dialog = As<quillsum::TfTeacherPassword>(modal);
                 if (dialog != nullptr) {
                     // Differs from the right password in the case of two letters only, so case
                     // must count.
                     dialog->edPassword->setText("tafel&kreide 9");
                     dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
                     // Read at once after the click, while the pause still runs. The field must
                     // also be emptied, so that the wrong text is not sent again.
                     wrongSaid = dialog->isVisible() &&
                                 dialog->laWrong->text() == "Wrong password." &&
                                 !dialog->bbButtons->button(QDialogButtonBox::Ok)->isEnabled() &&
                                 dialog->edPassword->text().isEmpty();
                 }
                 return true;
             },
             TypePassword(secret)});
        results = OpenResults();
        QVERIFY(WaitDone(script));
    }
    QVERIFY(wrongSaid);
    QVERIFY(results != nullptr);
    QCOMPARE(results->lbPupils->count(), 3);
    results->close();

    // Cancelled after a wrong try and opened again: the pause goes on where it was.
    bool pausedOnOpening = false;
    {
        // The dialog is rejected within the same step, so the pause has no time to run out before
        // the next opening.
        TModalScript script({[](QWidget* modal) {
            if (auto* dialog = As<quillsum::TfTeacherPassword>(modal)) {
                dialog->edPassword->setText("wrong");
                dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
                dialog->reject();
            }
            return true;
        }});
        QVERIFY(OpenResults() == nullptr);
        QVERIFY(WaitDone(script));
    }
    {
        // The first step only looks and leaves the dialog open; TypePassword then waits out what
        // is left of the pause.
        TModalScript script({[&pausedOnOpening](QWidget* modal) {
                                 auto* dialog = As<quillsum::TfTeacherPassword>(modal);
                                 pausedOnOpening =
                                     dialog != nullptr &&
                                     !dialog->bbButtons->button(QDialogButtonBox::Ok)->isEnabled();
                                 return true;
                             },
                             TypePassword(secret)});
        results = OpenResults();
        QVERIFY(WaitDone(script));
    }
    QVERIFY(pausedOnOpening);
    QVERIFY(results != nullptr);

    // Given to open the window, the password holds for its changes and the export until the
    // window is closed: each opens its own dialog at once (cancelled: nothing happens).
    QVERIFY(results->ChoosePupil("Ben", "4b"));
    // Cancelling keeps Ben chosen, so the four buttons can be pressed one after another without
    // choosing him again.
    for (QPushButton* button : {results->Teacher().btRename, results->Teacher().btMerge,
                                results->Teacher().btDelete, results->btExport}) {
        TModalScript script({Cancel()});
        button->click();
        QVERIFY(WaitDone(script));
        // Cancel would have closed a password dialog just as well and the script would be done
        // either way. Only the titles tell which dialog it was.
        QVERIFY2(!script.Titles().contains("Teacher password"),
                 qPrintable(script.Titles().join(", ")));
    }
    QCOMPARE(Listed(*results), (QStringList{"Ada: 01,03", "Ada (4a): 02", "Ben (4b): 04"}));
    // Closed and opened again, it asks again.
    results->close();
    {
        TModalScript script({TypePassword(secret)});
        results = OpenResults();
        QVERIFY(WaitDone(script));
    }
    QVERIFY(results != nullptr);

    // Changed (the old one first) and then removed.
    const QString next = QStringLiteral("Zweites");
    // The first round changes the password from secret to next, the second gives next as the old
    // one and removes it.
    for (const bool remove : {false, true}) {
        const QString old = remove ? next : secret;
        // The old one first, as everywhere: a wrong one is refused with its pause.
        bool wrongRefused = false;
        bool offersRemove = false;
        TModalScript script({[&wrongRefused](QWidget* modal) {
                                 auto* dialog = As<quillsum::TfTeacherPassword>(modal);
                                 if (dialog != nullptr) {
                                     dialog->edPassword->setText("not the old one");
                                     dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
                                     wrongRefused =
                                         dialog->isVisible() && dialog->laWrong->isVisible();
                                 }
                                 return true;
                             },
                             TypePassword(old),
                             [next, remove, &offersRemove](QWidget* modal) {
                                 auto* dialog = As<quillsum::TfSetTeacherPassword>(modal);
                                 // The box for removing exists now that a password is set; in the
                                 // first dialog of this test it was null.
                                 offersRemove = dialog != nullptr && dialog->cbRemove != nullptr;
                                 if (offersRemove) {
                                     // Both new fields are filled in either round; with the box
                                     // ticked it is the removal that takes effect, as the end of
                                     // the test shows.
                                     dialog->cbRemove->setChecked(remove);
                                     dialog->edNew->setText(next);
                                     dialog->edAgain->setText(next);
                                     dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
                                 }
                                 return true;
                             }});
        results->Teacher().btSetPassword->click();
        QVERIFY(WaitDone(script));
        QVERIFY(wrongRefused);
        QVERIFY(offersRemove);
        // Opening with the new password proves the change. The window then stays open for the
        // second round, which needs its button.
        if (!remove) {
            results->close();
            TModalScript ask({TypePassword(next)});
            QVERIFY(OpenResults() != nullptr);
            QVERIFY(WaitDone(ask));
        }
    }
    results->close();
    // No password any more: Results opens without a question.
    TModalScript none({Cancel()});
    QVERIFY(OpenResults() != nullptr);
    // About ten polls, so that a dialog opening late would still be caught.
    QTest::qWait(200);
    QVERIFY(!none.Done());
    QCOMPARE(none.Titles(), QStringList());
}

void TestTeacherRecords::aTestOpensToItsAnswersAndTheirWorking() {
    {
        // The answerer has to be in place before the trigger that opens the pupil dialog, and is
        // let go at the end of the block.
        const auto named = AnswerPupilDialog(QStringLiteral("Ada"));
        Main().mTestNewPupil->trigger();
        QVERIFY(named->seen);
    }
    // A right answer, then a wrong one whose working the review will show again.
    fixture_->PressQuestion();
    const QString firstQuestion = Main().edQuestion->text();
    fixture_->TypeProduct();
    fixture_->PressQuestion();
    fixture_->PressQuestion();
    const QString product = QString::fromStdString(quillsum::NumberToText(Main().State().Product));
    // The digits go into boxes numbered up to 7: a product of four digits fills edR4 to edR7.
    for (qsizetype i = 0; i < product.size(); ++i) {
        QTest::keyClicks(fixture_->Box(QStringLiteral("edR%1").arg(8 - product.size() + i)),
                         product.mid(i, 1));
    }
    QTest::keyClicks(fixture_->Box("edC3"), "7");
    // Taken before the press that judges the answer, to be compared later with what the review
    // window shows.
    const QString working = quillsum::WorkingText(Main().Worksheet());
    const std::string given = Main().Worksheet().ReadAnswer();
    fixture_->PressQuestion();

    quillsum::TfResults* results = OpenResults();
    QVERIFY(results != nullptr);
    QCOMPARE(results->tbTests->model()->rowCount(), 1);
    QCOMPARE(results->tbTests->model()->index(0, 1).data().toString(), QStringLiteral("2 of 10"));
    results->tbTests->selectRow(0);
    QVERIFY(results->Teacher().btOpenTest->isEnabled());
    results->Teacher().btOpenTest->click();
    quillsum::TfTestAnswers* answers = results->Teacher().AnswersWindow();
    QVERIFY(answers != nullptr && answers->isVisible());
    QVERIFY(answers->laTitle->text().startsWith("Ada, test of "));
    QVERIFY(answers->laTitle->text().endsWith(": 2 of 10 answered"));
    QCOMPARE(answers->tbAnswers->rowCount(), 2);
    // The texts of one row by column: 0 the number, 1 the question, 2 the pupil's answer, 3 the
    // right one, 4 the verdict and 6 what went wrong.
    const auto row = [answers](int r) {
        QStringList texts;
        for (int c = 0; c < answers->tbAnswers->columnCount(); ++c) {
            texts << answers->tbAnswers->item(r, c)->text();
        }
        return texts;
    };
    // The question field goes on after the task, so only the part before " = " is compared: "2 x 3
    // = " would give "2 x 3".
    QCOMPARE(row(0).mid(0, 2), (QStringList{"1", firstQuestion.section(" = ", 0, 0)}));
    QCOMPARE(row(0)[4], QStringLiteral("Right"));
    QCOMPARE(row(0)[6], QString());
    QCOMPARE(row(1)[2], QString::fromStdString(given));
    QCOMPARE(row(1)[3], product);
    QCOMPARE(row(1)[4], QStringLiteral("False"));
    // The faults must be shown in words. Their stored names begin with "fk", such as fkFact, and
    // must not reach the teacher.
    QVERIFY2(!row(1)[6].isEmpty() && !row(1)[6].contains("fk"), qPrintable(row(1)[6]));

    // Open, the first answer is chosen already: Return opens it without touching the list.
    QVERIFY(answers->btReview->isEnabled());
    // The window system gives the focus some time after the window is shown, so it is waited for.
    // The key then goes to whichever widget has it, as it would from a keyboard.
    QTRY_VERIFY(QApplication::focusWidget() != nullptr &&
                QApplication::focusWidget()->window() == answers);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(answers->ReviewWindow() != nullptr && answers->ReviewWindow()->isVisible());
    QVERIFY(answers->ReviewWindow()->laQuestion->text().contains(row(0)[1]));
    QVERIFY(answers->ReviewWindow()->Review().ResultRight);
    answers->ReviewWindow()->close();

    // The wrong answer opens in the review window with the working exactly as it was judged.
    answers->tbAnswers->selectRow(1);
    QVERIFY(answers->btReview->isEnabled());
    answers->btReview->click();
    quillsum::TfReview* review = answers->ReviewWindow();
    QVERIFY(review != nullptr && review->isVisible());
    // Compared as text with the worksheet saved before judging, so a single box lost or shifted on
    // the way through the records would show.
    QCOMPARE(quillsum::WorkingText(review->Snapshot()), working);
    QVERIFY(!review->Review().ResultRight);
    QVERIFY(!review->Review().Findings.empty());
    QVERIFY(review->laQuestion->text().contains(row(1)[1]));
    // The teacher reads it as the pupil's, not as "your" answer and working.
    QCOMPARE(review->laVerdict->text(),
             QStringLiteral("Ada's answer %1 is false.").arg(QString::fromStdString(given)));
    const QStringList titles = [review] {
        QStringList found;
        for (const QGroupBox* box : review->findChildren<QGroupBox*>()) {
            found << box->title();
        }
        return found;
    }();
    QVERIFY2(titles.contains("Ada's working") && !titles.contains("Your working"),
             qPrintable(titles.join(", ")));
    QVERIFY(review->grPupil->RowName(quillsum::TArea::arResult, 0).startsWith("Ada's working"));
    // Read-only: the boxes cannot be typed in.
    for (QLineEdit* box : review->grPupil->findChildren<QLineEdit*>()) {
        QVERIFY(box->isReadOnly());
    }
}

void TestTeacherRecords::anOlderAnswerHasNoWorkingToOpen() {
    {
        auto opened = quillsum::OpenSqliteRecords(Path(), quillsum::TRecordsAccess::raWrite);
        QVERIFY(opened.Db);
        const auto id = opened.Db->StartTest(
            {"Ada", QDateTime::currentDateTimeUtc(), 1, 99, 9, false, std::nullopt, ""});
        QVERIFY(id);
        // The record ends before the field for the working, which the damaged one below does fill.
        QVERIFY(opened.Db->RecordAnswer(*id, {1, "2 x 3", "6", "5", false, 2, "fkFact"}));
        // A working that cannot be read back is no working to open either.
        const quillsum::TAnswerRecord damaged{2,    "2 x 3", "6", "6",
                                              true, 2,       "",  QStringLiteral("[\"1\"]")};
        QVERIFY(opened.Db->RecordAnswer(*id, damaged));
    }
    quillsum::TfResults* results = OpenResults();
    QVERIFY(results != nullptr);
    QCOMPARE(results->tbTests->model()->index(0, 1).data().toString(), QStringLiteral("2"));
    // Opens the test by its row, without selecting it or pressing the button.
    results->Teacher().OpenTest(0);
    quillsum::TfTestAnswers* answers = results->Teacher().AnswersWindow();
    QVERIFY(answers != nullptr);
    QCOMPARE(answers->tbAnswers->item(0, 6)->text(), QStringLiteral("Times table fact"));
    for (int r = 0; r < 2; ++r) {
        answers->tbAnswers->selectRow(r);
        // Asked in two ways, as the button being off does not by itself stop a direct call to
        // ReviewChosen. The check after the loop adds that no window was made at all.
        QVERIFY(!answers->btReview->isEnabled());
        QVERIFY(!answers->ReviewChosen());
    }
    QVERIFY(answers->ReviewWindow() == nullptr);
}

void TestTeacherRecords::theRecordedPupilFollowsAChange() {
    {
        const auto named = AnswerPupilDialog(QStringLiteral("Ben"));
        Main().mTestNewPupil->trigger();
        QVERIFY(named->seen);
    }
    // Two presses, one to ask and one to judge, record one answer even with nothing typed.
    fixture_->PressQuestion();
    fixture_->PressQuestion();
    quillsum::TfResults* results = OpenResults();
    QVERIFY(results != nullptr && results->ChoosePupil("Ben"));
    {
        TModalScript script({[](QWidget* modal) {
            auto* dialog = As<quillsum::TfRenamePupil>(modal);
            if (dialog != nullptr) {
                dialog->edName->setText("Benno");
                dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
            }
            return true;
        }});
        results->Teacher().btRename->click();
        QVERIFY(WaitDone(script));
    }
    // The title and the answers still to come follow the new name; no second pupil appears.
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer - Benno"));
    fixture_->PressQuestion();
    fixture_->PressQuestion();
    // A new test is begun so that the renamed pupil's test is complete in the list before it is
    // read.
    Main().mTestNew->trigger();
    // This test starts at the present time, so the expected day is read from the window and not
    // written here.
    QCOMPARE(Listed(*results), QStringList{"Benno: " + results->Tests().front().Started.mid(8, 2)});
    // One answer was given as Ben and one as Benno; both must count for the same test.
    QCOMPARE(results->Tests().front().Answered, 2);
    QVERIFY(results->ChoosePupil("Benno"));

    // Deleted while recorded: the recording stops rather than bring the pupil back.
    {
        const auto named = AnswerPupilDialog(QStringLiteral("Benno"));
        Main().mTestNewPupil->trigger();
        QVERIFY(named->seen);
    }
    fixture_->PressQuestion();
    fixture_->PressQuestion();
    QVERIFY(results->ChoosePupil("Benno"));
    {
        TModalScript script({PressMessageButton(QMessageBox::Yes, nullptr)});
        results->Teacher().btDelete->click();
        QVERIFY(WaitDone(script));
    }
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer"));
    // These two presses would record an answer if the recording were still on. After Reload the
    // list must stay empty.
    fixture_->PressQuestion();
    fixture_->PressQuestion();
    results->Reload();
    QCOMPARE(results->lbPupils->count(), 0);
}

// Another program deletes the pupil while the teacher is still deciding: the change is refused
// in one message, and the list shows what the other program left.
void TestTeacherRecords::aPupilDeletedMeanwhileIsNotChanged_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("rename") << QStringLiteral("rename");
    QTest::newRow("merge") << QStringLiteral("merge");
    QTest::newRow("delete") << QStringLiteral("delete");
}

void TestTeacherRecords::aPupilDeletedMeanwhileIsNotChanged() {
    QFETCH(QString, change);
    Seed();
    quillsum::TfResults* results = OpenResults();
    QVERIFY(results != nullptr);
    QVERIFY(results->ChoosePupil("Ben", "4b"));
    int toolStatus = -1;
    // A real second process works on the same file. Waiting for it blocks this program, so the
    // pupil is certainly gone before the step goes on to press OK. toolStatus stays -1 if the tool
    // does not start, crashes or takes over a minute, and the check for 0 at the end then fails.
    const auto deleteBen = [this, &toolStatus] {
        QProcess tool;
        tool.start(QStringLiteral(QUILLSUM_RECORDS_TOOL),
                   {"delete", "--pupil", "Ben", "--class", "4b", "--yes", "--database", Path()});
        if (tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit) {
            toolStatus = tool.exitCode();
        }
    };
    std::deque<TModalScript::TStep> steps;
    if (change == QStringLiteral("rename")) {
        // Captured by reference: deleteBen is declared in the test itself and so outlives the
        // script that holds the step.
        steps.push_back([&deleteBen](QWidget* modal) {
            if (auto* dialog = As<quillsum::TfRenamePupil>(modal)) {
                deleteBen();
                dialog->edName->setText("Bea");
                dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
            }
            return true;
        });
    } else if (change == QStringLiteral("merge")) {
        // The pupil disappears while the merge dialog is open. The question still follows and is
        // answered Yes, and only then is the merge refused.
        steps.push_back([&deleteBen](QWidget* modal) {
            if (auto* dialog = As<quillsum::TfMergePupil>(modal)) {
                deleteBen();
                dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
            }
            return true;
        });
        steps.push_back(PressMessageButton(QMessageBox::Yes, nullptr));
    } else {
        // Deleting has no dialog before its question, so Ben is removed while the question stands.
        // The ready-made step is then built and run on the same box at once.
        steps.push_back([&deleteBen](QWidget* modal) {
            deleteBen();
            return PressMessageButton(QMessageBox::Yes, nullptr)(modal);
        });
    }
    QString said;
    // Whatever the change, the last dialog must be the one message that refuses it.
    steps.push_back(PressMessageButton(QMessageBox::Ok, &said));
    {
        TModalScript script(std::move(steps));
        QPushButton* button = change == QStringLiteral("rename")  ? results->Teacher().btRename
                              : change == QStringLiteral("merge") ? results->Teacher().btMerge
                                                                  : results->Teacher().btDelete;
        button->click();
        QVERIFY(WaitDone(script));
    }
    QCOMPARE(toolStatus, 0);
    QCOMPARE(said, QStringLiteral("The pupil is no longer recorded. Nothing was changed."));
    // The list may be refreshed a moment after the message closes, so it is read again until it
    // matches or the time is up.
    QTRY_COMPARE(Listed(*results), (QStringList{"Ada: 01,03", "Ada (4a): 02"}));
}

// Supplies main() with a QApplication. The moc file is included after it because the class with
// Q_OBJECT is defined in a .cpp and not in a header.
QTEST_MAIN(TestTeacherRecords)
#include "tst_teacher_records.moc"
