// What each pupil has mastered, the way a teacher meets it: a pupil's tests written box by box in
// the main window, then the results window's skills and times-table grid, the class's grid and
// "Practise what's next", each checked against the real tool's mastery CSV of the same file.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "class_mastery_view.h"
#include "class_view.h"
#include "column_working.h"
#include "gui_fixture.h"
#include "mastery_skill.h"
#include "mastery_view.h"
#include "number_text.h"
#include "practice_focus.h"
#include "pupil_recorder.h"
#include "pupil_report_dialog.h"
#include "question_generator.h"
#include "quillsum_results.h"
#include "records_location.h"
#include "sqlite_records.h"

using quillsum::TfResults;
using quillsum::testing::AnswerMessageBox;
using quillsum::testing::AnswerModal;
using quillsum::testing::AnswerPupilDialog;
using quillsum::testing::SaveInFileDialog;
using quillsum::testing::TProgramFixture;

namespace {

const QString kTool = QStringLiteral(QUILLSUM_RECORDS_TOOL);

// A row of the working as a pupil changes the correct one: its digits and where it ends.
using TRows = std::array<std::string, 4>;

// The number a row of 8 characters holds, blanks left out (a blank inside counts as 0).
std::uint64_t RowValue(const std::string& row) {
    std::uint64_t value = 0;
    bool started = false;
    for (const char c : row) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
            started = true;
        } else if (started) {
            value *= 10;
        }
    }
    return value;
}

// top x digit with the first carry into a digit of the row forgotten (the rest worked on from
// what was written), ending in column 8; the right row where nothing carries.
std::string ForgetFirstCarry(const std::string& top, int digit) {
    std::string reversed;
    int carry = 0;
    bool forgotten = false;
    for (std::size_t i = 0; i < top.size(); ++i) {
        int total = (top[top.size() - 1 - i] - '0') * digit;
        if (carry > 0 && !forgotten && i > 0) {
            forgotten = true;  // this carry is not added
        } else {
            total += carry;
        }
        reversed += static_cast<char>('0' + total % 10);
        carry = total / 10;
    }
    for (; carry > 0; carry /= 10) {
        reversed += static_cast<char>('0' + carry % 10);
    }
    const std::string text(reversed.rbegin(), reversed.rend());
    return std::string(8 - text.size(), ' ') + text;
}

// The tool's mastery CSV of one pupil: "skill" to "opportunities|slips|level|recent|slips".
std::map<QString, QString> ToolMastery(const QString& pupil, const QString& className) {
    QProcess tool;
    tool.start(kTool, {"mastery", "--pupil", pupil, "--class", className});
    std::map<QString, QString> out;
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        qWarning("%s", tool.readAllStandardError().constData());
        return out;
    }
    const QStringList lines =
        QString::fromUtf8(tool.readAllStandardOutput()).split("\r\n", Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(1)) {
        const QStringList f = line.split(u',');
        out[f.value(2)] =
            f.value(3) + "|" + f.value(4) + "|" + f.value(5) + "|" + f.value(6) + "|" + f.value(7);
    }
    return out;
}

}  // namespace

class TestMastery : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void skillsFollowTheWorkingAndPractiseWhatsNext();
    void aWrongFactIsFoundAndPractised();
    void bothSkillsTabsFollowEveryAnswer();

private:
    quillsum::TfQuillsum& Main() { return fixture_->Main(); }
    void StartRecording(const QString& name, const QString& className);
    // Asks a question, writes the working the change makes of the correct rows 3 to 6 (the
    // pupil adds what they wrote into the result row) and answers it.
    void AnswerWith(const std::function<TRows(const quillsum::TColumnWorking&)>& change, bool last);
    void Type(const QString& box, char c);
    // The results window on the pupil's skills.
    TfResults* OpenSkills(const QString& pupil, const QString& className);
    // The window's skills and facts against the tool's CSV of the same file.
    void CompareWithTool(TfResults& results, const QString& pupil, const QString& className);

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<TProgramFixture> fixture_;
};

void TestMastery::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("XDG_DATA_HOME", home_->path().toUtf8());
    quillsum::SetRecordsApplicationNames();
    fixture_ = std::make_unique<TProgramFixture>();
}

void TestMastery::cleanup() {
    fixture_.reset();
    home_.reset();
}

void TestMastery::StartRecording(const QString& name, const QString& className) {
    const auto dialog = AnswerPupilDialog(name, nullptr, className);
    Main().mTestNewPupil->trigger();
    QVERIFY(dialog->seen);
    QCOMPARE(Main().Recorder().Pupil(), std::optional<QString>(name));
}

void TestMastery::Type(const QString& box, char c) {
    QLineEdit* edit = fixture_->Box(box);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, QString(QChar::fromLatin1(c)));
}

void TestMastery::AnswerWith(const std::function<TRows(const quillsum::TColumnWorking&)>& change,
                             bool last) {
    const auto end = last ? AnswerMessageBox(QMessageBox::Ok) : nullptr;
    fixture_->PressQuestion();
    const quillsum::TColumnWorking w =
        quillsum::MakeColumnWorking(Main().State().Multiplicand, Main().State().Multiplier, '.');
    const TRows rows = change(w);
    std::uint64_t sum = 0;
    for (int r = 0; r < 4; ++r) {
        const std::string& row = rows[static_cast<std::size_t>(r)];
        sum += RowValue(row);
        for (int c = 1; c <= 8; ++c) {
            const char ch = static_cast<std::size_t>(c - 1) < row.size() ? row[c - 1] : ' ';
            if (ch != ' ') {
                Type(QStringLiteral("ed%1%2").arg(3 + r).arg(c), ch);
            }
        }
    }
    const std::string result = quillsum::NumberToText(static_cast<double>(sum), '.');
    for (std::size_t i = 0; i < result.size(); ++i) {
        Type(QStringLiteral("edR%1").arg(9 - result.size() + i), result[i]);
    }
    fixture_->PressQuestion();
    if (last) {
        QTRY_VERIFY(end->seen);
    }
}

TfResults* TestMastery::OpenSkills(const QString& pupil, const QString& className) {
    Main().mTestResults->trigger();
    TfResults* results = Main().ResultsWindow();
    if (results == nullptr || !results->ChoosePupil(pupil, className)) {
        return nullptr;
    }
    results->twPupilDetails->setCurrentWidget(results->wgMastery);
    return results;
}

void TestMastery::CompareWithTool(TfResults& results, const QString& pupil,
                                  const QString& className) {
    const std::map<QString, QString> tool = ToolMastery(pupil, className);
    QCOMPARE(tool.size(), static_cast<std::size_t>(quillsum::kSkillCount));
    const QTableWidget& skills = *results.wgMastery->tbSkills;
    QTRY_COMPARE(skills.rowCount(), quillsum::kStepSkills);
    for (int r = 0; r < skills.rowCount(); ++r) {
        const QString name = skills.item(r, 0)->text();
        QVERIFY2(tool.count(name) == 1, qPrintable(name));
        QCOMPARE(skills.item(r, 1)->text(), tool.at(name).section(u'|', 2, 2));
        QVERIFY(skills.item(r, 1)->toolTip().contains(skills.item(r, 1)->text()));
    }
    const QTableWidget& facts = *results.wgMastery->tbFacts;
    for (int a = 2; a <= 9; ++a) {
        for (int b = 2; b <= 9; ++b) {
            const QString name =
                QStringLiteral("Times table fact %1 x %2").arg(std::min(a, b)).arg(std::max(a, b));
            const QTableWidgetItem* cell = facts.item(a - 2, b - 2);
            QVERIFY(cell != nullptr);
            // The level in words in the cell itself, never by its colour alone.
            QCOMPARE(cell->text().section(u'\n', 0, 0), tool.at(name).section(u'|', 2, 2));
            QVERIFY(cell->toolTip().startsWith(
                QStringLiteral("%1 x %2: ").arg(std::min(a, b)).arg(std::max(a, b))));
        }
    }
}

void TestMastery::skillsFollowTheWorkingAndPractiseWhatsNext() {
    StartRecording("Mia", "4B");
    // Questions of a seed of their own, so that the carries forgotten are enough every run.
    quillsum::SeedRandom(20270102u);
    // Every question: the first carry of the first row forgotten, the other rows right.
    for (int n = 1; n <= 10; ++n) {
        AnswerWith(
            [this](const quillsum::TColumnWorking& w) {
                const std::string top = quillsum::NumberToText(Main().State().Multiplicand, '.');
                const std::string bottom = quillsum::NumberToText(Main().State().Multiplier, '.');
                return TRows{ForgetFirstCarry(top, bottom.back() - '0'), w.Table[3], w.Table[4],
                             w.Table[5]};
            },
            n == 10);
    }
    TfResults* results = OpenSkills("Mia", "4B");
    QVERIFY(results != nullptr);
    QTRY_VERIFY(results->wgMastery->isVisible());
    CompareWithTool(*results, "Mia", "4B");
    const std::map<QString, QString> tool = ToolMastery("Mia", "4B");
    QCOMPARE(tool.at("Carry in a row").section(u'|', 2, 2), QStringLiteral("practising"));
    QVERIFY(results->wgMastery->laSentence->text().contains(
        QStringLiteral("still practising: carrying in a row")));
    QVERIFY(results->wgMastery->btPractiseNext->isEnabled());
    QCOMPARE(results->wgMastery->btPractiseNext->accessibleName(),
             QStringLiteral("Practise what's next: carrying in a row"));

    // The class page shows the same level in the pupil's row.
    results->twPages->setCurrentWidget(results->wgClassView);
    QVERIFY(results->wgClassView->ChooseClass(QStringLiteral("4B")));
    results->wgClassView->twClassDetails->setCurrentWidget(results->wgClassView->wgClassMastery);
    const QTableWidget* grid = results->wgClassView->wgClassMastery->tbClassSkills;
    QTRY_COMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->verticalHeaderItem(0)->text(), QStringLiteral("Mia (4B)"));
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString header = grid->horizontalHeaderItem(c)->text();
        const QString skill =
            header.contains(u'x') && header.size() == 5 ? "Times table fact " + header : header;
        QCOMPARE(grid->item(0, c)->text(), tool.at(skill).section(u'|', 2, 2));
    }

    // The report of one A4 page, saved as PDF and read back by pdftotext.
    results->twPages->setCurrentIndex(0);
    const QString pdf = fixture_->Folder() + "/mia-report.pdf";
    std::shared_ptr<quillsum::testing::TModalSeen> files;
    const auto report = AnswerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<quillsum::TfPupilReport*>(modal);
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->laReport->text().contains(QStringLiteral("Mia (4B)")));
        files = AnswerModal([&](QWidget* f) {
            SaveInFileDialog(qobject_cast<QFileDialog*>(f), fixture_->Folder(),
                             QStringLiteral("mia-report"));
        });
        dialog->btSave->click();
    });
    QTest::mouseClick(results->wgMastery->btReport, Qt::LeftButton);
    QTRY_VERIFY(report->seen);
    QTRY_VERIFY(files && files->seen);
    QVERIFY2(QFile::exists(pdf), qPrintable(QDir(fixture_->Folder()).entryList().join(u' ')));
#ifndef Q_OS_WIN
    // As private as the records it comes from.
    QCOMPARE(QFile::permissions(pdf) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(infoText.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(infoText));
    QVERIFY2(infoText.contains(QStringLiteral("595 x 842 pts (A4)")), qPrintable(infoText));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(u'\n');
    const QString page = lines.join(u' ').simplified();
    for (const QString& expected :
         {QStringLiteral("Mia (4B)"), QStringLiteral("still practising: carrying in a row"),
          QStringLiteral("Steps of the working"), QStringLiteral("Times tables")}) {
        QVERIFY2(page.contains(expected), qPrintable(expected + " not in: " + page));
    }
    // Each step's line of the table says the level the tool gives it.
    for (const QString& step :
         {QStringLiteral("Carry in a row"), QStringLiteral("Zeros in the multiplier")}) {
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const QString& l) { return l.contains(step); });
        QVERIFY2(line != lines.end(), qPrintable(step));
        QVERIFY2(line->simplified().startsWith(step + " " + tool.at(step).section(u'|', 2, 2)),
                 qPrintable(*line));
    }
#endif

    // Practise what's next from the pupil page: a practice of carrying for Mia, recorded so.
    QTest::mouseClick(results->wgMastery->btPractiseNext, Qt::LeftButton);
    QTRY_COMPARE(Main().Practice(), std::optional(quillsum::TPracticeFocus::pfCarries));
    QVERIFY(Main().windowTitle().contains(QStringLiteral("Carrying")));
    // And from the pupil's own test, through the Test menu.
    StartRecording("Mia", "4B");
    QCOMPARE(Main().Practice(), std::nullopt);
    Main().mTestPractiseNext->trigger();
    QTRY_COMPARE(Main().Practice(), std::optional(quillsum::TPracticeFocus::pfCarries));
}

void TestMastery::aWrongFactIsFoundAndPractised() {
    StartRecording("Leo", "");
    const quillsum::TPracticeFocus fact = *quillsum::FactFocus(8, 7);
    Main().StartPractice(fact, 10);
    // Every question of the practice meets 7 x 8; the pupil writes its digit one too high.
    for (int n = 1; n <= 10; ++n) {
        AnswerWith(
            [this](const quillsum::TColumnWorking& w) {
                const std::string top = quillsum::NumberToText(Main().State().Multiplicand, '.');
                const std::string bottom = quillsum::NumberToText(Main().State().Multiplier, '.');
                TRows rows{w.Table[2], w.Table[3], w.Table[4], w.Table[5]};
                for (int k = 0; k < w.PartialRows; ++k) {
                    const int d = bottom[bottom.size() - 1 - static_cast<std::size_t>(k)] - '0';
                    for (std::size_t i = 0; i < top.size(); ++i) {
                        const int a = top[top.size() - 1 - i] - '0';
                        if (a * d == 56) {
                            char& c = rows[static_cast<std::size_t>(k)][7 - k - i];
                            c = static_cast<char>('0' + (c - '0' + 1) % 10);
                            return rows;
                        }
                    }
                }
                return rows;
            },
            n == 10);
    }
    TfResults* results = OpenSkills("Leo", "");
    QVERIFY(results != nullptr);
    CompareWithTool(*results, "Leo", "");
    QCOMPARE(ToolMastery("Leo", "").at("Times table fact 7 x 8").section(u'|', 2, 2),
             QStringLiteral("practising"));
    QCOMPARE(results->wgMastery->tbFacts->item(5, 6)->text().section(u'\n', 0, 0),
             QStringLiteral("practising"));
    QCOMPARE(results->wgMastery->tbFacts->item(6, 5)->text(),
             results->wgMastery->tbFacts->item(5, 6)->text());
    // The pupil's own next practice is the fact, recorded with its name.
    StartRecording("Leo", "");
    Main().mTestPractiseNext->trigger();
    QTRY_COMPARE(Main().Practice(), std::optional(fact));
    fixture_->Answer(true);
    QProcess tool;
    tool.start(kTool, {"export", "--pupil", "Leo"});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(QString::fromUtf8(tool.readAllStandardOutput()).contains(QStringLiteral(",fact 7x8,")));
}

// "3 slips in 20" as the tables write counts.
QString SlipsInWords(const QString& slips, const QString& opportunities) {
    if (opportunities == "0") {
        return QStringLiteral("not seen");
    }
    if (slips == "0") {
        return QStringLiteral("no slips in ") + opportunities;
    }
    return slips + (slips == "1" ? " slip in " : " slips in ") + opportunities;
}

void TestMastery::bothSkillsTabsFollowEveryAnswer() {
    StartRecording("Noa", "5C");
    const auto forget = [this](const quillsum::TColumnWorking& w) {
        const std::string top = quillsum::NumberToText(Main().State().Multiplicand, '.');
        const std::string bottom = quillsum::NumberToText(Main().State().Multiplier, '.');
        return TRows{ForgetFirstCarry(top, bottom.back() - '0'), w.Table[3], w.Table[4],
                     w.Table[5]};
    };
    AnswerWith(forget, false);
    AnswerWith(forget, false);
    TfResults* results = OpenSkills("Noa", "5C");
    QVERIFY(results != nullptr);
    const QTableWidget& skills = *results->wgMastery->tbSkills;
    // The pupil's Skills tab while the pupil's test goes on: each answer is added.
    for (int n = 0; n < 3; ++n) {
        AnswerWith(forget, false);
        const std::map<QString, QString> tool = ToolMastery("Noa", "5C");
        const QStringList carry = tool.at("Carry in a row").split(u'|');
        QTRY_COMPARE(skills.item(0, 3)->text(), SlipsInWords(carry[1], carry[0]));
        QCOMPARE(skills.item(0, 2)->text(), SlipsInWords(carry[4], carry[3]));
        QCOMPARE(skills.item(0, 1)->text(), carry[2]);
    }
    // The class's Skills tab follows the pupil's row too.
    results->twPages->setCurrentWidget(results->wgClassView);
    QVERIFY(results->wgClassView->ChooseClass(QStringLiteral("5C")));
    results->wgClassView->twClassDetails->setCurrentWidget(results->wgClassView->wgClassMastery);
    const QTableWidget* grid = results->wgClassView->wgClassMastery->tbClassSkills;
    QTRY_COMPARE(grid->rowCount(), 1);
    for (int n = 0; n < 2; ++n) {
        AnswerWith(forget, false);
        const QStringList carry = ToolMastery("Noa", "5C").at("Carry in a row").split(u'|');
        QTRY_VERIFY2(grid->item(0, 0)->toolTip().startsWith(
                         QStringLiteral("Noa (5C), carrying in a row: %1, %2")
                             .arg(carry[2], SlipsInWords(carry[4], carry[3]))),
                     qPrintable(grid->item(0, 0)->toolTip()));
    }
}

QTEST_MAIN(TestMastery)
#include "tst_mastery.moc"
