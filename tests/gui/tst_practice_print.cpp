// Test > Practice ... and Test > Print worksheet ...: the dialogs, the practice test they start,
// and worksheets printed or saved through them, the same as the sheet tool's.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "column_working.h"
#include "export_output.h"
#include "gui_fixture.h"
#include "number_text.h"
#include "practice.h"
#include "practice_dialog.h"
#include "print_sheet_dialog.h"
#include "question_generator.h"
#include "question_text.h"
#include "quillsum_review.h"
#include "sheet_options.h"

using quillsum::TfPractice;
using quillsum::TfPrintSheet;
using quillsum::TfQuillsum;
using quillsum::TfReview;
using quillsum::TPracticeFocus;
using quillsum::testing::SaveInFileDialog;
using quillsum::testing::TProgramFixture;

namespace {

// Waits from the event loop for a visible modal dialog of type T (a dialog opened from another
// is found, not its parent) and hands it to act once. Gives up after about ten seconds.
template <typename T>
std::shared_ptr<bool> AnswerDialog(std::function<void(T*)> act) {
    // The flag is shared because the caller and the timer's lambda both need it: it still reads
    // false after the dialog call returns if no dialog of type T was ever answered, so tests check
    // it right after the action.
    auto seen = std::make_shared<bool>(false);
    // Arm this before the action that opens the dialog. That action does not return until the
    // dialog is closed, and the timer can only fire inside the dialog's own event loop.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    // The act is moved into the connection, but what it captures by reference still lives in the
    // test function. That holds because the test is blocked in the triggering call while the act
    // runs.
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, seen, act = std::move(act), tries = 0]() mutable {
                         // The cast gives null while a dialog of another type is on top, so an
                         // answerer for a file dialog can already be waiting while the worksheet
                         // dialog is still the active one.
                         T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
                         if (dialog == nullptr || !dialog->isVisible()) {
                             // Each miss costs one tick of 5 ms, so 2000 of them make the ten
                             // seconds. After that act never runs and the flag stays false; a
                             // dialog of another type that is still open is not closed here.
                             if (++tries > 2000) {
                                 timer->deleteLater();
                                 timer->stop();
                             }
                             return;
                         }
                         // Stop before calling act: an act often opens a further dialog with its
                         // own event loop, where a running timer would fire again and act a second
                         // time.
                         timer->stop();
                         // Deletion is deferred past the nested event loops that act may enter, so
                         // the lambda and its captures outlive the call below.
                         timer->deleteLater();
                         *seen = true;
                         act(dialog);
                     });
    timer->start();
    return seen;
}

// Asks for a point as the decimal separator, which Decimals and Digits below rely on when they
// look for it.
QString Text(double x) {
    return QString::fromStdString(quillsum::NumberToText(x, '.'));
}

// Counts the characters after the point: "1.25" has size 4 and its point at index 1, giving 4 - 1
// - 1 = 2. A number written without a point has none.
int Decimals(double x) {
    const QString t = Text(x);
    return t.contains(u'.') ? static_cast<int>(t.size() - t.indexOf(u'.') - 1) : 0;
}

// Drops only the point, so 12.5 gives "125": the digits as they are multiplied in column working,
// where the point plays no part until the result.
QString Digits(double x) {
    return Text(x).remove(u'.');
}

// What a pupil sees of each focus, checked on the question in the window.
bool HasFocus(TPracticeFocus focus, double multiplicand, double multiplier) {
    const QString b = Digits(multiplier);
    switch (focus) {
        case TPracticeFocus::pfOneDigit:
            // Multiplying by 0 or 1 needs no times table, so neither counts as a one-digit
            // exercise; 2 to 9 do.
            return b.size() == 1 && b != QStringLiteral("1") && b != QStringLiteral("0");
        case TPracticeFocus::pfCarries: {
            // Every row: at least two carries when multiplying the multiplicand by the digit.
            for (const QChar d : b) {
                // Both counters start afresh for each digit of the multiplier, since each one
                // produces a row of its own. For 478 and the digit 6: 48 carries 4, 42 + 4 carries
                // 4, 24 + 4 carries 2, so three carries. For 123 and 4 only the 12 carries, and
                // the question fails.
                int carries = 0;
                int carry = 0;
                const QString a = Digits(multiplicand);
                // Runs from the last digit to the first, as the carry moves. What the first digit
                // passes on is counted as a carry too.
                for (qsizetype i = a.size() - 1; i >= 0; --i) {
                    carry = (a[i].digitValue() * d.digitValue() + carry) / 10;
                    carries += carry > 0 ? 1 : 0;
                }
                if (carries < 2) {
                    return false;
                }
            }
            return true;
        }
        case TPracticeFocus::pfShift:
            // Two digits or more give at least two rows, so there is something to shift. 23
            // passes, while 20 and 21 fail because a row for 0 or 1 is too easy to show the step.
            return b.size() >= 2 && !b.contains(u'0') && !b.contains(u'1');
        case TPracticeFocus::pfZeros: {
            // Cuts off the first and last digit before looking for a zero: 4075 leaves "07" and
            // counts, 470 leaves "7" and does not. Numbers of one or two digits have no inside and
            // never count.
            const auto inner = [](const QString& s) {
                return s.mid(1, s.size() - 2).contains(u'0');
            };
            return inner(Digits(multiplicand)) || inner(b);
        }
        case TPracticeFocus::pfDecimalPoint:
            // Both factors need decimals, and a different number of them: 1.25 x 3.5 (two and one)
            // passes, 1.5 x 2.5 does not, nor does a whole number with a decimal one.
            return Decimals(multiplicand) > 0 && Decimals(multiplier) > 0 &&
                   Decimals(multiplicand) != Decimals(multiplier);
    }
    // Reached only for a value that none of the cases names. The tests cast plain ints to the
    // enum, so such a value fails the check here.
    return false;
}

// Reads a PDF back through the external pdftotext program, which must be on the path. The layout
// option keeps each question on one line, and every page ends with a form feed, which callers
// count or split on.
QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        // The failure comes back as text, so that a test's own comparison or message shows it. The
        // path in it keeps two failed reads of different files from comparing equal.
        return QStringLiteral("pdftotext failed on ") + pdf;
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Drives the real main window. The tests share one pattern: arm an answerer for each dialog that
// will open, trigger the menu action, which blocks until the dialogs are gone, then check the
// answerers' flags before trusting anything they recorded.
class TestPracticePrint : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row, not just once per function, so each row starts
    // with a new window and options changed by one row cannot reach the next.
    void init() { fixture_ = std::make_unique<TProgramFixture>(); }
    void cleanup() { fixture_.reset(); }

    void practiceDialogStartsAPracticeTest_data();
    void practiceDialogStartsAPracticeTest();
    void practiceCancelKeepsTheTest();
    void practiceDialogProposesTheStep_data();
    void practiceDialogProposesTheStep();
    void dialogsOfferTheQuestionsATestAndASheetMayHave();
    void practiseThisFromTheReview_data();
    void practiseThisFromTheReview();
    void saveAsPdfIsTheSheetToolsSheet_data();
    void saveAsPdfIsTheSheetToolsSheet();
    void currentOptionsAreSpelledOutAndDrawn_data();
    void currentOptionsAreSpelledOutAndDrawn();
    void printGoesThroughThePrintDialog();
    void printersCopiesAreTheSheetsCopies_data();
    void printersCopiesAreTheSheetsCopies();
    void sheetLeavesTheTestsQuestionsAlone_data();
    void sheetLeavesTheTestsQuestionsAlone();
    void failedSaveIsReportedAndTheDialogStays();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void saveDialogOpensWhereExportsGo();
    void noPrinterOffersSavingAsPdf();

private:
    TfQuillsum& Main() { return fixture_->Main(); }
    // Writes a worksheet row ("ed3".. rows 3 to 6, or the result row) as 8 characters.
    void WriteRow(int row, const std::string& text);
    void WriteResult(const std::string& text);
    // Holds a fixture only between init and cleanup, so Main() may be used in test bodies but not
    // in the functions that build data rows.
    std::unique_ptr<TProgramFixture> fixture_;
};

void TestPracticePrint::practiceDialogStartsAPracticeTest_data() {
    // The number serves both as the enum value and as the index of the radio button, so the rows
    // hold only while the enum, the buttons and this table keep the same order.
    QTest::addColumn<int>("focus");
    QTest::addColumn<QString>("caption");
    // Switches on decimal numbers in the Options menu before the practice. The decimal-point row
    // leaves them off on purpose: that practice must bring its own decimals whatever the option
    // says.
    QTest::addColumn<bool>("decimals");
    QTest::newRow("one-digit") << 0 << QStringLiteral("One-digit multiplier") << false;
    QTest::newRow("carries") << 1 << QStringLiteral("Carrying") << true;
    QTest::newRow("shift") << 2 << QStringLiteral("Shifting the rows") << false;
    QTest::newRow("zeros") << 3 << QStringLiteral("Zeros") << false;
    QTest::newRow("decimal-point") << 4 << QStringLiteral("Decimal point") << false;
}

void TestPracticePrint::practiceDialogStartsAPracticeTest() {
    QFETCH(int, focus);
    QFETCH(QString, caption);
    QFETCH(bool, decimals);
    const auto chosen = static_cast<TPracticeFocus>(focus);
    if (decimals) {
        Main().mOptionsDecimal->trigger();
    }
    // Half-way through a normal test.
    Main().btQuestion->click();
    fixture_->TypeProduct();
    // One button both asks and answers: the first click put the question, this one scores it. The
    // window now shows a score, which the practice has to clear when it starts.
    Main().btQuestion->click();
    QCOMPARE(Main().State().QuestionNumber, 1);

    QStringList captions;
    int proposed = 0;
    // Capturing locals by reference works because trigger() below returns only after the dialog
    // has closed.
    const auto seen = AnswerDialog<TfPractice>([&](TfPractice* d) {
        for (QRadioButton* rb : d->rbFocus) {
            captions << rb->text();
        }
        // Read before the value is changed below, so it records what the dialog offered by itself.
        proposed = d->seQuestions->value();
        d->rbFocus[static_cast<std::size_t>(focus)]->click();
        d->seQuestions->setValue(6);
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    Main().mTestPractice->trigger();
    QVERIFY(*seen);
    QCOMPARE(captions, (QStringList{"One-digit multiplier", "Carrying", "Shifting the rows",
                                    "Zeros", "Decimal point"}));
    QCOMPARE(proposed, 10);

    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer - practice: ") + caption);
    QCOMPARE(Main().Practice(), std::optional<TPracticeFocus>(chosen));
    // The practice's 6 questions apply to this test alone. The option stays at 10, which is why
    // New further down returns to a test of 10.
    QCOMPARE(Main().State().TestQuestions, 6);
    QCOMPARE(Main().State().QuestionsOption, 10);
    QCOMPARE(Main().State().QuestionNumber, 0);
    QVERIFY(Main().edCorrect->text().isEmpty());

    // The whole practice, scored as a test is, ends as a test ends.
    for (int i = 1; i <= 6; ++i) {
        Main().btQuestion->click();
        const auto& s = Main().State();
        QVERIFY2(HasFocus(chosen, s.Multiplicand, s.Multiplier),
                 qPrintable(Main().edQuestion->text()));
        QCOMPARE(Main().edQuestion->text(),
                 QString::fromStdString(quillsum::NumberToText(s.Multiplicand) + " x " +
                                        quillsum::NumberToText(s.Multiplier) + " = ? "));
        fixture_->TypeProduct();
        std::shared_ptr<quillsum::testing::TModalSeen> end;
        // The sixth answer opens the closing message from inside the click, so its answerer has to
        // be waiting before that click. Earlier rounds open no message and need none.
        if (i == 6) {
            end = quillsum::testing::AnswerMessageBox(QMessageBox::Ok);
        }
        Main().btQuestion->click();
        // The fixture types the right product each time, so the number of correct answers equals
        // the number of questions done.
        QCOMPARE(Main().edCorrect->text(), QString::number(i));
        if (i == 6) {
            QVERIFY(end->seen);
            QCOMPARE(end->text, QStringLiteral("All questions have been done. End of test."));
        }
    }

    // New goes back to the normal draw and title.
    Main().mTestNew->trigger();
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer"));
    QVERIFY(!Main().Practice());
    QCOMPARE(Main().State().TestQuestions, 10);
    quillsum::SeedRandom(99);
    quillsum::TTestState expected = Main().State();
    // The prediction is drawn on a copy of the window's state, and drawing moves the shared
    // generator on. Seeding again before the click puts it back, so the window must arrive at the
    // same two factors unless a practice still steers its draw.
    quillsum::SeedRandom(99);
    quillsum::MakeQuestion(expected);
    quillsum::SeedRandom(99);
    Main().btQuestion->click();
    QCOMPARE(Main().State().Multiplicand, expected.Multiplicand);
    QCOMPARE(Main().State().Multiplier, expected.Multiplier);
}

// Cancels from the middle of an open question, the moment when an accidental restart would lose
// the most.
void TestPracticePrint::practiceCancelKeepsTheTest() {
    Main().btQuestion->click();
    const QString question = Main().edQuestion->text();
    const auto seen = AnswerDialog<TfPractice>([](TfPractice* d) {
        // Another step is chosen before cancelling, so the test also shows that a choice made in
        // the dialog is dropped.
        d->rbFocus[1]->click();
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    Main().mTestPractice->trigger();
    QVERIFY(*seen);
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer"));
    QVERIFY(!Main().Practice());
    QCOMPARE(Main().State().QuestionNumber, 1);
    QCOMPARE(Main().edQuestion->text(), question);
    // The button still reads "Answer", so the question is open and waiting for its product.
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Answer"));
}

void TestPracticePrint::practiceDialogProposesTheStep_data() {
    QTest::addColumn<int>("focus");
    // The rows come from the program's own list, so a focus added there is covered here without a
    // change to this table.
    for (const TPracticeFocus f : quillsum::kPracticeFoci) {
        const std::string_view name = quillsum::PracticeFocusName(f);
        // A string view need not end in a zero byte, so it is copied into a string first. The
        // temporary lives until newRow returns.
        QTest::newRow(std::string(name).c_str()) << int(f);
    }
}

// The dialog opens on the step it is given; Test > Practice gives it the running practice's.
void TestPracticePrint::practiceDialogProposesTheStep() {
    QFETCH(int, focus);
    const auto proposed = static_cast<TPracticeFocus>(focus);
    {
        // This dialog is never shown; its getters are read straight after construction to check
        // the constructor alone.
        TfPractice dialog(7, proposed);
        QCOMPARE(dialog.Focus(), proposed);
        QCOMPARE(dialog.Questions(), 7);
        for (std::size_t i = 0; i < dialog.rbFocus.size(); ++i) {
            // Comparing every button with its place in the list proves two things: just the
            // proposed one is checked, and the buttons stand in the order of kPracticeFoci.
            QCOMPARE(dialog.rbFocus[i]->isChecked(), quillsum::kPracticeFoci[i] == proposed);
        }
    }
    // 8 differs from the 10 that a fresh dialog offers, so the count read below can only come from
    // the running practice.
    Main().StartPractice(proposed, 8);
    TPracticeFocus shown = TPracticeFocus::pfOneDigit;
    int questions = 0;
    const auto seen = AnswerDialog<TfPractice>([&](TfPractice* d) {
        shown = d->Focus();
        questions = d->Questions();
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    Main().mTestPractice->trigger();
    QVERIFY(*seen);
    QCOMPARE(shown, proposed);
    QCOMPARE(questions, 8);
}

// The practice dialog offers no count the test would raise, the print dialog none the sheet tool
// refuses, and neither leaves out one they take.
void TestPracticePrint::dialogsOfferTheQuestionsATestAndASheetMayHave() {
    // The limits are read from the dialog and then put to the code that has to honour them, so the
    // test holds no copy of the numbers and fails when the two sides drift apart.
    TfPractice practice(1, TPracticeFocus::pfCarries);
    const int fewest = practice.seQuestions->minimum();
    const int most = practice.seQuestions->maximum();
    QCOMPARE(practice.Questions(), fewest);
    quillsum::TTestState state;
    state.SetQuestionsOption(fewest);
    QCOMPARE(state.QuestionsOption, fewest);
    // One below the dialog's minimum must not be taken over as it stands, which shows that the
    // dialog's lower limit is the option's own and not merely a value inside its range.
    state.SetQuestionsOption(fewest - 1);
    QVERIFY(state.QuestionsOption != fewest - 1);
    // A count above the range is pulled back to the maximum when the dialog is built. The practice
    // started next shows that this maximum is used unchanged.
    QCOMPARE(TfPractice(most + 1, TPracticeFocus::pfCarries).Questions(), most);
    Main().StartPractice(TPracticeFocus::pfCarries, most);
    QCOMPARE(Main().State().TestQuestions, most);

    TfPrintSheet sheet(Main().State(), std::nullopt);
    // Only parses the arguments and writes no file. The run command means that the tool accepted
    // the count.
    const auto sheetTakes = [](int questions) {
        return quillsum::ParseSheetArguments(
                   {"--questions", std::to_string(questions), "--output", "s.pdf"})
                   .Command == quillsum::TSheetCommand::scRun;
    };
    QVERIFY(sheetTakes(sheet.seQuestions->minimum()));
    QVERIFY(sheetTakes(sheet.seQuestions->maximum()));
    // Both limits are accepted and both neighbours outside are refused, so the dialog's range
    // matches the tool's exactly, with nothing missing at either end.
    QVERIFY(!sheetTakes(sheet.seQuestions->minimum() - 1));
    QVERIFY(!sheetTakes(sheet.seQuestions->maximum() + 1));
}

// The text needs at least 8 characters, one for each column, with blanks for padding. Columns
// count from 1 and the string from 0, so column 8 takes text[7]. A blank becomes an empty cell,
// not a cell holding a space.
void TestPracticePrint::WriteRow(int row, const std::string& text) {
    for (int c = 1; c <= 8; ++c) {
        const char ch = text[static_cast<std::size_t>(c - 1)];
        Main().Worksheet().Table(row, c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
    }
}

// The result row is not part of the table and has its own accessor, hence a second writer. Blanks
// and columns map as in WriteRow.
void TestPracticePrint::WriteResult(const std::string& text) {
    for (int c = 1; c <= 8; ++c) {
        const char ch = text[static_cast<std::size_t>(c - 1)];
        Main().Worksheet().ResultRow(c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
    }
}

void TestPracticePrint::practiseThisFromTheReview_data() {
    QTest::addColumn<QString>("working");
    QTest::addColumn<bool>("practice");  // a finding with a practice is expected
    QTest::newRow("a digit wrong in the first partial product") << QStringLiteral("row") << true;
    QTest::newRow("nothing written: no practice fits") << QStringLiteral("nothing") << false;
    QTest::newRow("all right") << QStringLiteral("right") << false;
}

void TestPracticePrint::practiseThisFromTheReview() {
    QFETCH(QString, working);
    QFETCH(bool, practice);
    // A fixed seed gives the same question on every run, so the digit falsified below is the same
    // one each time.
    quillsum::SeedRandom(4);
    Main().btQuestion->click();
    const auto w =
        quillsum::MakeColumnWorking(Main().State().Multiplicand, Main().State().Multiplier);
    if (working != QStringLiteral("nothing")) {
        // Rows count from 1 and the working's table from 0, so row 3 is Table[2]. Rows 1 and 2 are
        // left as the program filled them.
        for (int r = 3; r <= 6; ++r) {
            WriteRow(r, w.Table[static_cast<std::size_t>(r - 1)]);
        }
        WriteResult(w.ResultRow);
    }
    if (working == QStringLiteral("row")) {
        std::string row = w.Table[2];
        // Moves the last digit on by one and wraps round, so 3 becomes 4 and 9 becomes 0. The
        // result is always a single digit and always differs from the right one.
        row[7] = static_cast<char>('0' + (row[7] - '0' + 1) % 10);
        WriteRow(3, row);
    }
    Main().btQuestion->click();
    Main().mTestReview->trigger();
    TfReview* review = Main().ReviewWindow();
    QVERIFY(review != nullptr && review->isVisible());
    const auto& findings = review->Review().Findings;
    QCOMPARE(review->btPractise->isVisible(), !findings.empty());
    QCOMPARE(review->btPractise->text(), QStringLiteral("Practise this"));

    // The button follows the chosen finding: enabled exactly where a practice trains it.
    int withPractice = -1;
    // Selects every finding in turn, since the button has to follow the selection in both
    // directions, from enabled to disabled and back.
    for (int i = 0; i < static_cast<int>(findings.size()); ++i) {
        review->lbFindings->setCurrentRow(i);
        const auto focus =
            quillsum::PracticeFocusForFinding(findings[static_cast<std::size_t>(i)].Kind);
        QCOMPARE(review->btPractise->isEnabled(), focus.has_value());
        // Keeps the first finding that has a practice. The index stays -1 when none has, which
        // covers both an empty list and findings that no practice fits.
        if (focus && withPractice < 0) {
            withPractice = i;
        }
    }
    QCOMPARE(withPractice >= 0, practice);
    if (!practice) {
        return;
    }
    review->lbFindings->setCurrentRow(withPractice);
    const TPracticeFocus focus =
        *quillsum::PracticeFocusForFinding(findings[static_cast<std::size_t>(withPractice)].Kind);
    const std::string_view caption = quillsum::PracticeFocusCaption(focus);
    QCOMPARE(review->btPractise->toolTip(),
             QStringLiteral("Practice: ") + QString::fromLatin1(caption.data(), caption.size()));
    // The test is under way: No changes nothing, Yes ends it for the practice.
    const QString question = Main().edQuestion->text();
    // Armed before the click, because the question box opens inside it and the click does not
    // return until the box is answered.
    const auto no = quillsum::testing::AnswerMessageBox(QMessageBox::No);
    QTest::mouseClick(review->btPractise, Qt::LeftButton);
    QVERIFY(no->seen);
    QCOMPARE(no->text, QStringLiteral("End this test and start the practice?"));
    QCOMPARE(no->icon, int(QMessageBox::Question));
    QVERIFY(!Main().Practice());
    QCOMPARE(Main().State().QuestionNumber, 1);
    QCOMPARE(Main().edQuestion->text(), question);
    QVERIFY(review->isVisible());
    const auto yes = quillsum::testing::AnswerMessageBox(QMessageBox::Yes);
    QTest::mouseClick(review->btPractise, Qt::LeftButton);
    QVERIFY(yes->seen);

    QCOMPARE(Main().Practice(), std::optional<TPracticeFocus>(focus));
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer - practice: ") +
                                       QString::fromLatin1(caption.data(), caption.size()));
    // The review has no field for a count, so the practice it starts has the 10 questions of the
    // option.
    QCOMPARE(Main().State().TestQuestions, 10);
    QCOMPARE(Main().State().QuestionNumber, 0);
    QVERIFY2(!review->isVisible(), "the review closes with the test it belonged to");
    Main().btQuestion->click();
    QVERIFY(HasFocus(focus, Main().State().Multiplicand, Main().State().Multiplier));
}

void TestPracticePrint::saveAsPdfIsTheSheetToolsSheet_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("kind");  // empty: the current options
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("different");
    QTest::addColumn<QString>("key");
    // The dialog's choices in the tool's own spelling. Choices left at their defaults are omitted
    // in places, such as the key after all sheets, so these rows also show that the dialog and the
    // tool share those defaults.
    QTest::addColumn<QStringList>("toolArguments");
    // The name is made from the title: "Week 3" gives "Week 3.pdf", and an untouched title gives
    // the default heading as the name.
    QTest::addColumn<QString>("proposedFile");  // the name the save dialog proposes
    QTest::newRow("a practice with a title")
        << QStringLiteral("Week 3") << 5 << QStringLiteral("Practice: Carrying") << false << 1
        << false << QStringLiteral("after all sheets")
        << QStringList{"--questions", "5", "--practice", "carries", "--title", "Week 3"}
        << QStringLiteral("Week 3.pdf");
    QTest::newRow("large boxes, three different copies, the key after each")
        << QString() << 5 << QString() << true << 3 << true << QStringLiteral("after each sheet")
        << QStringList{"--questions", "5",           "--boxes", "large",     "--copies",
                       "3",           "--different", "--key",   "after-each"}
        << QStringLiteral("Column multiplication.pdf");
    QTest::newRow("two copies alike, one key after them")
        << QString() << 4 << QString() << false << 2 << false << QStringLiteral("after all sheets")
        << QStringList{"--questions", "4", "--copies", "2"}
        << QStringLiteral("Column multiplication.pdf");
    // The title holds a colon, which Windows forbids in file names, so the proposed name has "-"
    // in its place. The umlauts stay, and the heading on the sheet keeps the colon.
    QTest::newRow("a class's different sheets, only their answers after them")
        << QStringLiteral("Übung für 4a: Woche 3") << 6 << QString() << false << 4 << true
        << QStringLiteral("answers only, one list after all sheets")
        << QStringList{"--questions", "6",           "--copies",
                       "4",           "--different", "--key",
                       "answers",     "--title",     "Übung für 4a: Woche 3"}
        << QStringLiteral("Übung für 4a- Woche 3.pdf");
}

void TestPracticePrint::saveAsPdfIsTheSheetToolsSheet() {
    QFETCH(QString, title);
    QFETCH(int, questions);
    QFETCH(QString, kind);
    QFETCH(bool, large);
    QFETCH(int, copies);
    QFETCH(bool, different);
    QFETCH(QString, key);
    QFETCH(QStringList, toolArguments);
    QFETCH(QString, proposedFile);
    // The name expected on disk has the suffix, while the name typed into the file dialog further
    // down does not.
    const QString pdf = QDir(fixture_->Folder()).filePath(QStringLiteral("week3.pdf"));
    QStringList proposed;
    QString proposedName;
    std::shared_ptr<bool> files;
    const auto seen = AnswerDialog<TfPrintSheet>([&](TfPrintSheet* d) {
        // Records every field before any is changed, as one list, so that a single comparison
        // later checks all the defaults together.
        proposed << d->edTitle->text() << QString::number(d->seQuestions->value())
                 << d->cbQuestions->currentText() << d->cbBoxes->currentText()
                 << QString::number(d->seCopies->value())
                 << (d->cbDifferent->isChecked() ? QStringLiteral("different")
                                                 : QStringLiteral("alike"))
                 << d->cbKey->currentText();
        // An empty column means that the field is left alone, so the default heading is what gets
        // printed. The kind of questions below works the same way.
        if (!title.isEmpty()) {
            d->edTitle->setText(title);
        }
        d->seQuestions->setValue(questions);
        if (!kind.isEmpty()) {
            // Entries are found by their text, so a renamed entry is not found and the sheet no
            // longer matches the tool's.
            d->cbQuestions->setCurrentIndex(d->cbQuestions->findText(kind));
        }
        d->cbBoxes->setCurrentIndex(
            d->cbBoxes->findText(large ? QStringLiteral("Large") : QStringLiteral("Normal")));
        d->seCopies->setValue(copies);
        d->cbDifferent->setChecked(different);
        d->cbKey->setCurrentIndex(d->cbKey->findText(key));
        // The inner answerer is armed inside the outer one and before the click on Save, which
        // blocks until the file dialog is done.
        files = AnswerDialog<QFileDialog>([&](QFileDialog* f) {
            // Must be read first, since filling in the dialog replaces the proposed name.
            proposedName = QFileInfo(f->selectedFiles().value(0)).fileName();
            // The suffix comes by itself.
            SaveInFileDialog(f, fixture_->Folder(), QStringLiteral("week3"));
        });
        d->btSave->click();
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    // The pointer is set only inside the worksheet dialog's act, so it is tested for null before
    // its flag is read.
    QVERIFY(files && *files);
    QCOMPARE(proposed,
             (QStringList{"Column multiplication", "12",
                          "Current options: multiplicand up to 9999, multiplier up to 99, whole "
                          "numbers",
                          "Normal", "1", "alike", "after all sheets"}));
    QCOMPARE(proposedName, proposedFile);
    QVERIFY2(QFile::exists(pdf), qPrintable(QDir(fixture_->Folder()).entryList().join(u' ')));
#ifdef Q_OS_WIN
    QSKIP("reading the PDF back needs pdftotext, a Linux program that Wine cannot wait for");
#endif

    const QString text = PdfText(pdf);
    // The seed is printed on the sheet's own pages. Reading it back is what lets the tool repeat
    // the draw without the test fixing a seed beforehand.
    static const QRegularExpression seedLine(QStringLiteral(R"(seed: (\d+))"));
    const auto m = seedLine.match(text);
    QVERIFY2(m.hasMatch(), qPrintable(text));
    QVERIFY(text.contains(title.isEmpty() ? QStringLiteral("Column multiplication") : title));
    // The two headings tell the full key from the list of answers only, so a wrong choice of key
    // shows up here before the comparison of the whole text.
    QVERIFY(text.contains(key.startsWith(QStringLiteral("answers"))
                              ? QStringLiteral("Answers, page 1 of ")
                              : QStringLiteral("Answer key, page 1 of ")));

    // The tool draws the same sheets from the same seed and choices.
    const QString toolPdf = QDir(fixture_->Folder()).filePath(QStringLiteral("tool.pdf"));
    QProcess tool;
    // The separator is given outright, so the tool writes decimals with a point as the comparison
    // expects. The path of the tool comes from the build.
    tool.start(QStringLiteral(QUILLSUM_SHEET_TOOL),
               toolArguments + QStringList{QStringLiteral("--seed"), m.captured(1),
                                           QStringLiteral("--separator"), QStringLiteral("."),
                                           QStringLiteral("--output"), toolPdf});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(PdfText(pdf), PdfText(toolPdf));
    QCOMPARE(PdfText(pdf).count(u'\f'), PdfText(toolPdf).count(u'\f'));
}

void TestPracticePrint::currentOptionsAreSpelledOutAndDrawn_data() {
    QTest::addColumn<int>("multiplicandMax");
    QTest::addColumn<int>("multiplierMax");
    QTest::addColumn<bool>("decimals");
    QTest::addColumn<bool>("inPractice");  // the dialog opened during a practice
    QTest::addColumn<QString>("caption");
    QTest::newRow("the defaults")
        << 9999 << 99 << false << false
        << QStringLiteral(
               "Current options: multiplicand up to 9999, multiplier up to 99, whole numbers");
    QTest::newRow("small multiplicand, large multiplier, decimals")
        << 99 << 9999 << true << false
        << QStringLiteral(
               "Current options: multiplicand up to 99, multiplier up to 9999, whole "
               "and decimal numbers");
    QTest::newRow("chosen instead of the practice proposed")
        << 999 << 999 << false << true
        << QStringLiteral(
               "Current options: multiplicand up to 999, multiplier up to 999, whole numbers");
}

// The first kind of questions names the Options menu's choices, and choosing it prints the
// normal draw under them, never a practice step's.
void TestPracticePrint::currentOptionsAreSpelledOutAndDrawn() {
    QFETCH(int, multiplicandMax);
    QFETCH(int, multiplierMax);
    QFETCH(bool, decimals);
    QFETCH(bool, inPractice);
    QFETCH(QString, caption);
    // Turns the number in the data row into the menu entry that sets it. A row with a limit that
    // has no entry makes at() throw instead of passing quietly.
    const std::map<int, QAction*> multiplicands = {{99, Main().mOptionsMultiplicand99},
                                                   {999, Main().mOptionsMultiplicand999},
                                                   {9999, Main().mOptionsMultiplicand9999}};
    const std::map<int, QAction*> multipliers = {{99, Main().mOptionsMultiplier99},
                                                 {999, Main().mOptionsMultiplier999},
                                                 {9999, Main().mOptionsMultiplier9999}};
    multiplicands.at(multiplicandMax)->trigger();
    multipliers.at(multiplierMax)->trigger();
    if (decimals) {
        Main().mOptionsDecimal->trigger();
    }
    // Starting a practice makes the print dialog propose that practice, so choosing the first
    // entry below is a real change and not just the default.
    if (inPractice) {
        const auto practice = AnswerDialog<TfPractice>([](TfPractice* d) {
            d->rbFocus[1]->click();
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        Main().mTestPractice->trigger();
        QVERIFY(*practice);
        QVERIFY(Main().Practice());
    }

    const QString pdf = QDir(fixture_->Folder()).filePath(QStringLiteral("options.pdf"));
    QString first;
    QString proposed;
    std::shared_ptr<bool> files;
    const auto seen = AnswerDialog<TfPrintSheet>([&](TfPrintSheet* d) {
        first = d->cbQuestions->itemText(0);
        proposed = d->cbQuestions->currentText();
        // Chosen in every row, also where it is already current, so all rows take the same path
        // from here on.
        d->cbQuestions->setCurrentIndex(0);
        d->seQuestions->setValue(8);
        files = AnswerDialog<QFileDialog>([&](QFileDialog* f) {
            SaveInFileDialog(f, fixture_->Folder(), QStringLiteral("options.pdf"));
        });
        d->btSave->click();
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    QVERIFY(files && *files);
    QCOMPARE(first, caption);
    QCOMPARE(proposed, inPractice ? QStringLiteral("Practice: Carrying") : caption);
#ifdef Q_OS_WIN
    QSKIP("reading the PDF back needs pdftotext, a Linux program that Wine cannot wait for");
#endif

    const QString text = PdfText(pdf);
    static const QRegularExpression seedLine(QStringLiteral(R"(seed: (\d+))"));
    const auto m = seedLine.match(text);
    QVERIFY2(m.hasMatch(), qPrintable(text));
    // Rebuilt from the data row and not copied from the window, so a menu choice that never
    // reached the sheet shows up as different questions. The defaults come first because they
    // would otherwise overwrite the limits set after them.
    quillsum::TTestState state;
    state.SetDefaults();
    state.SetMultiplicandMax(multiplicandMax);
    state.SetMultiplierMax(multiplierMax);
    state.SetDecimalNumbers(decimals);
    // Starts the generator where the sheet started. From here each draw has to follow the sheet's
    // in number and order, or all later questions differ.
    quillsum::SeedRandom(static_cast<std::uint32_t>(m.captured(1).toULongLong()));
    for (int i = 1; i <= 8; ++i) {
        // The engine's draw less the multipliers of 0s and 1s a sheet leaves out (x 1, x 11).
        do {
            // A multiplier without any digit from 2 to 9 is thrown away and drawn again: 10, 11
            // and 101 go, 12 stays. The repeated draws matter, since each one moves the generator
            // on just as it did for the sheet.
            quillsum::MakeQuestion(state);
        } while (!Text(state.Multiplier).contains(QRegularExpression(QStringLiteral("[2-9]"))));
        // Matches a line such as "3. 47 x 6 = ?" with any amount of space, because the layout pads
        // the columns. The number must follow a space or a line start, so "1." is not found inside
        // "11.". Escaping keeps a decimal point from matching any character.
        const QRegularExpression line(QStringLiteral(R"((^|\s)%1\.\s+%2\s+x\s+%3\s+=\s+\?)")
                                          .arg(i)
                                          .arg(QRegularExpression::escape(Text(state.Multiplicand)),
                                               QRegularExpression::escape(Text(state.Multiplier))));
        QVERIFY2(text.contains(line),
                 qPrintable(line.pattern() + QStringLiteral(" not in ") + text));
    }
}

void TestPracticePrint::printGoesThroughThePrintDialog() {
#ifdef Q_OS_WIN
    QSKIP("Windows' print dialog is the system's own window, which Qt Test cannot answer");
#endif
    const QString pdf = QDir(fixture_->Folder()).filePath(QStringLiteral("printed.pdf"));
    std::shared_ptr<bool> printing;
    const auto seen = AnswerDialog<TfPrintSheet>([&](TfPrintSheet* d) {
        // With no key the document is the pupil's sheet alone, which is what makes "Page 1 of 1"
        // the right footer to look for.
        d->cbKey->setCurrentIndex(d->cbKey->findText(QStringLiteral("none")));
        printing = AnswerDialog<QPrintDialog>([&](QPrintDialog* p) {
            // Turns the chosen printer into a PDF writer, so the test needs no real printer and
            // can read back what was printed.
            p->printer()->setOutputFormat(QPrinter::PdfFormat);
            p->printer()->setOutputFileName(pdf);
            // done() keeps the settings made here; the dialog's own accept would read its fields.
            p->done(QDialog::Accepted);
        });
        d->btPrint->click();
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    QVERIFY(printing && *printing);
    QVERIFY(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Column multiplication")));
    QVERIFY(text.contains(QStringLiteral("Page 1 of 1")));
    // 12 is the number of questions proposed by the dialog, so finding the last one shows that the
    // sheet is complete.
    QVERIFY(text.contains(QStringLiteral("12.")));
    QVERIFY2(!text.contains(QStringLiteral("Answer key")), "the key was switched off");
    // The seed line belongs to the key, so it has to disappear together with it.
    QVERIFY(!text.contains(QStringLiteral("seed:")));
}

void TestPracticePrint::printersCopiesAreTheSheetsCopies_data() {
    QTest::addColumn<bool>("different");
    QTest::addColumn<QString>("key");
    // Each string names one page in printing order, so the list checks the number of pages, their
    // order and their numbering at once.
    QTest::addColumn<QStringList>("pages");  // P: pupil page, K: key page, with its sheet number
    QTest::newRow("alike: both copies, then one key")
        << false << QStringLiteral("after all sheets") << QStringList{"P", "P", "K"};
    QTest::newRow("different: both sheets, then both keys")
        << true << QStringLiteral("after all sheets") << QStringList{"P1", "P2", "K1", "K2"};
    QTest::newRow("different, each with its key")
        << true << QStringLiteral("after each sheet") << QStringList{"P1", "K1", "P2", "K2"};
}

// The print dialog starts from the worksheet dialog's copies, and the copies asked for there
// come out as the worksheet's own copies: the printer does not repeat the key with each.
void TestPracticePrint::printersCopiesAreTheSheetsCopies() {
#ifdef Q_OS_WIN
    QSKIP("Windows' print dialog is the system's own window, which Qt Test cannot answer");
#endif
    QFETCH(bool, different);
    QFETCH(QString, key);
    QFETCH(QStringList, pages);
    const QString pdf = QDir(fixture_->Folder()).filePath(QStringLiteral("copies.pdf"));
    int offered = 0;
    std::shared_ptr<bool> printing;
    const auto seen = AnswerDialog<TfPrintSheet>([&](TfPrintSheet* d) {
        // Three questions keep each sheet and each key to a single page, which the expected lists
        // take for granted.
        d->seQuestions->setValue(3);
        // The 5 is there to be offered by the print dialog, which then changes it to 2. The page
        // lists are for two copies, so the later number has to win.
        d->seCopies->setValue(5);
        d->cbDifferent->setChecked(different);
        d->cbKey->setCurrentIndex(d->cbKey->findText(key));
        printing = AnswerDialog<QPrintDialog>([&](QPrintDialog* p) {
            offered = p->printer()->copyCount();
            p->printer()->setOutputFormat(QPrinter::PdfFormat);
            p->printer()->setOutputFileName(pdf);
            p->printer()->setCopyCount(2);
            p->done(QDialog::Accepted);
        });
        d->btPrint->click();
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    QVERIFY(printing && *printing);
    QCOMPARE(offered, 5);
    QStringList got;
    static const QRegularExpression pupilSheet(QStringLiteral(R"(Sheet (\d+))"));
    static const QRegularExpression keySheet(QStringLiteral(R"(Answer key, sheet (\d+))"));
    QStringList texts = PdfText(pdf).split(u'\f');
    // Splitting after the last form feed leaves an empty string at the end, which would otherwise
    // be counted as a further page.
    texts.removeAll(QString());
    for (const QString& page : texts) {
        const bool isKey = page.contains(QStringLiteral("Answer key"));
        // A key page headed "Answer key, sheet 2" becomes "K2", a pupil page with "Sheet 2"
        // becomes "P2". Copies that are alike carry no number, so the pattern finds nothing, the
        // capture is empty and a bare "P" or "K" remains.
        got << (isKey ? QStringLiteral("K") : QStringLiteral("P")) +
                   (isKey ? keySheet : pupilSheet).match(page).captured(1);
    }
    QCOMPARE(got, pages);
}

void TestPracticePrint::sheetLeavesTheTestsQuestionsAlone_data() {
    QTest::addColumn<bool>("print");
    QTest::newRow("saved") << false;
    QTest::newRow("printed") << true;
}

// The test's next questions are those it would have had without the sheet drawn meanwhile.
void TestPracticePrint::sheetLeavesTheTestsQuestionsAlone() {
    QFETCH(bool, print);
#ifdef Q_OS_WIN
    if (print) {
        QSKIP("Windows' print dialog is the system's own window, which Qt Test cannot answer");
    }
#endif
    // A copy of the state, so predicting the questions leaves the window's own test untouched.
    quillsum::TTestState expected = Main().State();
    quillsum::SeedRandom(99);
    std::vector<QString> lines;
    for (int i = 0; i < 3; ++i) {
        quillsum::MakeQuestion(expected);
        lines.push_back(Text(expected.Multiplicand) + QStringLiteral(" x ") +
                        Text(expected.Multiplier) + QStringLiteral(" = ? "));
    }
    // Back to the start of the same sequence: the window now has to draw the three questions
    // predicted above, one by one.
    quillsum::SeedRandom(99);
    Main().btQuestion->click();
    QCOMPARE(Main().edQuestion->text(), lines[0]);
    fixture_->TypeProduct();
    // The first question is finished here, so the sheet is drawn between two questions, while the
    // window's next draw is still to come.
    Main().btQuestion->click();

    const QString pdf = QDir(fixture_->Folder()).filePath(QStringLiteral("between.pdf"));
    std::shared_ptr<bool> inner;
    const auto seen = AnswerDialog<TfPrintSheet>([&](TfPrintSheet* d) {
        // Two different copies make the sheet draw more than one set of questions, all of which
        // would shift the test's sequence if the generator were not put back.
        d->seCopies->setValue(2);
        d->cbDifferent->setChecked(true);
        if (print) {
            inner = AnswerDialog<QPrintDialog>([&](QPrintDialog* p) {
                p->printer()->setOutputFormat(QPrinter::PdfFormat);
                p->printer()->setOutputFileName(pdf);
                p->done(QDialog::Accepted);
            });
            d->btPrint->click();
        } else {
            inner = AnswerDialog<QFileDialog>([&](QFileDialog* f) {
                SaveInFileDialog(f, fixture_->Folder(), QStringLiteral("between.pdf"));
            });
            d->btSave->click();
        }
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    QVERIFY(inner && *inner);
    QVERIFY(QFile::exists(pdf));
    // Starts at 1 because the first question was already asked before the sheet. A single draw
    // leaking out of the sheet would make lines[1] fail.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        Main().btQuestion->click();
        QCOMPARE(Main().edQuestion->text(), lines[i]);
        fixture_->TypeProduct();
        Main().btQuestion->click();
    }
}

void TestPracticePrint::failedSaveIsReportedAndTheDialogStays() {
#ifdef Q_OS_WIN
    QSKIP("Windows keeps the folder the file dialog showed in use, so it cannot vanish meanwhile");
#endif
    // A folder of its own inside the fixture's, so that removing it does not disturb the program's
    // other files.
    const QString gone = QDir(fixture_->Folder()).filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkdir(gone));
    QString warning;
    bool stillOpen = false;
    std::shared_ptr<bool> files;
    std::shared_ptr<bool> told;
    const auto seen = AnswerDialog<TfPrintSheet>([&](TfPrintSheet* d) {
        // Both answerers are armed together before the click. Each waits for its own type, so the
        // file dialog is served first and the warning after it.
        files = AnswerDialog<QFileDialog>([&](QFileDialog* f) {
            SaveInFileDialog(f, gone, QStringLiteral("sheet.pdf"));
            // The folder vanishes between choosing and writing.
            QDir(gone).removeRecursively();
        });
        told = AnswerDialog<QMessageBox>([&](QMessageBox* box) {
            warning = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        d->btSave->click();
        // Save returns only after the warning has been closed, so this tells whether the dialog
        // survived the failure. Cancel must then close it, or the menu action would never return.
        stillOpen = d->isVisible();
        d->btCancel->click();
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    QVERIFY(files && *files);
    QVERIFY(told && *told);
    QVERIFY2(warning.startsWith(QStringLiteral("The worksheet was not saved: cannot write ")),
             qPrintable(warning));
    QVERIFY2(warning.contains(QStringLiteral("gone/sheet.pdf")), qPrintable(warning));
    QVERIFY(stillOpen);
    // The failed save must not have created the folder again.
    QVERIFY(!QFile::exists(gone));
}

void TestPracticePrint::cancelWritesNothing_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("worksheet dialog") << QStringLiteral("sheet");
    QTest::newRow("file dialog") << QStringLiteral("file");
    QTest::newRow("print dialog") << QStringLiteral("print");
}

void TestPracticePrint::cancelWritesNothing() {
    QFETCH(QString, where);
#ifdef Q_OS_WIN
    if (where == QStringLiteral("print")) {
        QSKIP("Windows' print dialog is the system's own window, which Qt Test cannot answer");
    }
#endif
    Main().btQuestion->click();
    const QString question = Main().edQuestion->text();
    // Taken before the dialog opens, so that files the fixture itself keeps there do not count as
    // written by the dialog.
    const QStringList before = QDir(fixture_->Folder()).entryList(QDir::Files);
    std::shared_ptr<bool> inner;
    bool stillOpen = false;
    const auto seen = AnswerDialog<TfPrintSheet>([&](TfPrintSheet* d) {
        if (where == QStringLiteral("file")) {
            inner = AnswerDialog<QFileDialog>([](QFileDialog* f) { f->reject(); });
            d->btSave->click();
        } else if (where == QStringLiteral("print")) {
            inner = AnswerDialog<QPrintDialog>([](QPrintDialog* p) { p->reject(); });
            d->btPrint->click();
        }
        // Cancelling the dialog opened from it leaves the worksheet dialog open.
        stillOpen = d->isVisible();
        d->btCancel->click();
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    QVERIFY(stillOpen);
    // In the plain row no second dialog is opened and the pointer stays null, so it is checked
    // only where one was expected.
    if (where != QStringLiteral("sheet")) {
        QVERIFY(inner && *inner);
    }
    QCOMPARE(QDir(fixture_->Folder()).entryList(QDir::Files), before);
    QCOMPARE(Main().edQuestion->text(), question);
    QCOMPARE(Main().State().QuestionNumber, 1);
}

// The PDF's save dialog opens in Documents, as the export dialogs do, not in the home folder
// (on Windows the user's profile folder, where nobody keeps a document).
void TestPracticePrint::saveDialogOpensWhereExportsGo() {
    QString openedIn;
    std::shared_ptr<bool> files;
    const auto seen = AnswerDialog<TfPrintSheet>([&](TfPrintSheet* d) {
        files = AnswerDialog<QFileDialog>([&](QFileDialog* f) {
            openedIn = f->directory().absolutePath();
            // Rejected straight away: the folder shown is the user's real one, and the test must
            // leave nothing in it.
            f->reject();
        });
        d->btSave->click();
        d->btCancel->click();
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    QVERIFY(files && *files);
    // Both sides go through QDir, so a different spelling of the same path does not count as a
    // difference.
    QCOMPARE(openedIn, QDir(quillsum::ExportFolder()).absolutePath());
#ifdef Q_OS_WIN
    // On Windows the export folder is also compared with Documents itself, since the check above
    // would still pass if both dialogs moved elsewhere together.
    QCOMPARE(
        openedIn,
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath());
#endif
}

// Windows' print dialog cannot open without a printer: the worksheet dialog says so and saves
// the sheet as PDF instead, when asked.
void TestPracticePrint::noPrinterOffersSavingAsPdf() {
#ifndef Q_OS_WIN
    QSKIP("Qt's own print dialog offers a PDF file where no printer is set up");
#endif
    // With a printer installed the system's print dialog would open instead of the message, and
    // nothing here could answer it.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        QSKIP("this computer has a printer");
    }
    const QString pdf = QDir(fixture_->Folder()).filePath(QStringLiteral("no printer.pdf"));
    QString said;
    QStringList buttons;
    std::shared_ptr<bool> offer;
    std::shared_ptr<bool> files;
    bool closed = false;
    const auto seen = AnswerDialog<TfPrintSheet>([&](TfPrintSheet* d) {
        offer = AnswerDialog<QMessageBox>([&](QMessageBox* box) {
            said = box->text();
            // The button is found by its caption, and all captions are kept so that a failure can
            // list what was offered instead.
            QAbstractButton* save = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                buttons << button->text();
                if (button->text() == QStringLiteral("Save as PDF ...")) {
                    save = button;
                }
            }
            // Armed before the button is clicked, because the file dialog follows from that click.
            files = AnswerDialog<QFileDialog>([&](QFileDialog* f) {
                SaveInFileDialog(f, fixture_->Folder(), QStringLiteral("no printer.pdf"));
            });
            if (save != nullptr) {
                save->click();
            } else {
                // Closes the message even when the button is missing, so the test goes on to fail
                // in its checks and does not hang.
                box->reject();
            }
        });
        d->btPrint->click();
        // After a successful save the worksheet dialog closes by itself, unlike after a failed
        // one, so no Cancel is needed here.
        closed = !d->isVisible();
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    QVERIFY(offer && *offer);
    QVERIFY2(said.contains(QStringLiteral("No printer is set up")), qPrintable(said));
    QVERIFY2(buttons.contains(QStringLiteral("Save as PDF ...")), qPrintable(buttons.join(u'|')));
    QVERIFY(files && *files);
    QVERIFY(closed);
    QFile saved(pdf);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Every PDF file begins with these five bytes, which is enough to show that a document was
    // written and needs no outside program.
    QVERIFY(saved.read(5) == "%PDF-");
}

// Supplies main() with a QApplication, which the widgets need. The include after it is required
// because the class with Q_OBJECT is defined in a source file, so its generated code has to be
// compiled in here.
QTEST_MAIN(TestPracticePrint)
#include "tst_practice_print.moc"
