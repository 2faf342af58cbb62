// The review window: when Test > Review answer may be chosen, the snapshot of the judged working,
// its marks and findings as a pupil and a screen reader get them, and the keyboard.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <memory>

#include "box_name.h"
#include "column_working.h"
#include "gui_fixture.h"
#ifdef Q_OS_WIN
#include "user_separator_windows.h"
#endif
#include "number_text.h"
#include "question_text.h"
#include "quillsum_review.h"
#include "review_cell.h"
#include "review_grid.h"
#include "window_fit.h"

using quillsum::TArea;
using quillsum::TfQuillsum;
using quillsum::TfReview;
using quillsum::TMark;
using quillsum::testing::TProgramFixture;

// Runs the quiz program and checks the review window it opens after an answer is judged. Qt Test
// calls init() and cleanup() around each test function and each data row, so a test starts from a
// newly built program. The usual path is to ask a question, write digits into the worksheet, press
// the question button again to have them judged, then open the review by menu, shortcut, cross or
// option and read its snapshot, marks and findings. Two tests instead fill a TJudgedWorking by
// hand and give it to their own TfReview, and besidePlacement checks plain rectangle arithmetic.
// Slots ending in _data supply the rows that QFETCH reads by column name.
class TestReview : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture_ = std::make_unique<TProgramFixture>(); }
    // Qt Test runs this after a failed or skipped test too, so the program never lives on into the
    // next one. Pointers to its windows must not be kept beyond this point.
    void cleanup() { fixture_.reset(); }

    void enabledFromJudgedUntilCleared_data();
    void enabledFromJudgedUntilCleared();
    void snapshotKeepsTheJudgedWorking();
    void marksAndFindings_data();
    void marksAndFindings();
    void keyboardOpensWalksAndCloses();
    void readOnlyAndLeavesTheScore();
    void separatorOfTheJudgedAnswer();
    void chosenFindingIsHighlighted_data();
    void chosenFindingIsHighlighted();
    void legendShowsEveryMark();
    void reviewAfterAWrongAnswer_data();
    void reviewAfterAWrongAnswer();
    void crossOpensTheReview_data();
    void crossOpensTheReview();
    void besidePlacement_data();
    void besidePlacement();
    void reviewBesideTheMainWindow_data();
    void reviewBesideTheMainWindow();
    void reviewAfterTheEndMessage();
    void practiseLeadsToTheStep_data();
    void practiseLeadsToTheStep();

private:
    // Only valid between init() and cleanup(); outside them fixture_ is null.
    TfQuillsum& Main() { return fixture_->Main(); }
    // Asks a question and writes its correct working into rows 3.. and the result row.
    quillsum::TColumnWorking AskAndWriteCorrectly();
    // The text holds one character per column, at least eight, with a space for an empty box.
    void WriteRow(int row, const std::string& text);
    void WriteResult(const std::string& text);
    // Opens the review through the menu item and waits for it to be shown.
    TfReview* OpenReview();
    std::unique_ptr<TProgramFixture> fixture_;
};

// Column c takes character c - 1, and a space becomes an empty string, not a blank typed into the
// box. All eight boxes are overwritten, so nothing of an earlier row stays: "   28556" empties
// columns 1 to 3 and puts 2, 8, 5, 5, 6 into columns 4 to 8. The text is indexed without a length
// check and has to be padded to eight.
void TestReview::WriteRow(int row, const std::string& text) {
    for (int c = 1; c <= 8; ++c) {
        const char ch = text[static_cast<std::size_t>(c - 1)];
        Main().Worksheet().Table(row, c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
    }
}

// Same rule as WriteRow, for the result row: eight characters, right-aligned by the caller, spaces
// emptying their boxes.
void TestReview::WriteResult(const std::string& text) {
    for (int c = 1; c <= 8; ++c) {
        const char ch = text[static_cast<std::size_t>(c - 1)];
        Main().Worksheet().ResultRow(c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
    }
}

// The operands are read back from the program's state after the question is asked, so the working
// returned always belongs to the question on screen. Nothing is judged yet: the caller may still
// spoil a digit, and must press the question button once more before a review can be opened.
quillsum::TColumnWorking TestReview::AskAndWriteCorrectly() {
    fixture_->PressQuestion();
    const quillsum::TColumnWorking w =
        quillsum::MakeColumnWorking(Main().State().Multiplicand, Main().State().Multiplier);
    // Sheet rows count from 1 and Table from 0, so rows 3 to 6 are Table[2] to Table[5].
    for (int r = 3; r <= 6; ++r) {
        WriteRow(r, w.Table[static_cast<std::size_t>(r - 1)]);
    }
    WriteResult(w.ResultRow);
    return w;
}

// Goes through the menu action, so a disabled item opens nothing, just as for a pupil. The result
// is then null if no review was opened before, or the earlier window, perhaps hidden; callers
// check for null and, where it matters, for visibility.
TfReview* TestReview::OpenReview() {
    Main().mTestReview->trigger();
    TfReview* review = Main().ReviewWindow();
    if (review != nullptr) {
        // The outcome of the wait is dropped on purpose: a timeout here is not a failure, and the
        // tests make their own checks on the window.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(review);
    }
    return review;
}

void TestReview::enabledFromJudgedUntilCleared_data() {
    QTest::addColumn<QString>("clearing");
    QTest::newRow("next question") << "question";
    QTest::newRow("Test > New") << "new";
    QTest::newRow("Test > Example") << "example";
}

// The question button alternates between asking and judging, so the first press opens a question,
// the second judges it and a third asks the next. The menu item has to be enabled only from the
// judging until the working is cleared, and each data row clears it in another way.
void TestReview::enabledFromJudgedUntilCleared() {
    QFETCH(QString, clearing);
    QAction* item = Main().mTestReview;
    QVERIFY(!item->isEnabled());
    fixture_->PressQuestion();
    QVERIFY2(!item->isEnabled(), "enabled while the question is open");
    fixture_->PressQuestion();  // judged: an empty answer is false
    QVERIFY(item->isEnabled());
    TfReview* review = OpenReview();
    QVERIFY(review != nullptr && review->isVisible());
    // A modal review would block the main window, and the pupil could not go on to the next
    // question while it is open.
    QVERIFY(!review->isModal());

    if (clearing == QLatin1String("question")) {
        fixture_->PressQuestion();
    } else if (clearing == QLatin1String("new")) {
        Main().mTestNew->trigger();
    } else {
        Main().mTestExample->trigger();
    }
    QVERIFY(!item->isEnabled());
    // The pointer is still used after the window has gone from the screen: closing hides the
    // review and does not delete it, which other tests rely on too when they reopen it.
    QVERIFY2(!review->isVisible(), "the review outlived the working it shows");
    // Triggering the disabled item opens nothing.
    item->trigger();
    QVERIFY(!review->isVisible());
}

// Writes a correct working, has it judged, then spoils the sheet. If the review read the live
// boxes instead of a copy taken at judging, the "Z" would turn up in the checks below.
void TestReview::snapshotKeepsTheJudgedWorking() {
    const quillsum::TColumnWorking w = AskAndWriteCorrectly();
    fixture_->PressQuestion();
    // Typing after the answer was judged reaches the main window only.
    Main().Worksheet().Table(3, 8).SetText("Z");
    Main().Worksheet().ResultRow(8).SetText("Z");
    TfReview* review = OpenReview();
    QVERIFY(review != nullptr);
    // Table[2][7] is row 3, column 8, the box that was overwritten after the judging. The snapshot
    // must still hold the digit.
    QCOMPARE(review->Snapshot().Table(3, 8).Text(), std::string(1, w.Table[2][7]));
    QCOMPARE(review->Snapshot().ReadAnswer(), quillsum::NumberToText(Main().State().Product));
    QVERIFY(review->Review().ResultRight);
    QVERIFY(review->Review().Findings.empty());
    QCOMPARE(review->grPupil->Cell(TArea::arTable, 3, 8)->Text(), QString(QChar(w.Table[2][7])));
    QCOMPARE(review->laQuestion->text(),
             QStringLiteral("Question: ") + QString::fromStdString(w.Question).trimmed());
    QVERIFY2(review->laVerdict->text().startsWith(QStringLiteral("Your answer ")) &&
                 review->laVerdict->text().endsWith(QStringLiteral(" is right.")),
             qPrintable(review->laVerdict->text()));
    // The list is not left empty when there are no findings; it carries one line of praise. The
    // item count therefore equals the number of findings only when there is at least one.
    QCOMPARE(review->lbFindings->count(), 1);
    QCOMPARE(review->lbFindings->item(0)->text(), QStringLiteral("Every step is right."));
    // No carry was noted: no carry box is marked, and the correct working still shows them.
    for (int c = 1; c <= 8; ++c) {
        // Compared as int so that a failure can print both values.
        QCOMPARE(int(review->grPupil->Cell(TArea::arCarry, 0, c)->Mark()), int(TMark::mkNone));
        QCOMPARE(review->grCorrect->Cell(TArea::arCarry, 0, c)->Text(),
                 w.CarryRow[static_cast<std::size_t>(c - 1)] == ' '
                     ? QString()
                     : QString(QChar(w.CarryRow[static_cast<std::size_t>(c - 1)])));
    }
    // Reopening shows the same snapshot, not the sheet as it stands now.
    review->close();
    OpenReview();
    // The result's last box on the sheet still says "Z" here, so a snapshot taken anew on
    // reopening would show it.
    QCOMPARE(review->grPupil->Cell(TArea::arResult, 0, 8)->Text(), QString(QChar(w.ResultRow[7])));
}

// The area, row and column name the one box that is spoilt, and mark is what it should be given.
// The result is a single row, so its row number is 0. The letter goes into a box that should be
// empty, which makes it extra and not wrong.
void TestReview::marksAndFindings_data() {
    QTest::addColumn<QString>("slip");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("mark");
    QTest::newRow("last result digit one more")
        << "result" << int(TArea::arResult) << 0 << 8 << int(TMark::mkWrong);
    QTest::newRow("last digit of row 3 one more")
        << "row3" << int(TArea::arTable) << 3 << 8 << int(TMark::mkWrong);
    QTest::newRow("result left empty")
        << "empty" << int(TArea::arResult) << 0 << 8 << int(TMark::mkMissing);
    QTest::newRow("a letter in row 3 column 1")
        << "letter" << int(TArea::arTable) << 3 << 1 << int(TMark::mkExtra);
}

// Starts from a correct working and spoils one thing, so the expected mark, spoken text and
// verdict can be worked out from the slip alone. The variable written holds the row being spoilt,
// and right the correct character of the box under test.
void TestReview::marksAndFindings() {
    QFETCH(QString, slip);
    QFETCH(int, area);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, mark);
    const quillsum::TColumnWorking w = AskAndWriteCorrectly();
    std::string written = area == int(TArea::arResult) ? w.ResultRow : w.Table[2];
    const char right = written[static_cast<std::size_t>(column - 1)];
    if (slip == QLatin1String("empty")) {
        WriteResult("        ");
    } else if (slip == QLatin1String("letter")) {
        if (right != ' ') {
            // The letter counts as extra only if the box should be empty. A partial product wide
            // enough to reach column 1 would make it a wrong digit, so that question is skipped
            // and not failed.
            QSKIP("row 3 of this question fills column 1");
        }
        written[0] = 'q';
        WriteRow(3, written);
    } else {
        // Adds one to the units digit and wraps round, so 3 becomes 4 and 9 becomes 0. Exactly one
        // box changes and it always stays a digit.
        written[7] = static_cast<char>('0' + (written[7] - '0' + 1) % 10);
        if (area == int(TArea::arResult)) {
            WriteResult(written);
        } else {
            WriteRow(3, written);
        }
    }
    fixture_->PressQuestion();
    TfReview* review = OpenReview();
    QVERIFY(review != nullptr);
    const quillsum::TWorkingReview& r = review->Review();
    QVERIFY(!r.Findings.empty());

    // The mark is drawn and spoken: the accessible name says where, the description what.
    quillsum::TReviewCell* cell = review->grPupil->Cell(static_cast<TArea>(area), row, column);
    QCOMPARE(int(cell->Mark()), mark);
    // Named as a pupil says it: the row by what it holds, the box by its place.
    const std::string rowName = area == int(TArea::arResult)
                                    ? std::string("result")
                                    : quillsum::PartialRowName(review->Review().Expected, row - 3);
    // Partial rows are counted from 0 while the sheet's start at row 3, hence row - 3 for the
    // name: row 3 is partial row 0.
    QCOMPARE(cell->accessibleName(),
             QStringLiteral("Your working, ") +
                 QString::fromStdString(quillsum::BoxName(rowName, column)));
    // For the empty result this still holds the correct digit, as written is not changed in that
    // case; the wording for a missing digit does not use it.
    const QString wrote =
        QString::fromStdString(written.substr(static_cast<std::size_t>(column - 1), 1));
    const QString expected =
        mark == int(TMark::mkWrong)
            ? QStringLiteral("you wrote %1, it should be %2").arg(wrote, QChar(right))
        : mark == int(TMark::mkMissing)
            ? QStringLiteral("empty, it should be %1").arg(QChar(right))
            : QStringLiteral("you wrote %1, it should be empty").arg(wrote);
    QCOMPARE(cell->accessibleDescription(), expected);
    // An exact comparison: the marked box must be a Tab stop, and a policy that also takes focus
    // on a click would fail.
    QCOMPARE(cell->focusPolicy(), Qt::TabFocus);
    QCOMPARE(review->grCorrect->Cell(static_cast<TArea>(area), row, column)->Text(),
             right == ' ' ? QString() : QString(QChar(right)));

    // Every finding is one list item, in the engine's order, with its place for screen readers.
    QCOMPARE(review->lbFindings->count(), static_cast<int>(r.Findings.size()));
    for (int i = 0; i < review->lbFindings->count(); ++i) {
        QCOMPARE(review->lbFindings->item(i)->text(),
                 QString::fromStdString(r.Findings[static_cast<std::size_t>(i)].Text));
        QVERIFY(
            !review->lbFindings->item(i)->data(Qt::AccessibleDescriptionRole).toString().isEmpty());
    }
    // Enter on the first finding takes the keyboard to the box it names.
    const quillsum::TFinding& first = r.Findings[0];
    review->lbFindings->setCurrentRow(0);
    // Calls the handler directly, without a key press; the real Return key is tried in
    // chosenFindingIsHighlighted.
    review->lbFindingsActivated(0);
    // A finding with column 0 names no single box, so there is no place for the focus to go and
    // nothing to check.
    if (first.Column != 0) {
        QTRY_COMPARE(QApplication::focusWidget(),
                     review->grPupil->Cell(first.Area, first.Area == TArea::arTable ? first.Row : 0,
                                           first.Column));
    }

    // A slip in the rows alone leaves the answer right; the verdict says which it was.
    const bool resultSlip = area == int(TArea::arResult);
    // Only the result row decides whether the answer is right. A wrong digit or a stray letter in
    // row 3 gives findings but leaves ResultRight true.
    QCOMPARE(r.ResultRight, !resultSlip);
    // Kind words: a wrong answer is "not right yet", never "false".
    QVERIFY2(review->laVerdict->text().endsWith(resultSlip ? QStringLiteral(" yet.")
                                                           : QStringLiteral(" is right.")),
             qPrintable(review->laVerdict->text()));
}

// Walks through the window with keys alone: Ctrl+R, Tab to the Close button, Space to press it,
// then Ctrl+R again and Escape. Windows are made active by hand at each change because shortcuts
// and keyboard focus depend on the active window.
void TestReview::keyboardOpensWalksAndCloses() {
    fixture_->PressQuestion();
    QTest::keyClick(&Main(), Qt::Key_R, Qt::ControlModifier);
    // Null, not merely hidden: the review window is not created until it is first opened.
    QVERIFY2(Main().ReviewWindow() == nullptr, "Ctrl+R opened a review with the question open");
    fixture_->PressQuestion();
    QVERIFY(Main().mTestReview->text() == QStringLiteral("Review answer"));
    QTest::keyClick(&Main(), Qt::Key_R, Qt::ControlModifier);
    TfReview* review = Main().ReviewWindow();
    QVERIFY(review != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(review));
    QCOMPARE(review->windowTitle(), QStringLiteral("Review"));
    QApplication::setActiveWindow(review);
    QVERIFY(QTest::qWaitForWindowActive(review));

    // Tab reaches the findings and the Close button.
    review->lbFindings->setFocus();
    // Focus may arrive a little later through the event loop, so it is polled and not read once.
    QTRY_COMPARE(QApplication::focusWidget(), review->lbFindings);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), review->btClose);
    QTest::keyClick(review->btClose, Qt::Key_Space);
    QVERIFY(!review->isVisible());

    QApplication::setActiveWindow(&Main());
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
    QTest::keyClick(&Main(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(review->isVisible());
    QApplication::setActiveWindow(review);
    QVERIFY(QTest::qWaitForWindowActive(review));
    // Falls back to the review itself when no widget has the focus, since a key click needs a
    // widget to go to.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : review,
                    Qt::Key_Escape);
    QVERIFY2(!review->isVisible(), "Escape left the review open");
    QVERIFY(Main().isVisible());
}

// Notes the counters after one right answer, opens the review twice and expects the same numbers,
// so neither the first opening nor a reopening may count as an answer.
void TestReview::readOnlyAndLeavesTheScore() {
    fixture_->Answer(true);
    const QString correct = fixture_->Box(QStringLiteral("edCorrect"))->text();
    const QString questions = fixture_->Box(QStringLiteral("edQuestions"))->text();
    TfReview* review = OpenReview();
    QVERIFY(review != nullptr);
    QVERIFY(review->Review().ResultRight);
    review->close();
    OpenReview();
    QCOMPARE(fixture_->Box(QStringLiteral("edCorrect"))->text(), correct);
    QCOMPARE(fixture_->Box(QStringLiteral("edQuestions"))->text(), questions);
    QCOMPARE(Main().State().CorrectAnswers, 1);
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Question"));
    // Nothing in the window takes typing.
    for (QWidget* w : review->findChildren<QWidget*>()) {
        // findChildren searches all levels below the window, so a line edit nested inside a grid
        // would be found as well.
        QVERIFY2(qobject_cast<QLineEdit*>(w) == nullptr, qPrintable(w->objectName()));
    }
}

// The answer is judged with a decimal point, then the system's separator becomes a comma before
// the review is opened. The review has to read the working with the separator it was judged with;
// reading "12.5" by the new one would turn a right answer into a wrong one.
void TestReview::separatorOfTheJudgedAnswer() {
    Main().mOptionsDecimal->trigger();
    quillsum::TColumnWorking w;
    // Questions are drawn until the product has a decimal point, at most 50 times. Each is also
    // judged inside the loop, so when it ends the last working is the one a review would show.
    for (int i = 0; i < 50 && w.ResultRow.find('.') == std::string::npos; ++i) {
        w = AskAndWriteCorrectly();
        fixture_->PressQuestion();
    }
    QVERIFY2(w.ResultRow.find('.') != std::string::npos, "no decimal product in 50 questions");
    // The locale changes after the answer was judged with a point.
    const QByteArray before = qgetenv("LC_ALL");
    qputenv("LC_ALL", "de_DE.UTF-8");
#ifdef Q_OS_WIN
    auto comma = std::make_unique<quillsum::testing::TUserSeparator>(L',');
#endif
    QEvent change(QEvent::LocaleChange);
    // Changing the environment sends no notice by itself; this event tells the application that
    // the locale has changed.
    QCoreApplication::sendEvent(qApp, &change);
    TfReview* review = OpenReview();
    // The old value goes back before any check is made. A failing QVERIFY returns at once and
    // would otherwise leave the German locale in place for the tests that follow.
    qputenv("LC_ALL", before);
#ifdef Q_OS_WIN
    comma.reset();
#endif
    // Sent a second time, after the separator has been put back, so that the application is told
    // of the return as well.
    QCoreApplication::sendEvent(qApp, &change);
    QVERIFY(review != nullptr);
    QVERIFY(review->Review().ResultRight);
    QVERIFY(review->Review().Findings.empty());
}

// A fixed working shown in a review window of its own, as any caller may open one.
struct THighlightCase {
    // The multiplicand; b below is the multiplier.
    double a;
    double b;
    // Rows not listed in the initialiser are null pointers and are written as empty rows. A string
    // here may also be shorter than eight characters, unlike result, which is read at all eight
    // places.
    std::array<const char*, 4> rows;  // the pupil's rows 3..6
    const char* result;
};

// Lets the struct be a test data column and be fetched by QFETCH.
Q_DECLARE_METATYPE(THighlightCase)

void TestReview::chosenFindingIsHighlighted_data() {
    // In the first case the pupil wrote 5461 x 10 in row 3 and 5461 x 6 = 32766 in row 4 with 7 as
    // its last digit. The slip is at 4,8 in the pupil's grid, but the correct working has that
    // product in row 3, so its box there is 3,8. A leading 0 stands for the result row.
    QTest::addColumn<THighlightCase>("working");
    QTest::addColumn<QStringList>("pupil");    // "row,column" of each box highlighted at first
    QTest::addColumn<QStringList>("correct");  // the same in the correct working
    // 5461 x 16: the rows written highest digit first, so the correct row is another one.
    QTest::newRow("a fact in a row written second")
        << THighlightCase{5461, 16, {"   5461 ", "   32767"}, "   87377"} << QStringList{"4,8"}
        << QStringList{"3,8"};
    // The second row should fill columns 4 to 7 and was written in 5 to 8. The pupil's grid lights
    // both places together, 4 to 8, and the correct one only 4 to 7. The result 38227 is the true
    // sum of the misplaced rows, 32766 + 5461.
    QTest::newRow("a row one column too far right")
        << THighlightCase{5461, 16, {"   32766", "    5461"}, "   38227"}
        << QStringList{"4,4", "4,5", "4,6", "4,7", "4,8"}
        << QStringList{"4,4", "4,5", "4,6", "4,7"};
    // The rows add up to 87376 and the pupil wrote 87366, so only the tens digit, column 7 of the
    // result, is lit.
    QTest::newRow("a digit of the result")
        << THighlightCase{5461, 16, {"   32766", "   5461 "}, "   87366"} << QStringList{"0,7"}
        << QStringList{"0,7"};
}

// Builds the judged working by hand, without asking the program a question, because random
// operands could not give a known list of lit boxes. Operands go into rows 1 and 2, the pupil's
// rows into 3 to 6.
void TestReview::chosenFindingIsHighlighted() {
    QFETCH(THighlightCase, working);
    QFETCH(QStringList, pupil);
    QFETCH(QStringList, correct);
    quillsum::TJudgedWorking judged;
    judged.Sheet.PlaceRightAligned(1, quillsum::NumberToText(working.a, '.'));
    judged.Sheet.PlaceRightAligned(2, quillsum::NumberToText(working.b, '.'));
    for (int r = 0; r < 4; ++r) {
        const std::string row = working.rows[static_cast<std::size_t>(r)] == nullptr
                                    ? std::string()
                                    : working.rows[static_cast<std::size_t>(r)];
        // Stops at the end of a short row, leaving the boxes after it empty.
        for (int c = 1; c <= 8 && c <= static_cast<int>(row.size()); ++c) {
            const char ch = row[static_cast<std::size_t>(c - 1)];
            judged.Sheet.Table(3 + r, c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
        }
    }
    for (int c = 1; c <= 8; ++c) {
        const char ch = working.result[c - 1];
        judged.Sheet.ResultRow(c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
    }
    judged.Multiplicand = working.a;
    judged.Multiplier = working.b;
    judged.Question = QStringLiteral("a x b = ? ");
    TfReview review;
    review.SetWorking(judged);
    review.show();
    QVERIFY(QTest::qWaitForWindowExposed(&review));
    // Lists the lit boxes as text, the result first as row 0, then table rows 1 to 6, then the
    // carries. The lists are compared in order, so the test data has to name the boxes in this
    // order too.
    const auto highlighted = [](const quillsum::TReviewGrid* grid) {
        QStringList boxes;
        for (int r = 0; r <= 6; ++r) {
            for (int c = 1; c <= 8; ++c) {
                const auto* cell = grid->Cell(r == 0 ? TArea::arResult : TArea::arTable, r, c);
                if (cell->Highlighted()) {
                    boxes << QStringLiteral("%1,%2").arg(r).arg(c);
                }
            }
        }
        for (int c = 1; c <= 8; ++c) {
            if (grid->Cell(TArea::arCarry, 0, c)->Highlighted()) {
                boxes << QStringLiteral("carry,%1").arg(c);
            }
        }
        return boxes;
    };
    // The window opens with the first finding chosen and its boxes highlighted in both grids.
    QVERIFY(!review.Review().Findings.empty());
    QCOMPARE(review.lbFindings->currentRow(), 0);
    // In a list widget the current item and the selected item are separate states; the opening
    // must set both for the choice to be seen.
    QVERIFY(review.lbFindings->currentItem()->isSelected());
    QCOMPARE(highlighted(review.grPupil), pupil);
    QCOMPARE(highlighted(review.grCorrect), correct);
    // The finding's place in the list is said in the boxes' own words.
    const QString place =
        review.lbFindings->item(0)->data(Qt::AccessibleDescriptionRole).toString();
    QVERIFY2(place.startsWith(QStringLiteral("Your working, ")), qPrintable(place));
    // Rejects places given by number, such as "row 3" or "Column 8".
    QVERIFY2(!place.contains(QRegularExpression(QStringLiteral("\\b([Rr]ow|[Cc]olumn) [0-9]"))),
             qPrintable(place));
    // Another finding moves the highlight; Enter still takes the focus into the pupil's grid.
    if (review.lbFindings->count() > 1) {
        review.lbFindings->setCurrentRow(1);
        QVERIFY(highlighted(review.grPupil) != pupil);
        // Goes back to the first finding so that the Return key below acts on the one whose boxes
        // are known.
        review.lbFindings->setCurrentRow(0);
        QCOMPARE(highlighted(review.grPupil), pupil);
    }
    QApplication::setActiveWindow(&review);
    QVERIFY(QTest::qWaitForWindowActive(&review));
    review.lbFindings->setFocus();
    QTest::keyClick(review.lbFindings, Qt::Key_Return);
    QTRY_VERIFY(qobject_cast<quillsum::TReviewCell*>(QApplication::focusWidget()) != nullptr);
    auto* focused = qobject_cast<quillsum::TReviewCell*>(QApplication::focusWidget());
    QVERIFY(focused != nullptr);
    QVERIFY(focused->Highlighted());
    // The correct grid has lit boxes as well, so being highlighted is not enough; the parent shows
    // that the focus went to the pupil's side.
    QCOMPARE(focused->parentWidget(), review.grPupil);
}

// An empty answer is enough to get a review with its legend. Positions are mapped into the
// review's own coordinates first, as the grids and the legend need not share a parent.
void TestReview::legendShowsEveryMark() {
    fixture_->PressQuestion();
    fixture_->PressQuestion();
    TfReview* review = OpenReview();
    QVERIFY(review != nullptr);
    QVERIFY(review->wgLegend->isVisible());
    // Under both grids.
    const int gridsBottom =
        std::max(review->grPupil->mapTo(review, QPoint(0, review->grPupil->height())).y(),
                 review->grCorrect->mapTo(review, QPoint(0, review->grCorrect->height())).y());
    QVERIFY(review->wgLegend->mapTo(review, QPoint(0, 0)).y() >= gridsBottom);
    // Each mark drawn in a sample box beside its meaning in words; the samples are no Tab stops.
    QList<TMark> marks;
    // Counts the lit samples: the legend has to explain the highlight exactly once, beside the
    // marks.
    int highlights = 0;
    for (const auto* sample : review->wgLegend->findChildren<quillsum::TReviewCell*>()) {
        marks << sample->Mark();
        highlights += sample->Highlighted() ? 1 : 0;
        QCOMPARE(sample->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(marks, (QList<TMark>{TMark::mkRight, TMark::mkWrong, TMark::mkMissing, TMark::mkExtra,
                                  TMark::mkNone}));
    QCOMPARE(highlights, 1);
    QStringList words;
    for (const auto* label : review->wgLegend->findChildren<QLabel*>()) {
        words << label->text();
    }
    QStringList meanings;
    for (const TMark m : marks) {
        meanings << quillsum::MarkMeaning(m);
    }
    // Both lists follow the order of the child widgets, so this fails for a missing or additional
    // label and also for words that stand in another order than their samples.
    QCOMPARE(words, meanings);
    QVERIFY(words.join(u' ').contains(QStringLiteral("struck through")));
    QVERIFY(words.join(u' ').contains(QStringLiteral("dashed")));
    QVERIFY(words.join(u' ').contains(QStringLiteral("crossed out")));
}

void TestReview::reviewAfterAWrongAnswer_data() {
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("opens");
    QTest::newRow("option off, wrong answer") << false << false << false;
    QTest::newRow("option on, wrong answer") << true << false << true;
    QTest::newRow("option on, right answer") << true << true << false;
}

// With the option on, judging a wrong answer opens the review unasked. The pupil must be able to
// carry on from the keyboard, so the main window stays active and the Question button keeps the
// focus, unlike a review opened from the cross.
void TestReview::reviewAfterAWrongAnswer() {
    QFETCH(bool, option);
    QFETCH(bool, right);
    QFETCH(bool, opens);
    QAction* item = Main().mOptionsReviewAfterWrong;
    QVERIFY(item->isCheckable());
    QVERIFY2(!item->isChecked(), "the option is off at start");
    if (option) {
        item->trigger();
        QVERIFY(item->isChecked());
    }
    QApplication::setActiveWindow(&Main());
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
    fixture_->Answer(right);
    TfReview* review = Main().ReviewWindow();
    // A window that was never created and one that is hidden both count as not opened.
    QCOMPARE(review != nullptr && review->isVisible(), opens);
    if (opens) {
        QVERIFY(QTest::qWaitForWindowExposed(review));
        QVERIFY(!review->Review().ResultRight);
        // Beside the main window (to its right, as far as the screen lets it), the Question
        // button keeping the focus.
        const QRect room = review->screen()->availableGeometry();
        const bool fits =
            room.right() - review->frameGeometry().width() >= Main().frameGeometry().right();
        // Checked only where the screen has room on the right; the other placements are worked out
        // in besidePlacement.
        QVERIFY(!fits || review->frameGeometry().left() > Main().frameGeometry().right());
        QTRY_COMPARE(QApplication::activeWindow(), &Main());
        QTRY_COMPARE(QApplication::focusWidget(), Main().btQuestion);
        // The next wrong answer shows its own working in the same window.
        fixture_->PressQuestion();
        // This press asks the next question, which hides the review; the one after it judges an
        // empty answer, and the same window object is shown again.
        QVERIFY(!review->isVisible());
        fixture_->PressQuestion();
        QVERIFY(review->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &Main());
        QTRY_COMPARE(QApplication::focusWidget(), Main().btQuestion);
    }
    // Turned off again, a wrong answer opens nothing.
    if (option) {
        item->trigger();
        QVERIFY(!item->isChecked());
        // Asks and then judges an empty, so wrong, answer with the option off. An existing but
        // hidden window is accepted.
        fixture_->PressQuestion();
        fixture_->PressQuestion();
        QVERIFY(Main().ReviewWindow() == nullptr || !Main().ReviewWindow()->isVisible());
    }
}

void TestReview::crossOpensTheReview_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("right");
    QTest::newRow("click on the cross") << "click" << false;
    QTest::newRow("Enter on the cross") << "enter" << false;
    QTest::newRow("keypad Enter on the cross") << "keypad" << false;
    QTest::newRow("Space on the cross") << "space" << false;
    QTest::newRow("click on the tick does nothing") << "click" << true;
}

// Every control of the main window with its place, to see that nothing moves.
static QList<QPair<QString, QRect>> Layout(QWidget& window) {
    QList<QPair<QString, QRect>> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // The search also reaches widgets inside child windows, such as a review owned by the main
        // window. Comparing window() keeps those out, and controls without a name are left out
        // too.
        if (!w->objectName().isEmpty() && w->window() == &window) {
            out.append({w->objectName(), QRect(w->mapTo(&window, QPoint()), w->size())});
        }
    }
    return out;
}

// After a wrong answer the cross acts as a button for the review, by click or by key, without
// moving any control or joining the Tab order. After a right answer the same place shows a tick
// and a click does nothing.
void TestReview::crossOpensTheReview() {
    QFETCH(QString, how);
    QFETCH(bool, right);
    QApplication::setActiveWindow(&Main());
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
    QLabel* cross = Main().imSuccess;
    const Qt::FocusPolicy unjudged = cross->focusPolicy();
    fixture_->PressQuestion();
    // A working that starts in the first box, its units digit wrong.
    const quillsum::TColumnWorking w =
        quillsum::MakeColumnWorking(Main().State().Multiplicand, Main().State().Multiplier);
    if (right) {
        fixture_->TypeProduct();
    } else {
        const char units = w.Table[2][7];
        // Keeps the first seven characters and raises the units digit by one, 9 wrapping to 0.
        // Rows 4 to 6 stay correct, so the first finding is bound to be in row 3, column 8.
        WriteRow(3, w.Table[2].substr(0, 7) + static_cast<char>('0' + (units - '0' + 1) % 10));
        for (int r = 4; r <= 6; ++r) {
            WriteRow(r, w.Table[static_cast<std::size_t>(r - 1)]);
        }
        const std::string wrong =
            std::to_string(static_cast<long long>(Main().State().Product) + 1);
        // Pads on the left to eight columns: a product of 456 gives 457 after five spaces. This
        // needs a whole product whose successor has at most eight digits.
        WriteResult(std::string(8 - wrong.size(), ' ') + wrong);
    }
    // Taken after the digits are written and before the judging, so a difference can only come
    // from the judging or the review.
    const auto before = Layout(Main());
    fixture_->PressQuestion();
    QCOMPARE(Layout(Main()), before);
    QCOMPARE(cross->geometry(), QRect(384, 466, 31, 31));
    // Never a Tab stop: the window's Tab walk stays as it is.
    QVERIFY(!(cross->focusPolicy() & Qt::TabFocus));
    QCOMPARE(cross->toolTip(), right ? QString() : QStringLiteral("What went wrong?"));
    if (how == QStringLiteral("click")) {
        QTest::mouseClick(cross, Qt::LeftButton, Qt::NoModifier, cross->rect().center());
    } else {
        // The cross cannot be reached by Tab, so a click gives it the focus first. That click
        // opens the review too, which is closed again so that the key press has to open it by
        // itself.
        QTest::mouseClick(cross, Qt::LeftButton, Qt::NoModifier, cross->rect().center());
        Main().ReviewWindow()->close();
        QApplication::setActiveWindow(&Main());
        QTRY_COMPARE(QApplication::focusWidget(), cross);
        if (how == QStringLiteral("enter")) {
            QTest::keyClick(cross, Qt::Key_Return);
        } else if (how == QStringLiteral("keypad")) {
            // The keypad's Enter is another key code than Return and is tried on its own.
            QTest::keyClick(cross, Qt::Key_Enter, Qt::KeypadModifier);
        } else {
            QTest::keyClick(cross, Qt::Key_Space);
        }
    }
    TfReview* review = Main().ReviewWindow();
    if (right) {
        QVERIFY(review == nullptr || !review->isVisible());
        return;
    }
    QVERIFY(review != nullptr);
    QTRY_VERIFY(review->isVisible());
    QCOMPARE(Layout(Main()), before);
    QVERIFY2(review->laVerdict->text().endsWith(QStringLiteral(" is not right yet.")),
             qPrintable(review->laVerdict->text()));
    // The main window keeps its own words.
    QCOMPARE(Main().imSuccess->accessibleName(), QStringLiteral("False"));
    // The keyboard is at the box of the first finding, the first row's units.
    const quillsum::TFinding& first = review->Review().Findings.at(0);
    // The slip was put into row 3, column 8, and it must come first although the result is wrong
    // as well.
    QCOMPARE(first.Row, 3);
    QCOMPARE(first.Column, 8);
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(review->grPupil->Cell(TArea::arTable, 3, 8)));
    // The next question takes the cross, and its click, away.
    review->close();
    // With a new question open there is nothing to review, so the cross has to return to the focus
    // policy it had before any judging, lose its tooltip and ignore the click below.
    fixture_->PressQuestion();
    QCOMPARE(cross->focusPolicy(), unjudged);
    QCOMPARE(cross->toolTip(), QString());
    QTest::mouseClick(cross, Qt::LeftButton, Qt::NoModifier, cross->rect().center());
    QVERIFY(!review->isVisible());
}

void TestReview::reviewBesideTheMainWindow_data() {
    QTest::addColumn<bool>("nearRightEdge");
    QTest::newRow("the window at the screen's left edge") << false;
    QTest::newRow("the window at the screen's right edge") << true;
}

void TestReview::besidePlacement_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("beside");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");
    const QRect area(0, 0, 1280, 1024);
    // With a gap of 8 the place is just right of the other window: 100 + 560 + 8 = 668, and 668 +
    // 500 still fits into 1280. The tops are level at 50.
    QTest::newRow("room on the right")
        << QRect(0, 0, 500, 600) << QRect(100, 50, 560, 540) << area << QPoint(668, 50);
    // On the right it would start at 1268 and run off the screen, so it goes left: 700 - 8 - 500 =
    // 192.
    QTest::newRow("no room on the right, room on the left")
        << QRect(0, 0, 500, 600) << QRect(700, 50, 560, 540) << area << QPoint(192, 50);
    // There are 420 pixels free on the right and 300 on the left, both less than 900. The wider
    // side wins and the window is set against that edge, overlapping the other: 1280 - 900 = 380.
    // In the next case the left has more, so it starts at 0.
    QTest::newRow("room on neither side, more on the right")
        << QRect(0, 0, 900, 600) << QRect(300, 50, 560, 540) << area << QPoint(380, 50);
    QTest::newRow("room on neither side, more on the left")
        << QRect(0, 0, 900, 600) << QRect(500, 50, 560, 540) << area << QPoint(0, 50);
    // From a top of 300 it would end at 1200, below the area's 1024, so it is moved up to 1024 -
    // 900 = 124.
    QTest::newRow("too tall below the window's top")
        << QRect(0, 0, 500, 900) << QRect(100, 300, 560, 540) << area << QPoint(668, 124);
    // A second screen to the right, starting at 1280: 1380 + 560 + 8 = 1948. Measuring from 0
    // instead of the area's own edges would find no room here.
    QTest::newRow("an area that does not start at 0")
        << QRect(0, 0, 500, 600) << QRect(1380, 60, 560, 540) << QRect(1280, 30, 1280, 994)
        << QPoint(1948, 60);
}

void TestReview::besidePlacement() {
    QFETCH(QRect, frame);
    QFETCH(QRect, beside);
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    QCOMPARE(quillsum::BesideWithin(frame, beside, area, 8), place);
}

// Opens the review once only to measure and narrow it, then moves the main window to one edge of
// the screen and lets a second wrong answer place the review again.
void TestReview::reviewBesideTheMainWindow() {
    QFETCH(bool, nearRightEdge);
    Main().mOptionsReviewAfterWrong->trigger();
    const QRect room = Main().screen()->availableGeometry();
    fixture_->PressQuestion();
    fixture_->PressQuestion();
    TfReview* review = Main().ReviewWindow();
    QVERIFY(review != nullptr);
    QTRY_VERIFY(review->isVisible());
    const int mainWidth = Main().frameGeometry().width();
    // A pupil's screen is mostly wider than the test's: the review is made narrow enough to fit
    // beside the window on one side, as far as its layout lets it.
    const int margins = review->frameGeometry().width() - review->width();
    // The layout may refuse to go this narrow, so the width is read back afterwards and roomy is
    // worked out from what was really reached.
    review->resize(std::min(review->width(), room.width() - mainWidth - 2 * margins - 40),
                   review->height());
    const int width = review->frameGeometry().width();
    const bool roomy = room.width() >= mainWidth + width + 16;
    review->close();
    Main().move(nearRightEdge ? room.right() - mainWidth - 4 : room.left() + 4, room.top() + 40);
    // A window system may carry out a move later than it is asked for, so the test waits until the
    // window has arrived before the review is placed beside it.
    QTRY_COMPARE(Main().frameGeometry().left(),
                 nearRightEdge ? room.right() - mainWidth - 4 : room.left() + 4);
    fixture_->PressQuestion();
    fixture_->PressQuestion();
    QTRY_VERIFY(review->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(review));
    const QRect frame = review->frameGeometry();
    const QRect mainFrame = Main().frameGeometry();
    QVERIFY(room.contains(frame));
    if (!roomy) {
        // A screen too narrow for both side by side: against the edge with more room.
        if (nearRightEdge) {
            QCOMPARE(frame.left(), room.left());
        } else {
            QCOMPARE(frame.right(), room.right());
        }
        return;
    }
    if (nearRightEdge) {
        QVERIFY2(frame.right() < mainFrame.left(), "the review goes to the left");
    } else {
        QVERIFY2(frame.left() > mainFrame.right(), "the review goes to the right");
    }
    // Nothing the pupil looks at next is covered.
    for (QWidget* w :
         {static_cast<QWidget*>(Main().btQuestion), static_cast<QWidget*>(Main().imSuccess),
          static_cast<QWidget*>(Main().edSuccess), static_cast<QWidget*>(Main().edQuestions)}) {
        // Brought into screen coordinates, as the review's frame is.
        const QRect onScreen(w->mapToGlobal(QPoint()), w->size());
        QVERIFY2(!frame.intersects(onScreen), qPrintable(w->objectName()));
    }
}

void TestReview::reviewAfterTheEndMessage() {
    Main().mOptionsReviewAfterWrong->trigger();
    QApplication::setActiveWindow(&Main());
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
    const int questions = Main().State().TestQuestions;
    // Answers every question but the last correctly, so the option opens no review on the way. The
    // press after the loop asks the last question, which is left empty.
    for (int i = 1; i < questions; ++i) {
        fixture_->PressQuestion();
        fixture_->TypeProduct();
        fixture_->PressQuestion();
    }
    fixture_->PressQuestion();
    // The last answer wrong: the end message comes first, the review once it is closed.
    auto reviewShownUnderMessage = std::make_shared<bool>(true);
    // Has to be set up before the last press, because that press does not return until the message
    // box is closed. The flag starts as true, so a callback that never ran would fail the test
    // too.
    const auto seen = quillsum::testing::AnswerModal([this, reviewShownUnderMessage](QWidget* m) {
        TfReview* review = Main().ReviewWindow();
        *reviewShownUnderMessage = review != nullptr && review->isVisible();
        auto* box = qobject_cast<QMessageBox*>(m);
        QVERIFY(box != nullptr);
        box->button(QMessageBox::Ok)->click();
    });
    fixture_->PressQuestion();
    QVERIFY(seen->seen);
    QCOMPARE(seen->text, QStringLiteral("All questions have been done. End of test."));
    QVERIFY2(!*reviewShownUnderMessage, "the review opened behind the end message");
    TfReview* review = Main().ReviewWindow();
    QVERIFY(review != nullptr);
    // Polled, as the review may open only after control is back in the event loop.
    QTRY_VERIFY(review->isVisible());
    QVERIFY(!review->Review().ResultRight);
}

void TestReview::practiseLeadsToTheStep_data() {
    QTest::addColumn<double>("multiplicand");
    QTest::addColumn<double>("multiplier");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("practice");  // the button's tooltip
    QTest::addColumn<int>("highlighted");   // pupil boxes lit for the first finding
    // 7139 x 4 = 28556 is right. 7139 x 6 = 42834 belongs two places to the left and was moved by
    // one, as if multiplying by 64. It stands in columns 3 to 7 instead of 2 to 6, and both places
    // together make six boxes.
    QTest::newRow("the 0 of 604 left out")
        << 7139.0 << 604.0 << QStringList{"   28556", "  42834 "} << "  456896"
        << "Practice: Zeros" << 6;
    // The carry was added before multiplying: 5 x 5 = 25, then (2 + 2) x 5 = 20 twice, then (4 +
    // 2) x 5 = 30, giving 30005 instead of 21125. Only one box is lit, though several digits are
    // wrong.
    QTest::newRow("x 5 straight into the result, carry added first")
        << 4225.0 << 5.0 << QStringList{} << "   30005"
        << "Practice: Carrying" << 1;
    // The right product is 1773. Taking 7 x 9 as 72 leaves 2 and carries 7, then 81 + 7 = 88 and 9
    // + 8 = 17, giving 1782. The tens digit only follows from the first slip, so one box is lit.
    QTest::newRow("a fact carried on") << 197.0 << 9.0 << QStringList{"    1782"} << "    1782"
                                       << "Practice: One-digit multiplier" << 1;
    // 7 x 3 = 21 leaves 1 and carries 2, but 4 x 3 = 12 was written without it. The 14 it should
    // be takes two boxes, and both are lit although only one digit differs.
    QTest::newRow("last carry forgotten: both boxes of 14")
        << 47.0 << 3.0 << QStringList{"     121"} << "     121"
        << "Practice: Carrying" << 2;
    // 5943 x 68 is 404124, and with no rows there is no step to trace the slip to. The six digits
    // of the result are lit and no practice is offered.
    QTest::newRow("no working at all") << 5943.0 << 68.0 << QStringList{} << "  403824"
                                       << "No practice for this finding" << 6;
}

// Feeds a fixed working to a review of its own and checks where the first finding leads: the boxes
// lit for it and the kind of practice the button offers.
void TestReview::practiseLeadsToTheStep() {
    QFETCH(double, multiplicand);
    QFETCH(double, multiplier);
    QFETCH(QStringList, rows);
    QFETCH(QString, result);
    QFETCH(QString, practice);
    QFETCH(int, highlighted);
    quillsum::TJudgedWorking judged;
    judged.Multiplicand = multiplicand;
    judged.Multiplier = multiplier;
    judged.Question = QString::fromStdString(quillsum::QuestionLine(multiplicand, multiplier, '.'));
    judged.Sheet.PlaceRightAligned(1, quillsum::NumberToText(multiplicand, '.'));
    judged.Sheet.PlaceRightAligned(2, quillsum::NumberToText(multiplier, '.'));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 1; c <= 8; ++c) {
            // Rows and result must be padded to eight characters here, since at() does not allow
            // an index beyond the end.
            const QChar ch = rows[r].at(c - 1);
            judged.Sheet.Table(3 + r, c).SetText(ch == u' ' ? std::string()
                                                            : std::string(1, ch.toLatin1()));
        }
    }
    for (int c = 1; c <= 8; ++c) {
        const QChar ch = result.at(c - 1);
        judged.Sheet.ResultRow(c).SetText(ch == u' ' ? std::string()
                                                     : std::string(1, ch.toLatin1()));
    }
    TfReview review;
    review.SetWorking(judged);
    review.show();
    QVERIFY(QTest::qWaitForWindowExposed(&review));
    QVERIFY(!review.Review().Findings.empty());
    QCOMPARE(review.lbFindings->currentRow(), 0);
    QCOMPARE(review.btPractise->toolTip(), practice);
    // The button may be pressed exactly when its tooltip names a practice; otherwise the tooltip
    // gives the reason why not.
    QCOMPARE(review.btPractise->isEnabled(), practice.startsWith(QStringLiteral("Practice: ")));
    // Counts rows 3 to 6 and the result; a lit carry box would not be included.
    int lit = 0;
    for (int r = 3; r <= 6; ++r) {
        for (int c = 1; c <= 8; ++c) {
            lit += review.grPupil->Cell(TArea::arTable, r, c)->Highlighted() ? 1 : 0;
        }
    }
    for (int c = 1; c <= 8; ++c) {
        lit += review.grPupil->Cell(TArea::arResult, 0, c)->Highlighted() ? 1 : 0;
    }
    QCOMPARE(lit, highlighted);
    // No sentence about rows or sums a working without rows does not have.
    if (rows.isEmpty()) {
        for (const quillsum::TFinding& f : review.Review().Findings) {
            QVERIFY2(!QString::fromStdString(f.Text).contains(QStringLiteral("your rows")),
                     f.Text.c_str());
            QVERIFY2(!QString::fromStdString(f.Text).contains(QStringLiteral("Add the")),
                     f.Text.c_str());
        }
    }
}

// Supplies main() with an application object and runs the private slots as tests. The .moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestReview)
#include "tst_review.moc"
