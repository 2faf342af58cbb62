// The results window over the real records file in a temporary XDG_DATA_HOME: each change
// reads the shown pupil's history once (the tests model is reset once), a test being recorded
// is followed without reading the history again, and what it shows then is what a freshly
// opened window shows.

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <memory>
#include <tuple>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "class_view.h"
#include "gui_fixture.h"
#include "pupil_name_dialog.h"
#include "pupil_recorder.h"
#include "quillsum_results.h"
#include "records_db.h"
#include "records_location.h"
#include "results_chart.h"
#include "results_teacher.h"
#include "sqlite_records.h"
#include "test_state.h"
#include "window_fit.h"

using quillsum::TfResults;
using quillsum::testing::AnswerFileDialog;
using quillsum::testing::AnswerModal;
using quillsum::testing::AnswerPupilDialog;
using quillsum::testing::ComboItems;
using quillsum::testing::SaveInFileDialog;
using quillsum::testing::TProgramFixture;

namespace {

// Every cell of a table model, rows joined by '|' within and listed in order.
QStringList Cells(const QAbstractItemModel& model) {
    // Only the display text of each cell is compared; a cell without data becomes an empty string
    // but still takes its place between the bars.
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c) {
            cells << model.index(r, c).data().toString();
        }
        rows << cells.join(u'|');
    }
    return rows;
}

// The chart's points as "time percent practice".
QStringList Points(const TfResults& results) {
    // One string per sample lets QCOMPARE on the two lists name the first point that differs.
    QStringList points;
    for (const quillsum::TChartSample& sample : results.chResults->Samples()) {
        points << QStringLiteral("%1 %2 %3")
                      .arg(sample.AtMs)
                      .arg(sample.Percent)
                      .arg(sample.Practice ? 1 : 0);
    }
    return points;
}

// The table's rows as shown, cells joined by '|'.
QStringList ShownRows(const QTableWidget& table) {
    QStringList rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c) {
            // A cell that was never given an item counts as empty, so that the number of bars in a
            // row still matches the number of columns.
            cells << (table.item(r, c) != nullptr ? table.item(r, c)->text() : QString());
        }
        rows << cells.join(u'|');
    }
    return rows;
}

// The column of that header text; -1 when there is none.
int Column(const QTableWidget& table, const QString& header) {
    for (int c = 0; c < table.columnCount(); ++c) {
        // Every column up to the match must have a header item, as the pointer is used unchecked.
        // The match is on the whole text, case included.
        if (table.horizontalHeaderItem(c)->text() == header) {
            return c;
        }
    }
    return -1;
}

// The row showing that pupil; -1 when there is none.
int RowOf(const QTableWidget& table, const QString& pupil) {
    for (int r = 0; r < table.rowCount(); ++r) {
        // The name is read from column 0, and each row up to the match must have an item there.
        // Sorting moves rows, so a row number found here holds only until the next sort.
        if (table.item(r, 0)->text() == pupil) {
            return r;
        }
    }
    return -1;
}

// One value for each row of loadsOncePerChange_data. The test uses it twice: first to prepare the
// window before counting starts, then to make the one change that is counted.
enum class TChange {
    Reload,
    ReloadKeepsChoice,
    ChooseOther,
    ChooseShown,
    AnswerShown,
    AnswerOther,
    NewPupil
};

}  // namespace

// QTest::addColumn and QFETCH carry values by their meta type. The macro must stand at global
// scope, after the enum and before the first use in a test.
Q_DECLARE_METATYPE(TChange)

class TestResultsWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadsOncePerChange_data();
    void loadsOncePerChange();
    void followsEveryAnswerOfALongTest();
    void classViewShowsTheClassChosen_data();
    void classViewShowsTheClassChosen();
    void classViewSortsNumbersAsNumbers();
    void classViewPractiseThis_data();
    void classViewPractiseThis();
    void classViewExportReadBack();
    void classViewExportBeforeThePageWasShown();
    void classViewFollowsARecordedTest_data();
    void classViewFollowsARecordedTest();
    void windowLiesOnTheScreen();
    void practiseThisActsForThePupilOfItsRow();
    void aKnownPupilIsNeverMadeTwice_data();
    void aKnownPupilIsNeverMadeTwice();
    void byKeysAndOnTheScreen();

private:
    quillsum::TfQuillsum& Main() { return fixture_->Main(); }
    // Records two pupils' tests straight into the file: Ada 3, Ben 2.
    void RecordSamples();
    // Records a class straight into the file: Ada (4a) 12 tests, Ben (4a) 9, Cleo (4b) 1 with
    // nothing answered, "=Dan" without a class 1; every wrong answer a shift, Ada's also an
    // unknown kind.
    void RecordClass();
    // Opens the results window on its class page with that class chosen (null: every pupil).
    quillsum::TClassView* OpenClassView(const QString& className);
    // Starts a recorded test for the pupil through Test > New for a pupil ...
    void StartRecording(const QString& name);
    // The window as it shows now must equal a window opened afresh on the same pupil.
    void CompareWithAFreshWindow(const TfResults& results);

    // Declared before the fixture, so that if cleanup has not run, the program is still destroyed
    // before the directory it keeps its records in.
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<TProgramFixture> fixture_;
};

void TestResultsWindow::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    // The variable must name the new directory before the fixture builds the program and before a
    // test asks for the records file. It stays set for the whole process, and each init replaces
    // it.
    qputenv("XDG_DATA_HOME", home_->path().toUtf8());
    quillsum::SetRecordsApplicationNames();
    fixture_ = std::make_unique<TProgramFixture>();
}

void TestResultsWindow::cleanup() {
    // The program goes first: QTemporaryDir deletes its directory when destroyed, and nothing
    // should still be using the records file then.
    fixture_.reset();
    home_.reset();
}

void TestResultsWindow::RecordSamples() {
    auto opened =
        quillsum::OpenSqliteRecords(quillsum::RecordsFilePath(), quillsum::TRecordsAccess::raWrite);
    // A failed check inside a helper marks the test as failed but returns only from the helper;
    // the calling test runs on.
    QVERIFY(opened.Db);
    // A fixed day in UTC keeps the recorded times independent of the clock and time zone of the
    // machine.
    const QDateTime day(QDate(2026, 9, 1), QTime(9, 0), QTimeZone::utc());
    for (const auto& [name, tests] : {std::pair{"Ada", 3}, {"Ben", 2}}) {
        for (int t = 0; t < tests; ++t) {
            // Each further test is a day later, so a pupil's tests have distinct times in a known
            // order: Ada's fall on 1, 2 and 3 September, Ben's on the 1st and 2nd.
            const auto test =
                opened.Db->StartTest({name, day.addDays(t), 4, 9999, 99, false, std::nullopt});
            QVERIFY(test);
            for (int n = 1; n <= 4; ++n) {
                // The n <= t + 1 flag gives each test of a pupil a different result: of 4 answers,
                // 1 is right in the first test (25 percent), 2 in the second (50) and 3 in Ada's
                // third (75). Equal results could hide tests that were mixed up.
                QVERIFY(opened.Db->RecordAnswer(*test,
                                                {n, "12 x 34", "408", "408", n <= t + 1, 2.5, ""}));
            }
        }
    }
}

void TestResultsWindow::StartRecording(const QString& name) {
    // The answer to the dialog is arranged before the menu action is triggered, because the dialog
    // opens as a result of the trigger. The returned object is kept so that seen can tell whether
    // the dialog really came up.
    const auto dialog = AnswerPupilDialog(name);
    Main().mTestNewPupil->trigger();
    QVERIFY(dialog->seen);
    QCOMPARE(Main().Recorder().Pupil(), std::optional<QString>(name));
}

void TestResultsWindow::CompareWithAFreshWindow(const TfResults& results) {
    // The choice must exist, since it tells the second window whom to show. Name and class are
    // both passed on, because the name alone need not identify a pupil.
    const std::optional<quillsum::TPupil> chosen = results.Chosen();
    QVERIFY(chosen);
    // This second window has its own models and fills them from the file through Reload, so
    // reading here adds nothing to the signals a test counts on the first window's model.
    TfResults fresh(nullptr);
    fresh.Reload();
    QVERIFY(fresh.ChoosePupil(chosen->Name, chosen->Class));
    QCOMPARE(Cells(*results.tbTests->model()), Cells(*fresh.tbTests->model()));
    QCOMPARE(Points(results), Points(fresh));
    QCOMPARE(Cells(*results.tbMistakes->model()), Cells(*fresh.tbMistakes->model()));
    // Only the number of pupils listed is compared, not their names or which of them is selected.
    QCOMPARE(results.lbPupils->count(), fresh.lbPupils->count());
}

void TestResultsWindow::loadsOncePerChange_data() {
    QTest::addColumn<TChange>("change");
    QTest::addColumn<int>("loads");  // of the shown pupil's whole history
    QTest::addColumn<QString>("shown");
    // Ada is expected without having been chosen: the window shows her when it opens on these
    // samples.
    QTest::newRow("reload") << TChange::Reload << 1 << "Ada";
    QTest::newRow("reload keeping the choice") << TChange::ReloadKeepsChoice << 1 << "Ben";
    QTest::newRow("another pupil chosen") << TChange::ChooseOther << 1 << "Ben";
    QTest::newRow("the shown pupil chosen again") << TChange::ChooseShown << 0 << "Ada";
    QTest::newRow("an answer of the shown pupil") << TChange::AnswerShown << 0 << "Ada";
    // Ben is shown while Ada's test is recorded, so her answer must neither reload his history nor
    // switch the window to her.
    QTest::newRow("an answer of another pupil") << TChange::AnswerOther << 0 << "Ben";
    // Cleo joins the list, but the choice stays with Ada, whose history is read once more on the
    // way.
    QTest::newRow("a new pupil's first test") << TChange::NewPupil << 1 << "Ada";
}

void TestResultsWindow::loadsOncePerChange() {
    QFETCH(TChange, change);
    QFETCH(int, loads);
    QFETCH(QString, shown);
    RecordSamples();
    Main().mTestResults->trigger();
    TfResults* results = Main().ResultsWindow();
    QVERIFY(results != nullptr && results->isVisible());
    QVERIFY(results->Chosen());
    QCOMPARE(results->Chosen()->Name, QString("Ada"));
    if (change == TChange::AnswerShown) {
        StartRecording("Ada");
    } else if (change == TChange::AnswerOther || change == TChange::ReloadKeepsChoice) {
        QVERIFY(results->ChoosePupil("Ben"));
        if (change == TChange::AnswerOther) {
            StartRecording("Ada");
        }
    }
    // Every full read of a history resets the tests model once.
    QSignalSpy resets(results->tbTests->model(), &QAbstractItemModel::modelReset);
    switch (change) {
        case TChange::Reload:
        case TChange::ReloadKeepsChoice:
            results->Reload();
            break;
        case TChange::ChooseOther:
            QVERIFY(results->ChoosePupil("Ben"));
            break;
        case TChange::ChooseShown:
            QVERIFY(results->ChoosePupil("Ada"));
            break;
        case TChange::AnswerShown:
        case TChange::AnswerOther:
            fixture_->Answer(true);
            break;
        case TChange::NewPupil:
            StartRecording("Cleo");
            QCOMPARE(results->lbPupils->count(), 3);
            break;
    }
    QCOMPARE(resets.count(), loads);
    QVERIFY(results->Chosen());
    QCOMPARE(results->Chosen()->Name, QString(shown));
    CompareWithAFreshWindow(*results);
}

void TestResultsWindow::followsEveryAnswerOfALongTest() {
    RecordSamples();
    Main().mTestResults->trigger();
    TfResults* results = Main().ResultsWindow();
    QVERIFY(results != nullptr);
    QAbstractItemModel* model = results->tbTests->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    StartRecording("Ada");
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model->rowCount(), 4);
    for (int n = 1; n <= 9; ++n) {
        changed.clear();
        fixture_->Answer(n % 3 != 0);
        // Only the test being recorded changes.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 3);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 3);
        QCOMPARE(results->Tests().back().Answered, n);
        QCOMPARE(model->index(3, 1).data().toString(), QStringLiteral("%1 of 10").arg(n));
        CompareWithAFreshWindow(*results);
    }
    QCOMPARE(resets.count(), 0);
    QCOMPARE(inserted.count(), 1);
}

void TestResultsWindow::RecordClass() {
    auto opened =
        quillsum::OpenSqliteRecords(quillsum::RecordsFilePath(), quillsum::TRecordsAccess::raWrite);
    QVERIFY(opened.Db);
    const QDateTime day(QDate(2026, 9, 1), QTime(9, 0), QTimeZone::utc());
    struct TPlan {
        const char* Name;
        const char* Class;
        int Tests;
        int Answers;
    };
    for (const TPlan& plan : {TPlan{"Ada", "4a", 12, 2}, TPlan{"Ben", "4a", 9, 2},
                              TPlan{"Cleo", "4b", 1, 0}, TPlan{"=Dan", "", 1, 2}}) {
        for (int t = 0; t < plan.Tests; ++t) {
            const auto test = opened.Db->StartTest(
                {plan.Name, day.addDays(t), 2, 9999, 99, false, std::nullopt, plan.Class});
            QVERIFY(test);
            for (int n = 1; n <= plan.Answers; ++n) {
                // The second answer of each test wrong: a shift (and for Ada a new kind).
                const bool right = n == 1;
                const QString findings = right                         ? ""
                                         : QString(plan.Name) == "Ada" ? "fkShift,fkSomethingNew"
                                                                       : "fkShift";
                QVERIFY(opened.Db->RecordAnswer(
                    *test, {n, "12 x 34", "408", right ? "408" : "48", right, 2.5, findings}));
            }
            // Cleo's test, without an answer, was left unfinished: it is no test taken.
            if (plan.Answers == 2) {
                QVERIFY(opened.Db->FinishTest(*test, day.addDays(t).addSecs(600)));
            }
        }
    }
}

quillsum::TClassView* TestResultsWindow::OpenClassView(const QString& className) {
    Main().mTestResults->trigger();
    TfResults* results = Main().ResultsWindow();
    // Returns null instead of using QVERIFY, which needs a function returning void. Callers must
    // check the result before using it.
    if (results == nullptr) {
        return nullptr;
    }
    results->twPages->setCurrentWidget(results->wgClassView);
    quillsum::TClassView* view = results->wgClassView;
    // A null name takes the first entry without searching. An empty but non-null string would be
    // searched for like any other name.
    const int index = className.isNull() ? 0 : view->cbClass->findText(className);
    if (index < 0) {
        return nullptr;
    }
    // If the entry is already current, the combo box sends no change signal, and the page keeps
    // what it already shows.
    view->cbClass->setCurrentIndex(index);
    return view;
}

void TestResultsWindow::classViewShowsTheClassChosen_data() {
    QTest::addColumn<QString>("className");  // as the list names it; null: the first entry
    QTest::addColumn<QStringList>("rows");
    const QString every = "Every pupil";
    QTest::newRow("every pupil") << QString()
                                 << QStringList{"=Dan||1|50|1", "Ada|4a|12|50|10", "Ben|4a|9|50|9",
                                                "Cleo|4b|0||0"};
    QTest::newRow("every pupil by name")
        << every << QStringList{"=Dan||1|50|1", "Ada|4a|12|50|10", "Ben|4a|9|50|9", "Cleo|4b|0||0"};
    QTest::newRow("a class") << "4a" << QStringList{"Ada|4a|12|50|10", "Ben|4a|9|50|9"};
    QTest::newRow("a class of one without answers") << "4b" << QStringList{"Cleo|4b|0|"};
    QTest::newRow("the pupils without a class") << "No class" << QStringList{"=Dan||1|50|1"};
}

void TestResultsWindow::classViewShowsTheClassChosen() {
    QFETCH(QString, className);
    QFETCH(QStringList, rows);
    RecordClass();
    quillsum::TClassView* view = OpenClassView(className);
    QVERIFY(view != nullptr);
    QVERIFY(view->isVisible());
    QVERIFY(!Main().ResultsWindow()->btExport->isVisible());
    const QTableWidget& table = *view->tbClass;
    QCOMPARE(table.horizontalHeaderItem(0)->text(), QStringLiteral("Pupil"));
    QCOMPARE(table.horizontalHeaderItem(3)->text(), QStringLiteral("Success %"));
    // Only the kinds counted in the rows shown have a column.
    const bool shifts = className != "4b";
    QCOMPARE(Column(table, "Shifting the rows"), shifts ? 4 : -1);
    // Four fixed columns, one for the shifts, and one more for the unknown kind when Ada is among
    // the rows: 6 for every pupil or 4a, 5 for the pupils without a class, 4 for 4b.
    QCOMPARE(table.columnCount(), shifts ? 5 + rows.join(u' ').contains("Ada") : 4);
    QCOMPARE(Column(table, "fkSomethingNew") >= 0, rows.join(u' ').contains("Ada"));
    QStringList shown;
    for (const QString& row : ShownRows(table)) {
        // Keeps the first five cells and drops the column of the unknown kind, which is checked
        // above. A row of four cells stays as it is.
        shown << row.section(u'|', 0, 4);
    }
    // The order on screen is not under test here, so both sides are compared sorted.
    shown.sort();
    QCOMPARE(shown, rows);
    // Each row's figures are the records' own for that pupil.
    for (const quillsum::TPupilOverview& row : view->Rows()) {
        // Looked up by name, because the order of Rows() need not be the order the table shows.
        const int r = RowOf(table, row.Pupil.Name);
        QVERIFY(r >= 0);
        QCOMPARE(table.item(r, 2)->data(Qt::DisplayRole).toInt(), row.Tests);
        // Ada's 12 tests give 10 counted, Ben's 9 give 9.
        QCOMPARE(row.Counted, std::min(row.Tests, 10));
    }
}

void TestResultsWindow::classViewSortsNumbersAsNumbers() {
    RecordClass();
    quillsum::TClassView* view = OpenClassView("4a");
    QVERIFY(view != nullptr);
    QTableWidget& table = *view->tbClass;
    QHeaderView* header = table.horizontalHeader();
    const auto click = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    const auto pupils = [&table] {
        QStringList names;
        for (int r = 0; r < table.rowCount(); ++r) {
            names << table.item(r, 0)->text();
        }
        return names;
    };
    // Opened by pupil, A to Z.
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(pupils(), (QStringList{"Ada", "Ben"}));
    // 9 before 12, as numbers and not as texts; and back. A first click puts the most first.
    for (const int column : {2, Column(table, "Shifting the rows")}) {
        click(column);
        const QStringList first = pupils();
        QCOMPARE(first.front(), QStringLiteral("Ada"));
        click(column);
        const QStringList second = pupils();
        QCOMPARE(QSet<QString>({first.join(','), second.join(',')}),
                 QSet<QString>({"Ben,Ada", "Ada,Ben"}));
        QCOMPARE(header->sortIndicatorSection(), column);
        QCOMPARE(second.front(),
                 header->sortIndicatorOrder() == Qt::AscendingOrder ? "Ben" : "Ada");
    }
    click(0);
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(pupils().front(), header->sortIndicatorOrder() == Qt::AscendingOrder ? "Ada" : "Ben");
}

void TestResultsWindow::classViewPractiseThis_data() {
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("title");  // empty: Practise this stays disabled
    QTest::newRow("a count of a step that has a practice")
        << "Ada"
        << "Shifting the rows"
        << "Arithmetic trainer - Ada (4a) - practice: Shifting the rows";
    // The tag matters: the test presses Enter instead of clicking the button when it starts with
    // "Enter". The title has no class in brackets, as this pupil has none.
    QTest::newRow("Enter on a count, for a pupil without a class")
        << "=Dan"
        << "Shifting the rows"
        << "Arithmetic trainer - =Dan - practice: Shifting the rows";
    // The column exists because other pupils have shifts, but there is nothing for Cleo to
    // practise.
    QTest::newRow("a count of zero") << "Cleo"
                                     << "Shifting the rows"
                                     << "";
    // Ada's count here is above zero, so it is the unknown kind alone that keeps the button
    // disabled.
    QTest::newRow("a kind the program does not know") << "Ada"
                                                      << "fkSomethingNew"
                                                      << "";
    QTest::newRow("the success") << "Ada"
                                 << "Success %"
                                 << "";
    QTest::newRow("the name") << "Ada"
                              << "Pupil"
                              << "";
}

void TestResultsWindow::classViewPractiseThis() {
    QFETCH(QString, pupil);
    QFETCH(QString, column);
    QFETCH(QString, title);
    RecordClass();
    // Every pupil is listed, so that each data row finds its pupil and its column.
    quillsum::TClassView* view = OpenClassView(QString());
    QVERIFY(view != nullptr);
    QTableWidget& table = *view->tbClass;
    const int r = RowOf(table, pupil);
    const int c = Column(table, column);
    QVERIFY(r >= 0 && c >= 0);
    table.setFocus();
    // The button follows the current cell, so this alone must enable or disable it.
    table.setCurrentCell(r, c);
    QCOMPARE(view->btPractiseClass->isEnabled(), !title.isEmpty());
    if (title.isEmpty()) {
        // Enter on the cell starts nothing either.
        QTest::keyClick(&table, Qt::Key_Return);
        // The plain title, without a pupil or a practice, shows that nothing was started.
        QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer"));
        return;
    }
    QVERIFY(view->btPractiseClass->accessibleName().contains(pupil));
    if (QString::fromLatin1(QTest::currentDataTag()).startsWith("Enter")) {
        QTest::keyClick(&table, Qt::Key_Return);
    } else {
        QTest::mouseClick(view->btPractiseClass, Qt::LeftButton);
    }
    QCOMPARE(Main().windowTitle(), title);
    // Each row with a title uses the column for shifts, so one expected practice serves them all.
    QCOMPARE(Main().Practice(), std::optional(quillsum::TPracticeFocus::pfShift));
}

// The class page's export pressed before the page was ever shown (as a screen reader's action
// or a shortcut reaches it): the class is read then, and written whole.
void TestResultsWindow::classViewExportBeforeThePageWasShown() {
    RecordClass();
    Main().mTestResults->trigger();
    TfResults* results = Main().ResultsWindow();
    QVERIFY(results != nullptr);
    QVERIFY(results->twPages->currentWidget() != results->wgClassView);
    const QString csv = home_->path() + "/class.csv";
    const auto save = AnswerFileDialog([this](QFileDialog* dialog) {
        SaveInFileDialog(dialog, home_->path(), QStringLiteral("class.csv"));
    });
    results->wgClassView->btExportClass->click();
    QVERIFY(save->seen);
    QFile file(csv);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(QDir(home_->path()).entryList().join(' ')));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines.value(0).startsWith("Pupil,Class,"));
    QCOMPARE(lines.size(), 6);  // the header, four pupils and the empty rest after the last
}

void TestResultsWindow::classViewExportReadBack() {
#ifndef Q_OS_WIN
    // A umask that lets others read what is made: the exports stay the teacher's all the same.
    const mode_t savedMask = umask(022);
    const auto restoreMask = qScopeGuard([savedMask] { umask(savedMask); });
#endif
    const auto FirstBytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(64) : QByteArray();
    };
    RecordClass();
    quillsum::TClassView* view = OpenClassView(QString());
    QVERIFY(view != nullptr);
    // Sorted by the shifts, most first: the export keeps the order shown.
    view->tbClass->sortItems(Column(*view->tbClass, "Shifting the rows"), Qt::DescendingOrder);
    // The dialog proposes a workbook: saved as proposed, it is one.
    const QString workbook = home_->path() + "/class.xlsx";
    QString suggested;
    const auto proposed = AnswerFileDialog([this, &suggested](QFileDialog* dialog) {
        suggested = dialog->selectedFiles().value(0);
        SaveInFileDialog(dialog, home_->path(), QFileInfo(suggested).fileName());
    });
    QTest::mouseClick(view->btExportClass, Qt::LeftButton);
    QVERIFY(proposed->seen);
    QVERIFY2(suggested.endsWith("/class.xlsx"), qPrintable(suggested));
    QVERIFY(FirstBytes(workbook).startsWith("PK\x03\x04"));
    // The CSV chosen in the dialog's list of types, the name typed without a suffix.
    const QString csv = home_->path() + "/class.csv";
    const auto save = AnswerFileDialog([this](QFileDialog* dialog) {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types != nullptr);
        QCOMPARE(types->currentText(), QStringLiteral("Excel workbooks (*.xlsx)"));
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(types->currentText(), QStringLiteral("CSV files (*.csv)"));
        SaveInFileDialog(dialog, home_->path(), QStringLiteral("class"));
    });
    QTest::mouseClick(view->btExportClass, Qt::LeftButton);
    QVERIFY(save->seen);
    QVERIFY(FirstBytes(csv).startsWith("Pupil,Class,"));
#ifndef Q_OS_WIN
    // As private as the records.
    for (const QString& file : {workbook, csv}) {
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }
#endif

#ifdef Q_OS_WIN
    QSKIP("Python's csv module is a Linux program here, which Wine cannot wait for");
#endif
    QProcess python;
    python.start("python3", {"-c",
                             "import csv, json, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                             "    print(json.dumps(list(csv.reader(f, strict=True))))\n",
                             csv});
    if (!python.waitForStarted(30000)) {
        // Under Wine there is no Python to start; on Linux scripts/setup installs it.
        QSKIP("python3, the CSV parser that reads the export back, cannot be started here");
    }
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    const QTableWidget& table = *view->tbClass;
    QCOMPARE(rows.size(), table.rowCount() + 1);
    for (int c = 0; c < table.columnCount(); ++c) {
        QCOMPARE(rows[0].toArray()[c].toString(), table.horizontalHeaderItem(c)->text());
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        const QJsonArray line = rows[r + 1].toArray();
        QCOMPARE(line.size(), table.columnCount());
        for (int c = 0; c < table.columnCount(); ++c) {
            const QString shown = table.item(r, c)->text();
            // A text a spreadsheet would run as a formula is written as text.
            const QString expected = shown.startsWith(u'=') ? u'\'' + shown : shown;
            QCOMPARE(line[c].toString(), expected);
        }
    }
    QCOMPARE(rows[1].toArray()[0].toString(), QStringLiteral("Ada"));
    QVERIFY(ShownRows(table).join(u' ').contains("=Dan"));
    // The workbook holds the same table, its figures as numbers and "=Dan" as a text.
    QStringList sheets;
    const QStringList problems =
        quillsum::testing::WorkbookDisagreements(workbook, csv, 2, &sheets);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    QCOMPARE(sheets, QStringList{"class"});
}

void TestResultsWindow::classViewFollowsARecordedTest_data() {
    QTest::addColumn<QString>("className");  // as the list names it; null: every pupil
    QTest::newRow("the pupils without a class") << "No class";
    QTest::newRow("every pupil") << QString();
}

void TestResultsWindow::classViewFollowsARecordedTest() {
    QFETCH(QString, className);
    RecordClass();
    quillsum::TClassView* view = OpenClassView(className);
    QVERIFY(view != nullptr);
    QTableWidget& table = *view->tbClass;
    const auto danRow = [&table] {
        return ShownRows(table).value(RowOf(table, "=Dan")).section(u'|', 0, 3);
    };
    QCOMPARE(danRow(), QStringLiteral("=Dan||1|50"));
    // The teacher's chosen cell, another pupil's, stays chosen while Dan's row changes.
    const int ada = RowOf(table, "Ada");
    if (ada >= 0) {
        table.setCurrentCell(ada, 3);
    }
    StartRecording("=Dan");
    // The test counts once it is finished: its ten right answers join the one of two before.
    const int questions = Main().State().TestQuestions;
    for (int q = 1; q < questions; ++q) {
        fixture_->Answer(true);
    }
    const auto over = quillsum::testing::AnswerMessageBox(QMessageBox::Ok);
    fixture_->Answer(true);
    QVERIFY(over->seen);
    QVERIFY(Main().State().IsTestOver());
    QVERIFY(view->isVisible());
    const QString success =
        QString::number(quillsum::ScoreAnswers(2 + questions, 1 + questions).SuccessPercent);
    QTRY_COMPARE(danRow(), "=Dan||2|" + success);
    if (ada >= 0) {
        QVERIFY(table.currentItem() != nullptr);
        QCOMPARE(table.item(table.currentRow(), 0)->text(), QStringLiteral("Ada"));
        QCOMPARE(table.currentColumn(), 3);
    }
}

// Placed by the toolkit, centred on the main window, the window's inside kept on the screen
// and its title bar above it; the program keeps every window's frame on the screen instead.
void TestResultsWindow::windowLiesOnTheScreen() {
    quillsum::KeepWindowsOnScreen();  // as the program does as it starts
    RecordSamples();
    Main().mTestResults->trigger();
    TfResults* results = Main().ResultsWindow();
    QVERIFY(results != nullptr && results->isVisible());
    QVERIFY(results->screen() != nullptr);
    const QRect area = results->screen()->availableGeometry();
    const auto onScreen = [&] {
        const QRect frame = results->frameGeometry();
        // All of it when it fits, else its top left corner, so the title bar first.
        return frame.width() <= area.width() && frame.height() <= area.height()
                   ? area.contains(frame)
                   : frame.topLeft() == area.topLeft();
    };
    QTRY_VERIFY2(onScreen(), qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5,%6 %7x%8")
                                            .arg(results->frameGeometry().x())
                                            .arg(results->frameGeometry().y())
                                            .arg(results->frameGeometry().width())
                                            .arg(results->frameGeometry().height())
                                            .arg(area.x())
                                            .arg(area.y())
                                            .arg(area.width())
                                            .arg(area.height())));
}

// Mia has a times table slip to practise; Tom only mistakes in adding the rows (no practice
// for that) and a carry to practise. Chosen after Mia, Tom's rows have only Tom's buttons.
void TestResultsWindow::practiseThisActsForThePupilOfItsRow() {
    {
        auto opened = quillsum::OpenSqliteRecords(quillsum::RecordsFilePath(),
                                                  quillsum::TRecordsAccess::raWrite);
        QVERIFY(opened.Db);
        const QDateTime day(QDate(2026, 9, 1), QTime(9, 0), QTimeZone::utc());
        for (const auto& [name, className, findings] :
             {std::tuple{"Mia Schr\u00f6der", "4a", "fkFact"},
              std::tuple{"Tom Baker", "4b", "fkAddition"},
              std::tuple{"Tom Baker", "4b", "fkAddition"},
              std::tuple{"Tom Baker", "4b", "fkCarry"}}) {
            const auto test = opened.Db->StartTest({QString::fromUtf8(name), day, 1, 999, 99, false,
                                                    std::nullopt, QString::fromLatin1(className)});
            QVERIFY(test);
            QVERIFY(opened.Db->RecordAnswer(
                *test, {1, "12 x 34", "408", "418", false, 2.5, QString::fromLatin1(findings)}));
        }
    }
    Main().mTestResults->trigger();
    TfResults* results = Main().ResultsWindow();
    QVERIFY(results != nullptr);
    QVERIFY(results->ChoosePupil(QStringLiteral("Mia Schr\u00f6der"), "4a"));
    QCOMPARE(results->tbMistakes->rowCount(), 1);
    QVERIFY(results->tbMistakes->cellWidget(0, 2) != nullptr);
    // Tom chosen by keys, as a teacher walks the list.
    results->lbPupils->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), results->lbPupils);
    QTest::keyClick(results->lbPupils, Qt::Key_Down);
    QCOMPARE(results->Chosen()->Name, QStringLiteral("Tom Baker"));
    QCOMPARE(results->tbMistakes->rowCount(), 2);
    QCOMPARE(results->tbMistakes->item(0, 0)->text(), QStringLiteral("Adding the rows"));
    QVERIFY(results->tbMistakes->cellWidget(0, 2) == nullptr);
    auto* practise = qobject_cast<QPushButton*>(results->tbMistakes->cellWidget(1, 2));
    QVERIFY(practise != nullptr);
    // Mia's button is gone once the window's events ran, not merely out of its cell.
    QTRY_COMPARE(results->tbMistakes->findChildren<QPushButton*>().size(), 1);
    QTest::mouseClick(practise, Qt::LeftButton);
    QVERIFY(Main().Practice().has_value());
    QVERIFY2(Main().windowTitle().startsWith("Arithmetic trainer - Tom Baker (4b) - practice: "),
             qPrintable(Main().windowTitle()));
    QCOMPARE(Main().Recorder().Pupil(), std::optional<QString>("Tom Baker"));
    QCOMPARE(Main().Recorder().Class(), QStringLiteral("4b"));
}

void TestResultsWindow::aKnownPupilIsNeverMadeTwice_data() {
    QTest::addColumn<QString>("typed");       // null: the entry picked by keys instead
    QTest::addColumn<QString>("classTyped");  // null: the class left as the dialog fills it
    QTest::addColumn<QString>("classShown");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("pupils");
    QTest::newRow("picked") << QString() << QString() << "4a"
                            << "Noah Berg (4a)" << 3;
    QTest::newRow("typed, one such pupil") << "Noah Berg" << QString() << "4a"
                                           << "Noah Berg (4a)" << 3;
    QTest::newRow("typed, two such pupils") << "Anna" << QString() << ""
                                            << "Anna" << 3;
    QTest::newRow("another class typed") << "Noah Berg"
                                         << "4b"
                                         << "4b"
                                         << "Noah Berg (4b)" << 4;
    QTest::newRow("a new name") << "Noah" << QString() << ""
                                << "Noah" << 4;
}

void TestResultsWindow::aKnownPupilIsNeverMadeTwice() {
    QFETCH(QString, typed);
    QFETCH(QString, classTyped);
    QFETCH(QString, classShown);
    QFETCH(QString, title);
    QFETCH(int, pupils);
    {
        auto opened = quillsum::OpenSqliteRecords(quillsum::RecordsFilePath(),
                                                  quillsum::TRecordsAccess::raWrite);
        QVERIFY(opened.Db);
        for (const auto& [name, className] :
             {std::pair{"Anna", ""}, std::pair{"Anna", "4a"}, std::pair{"Noah Berg", "4a"}}) {
            QVERIFY(opened.Db->StartTest({name, QDateTime::currentDateTimeUtc(), 10, 99, 99, false,
                                          std::nullopt, QString::fromLatin1(className)}));
        }
    }
    QStringList offered;
    QString shown;
    const auto seen = quillsum::testing::AnswerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<quillsum::TfPupilName*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        offered << ComboItems(dialog->cbPupil);
        QLineEdit* name = dialog->cbPupil->lineEdit();
        if (typed.isNull()) {
            for (int i = 0; i < 5 && dialog->cbPupil->currentIndex() != 2; ++i) {
                QTest::keyClick(name, Qt::Key_Down);
            }
        } else {
            QTest::keyClicks(name, typed);
        }
        QTest::keyClick(name, Qt::Key_Tab);
        if (!classTyped.isNull()) {
            QLineEdit* box = dialog->cbClass->lineEdit();
            box->selectAll();
            QTest::keyClicks(box, classTyped);
        }
        shown = dialog->cbClass->currentText();
        dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
    });
    Main().mTestNewPupil->trigger();
    QVERIFY(seen->seen);
    QCOMPARE(offered, (QStringList{"Anna", "Anna (4a)", "Noah Berg (4a)"}));
    QCOMPARE(shown, classShown);
    QCOMPARE(Main().windowTitle(), "Arithmetic trainer - " + title);
    fixture_->PressQuestion();
    fixture_->PressQuestion();
    auto opened = quillsum::OpenSqliteRecords(quillsum::RecordsFilePath(),
                                              quillsum::TRecordsAccess::raReadOnly);
    QVERIFY(opened.Db);
    QCOMPARE(static_cast<int>(opened.Db->Pupils().Value->size()), pupils);
}

// Opened on the screen the tests run on, reached by keys and closed with Escape.
void TestResultsWindow::byKeysAndOnTheScreen() {
    RecordClass();
    Main().mTestResults->trigger();
    TfResults* results = Main().ResultsWindow();
    QVERIFY(results != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(results));
    // Placed low on the screen, as a window manager may put it under the main window, it
    // opens again wholly within it.
    const QRect area = results->screen()->availableGeometry();
    results->close();
    results->move(area.left() + area.width() / 4, area.bottom() - area.height() / 4);
    Main().mTestResults->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(results));
    QVERIFY2(area.contains(results->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                            .arg(results->frameGeometry().x())
                            .arg(results->frameGeometry().y())
                            .arg(results->frameGeometry().width())
                            .arg(results->frameGeometry().height())
                            .arg(area.width())
                            .arg(area.height())));
    results->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(results));
    // Tab leaves each table; every button of the window is reached.
    results->tbTests->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), results->tbTests);
    QSet<QWidget*> reached;
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    for (QWidget* wanted : {static_cast<QWidget*>(results->tbMistakes),
                            static_cast<QWidget*>(results->Teacher().btRename),
                            static_cast<QWidget*>(results->Teacher().btSetPassword),
                            static_cast<QWidget*>(results->btClose)}) {
        QVERIFY2(reached.contains(wanted), qPrintable(wanted->objectName()));
    }
    // The class box says the class it shows.
    results->twPages->setCurrentWidget(results->wgClassView);
    quillsum::TClassView* view = results->wgClassView;
    QCOMPARE(view->cbClass->accessibleDescription(), QStringLiteral("Every pupil"));
    view->cbClass->setCurrentIndex(view->cbClass->findText("4a"));
    QCOMPARE(view->cbClass->accessibleDescription(), QStringLiteral("4a"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!results->isVisible());
}

// Supplies main with an application object and runs the private slots. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestResultsWindow)
#include "tst_results_window.moc"
