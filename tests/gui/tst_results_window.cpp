// The results window over the real records file in a temporary XDG_DATA_HOME: each change
// reads the shown pupil's history once (the tests model is reset once), a test being recorded
// is followed without reading the history again, and what it shows then is what a freshly
// opened window shows.

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <memory>

#include "gui_fixture.h"
#include "pupil_name_dialog.h"
#include "pupil_recorder.h"
#include "records_db.h"
#include "records_location.h"
#include "results_chart.h"
#include "results_window.h"
#include "sqlite_records.h"

using quillsum::TfResults;
using quillsum::testing::AnswerModal;
using quillsum::testing::TProgramFixture;

namespace {

// Every cell of a table model, rows joined by '|' within and listed in order.
QStringList Cells(const QAbstractItemModel& model) {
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
    QStringList points;
    for (const quillsum::TChartSample& sample : results.chResults->Samples()) {
        points << QStringLiteral("%1 %2 %3")
                      .arg(sample.AtMs)
                      .arg(sample.Percent)
                      .arg(sample.Practice ? 1 : 0);
    }
    return points;
}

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

Q_DECLARE_METATYPE(TChange)

class TestResultsWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadsOncePerChange_data();
    void loadsOncePerChange();
    void followsEveryAnswerOfALongTest();

private:
    quillsum::TfQuillsum& Main() { return fixture_->Main(); }
    // Records two pupils' tests straight into the file: Ada 3, Ben 2.
    void RecordSamples();
    // Starts a recorded test for the pupil through Test > New for a pupil ...
    void StartRecording(const QString& name);
    // Asks and answers one question (right or with nothing written).
    void Answer(bool right);
    // The window as it shows now must equal a window opened afresh on the same pupil.
    void CompareWithAFreshWindow(const TfResults& results);

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<TProgramFixture> fixture_;
};

void TestResultsWindow::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("XDG_DATA_HOME", home_->path().toUtf8());
    quillsum::SetRecordsApplicationNames();
    fixture_ = std::make_unique<TProgramFixture>();
}

void TestResultsWindow::cleanup() {
    fixture_.reset();
    home_.reset();
}

void TestResultsWindow::RecordSamples() {
    auto opened =
        quillsum::OpenSqliteRecords(quillsum::RecordsFilePath(), quillsum::TRecordsAccess::raWrite);
    QVERIFY(opened.Db);
    const QDateTime day(QDate(2026, 9, 1), QTime(9, 0), QTimeZone::utc());
    for (const auto& [name, tests] : {std::pair{"Ada", 3}, {"Ben", 2}}) {
        for (int t = 0; t < tests; ++t) {
            const auto test =
                opened.Db->StartTest({name, day.addDays(t), 4, 9999, 99, false, std::nullopt});
            QVERIFY(test);
            for (int n = 1; n <= 4; ++n) {
                QVERIFY(opened.Db->RecordAnswer(*test,
                                                {n, "12 x 34", "408", "408", n <= t + 1, 2.5, ""}));
            }
        }
    }
}

void TestResultsWindow::StartRecording(const QString& name) {
    const auto dialog = AnswerModal([name](QWidget* modal) {
        auto* ask = qobject_cast<quillsum::TfPupilName*>(modal);
        if (ask == nullptr) {
            modal->close();
            return;
        }
        ask->cbPupil->setEditText(name);
        ask->bbButtons->button(QDialogButtonBox::Ok)->click();
    });
    Main().mTestNewPupil->trigger();
    QVERIFY(dialog->seen);
    QCOMPARE(Main().Recorder().Pupil(), std::optional<QString>(name));
}

void TestResultsWindow::Answer(bool right) {
    fixture_->PressQuestion();
    if (right) {
        fixture_->TypeProduct();
    }
    fixture_->PressQuestion();
}

void TestResultsWindow::CompareWithAFreshWindow(const TfResults& results) {
    const std::optional<quillsum::TPupil> chosen = results.Chosen();
    QVERIFY(chosen);
    TfResults fresh(nullptr);
    fresh.Reload();
    QVERIFY(fresh.ChoosePupil(chosen->Name, chosen->Class));
    QCOMPARE(Cells(*results.tbTests->model()), Cells(*fresh.tbTests->model()));
    QCOMPARE(Points(results), Points(fresh));
    QCOMPARE(Cells(*results.tbMistakes->model()), Cells(*fresh.tbMistakes->model()));
    QCOMPARE(results.lbPupils->count(), fresh.lbPupils->count());
}

void TestResultsWindow::loadsOncePerChange_data() {
    QTest::addColumn<TChange>("change");
    QTest::addColumn<int>("loads");  // of the shown pupil's whole history
    QTest::addColumn<QString>("shown");
    QTest::newRow("reload") << TChange::Reload << 1 << "Ada";
    QTest::newRow("reload keeping the choice") << TChange::ReloadKeepsChoice << 1 << "Ben";
    QTest::newRow("another pupil chosen") << TChange::ChooseOther << 1 << "Ben";
    QTest::newRow("the shown pupil chosen again") << TChange::ChooseShown << 0 << "Ada";
    QTest::newRow("an answer of the shown pupil") << TChange::AnswerShown << 0 << "Ada";
    QTest::newRow("an answer of another pupil") << TChange::AnswerOther << 0 << "Ben";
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
    QCOMPARE(results->ChosenPupil(), std::optional<QString>("Ada"));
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
            Answer(true);
            break;
        case TChange::NewPupil:
            StartRecording("Cleo");
            QCOMPARE(results->lbPupils->count(), 3);
            break;
    }
    QCOMPARE(resets.count(), loads);
    QCOMPARE(results->ChosenPupil(), std::optional<QString>(shown));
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
        Answer(n % 3 != 0);
        // Only the test being recorded changes.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 3);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 3);
        QCOMPARE(results->Tests().back().Answered, n);
        QCOMPARE(model->index(3, 1).data().toString(), QString::number(n));
        CompareWithAFreshWindow(*results);
    }
    QCOMPARE(resets.count(), 0);
    QCOMPARE(inserted.count(), 1);
}

QTEST_MAIN(TestResultsWindow)
#include "tst_results_window.moc"
