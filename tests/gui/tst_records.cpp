// A named pupil's tests in the real records file under a temporary XDG_DATA_HOME: the menu
// items, the name dialog, what each answer leaves in the file, faults reported once, a killed
// program, and the results window with its CSV export.

#ifndef _WIN32
#include <unistd.h>
#endif
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "band_colour.h"
#include "class_view.h"
#include "gui_fixture.h"
#include "number_text.h"
#include "practice_dialog.h"
#include "pupil_name_dialog.h"
#include "pupil_recorder.h"
#include "quillsum_results.h"
#include "records_db.h"
#include "records_location.h"
#include "records_rows.h"
#include "results_chart.h"
#include "sqlite_records.h"

using quillsum::testing::AnswerFileDialog;
using quillsum::testing::AnswerMessageBox;
using quillsum::testing::AnswerModal;
using quillsum::testing::AnswerPupilDialog;
using quillsum::testing::ComboItems;
using quillsum::testing::RecordsRows;
using quillsum::testing::SaveInFileDialog;
using quillsum::testing::TModalSeen;
using quillsum::testing::TProgramFixture;

namespace {

// Drives the trainer's main window through its menu actions and dialogs, then reads the records
// back over a separate connection, so a check sees what has reached the disk rather than what the
// program holds in memory. A fresh home folder and a fresh program are made before a test function
// or data row runs and dropped after it. A modal dialog blocks the call that opens it, so its
// answer is armed first and its outcome is checked once that call has returned. The same
// executable also serves as the child process that gets killed; main tells the two apart by the
// first argument.
const QString kTool = QStringLiteral(QUILLSUM_RECORDS_TOOL);

// Types text into the box key by key where keys exist for it; sets it at once otherwise.
void TypeInto(QComboBox* box, const QString& text) {
    // Printable ASCII runs from 0x20 to 0x7e. A tab or line break fails the test and is set as
    // text, because as a key it would move the focus or press a button instead of entering the
    // box. Empty text passes, as all_of is true for an empty range, and then no key is sent.
    const bool typable = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f;
    });
    if (typable) {
        QTest::keyClicks(box->lineEdit(), text);
    } else {
        box->setEditText(text);
    }
}

// The child played by killedProgramKeepsEveryAnswer: records three answers, then waits.
int RunKilledChild() {
    // The names are set before the fixture is built, in the same order as in init(), so the child
    // works on the same records file as its parent. The data folder comes from XDG_DATA_HOME,
    // which the parent puts into the child's environment.
    quillsum::SetRecordsApplicationNames();
    TProgramFixture fixture;
    const auto dialog = AnswerPupilDialog(QStringLiteral("Kim"));
    fixture.Main().mTestNewPupil->trigger();
    for (int n = 1; n <= 3; ++n) {
        // Right, wrong, right: the parent later expects the rows 1|1, 2|0 and 3|1.
        fixture.Answer(n != 2);
        std::printf("judged %d\n", n);
        // Standard output is a pipe here and therefore block buffered. Without the flush the line
        // would stay in the child and the parent would wait for it until its time ran out.
        std::fflush(stdout);
    }
    // Keeps the process alive with three of ten questions answered, so that the kill meets a test
    // under way.
    return QApplication::exec();
}

// The text the results window's tests table shows in that cell.
QString TestCell(const quillsum::TfResults* results, int row, int column) {
    const QAbstractItemModel* model = results->tbTests->model();
    return model->index(row, column).data().toString();
}

}  // namespace

// QTest runs init() and cleanup() around each test function, and around each row of those with a
// _data function. No records or window state therefore pass from one to the next, and the tests
// may run alone or in another order.
class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void plainNewWritesNothing();
    void pupilTestRecordedAnswerByAnswer();
    void nameDialog_data();
    void nameDialog();
    void classInTheDialog_data();
    void classInTheDialog();
    void pupilsOfOneNameToldApartByClass();
    void plainNewEndsTheRecording();
    void faultsAreReportedOnce_data();
    void faultsAreReportedOnce();
    void killedProgramKeepsEveryAnswer();
    void practiceIsRecordedWithItsFocus();
    void findingsOfAWrongWorking();
    void resultsWindow();
    void exportThatCannotBeWrittenIsReported_data();
    void exportThatCannotBeWrittenIsReported();

private:
    // Valid only between init() and cleanup(), as it dereferences the fixture; the same holds for
    // Main().
    TProgramFixture& Fixture() { return *fixture_; }
    quillsum::TfQuillsum& Main() { return fixture_->Main(); }
    // Worked out anew at each call, because the folder behind it changes whenever init() sets
    // XDG_DATA_HOME.
    QString Path() const { return quillsum::RecordsFilePath(); }
    // Lists the top level of the data folder without descending. That is enough to show that
    // nothing was made, since even an empty quillsum folder would appear as an entry.
    QStringList DataFiles() const {
        QStringList files;
        for (const QString& entry :
             QDir(home_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            files << entry;
        }
        return files;
    }

    // Declared before the fixture, so that it is destroyed after it: members go in reverse order,
    // and the folder must outlast the program that works in it.
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<TProgramFixture> fixture_;
};

// The environment and the application names come before the fixture, so that a program started by
// it already finds the temporary folder. A failed check here makes QTest skip the test function,
// which would otherwise dereference a null fixture.
void TestRecords::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("XDG_DATA_HOME", home_->path().toUtf8());
    quillsum::SetRecordsApplicationNames();
    fixture_ = std::make_unique<TProgramFixture>();
}

void TestRecords::cleanup() {
    // The program goes first, so that nothing it still owns refers to files in a folder already
    // removed.
    fixture_.reset();
    home_.reset();
}

void TestRecords::plainNewWritesNothing() {
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer"));
    for (int n = 1; n <= 10; ++n) {
        // The tenth answer ends the test with a message box. Its answer has to be waiting
        // beforehand, or Answer() would stay inside the box; the earlier rounds open none and keep
        // a null pointer.
        const auto end = n == 10 ? AnswerMessageBox(QMessageBox::Ok) : nullptr;
        Fixture().Answer(n % 2 == 0);
    }
    Main().mTestNew->trigger();
    Fixture().Answer(true);
    // The results window only reads: it finds nothing and makes nothing.
    Main().mTestResultsClick();
    quillsum::TfResults* results = Main().ResultsWindow();
    QVERIFY(results != nullptr && results->isVisible());
    QCOMPARE(results->lbPupils->count(), 0);
    QCOMPARE(results->laStatus->text(), QStringLiteral("No pupil has been recorded yet."));
    QVERIFY(!results->btExport->isEnabled());
    // Cancelling the name dialog records nothing either.
    const auto cancelled = AnswerPupilDialog(QString());
    Main().mTestNewPupil->trigger();
    QVERIFY(cancelled->seen);
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer"));
    // Covers everything above: a whole test without a name, the start of another, the results
    // window and the cancelled dialog. Not even the records folder may exist by now.
    QCOMPARE(DataFiles(), QStringList());
}

void TestRecords::pupilTestRecordedAnswerByAnswer() {
    // Mixes accented and Chinese letters, both kinds of quotes and SQL text, all of which must
    // come back unchanged as plain data. It holds no vertical bar, because RecordsRows joins the
    // columns with that sign. The blanks added around it below must be gone from the title and the
    // file.
    const QString pupil = QString::fromUtf8("Zoë O'Brien-李 \"Z\"; DROP TABLE tests;--");
    const auto dialog = AnswerPupilDialog(QStringLiteral("  ") + pupil + QStringLiteral(" "));
    Main().mTestNewPupil->trigger();
    QVERIFY(dialog->seen);
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer - ") + pupil);
    QCOMPARE(Main().State().QuestionNumber, 0);
    // The tests row is there before the first question is asked, with its limits filled in.
    // Practice and finished are NULL, which RecordsRows shows as the word NULL, unlike an empty
    // text.
    QCOMPARE(RecordsRows(Path(),
                         "SELECT p.name, t.questions, t.multiplicand_max, t.multiplier_max, "
                         "t.decimals, t.practice, t.finished FROM tests t JOIN pupils p ON "
                         "p.id = t.pupil_id"),
             QStringList{pupil + "|10|9999|99|0|NULL|NULL"});

    QStringList expected;
    for (int n = 1; n <= 10; ++n) {
        // Questions 3, 6 and 9 are left without an answer, the other seven are answered rightly.
        const bool right = n % 3 != 0;
        const auto end = n == 10 ? AnswerMessageBox(QMessageBox::Ok) : nullptr;
        // The first press puts the question and the second one judges it, so the question and its
        // product are read between the two.
        Fixture().PressQuestion();
        const QString question = Main().edQuestion->text().section(QStringLiteral(" = "), 0, 0);
        const QString product =
            QString::fromStdString(quillsum::NumberToText(Main().State().Product));
        if (right) {
            Fixture().TypeProduct();
        }
        // Gives every answer a measurable duration of at least 20 ms; the query on seconds after
        // the loop relies on it.
        QTest::qWait(20);
        Fixture().PressQuestion();
        // Written when judged: another connection reads it at once.
        expected << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(n)
                        .arg(question, product, right ? product : QString(), right ? "1" : "0",
                             right ? "" : "fkNoAnswer");
        // Compares the whole table after each answer, not just the newest row, so a change to an
        // earlier row or a row written twice shows up too. An unanswered question 3, for instance,
        // must read 3|question|product||0|fkNoAnswer, with nothing between the two bars for the
        // given answer.
        QCOMPARE(RecordsRows(Path(),
                             "SELECT number, question, expected, given, correct, findings "
                             "FROM answers ORDER BY id"),
                 expected);
        // The end time must stay open until the tenth answer; after that one it is read and
        // checked below.
        if (n < 10) {
            QCOMPARE(RecordsRows(Path(), "SELECT finished FROM tests"), QStringList{"NULL"});
        }
    }
    QCOMPARE(
        RecordsRows(Path(), "SELECT COUNT(*) FROM answers WHERE seconds >= 0.02 AND seconds < 60"),
        QStringList{"10"});
    const QStringList times = RecordsRows(Path(), "SELECT started, finished FROM tests");
    // Checked before times[0] is used, as indexing an empty list is not allowed.
    QCOMPARE(times.size(), 1);
    const QDateTime started = QDateTime::fromString(times[0].section(u'|', 0, 0), Qt::ISODate);
    const QDateTime finished = QDateTime::fromString(times[0].section(u'|', 1, 1), Qt::ISODate);
    // Equal times are accepted, because both may fall within the same second.
    QVERIFY(started.isValid() && finished.isValid() && started <= finished);
    // A stored text without a UTC mark would be parsed as local time and fail here, even though
    // its digits might look right.
    QCOMPARE(started.timeSpec(), Qt::UTC);
}

// For a refused name the stored column is a filler: nenDialog checks it only where the name is
// accepted.
void TestRecords::nameDialog_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << "Ada" << true << "Ada";
    QTest::newRow("trimmed") << "\t  Ada Lovelace \n" << true << "Ada Lovelace";
    // The limit counts characters, not bytes: sixty of these letters take 120 bytes in UTF-8 and
    // must still pass.
    QTest::newRow("sixty") << QString(60, u'é') << true << QString(60, u'é');
    // This character lies outside the basic plane and takes two QChars, so the text has a length
    // of 120 in Qt and is still sixty characters by the rule.
    QTest::newRow("sixty astral") << QString::fromUtf8("🧮").repeated(60) << true
                                  << QString::fromUtf8("🧮").repeated(60);
    QTest::newRow("sixty-one") << QString(61, u'a') << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("blank") << "   " << false << "";
    QTest::newRow("control") << QStringLiteral("Ada\u0007") << false << "";
    // An e followed by the combining mark U+0308 is stored as the single letter U+00EB. Both
    // spellings look alike, and without this step they could become two pupils.
    QTest::newRow("decomposed") << QStringLiteral("Zoe\u0308") << true
                                << QStringLiteral("Zo\u00eb");
    QTest::newRow("zero-width joiner") << QStringLiteral("Anna\u200D") << false << "";
    QTest::newRow("right-to-left mark") << QStringLiteral("\u200FAnna") << false << "";
    QTest::newRow("zero-width space inside") << QStringLiteral("An\u200Bna") << false << "";
    QTest::newRow("zero-width space alone") << QStringLiteral("\u200B") << false << "";
    QTest::newRow("line separator") << QStringLiteral("An\u2028na") << false << "";
}

void TestRecords::nameDialog() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);
    {
        // A name recorded earlier is offered in the list.
        auto opened = quillsum::OpenSqliteRecords(Path(), quillsum::TRecordsAccess::raWrite);
        // The connection lives only in this block and is closed before the dialog opens the same
        // file.
        QVERIFY(opened.Db);
        QVERIFY(opened.Db->StartTest(
            {"Ben", QDateTime::currentDateTimeUtc(), 10, 9999, 99, false, std::nullopt}));
    }
    bool okEnabled = false;
    QStringList listed;
    QString rule;
    // The lambda only collects values, and the checks follow after trigger(). A failed QVERIFY in
    // here would return from the lambda alone and leave the dialog open. The locals taken by
    // reference are still alive, since the lambda runs while trigger() waits.
    const auto seen = AnswerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<quillsum::TfPupilName*>(modal);
        // Another kind of dialog is closed so that the test can go on; the list then stays empty
        // and the comparison with Ben fails.
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        listed << ComboItems(dialog->cbPupil);
        TypeInto(dialog->cbPupil, typed);
        okEnabled = dialog->bbButtons->button(QDialogButtonBox::Ok)->isEnabled();
        rule = dialog->laRule->text();
        // A click on a disabled button does nothing, so a refused name has to leave through Cancel
        // or the dialog would stay open.
        dialog->bbButtons->button(okEnabled ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
            ->click();
    });
    Main().mTestNewPupil->trigger();
    QVERIFY(seen->seen);
    QCOMPARE(seen->title, QStringLiteral("New for a pupil"));
    QCOMPARE(listed, QStringList{"Ben"});
    // An invisible character is named beside the field; otherwise the rule stays.
    const QList<uint> points = typed.toUcs4();
    const bool invisible = std::any_of(points.begin(), points.end(), [](uint point) {
        const auto category = QChar::category(static_cast<char32_t>(point));
        return category == QChar::Other_Format || category == QChar::Separator_Line ||
               category == QChar::Separator_Paragraph;
    });
    QCOMPARE(rule.startsWith("The name cannot hold the invisible character U+"), invisible);
    // U+0007 is a control character and not in the three invisible categories, so that row checks
    // neither wording, just that OK is disabled. Empty, blank and overlong names must still show
    // the plain rule.
    if (!invisible && !typed.contains(u'\u0007')) {
        QCOMPARE(rule, QStringLiteral("1 to 60 characters."));
    }
    QCOMPARE(okEnabled, accepted);
    QCOMPARE(Main().windowTitle(), accepted ? QStringLiteral("Arithmetic trainer - ") + stored
                                            : QStringLiteral("Arithmetic trainer"));
    QCOMPARE(RecordsRows(Path(), "SELECT name FROM pupils ORDER BY id"),
             (accepted ? QStringList{"Ben", stored} : QStringList{"Ben"}));
}

// Unlike the name, the class may be left out, so empty and blank texts are accepted and stored as
// an empty text.
void TestRecords::classInTheDialog_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("rule");
    const QString rule = QStringLiteral("Optional: up to 20 characters.");
    QTest::newRow("none") << "" << true << "" << rule;
    QTest::newRow("blank") << "   " << true << "" << rule;
    // The tab at the end is trimmed away before the rule applies, whereas a line break between two
    // characters, as in the row further down, is refused.
    QTest::newRow("trimmed") << " 4a\t" << true << "4a" << rule;
    QTest::newRow("recorded one") << "4b" << true << "4b" << rule;
    // Again characters and not bytes: twenty of these letters take 40 bytes in UTF-8.
    QTest::newRow("twenty") << QString(20, u'ß') << true << QString(20, u'ß') << rule;
    QTest::newRow("twenty-one") << QString(21, u'x') << false << ""
                                << "The class is too long: 21 characters, at most 20.";
    QTest::newRow("line break") << "4\na" << false << ""
                                << "The class cannot hold tabs or line breaks.";
    QTest::newRow("right-to-left override")
        << QStringLiteral("4\u202Ea") << false << ""
        << "The class cannot hold the invisible character U+202E.";
    QTest::newRow("paragraph separator") << QStringLiteral("4a\u2029b") << false << ""
                                         << "The class cannot hold the invisible character U+2029.";
    QTest::newRow("decomposed") << QStringLiteral("4a\u0308") << true << QStringLiteral("4\u00e4")
                                << rule;
}

void TestRecords::classInTheDialog() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);
    QFETCH(QString, rule);
    {
        auto opened = quillsum::OpenSqliteRecords(Path(), quillsum::TRecordsAccess::raWrite);
        QVERIFY(opened.Db);
        // Recorded out of order, with one name in two classes and one class used by two names. The
        // sorted lists expected below therefore show that pupils are told apart by name and class
        // together, that 3c is offered once, and that a pupil without a class adds no empty entry.
        for (const auto& [name, className] : {std::pair{"Ben", "4b"}, std::pair{"Cleo", "3c"},
                                              std::pair{"Ben", "3c"}, std::pair{"Dan", ""}}) {
            QVERIFY(opened.Db->StartTest({name, QDateTime::currentDateTimeUtc(), 10, 9999, 99,
                                          false, std::nullopt, className}));
        }
    }
    QStringList names;
    QStringList classes;
    QString shownRule;
    bool classFocused = false;
    bool okEnabled = false;
    const auto seen = AnswerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<quillsum::TfPupilName*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        names << ComboItems(dialog->cbPupil);
        classes << ComboItems(dialog->cbClass);
        // The class is typed after the name, reached with Tab as a pupil would.
        QTest::keyClicks(dialog->cbPupil->lineEdit(), QStringLiteral("Ada"));
        // The Tab also leaves the name box before the class is typed, so the typing below reaches
        // a dialog in the state a user would leave it in.
        QTest::keyClick(dialog->cbPupil->lineEdit(), Qt::Key_Tab);
        // The dialog's own focus widget: its window need not be active on every display.
        classFocused = dialog->focusWidget() == dialog->cbClass ||
                       dialog->focusWidget() == dialog->cbClass->lineEdit();
        TypeInto(dialog->cbClass, typed);
        shownRule = dialog->laClassRule->text();
        okEnabled = dialog->bbButtons->button(QDialogButtonBox::Ok)->isEnabled();
        dialog->bbButtons->button(okEnabled ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
            ->click();
    });
    Main().mTestNewPupil->trigger();
    QVERIFY(seen->seen);
    // Each known pupil once, with the class that tells them apart.
    QCOMPARE(names, (QStringList{"Ben (3c)", "Ben (4b)", "Cleo (3c)", "Dan"}));
    QCOMPARE(classes, (QStringList{"3c", "4b"}));
    QVERIFY(classFocused);
    QCOMPARE(shownRule, rule);
    QCOMPARE(okEnabled, accepted);
    // The class appears in brackets only where there is one: class 4a gives "Ada (4a)", a blank
    // class plain "Ada".
    const QString label = stored.isEmpty() ? QStringLiteral("Ada") : "Ada (" + stored + ")";
    QCOMPARE(Main().windowTitle(), accepted ? QStringLiteral("Arithmetic trainer - ") + label
                                            : QStringLiteral("Arithmetic trainer"));
    // An accepted blank class gives one row with an empty text, not NULL. A refused class gives no
    // row at all, because the dialog was cancelled and no test began.
    QCOMPARE(RecordsRows(Path(),
                         "SELECT p.class FROM tests t JOIN pupils p ON p.id = t.pupil_id WHERE "
                         "p.name = 'Ada'"),
             (accepted ? QStringList{stored} : QStringList{}));
}

// Three pupils share one name here, and a step that looked a pupil up by name alone would mix up
// their tests, their export or their practice.
void TestRecords::pupilsOfOneNameToldApartByClass() {
    {
        // Anna in 4a has a shifting mistake to practise; the Anna without a class has none.
        auto opened = quillsum::OpenSqliteRecords(Path(), quillsum::TRecordsAccess::raWrite);
        QVERIFY(opened.Db);
        const QDateTime day(QDate(2026, 9, 1), QTime(9, 0), QTimeZone::utc());
        const auto test = opened.Db->StartTest(
            {"Anna", day, 2, 9999, 99, false, std::nullopt, QStringLiteral("4a")});
        // StartTest gives back an optional id, which must be checked before it is dereferenced for
        // the answers.
        QVERIFY(test);
        QVERIFY(opened.Db->RecordAnswer(*test, {1, "12 x 34", "408", "48", false, 2, "fkShift"}));
        QVERIFY(opened.Db->RecordAnswer(*test, {2, "2 x 3", "6", "6", true, 1, ""}));
        QVERIFY(opened.Db->StartTest({"Anna", day, 10, 99, 99, false, std::nullopt}));
    }
    // Anna in 4b answers two questions through the dialog.
    const auto dialog = AnswerPupilDialog(QStringLiteral("Anna"), nullptr, QStringLiteral("4b"));
    Main().mTestNewPupil->trigger();
    QVERIFY(dialog->seen);
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer - Anna (4b)"));
    Fixture().Answer(true);
    Fixture().Answer(true);
    // The left join keeps the Anna without a class, who has a test but no answers, as the row
    // "|0". The class is empty there and the count is 0.
    QCOMPARE(
        RecordsRows(Path(),
                    "SELECT p.class, COUNT(a.id) FROM pupils p JOIN tests t ON t.pupil_id = p.id "
                    "LEFT JOIN answers a ON a.test_id = t.id GROUP BY p.id ORDER BY p.class"),
        (QStringList{"|0", "4a|2", "4b|2"}));

    Main().mTestResults->trigger();
    quillsum::TfResults* results = Main().ResultsWindow();
    QVERIFY(results != nullptr);
    QStringList listed;
    for (int i = 0; i < results->lbPupils->count(); ++i) {
        listed << results->lbPupils->item(i)->text();
    }
    QCOMPARE(listed, (QStringList{"Anna", "Anna (4a)", "Anna (4b)"}));
    QVERIFY(results->ChoosePupil("Anna", "4b"));
    // Without a class sorts first, then 4a, then 4b, so the last of the three rows is the one
    // chosen.
    QCOMPARE(results->lbPupils->currentRow(), 2);
    QCOMPARE(results->tbTests->model()->rowCount(), 1);
    // The test is still under way: two of its ten questions have been judged.
    QCOMPARE(TestCell(results, 0, 1), QStringLiteral("2 of 10"));
    QCOMPARE(results->tbMistakes->rowCount(), 0);

    // The window's export of Anna in 4b is the tool's export of her, byte for byte. The dialog
    // opens in the Documents folder that the desktop's user-dirs.dirs names.
    const QString documents = home_->path() + "/Dokumente";
    // The folder has to exist before the dialog opens, or the dialog could not start in it.
    QVERIFY(QDir().mkpath(documents));
    // In the suite's own config folder (see main): Qt keeps the config folder it first saw.
    QFile userDirs(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/user-dirs.dirs");
    QVERIFY(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    userDirs.close();
    // The entry points into this test's own folder, which is removed soon. The guard takes it away
    // on a failed check as well, so that later tests do not inherit a path that is gone.
    const auto noUserDirs = qScopeGuard([&userDirs] { userDirs.remove(); });
    const QString csv = home_->path() + "/anna.csv";
    QString suggested;
    QString openedIn;
    const auto save = AnswerFileDialog([&csv, &suggested, &openedIn](QFileDialog* fileDialog) {
        openedIn = fileDialog->directory().absolutePath();
        // value(0) gives an empty string when nothing is selected, where at(0) would stop the
        // program; the comparison below then fails in the ordinary way.
        suggested = QFileInfo(fileDialog->selectedFiles().value(0)).fileName();
        SaveInFileDialog(fileDialog, csv);
    });
    QTest::mouseClick(results->btExport, Qt::LeftButton);
    QVERIFY(save->seen);
    // The proposed name ends in .xlsx while this save was made under a .csv name. The format
    // follows the name finally given: the first export is compared as CSV text, the second one as
    // a workbook.
    QCOMPARE(suggested, QStringLiteral("answers - Anna (4b).xlsx"));
#ifdef Q_OS_WIN
    // Windows names the user's Documents folder itself, whatever user-dirs.dirs says.
    QCOMPARE(openedIn, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
#else
    QCOMPARE(openedIn, documents);
#endif
    QProcess tool;
    // The tool inherits this process's environment, including XDG_DATA_HOME, and so reads the same
    // records file without being told where it is.
    tool.start(kTool, {"export", "--pupil", "Anna", "--class", "4b"});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    const QByteArray fromTool = tool.readAllStandardOutput();
    // One header line and Anna's two answers, each ended by CR LF. Rows of the other Annas would
    // raise the count.
    QCOMPARE(fromTool.count("\r\n"), 1 + 2);
    QVERIFY(fromTool.contains("\r\nAnna,4b,"));
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), fromTool);

    // Saved under the name proposed (in the test's own folder: Windows' Documents folder is the
    // Wine prefix's), it is a workbook of the same rows.
    const auto proposed = AnswerFileDialog([this](QFileDialog* fileDialog) {
        SaveInFileDialog(fileDialog, home_->path(),
                         QFileInfo(fileDialog->selectedFiles().value(0)).fileName());
    });
    QTest::mouseClick(results->btExport, Qt::LeftButton);
    QVERIFY(proposed->seen);
    const QString workbook = home_->path() + "/answers - Anna (4b).xlsx";
    QVERIFY(QFile::exists(workbook));
#ifndef Q_OS_WIN
    // Qt reports the owner's rights a second time as those of the current user, so these two flags
    // are masked out. What remains must be reading and writing by the owner alone, with nothing
    // for the group or others.
    QCOMPARE(QFile::permissions(workbook) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(QFile::permissions(csv) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QStringList sheets;
    // Compares the workbook with the CSV file, already shown to equal the tool's output, and
    // returns the differences as texts. An empty list means agreement, and the texts become the
    // failure message.
    const QStringList problems =
        quillsum::testing::WorkbookDisagreements(workbook, csv, 1 << 30, &sheets);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    QCOMPARE(sheets, QStringList{"answers"});
#endif

    // "Practise this" for Anna in 4a records her practice, not the other Annas'.
    QVERIFY(results->ChoosePupil("Anna", "4a"));
    // The button's object name is built from the kind of mistake in its row, here the fkShift
    // recorded for Anna in 4a.
    auto* practise = results->tbMistakes->findChild<QPushButton*>("btPractise_fkShift");
    QVERIFY(practise != nullptr);
    // Anna's test is under way: it ends only when the teacher says so.
    const auto asked = AnswerMessageBox(QMessageBox::Yes);
    QTest::mouseClick(practise, Qt::LeftButton);
    QVERIFY(asked->seen);
    // The question names whose test ends and whose practice starts.
    QCOMPARE(asked->text,
             QStringLiteral("End the test of Anna (4b) and start the practice for Anna (4a)?"));
    QCOMPARE(Main().windowTitle(),
             QStringLiteral("Arithmetic trainer - Anna (4a) - practice: Shifting the rows"));
    // The highest id is the newest test, so this looks at the practice just begun and not at
    // Anna's earlier test in 4a.
    QCOMPARE(
        RecordsRows(Path(),
                    "SELECT p.class, t.practice FROM tests t JOIN pupils p ON p.id = t.pupil_id "
                    "ORDER BY t.id DESC LIMIT 1"),
        QStringList{"4a|shift"});
    // Starting the practice must reuse the Anna of 4a; a lookup without the class could have added
    // a fourth pupil.
    QCOMPARE(RecordsRows(Path(), "SELECT COUNT(*) FROM pupils"), QStringList{"3"});
}

void TestRecords::plainNewEndsTheRecording() {
    const auto dialog = AnswerPupilDialog(QStringLiteral("Ada"));
    Main().mTestNewPupil->trigger();
    Fixture().Answer(true);
    Fixture().Answer(false);
    Main().mTestNew->trigger();
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer"));
    // An empty path means that no recording is under way.
    QCOMPARE(Main().Recorder().RecordsPath(), QString());
    // This answer belongs to the unnamed test, so the counts below must still be one test and two
    // answers.
    Fixture().Answer(true);
    QCOMPARE(RecordsRows(Path(), "SELECT COUNT(*) FROM tests"), QStringList{"1"});
    QCOMPARE(RecordsRows(Path(), "SELECT number, correct FROM answers ORDER BY id"),
             (QStringList{"1|1", "2|0"}));
    // A second test for the same pupil is a second test of the same pupil row.
    const auto again = AnswerPupilDialog(QStringLiteral("Ada"));
    Main().mTestNewPupil->trigger();
    Fixture().Answer(true);
    // Pupil 1 with two tests: the name was found again and not entered a second time.
    QCOMPARE(RecordsRows(Path(), "SELECT pupil_id, COUNT(*) FROM tests GROUP BY pupil_id"),
             QStringList{"1|2"});
}

// The message is just the beginning of the expected text, as what follows it varies with the
// temporary folder or the name given to the kept file. The recorded column says whether the
// answers still reach a records file after the fault.
void TestRecords::faultsAreReportedOnce_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("folder under a file") << "blocked"
                                         << "The records cannot be kept in " << false;
    QTest::newRow("damaged file") << "damaged"
                                  << "The records file was damaged. It was kept as " << true;
}

void TestRecords::faultsAreReportedOnce() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(bool, recorded);
    if (fault == "blocked") {
        // A regular file where the folder belongs: fails for root as well.
        QFile blocker(home_->path() + "/quillsum");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(home_->path() + "/quillsum"));
        QFile damaged(Path());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // A run of one repeated byte lacks the header that SQLite expects, so the file cannot be
        // opened as a database. The file object closes at the end of the block, which puts the
        // bytes on disk before the program looks at them.
        damaged.write(QByteArray(4096, '\x5a'));
    }
    int messages = 0;
    QString shown;
    QString icon;
    // Counts every message box of the recording; the end-of-test message is answered too.
    QTimer watcher;
    // A repeating timer is used because the number of boxes is what is being tested; an answer
    // armed for one box would not count a second. Timers also fire inside a modal dialog's own
    // event loop, so a box is found while the call that opened it is still waiting.
    connect(&watcher, &QTimer::timeout, this, [&] {
        // The name dialog is no QMessageBox, so the cast gives null and it is left to
        // AnswerPupilDialog.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        if (box->windowTitle() == QStringLiteral("Records")) {
            ++messages;
            shown = box->text();
            icon = box->icon() == QMessageBox::Warning ? "warning" : "other";
        }
        box->button(QMessageBox::Ok)->click();
    });
    watcher.start(5);
    const auto dialog = AnswerPupilDialog(QStringLiteral("Ada"));
    Main().mTestNewPupil->trigger();
    for (int n = 1; n <= 10; ++n) {
        Fixture().Answer(true);
    }
    watcher.stop();
    // One warning for the start and ten answers together; repeating it at each answer would give
    // more.
    QCOMPARE(messages, 1);
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    QCOMPARE(icon, QStringLiteral("warning"));
    // The test went on and was scored as ever.
    QCOMPARE(Main().edCorrect->text(), QStringLiteral("10"));
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer - Ada"));
    if (recorded) {
        // A new records file took the place of the damaged one and holds all ten answers, while
        // the old one lies beside it under another name.
        QCOMPARE(RecordsRows(Path(), "SELECT COUNT(*) FROM answers"), QStringList{"10"});
        QCOMPARE(QDir(home_->path() + "/quillsum").entryList({"records.sqlite.damaged-*"}).size(),
                 1);
    } else {
        // The file in the way must still be a file: it is not removed to make room for the folder.
        QVERIFY(QFileInfo(home_->path() + "/quillsum").isFile());
    }
}

void TestRecords::killedProgramKeepsEveryAnswer() {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", home_->path());
    // The child dies by SIGKILL and cannot remove its own temporary folders: they go inside
    // this test's folder, which is removed with it.
    const QString childTemp = home_->path() + "/child-tmp";
    QVERIFY(QDir().mkpath(childTemp));
    environment.insert("TMPDIR", childTemp);
    child.setProcessEnvironment(environment);
    // Standard output stays readable for the loop below, while the child's errors go straight to
    // this test's own output.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--killed-child"});
    QVERIFY(child.waitForStarted());
    int judged = 0;
    // Ends at the third line, or when 20 seconds bring nothing new or the child has ended, so a
    // child that hangs or fails cannot block the suite. The inner loop takes whole lines only,
    // because a read may stop in the middle of one.
    while (judged < 3 && child.waitForReadyRead(20000)) {
        while (child.canReadLine()) {
            judged += child.readLine().startsWith("judged ") ? 1 : 0;
        }
    }
    QCOMPARE(judged, 3);
    child.kill();  // SIGKILL in the middle of the test
    QVERIFY(child.waitForFinished());
    // CrashExit confirms that the kill ended the child and not a return from its main, which could
    // have saved the answers on the way out.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(RecordsRows(Path(), "SELECT number, correct FROM answers ORDER BY id"),
             (QStringList{"1|1", "2|0", "3|1"}));
    QCOMPARE(RecordsRows(Path(), "SELECT finished FROM tests"), QStringList{"NULL"});
}

void TestRecords::practiceIsRecordedWithItsFocus() {
    const auto dialog = AnswerPupilDialog(QStringLiteral("Ada"));
    Main().mTestNewPupil->trigger();
    Fixture().Answer(true);
    const auto practice = AnswerModal([](QWidget* modal) {
        auto* dialog = qobject_cast<quillsum::TfPractice*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        dialog->findChild<QRadioButton*>("rbFocus_carries")->setChecked(true);
        dialog->seQuestions->setValue(6);
        dialog->accept();
    });
    Main().mTestPractice->trigger();
    QVERIFY(practice->seen);
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer - Ada - practice: Carrying"));
    Fixture().Answer(false);
    // The practice is a second row in tests with its own length of 6 questions, recorded for Ada
    // without asking for her name again. The first test keeps its 10 questions, its NULL practice
    // and its one answer.
    QCOMPARE(RecordsRows(Path(),
                         "SELECT t.id, t.questions, t.practice, COUNT(a.id) FROM tests t LEFT "
                         "JOIN answers a ON a.test_id = t.id GROUP BY t.id ORDER BY t.id"),
             (QStringList{"1|10|NULL|1", "2|6|carries|1"}));
    // New ends both the practice and the recording.
    Main().mTestNew->trigger();
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer"));
}

void TestRecords::findingsOfAWrongWorking() {
    const auto dialog = AnswerPupilDialog(QStringLiteral("Ada"));
    Main().mTestNewPupil->trigger();
    Fixture().PressQuestion();
    // The right product one column too far left: the review names what went wrong.
    const QString product = QString::fromStdString(quillsum::NumberToText(Main().State().Product));
    // The digits end in box edR7, leaving edR8, where the last one belongs, empty. A product of
    // 408 has three digits, so first is 5 and the digits go into edR5, edR6 and edR7. The largest
    // product, 9999 x 99 = 989901, starts at edR2, so the index stays within the row.
    const qsizetype first = 8 - product.size();
    for (qsizetype i = 0; i < product.size(); ++i) {
        QTest::keyClicks(Fixture().Box(QStringLiteral("edR%1").arg(first + i)), product.mid(i, 1));
    }
    Fixture().PressQuestion();
    const QStringList rows = RecordsRows(Path(), "SELECT given, correct, findings FROM answers");
    QCOMPARE(rows.size(), 1);
    // Given is what the judge read, gaps and all.
    const QString read = QString::fromStdString(Main().Worksheet().ReadAnswer());
    // The text read is longer than the product because the empty last place counts as well; this
    // difference is what makes the answer wrong.
    QVERIFY(read.startsWith(product) && read != product);
    QCOMPARE(rows[0].section(u'|', 0, 1), read + QStringLiteral("|0"));
    // Section 2 onwards is the findings column, a list separated by commas.
    const QString findings = rows[0].section(u'|', 2);
    QVERIFY2(!findings.isEmpty(), qPrintable(rows[0]));
    for (const QString& kind : findings.split(u',')) {
        QVERIFY2(kind.startsWith(QStringLiteral("fk")), qPrintable(findings));
    }
    // removeDuplicates() returns how many entries it took out, so 0 means that no kind is named
    // twice.
    QCOMPARE(findings.split(u',').removeDuplicates(), 0);
}

void TestRecords::resultsWindow() {
    const QDateTime day(QDate(2026, 9, 1), QTime(9, 0), QTimeZone::utc());
    {
        auto opened = quillsum::OpenSqliteRecords(Path(), quillsum::TRecordsAccess::raWrite);
        QVERIFY(opened.Db);
        // Ada: 12 tests of 4 answers; the first two with fact mistakes, then shifts.
        for (int t = 0; t < 12; ++t) {
            const auto test =
                opened.Db->StartTest({"Ada", day.addDays(t), 4, 9999, 99, false,
                                      t == 11 ? std::optional<QString>("shift") : std::nullopt});
            QVERIFY(test);
            for (int n = 1; n <= 4; ++n) {
                // Test t has t % 5 right answers, the first ones: test 3 has three of four, or 75
                // per cent, tests 0, 5 and 10 have none, and tests 4 and 9 have all four.
                const bool right = n <= t % 5;
                // From test 2 on, a wrong answer carries two kinds of mistake at once, so both
                // must end up with the same count. The fact mistakes occur in tests 0 and 1 alone.
                const QString findings = right ? "" : t < 2 ? "fkFact" : "fkShift,fkAdditionCarry";
                QVERIFY(opened.Db->RecordAnswer(
                    *test, {n, "12 x 34", "408", right ? "408" : "48", right, 2.5, findings}));
            }
            // All finished but the sixth, which was left (its answers recorded, no end).
            if (t != 5) {
                QVERIFY(opened.Db->FinishTest(*test, day.addDays(t).addSecs(600)));
            }
        }
        QVERIFY(opened.Db->StartTest({"Ben", day, 10, 99, 99, true, std::nullopt}));
    }
    Main().mTestResults->trigger();
    quillsum::TfResults* results = Main().ResultsWindow();
    QVERIFY(results != nullptr);
    // The window has to be on the screen before it is grabbed as an image and clicked with the
    // mouse.
    QVERIFY(QTest::qWaitForWindowExposed(results));
    QCOMPARE(results->windowTitle(), QStringLiteral("Results"));
    QCOMPARE(results->lbPupils->count(), 2);
    QCOMPARE(results->lbPupils->item(0)->text(), QStringLiteral("Ada"));
    // The first pupil is chosen without a click. The check comes first because Chosen() may be
    // empty.
    QVERIFY(results->Chosen());
    QCOMPARE(results->Chosen()->Name, QString("Ada"));

    QCOMPARE(results->tbTests->model()->rowCount(), 12);
    const auto cells = [results](int row) {
        QStringList texts;
        for (int c = 0; c < results->tbTests->model()->columnCount(); ++c) {
            texts << TestCell(results, row, c);
        }
        // Leaves out the start time in column 0, which depends on the local time zone and is
        // checked separately below.
        return texts.mid(1);
    };
    // Each test says whether the success counts it.
    QCOMPARE(cells(0), (QStringList{"4", "0", "0", "", "yes"}));
    QCOMPARE(cells(3), (QStringList{"4", "3", "75", "", "yes"}));
    // All four answers of this test are recorded, yet it does not count, because its end was not.
    QCOMPARE(cells(5), (QStringList{"4", "0", "0", "", "no: unfinished"}));
    QCOMPARE(cells(11), (QStringList{"4", "1", "25", "Shifting the rows", "no: practice"}));
    // The file holds UTC while the window shows local time. Converting the expected value in the
    // same way makes the check hold in any time zone.
    QCOMPARE(TestCell(results, 0, 0), QDateTime(QDate(2026, 9, 1), QTime(9, 0), QTimeZone::utc())
                                          .toLocalTime()
                                          .toString("yyyy-MM-dd HH:mm"));

    // One point per test at its own start; the last one a practice.
    const std::vector<quillsum::TChartSample>& samples = results->chResults->Samples();
    QCOMPARE(samples.size(), std::size_t{12});
    for (int t = 0; t < 12; ++t) {
        const auto& sample = samples[static_cast<std::size_t>(t)];
        QCOMPARE(sample.AtMs, day.addDays(t).toMSecsSinceEpoch());
        QCOMPARE(sample.Practice, t == 11);
        QCOMPARE(sample.Unfinished, t == 5);
    }
    QCOMPARE(samples[3].Percent, 75);
    // The bands' colours as painted, each in the rows of its success.
    const QImage shot = results->chResults->grab().toImage();
    const quillsum::TChartFrame frame = results->chResults->Frame();
    for (const auto& [band, percent] : {std::pair{quillsum::TSuccessBand::sbLow, 10},
                                        {quillsum::TSuccessBand::sbMiddle, 55},
                                        {quillsum::TSuccessBand::sbHigh, 95}}) {
        const QPoint at =
            quillsum::PlotPosition(frame, frame.FirstMs, percent).toPoint() + QPoint(2, 0);
        QCOMPARE(shot.pixelColor(at).rgb(), quillsum::TResultsChart::BandFill(band).rgb());
        // The fill need not equal the band's colour; just the hue must agree, so a lighter or
        // darker tone passes.
        QCOMPARE(quillsum::TResultsChart::BandFill(band).hue(), quillsum::BandColour(band).hue());
    }

    // The last ten tests (2..11) only: wrong answers there are 4 - t % 5 each.
    int wrong = 0;
    // For tests 2 to 11 this adds 2 + 1 + 0 + 4 + 3 + 2 + 1 + 0 + 4 + 3 = 20. The unfinished test
    // 5 and the practice 11 are included, although neither counts towards the success.
    for (int t = 2; t < 12; ++t) {
        wrong += 4 - std::min(4, t % 5);
    }
    // Two kinds and not three: the fact mistakes lie in the two oldest tests, outside the last
    // ten.
    QCOMPARE(results->tbMistakes->rowCount(), 2);
    QCOMPARE(results->tbMistakes->item(0, 1)->text(), QString::number(wrong));
    QCOMPARE(results->tbMistakes->item(1, 1)->text(), QString::number(wrong));
    QStringList mistakes{results->tbMistakes->item(0, 0)->text(),
                         results->tbMistakes->item(1, 0)->text()};
    // Both counts are equal, so the order of the two rows is left open and the names are sorted
    // before they are compared.
    mistakes.sort();
    QCOMPARE(mistakes, (QStringList{"Carry when adding", "Shifting the rows"}));

    // The other pupil: one test, nothing answered.
    results->ChoosePupil("Ben");
    QCOMPARE(results->tbTests->model()->rowCount(), 1);
    QCOMPARE(results->tbMistakes->rowCount(), 0);

    // Export of the chosen pupil through the real save dialog: the tool's rows exactly.
    results->ChoosePupil("Ada");
    const QString csv = home_->path() + "/ada.csv";
    const auto save =
        AnswerFileDialog([&csv](QFileDialog* dialog) { SaveInFileDialog(dialog, csv); });
    QTest::mouseClick(results->btExport, Qt::LeftButton);
    QVERIFY(save->seen);
    // The open window follows a test being recorded.
    const auto again = AnswerPupilDialog(QStringLiteral("Cleo"));
    Main().mTestNewPupil->trigger();
    // Cleo appears as soon as her test starts, before any answer, and the refresh must not move
    // the choice away from Ada.
    QCOMPARE(results->lbPupils->count(), 3);
    QVERIFY(results->Chosen());
    QCOMPARE(results->Chosen()->Name, QString("Ada"));
    results->ChoosePupil("Cleo");
    Fixture().Answer(true);
    // Cleo's answer came while she was chosen, so her table has followed it without being opened
    // again.
    QCOMPARE(results->tbTests->model()->rowCount(), 1);
    QCOMPARE(TestCell(results, 0, 2), QStringLiteral("1"));
    results->ChoosePupil("Ada");

    // "Practise this" starts the pupil's practice of that step, recorded for her.
    auto* practise = results->tbMistakes->findChild<QPushButton*>("btPractise_fkShift");
    QVERIFY(practise != nullptr);
    QVERIFY(results->tbMistakes->findChild<QPushButton*>("btPractise_fkAdditionCarry") != nullptr);
    // Cleo's test is under way: No leaves it as it is, Yes ends it for Ada's practice.
    const QString title = Main().windowTitle();
    const auto no = AnswerMessageBox(QMessageBox::No);
    // While the question is open, Cleo's recorded answer may refresh the window and its buttons.
    practise->click();
    QVERIFY(no->seen);
    QCOMPARE(no->text, QStringLiteral("End the test of Cleo and start the practice for Ada?"));
    QCOMPARE(no->buttons.remove(u'&'), QStringLiteral("No|Yes"));
    QCOMPARE(Main().windowTitle(), title);
    // After No there must be no practice, and Cleo's test must still stand at its first question.
    QVERIFY(!Main().Practice());
    QCOMPARE(Main().State().QuestionNumber, 1);
    const auto yes = AnswerMessageBox(QMessageBox::Yes);
    // Looked up again because a refresh may have replaced the buttons since, which would leave the
    // earlier pointer dangling.
    practise = results->tbMistakes->findChild<QPushButton*>("btPractise_fkShift");
    QVERIFY(practise != nullptr);
    practise->click();
    QVERIFY(yes->seen);
    QCOMPARE(Main().windowTitle(),
             QStringLiteral("Arithmetic trainer - Ada - practice: Shifting the rows"));
    QCOMPARE(Main().Practice(), std::optional(quillsum::TPracticeFocus::pfShift));
    QCOMPARE(Main().State().QuestionNumber, 0);
    QCOMPARE(RecordsRows(Path(),
                         "SELECT p.name, t.practice, t.finished FROM tests t JOIN pupils p ON "
                         "p.id = t.pupil_id ORDER BY t.id DESC LIMIT 1"),
             QStringList{"Ada|shift|NULL"});

    QProcess tool;
    tool.start(kTool, {"export", "--pupil", "Ada"});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    const QByteArray fromTool = tool.readAllStandardOutput();
    // One header line and 12 tests of 4 answers. The practice begun since the export has no
    // answers yet, so the file saved earlier still matches the tool's output of now.
    QCOMPARE(fromTool.count("\r\n"), 1 + 48);
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), fromTool);
}

// The window's export, the pupil's answers or the class page's table, into a full disk (a small
// tmpfs, root only): a warning names the reason and the earlier file is kept as it was.
void TestRecords::exportThatCannotBeWrittenIsReported_data() {
    QTest::addColumn<int>("freeKib");
    QTest::addColumn<int>("answers");
    QTest::addColumn<bool>("classPage");
    QTest::newRow("full, a small export") << 0 << 5 << false;
    // 400 answers outgrow the 8 KiB left, so the writing gets under way and fails part of the way
    // through, unlike in the rows where no space is left at all.
    QTest::newRow("room for a part") << 8 << 400 << false;
    QTest::newRow("the class page, full") << 0 << 5 << true;
}

void TestRecords::exportThatCannotBeWrittenIsReported() {
    QFETCH(int, freeKib);
    QFETCH(int, answers);
    QFETCH(bool, classPage);
#ifdef Q_OS_WIN
    QSKIP("a full disk is made with a small tmpfs, which only Linux mounts");
#else
    // QSKIP returns from the function and reports the row as skipped, not as failed.
    if (geteuid() != 0) {
        QSKIP("mounting a small tmpfs needs root");
    }
#endif
    {
        auto opened = quillsum::OpenSqliteRecords(Path(), quillsum::TRecordsAccess::raWrite);
        QVERIFY(opened.Db);
        const auto test = opened.Db->StartTest(
            {"Ada", QDateTime(QDate(2026, 9, 1), QTime(9, 0), QTimeZone::utc()), answers, 9999, 99,
             false, std::nullopt});
        QVERIFY(test);
        for (int n = 1; n <= answers; ++n) {
            QVERIFY(opened.Db->RecordAnswer(*test, {n, "12 x 34", "408", "408", true, 2.5, ""}));
        }
    }
    const QString disk = home_->path() + "/small";
    QVERIFY(QDir().mkpath(disk));
    QCOMPARE(QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "quillsum-test", disk}),
             0);
    // Runs on every way out, including a failed check, so the folder is free again before
    // cleanup() removes it. Files opened on the disk further down are closed before it runs, as
    // locals are destroyed in reverse order; an open file would keep the disk busy.
    const auto unmount = qScopeGuard([&disk] { QProcess::execute("umount", {disk}); });
    const QString earlier = disk + "/earlier.csv";
    {
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written before the disk is filled, while there is still room for it.
        file.write("kept\r\n");
    }
    {
        QFile filler(disk + "/filler");
        // Without a buffer a write reports at once how much the disk took; with one, the shortage
        // would show up later and the loops could not rely on the result.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (filler.write(QByteArray(4096, '\0')) == 4096) {
        }
        // The last block may have been taken in part or not at all, so single bytes use up
        // whatever is left.
        while (filler.write(QByteArray(1, '\0')) == 1) {
        }
        filler.close();
        // Shortening the filler gives back the wanted space: 8 KiB means 8192 bytes less, and 0
        // leaves the disk full.
        QVERIFY(filler.resize(filler.size() - freeKib * 1024));
    }
    Main().mTestResults->trigger();
    quillsum::TfResults* results = Main().ResultsWindow();
    QVERIFY(results != nullptr);
    QVERIFY(results->ChoosePupil("Ada"));
    QPushButton* exportButton = results->btExport;
    QString failure =
        QStringLiteral("The answers could not be written to %1: No space left on device");
    if (classPage) {
        results->twPages->setCurrentWidget(results->wgClassView);
        exportButton = results->wgClassView->btExportClass;
        failure = QStringLiteral("The table could not be written to %1: No space left on device");
    }
    std::shared_ptr<TModalSeen> warning;
    const auto save = AnswerFileDialog([&](QFileDialog* dialog) {
        // The warning follows the file dialog, so its answer is armed from inside that dialog's
        // answer; armed earlier, it would have met the file dialog first. Until then the pointer
        // is null, which is why the wait below tests it before using it.
        warning = AnswerMessageBox(QMessageBox::Ok);
        SaveInFileDialog(dialog, disk + "/new.csv");
    });
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QVERIFY(save->seen);
    // Waits for the warning, which may come after the click has returned.
    QTRY_VERIFY(warning && warning->seen);
    QCOMPARE(warning->title, QStringLiteral("Export"));
    QCOMPARE(warning->text, failure.arg(QDir::toNativeSeparators(disk + "/new.csv")));
    // Hidden files are listed too, so neither a half-written new.csv nor a temporary file may be
    // left behind.
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"earlier.csv", "filler"}));
    QFile kept(earlier);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept\r\n"));
}

int main(int argc, char** argv) {
    // Qt's settings (the file dialog's QtProject.conf) keep the config folder they first saw for
    // the whole process: one of the suite's own, removed after its last test, rather than a
    // test's folder that a later dialog would make again after the test removed it.
    QTemporaryDir config;
    if (!config.isValid()) {
        return 1;
    }
    // Has to be set before QApplication is made, since Qt may read its settings from then on.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication application(argc, argv);
    // Decided before QTest sees the arguments, as it would refuse this option as unknown. The
    // child thus plays its part without running any test.
    if (argc >= 2 && qstrcmp(argv[1], "--killed-child") == 0) {
        return RunKilledChild();
    }
    TestRecords test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_records.moc"
