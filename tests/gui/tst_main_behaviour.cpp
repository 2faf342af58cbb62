// What the main window's handlers do: questions and answers through a whole test, Example and
// New, the options with their marks and dialog, help, About, pictures and the separator.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "gui_fixture.h"
#ifdef Q_OS_WIN
#include "user_separator_windows.h"
#endif
#include "number_text.h"

using quillsum::TfQuillsum;
using quillsum::testing::AnswerMessageBox;
using quillsum::testing::AnswerModal;
using quillsum::testing::TProgramFixture;

// Drives the main window through its button and menu actions and compares what labels, boxes,
// dialogs and State() show afterwards. init() builds a fixture before a test function or data row
// runs; cleanup() takes it down and puts the decimal separator back. A test presses the question
// button once to open a question and again to score it, then reads the outcome through Row() and
// Counters(). A dialog holds up the action that opens it, so its answerer, from AnswerModal or
// AnswerMessageBox, has to be set up before that press or trigger.
class TestMainBehaviour : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before a test function and again before a further data row, so no row
    // inherits counters, options or open questions from the one before.
    void init() { fixture_ = std::make_unique<TProgramFixture>(); }
    void cleanup();

    void questionStep();
    void wholeTestAnsweredCorrectly();
    void emptyAnswerIsFalse();
    void exampleDropsOpenQuestion();
    void exampleAfterEndOfTest();
    void newInTheMiddleOfATest();
    void clearEmptiesCarriesOnly();
    void questionsDialog_data();
    void questionsDialog();
    void maximumMarks_data();
    void maximumMarks();
    void decimalNumbersToggle();
    void helpWindow();
    void aboutBox();
    void unreadablePicture_data();
    void unreadablePicture();
    void separatorFollowsLocaleChange();

private:
    TfQuillsum& Main() { return fixture_->Main(); }
    QLineEdit* Box(const QString& name) { return fixture_->Box(name); }
    // The texts of the boxes of a worksheet row, left to right ("ed1", "edR", ...).
    QString Row(const QString& prefix);
    // Questions asked, correct, false and success rate, in that order, as the boxes show them;
    // before the first scored answer they are four empty strings.
    QStringList Counters();
    // Opens the questions dialog, answers it with act, returns what it showed at first.
    QString RunQuestionsDialog(const std::function<void(QInputDialog*)>& act);
    // Holds the program under test. It is null from cleanup() until the next init(), so Main() and
    // Box() may be used only inside a test.
    std::unique_ptr<TProgramFixture> fixture_;
};

namespace {

// Background of the success box while the last scored answer was correct; kRed is its counterpart
// for a false one.
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QColor Base(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

// Both this and FromFile() convert to ARGB32, because QImage's comparison also looks at the pixel
// format and a pixmap need not keep the format of the file it was loaded from.
QImage Shown(const QLabel* picture) {
    return picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The name is relative, so the picture is looked up in the current directory. A file that can't be
// read gives a null image, which is why wholeTestAnsweredCorrectly() checks for null before it
// compares.
QImage FromFile(const QString& name) {
    return QImage(name).convertToFormat(QImage::Format_ARGB32);
}

// Builds the full text of the program's error box. The full stop is added here, so message must
// come without one: "x" becomes "x." followed by an empty line and the two lines about OK and
// Abort.
QString ErrorText(const QString& message) {
    return message + QStringLiteral(
                         ".\r\n\r\nPress OK to ignore and risk data corruption.\r\n"
                         "Press Abort to kill the program.");
}

}  // namespace

// Runs after a failed test too, since a failing check merely returns from the test function. The
// separator outlives the window, so separatorFollowsLocaleChange() would otherwise leave its comma
// to later tests. The variable has to be set before the separator is loaded again.
void TestMainBehaviour::cleanup() {
    fixture_.reset();
    qputenv("LC_ALL", "C.UTF-8");
    quillsum::LoadDecimalSeparator();
}

// Joins the eight boxes into one string and writes an empty box as "_", so a digit's column can be
// checked as well: 4711 in the last four boxes gives "____4711". A box that holds a blank shows as
// a blank, which keeps it apart from an empty one.
QString TestMainBehaviour::Row(const QString& prefix) {
    QString texts;
    for (int c = 1; c <= 8; ++c) {
        const QString text = Box(prefix + QString::number(c))->text();
        texts += text.isEmpty() ? QStringLiteral("_") : text;
    }
    return texts;
}

QStringList TestMainBehaviour::Counters() {
    return {Main().edQuestions->text(), Main().edCorrect->text(), Main().edFalse->text(),
            Main().edSuccess->text()};
}

QString TestMainBehaviour::RunQuestionsDialog(const std::function<void(QInputDialog*)>& act) {
    // Shared with the answerer by value, so both strings stay alive for as long as the answerer
    // does.
    auto shown = std::make_shared<QString>();
    auto prompt = std::make_shared<QString>();
    const auto seen = AnswerModal([&act, shown, prompt](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        // Some other modal window came up. It is closed so that the trigger below can return;
        // prompt stays empty, and the check after the trigger then reports the mismatch.
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        *shown = dialog->textValue();
        *prompt = dialog->labelText();
        // Has to come last: act overwrites the text and ends the dialog, while shown must hold the
        // number that was offered on opening.
        act(dialog);
    });
    // Returns once the dialog is gone, so seen, shown and prompt can be read straight after it.
    Main().mOptionsQuestions->trigger();
    if (!seen->seen || seen->title != QStringLiteral("Arithmetic test") ||
        *prompt != QStringLiteral("Number of questions")) {
        // QCOMPARE and QVERIFY return without a value and so can't be used in a function that
        // returns a QString. The details go out as a warning, and the marker text below makes the
        // caller's own comparison fail.
        qWarning("questions dialog: seen %d, title '%s', prompt '%s'", seen->seen,
                 qPrintable(seen->title), qPrintable(*prompt));
        return QStringLiteral("<no proper dialog>");
    }
    return *shown;
}

// Checks the window after a single press, while question 1 is open. The factors are taken from
// State(), so the test holds for whatever numbers the program has chosen.
void TestMainBehaviour::questionStep() {
    fixture_->PressQuestion();
    const auto& s = Main().State();
    const QString multiplicand = Q(quillsum::NumberToText(s.Multiplicand));
    const QString multiplier = Q(quillsum::NumberToText(s.Multiplier));
    QCOMPARE(Main().laQuestion->text(), QStringLiteral("Question 1 / 10"));
    // The label has to be resized when its caption grows from "Question" to "Question 1 / 10", or
    // the end would be cut off.
    QCOMPARE(Main().laQuestion->size(), Main().laQuestion->sizeHint());
    QCOMPARE(Main().edQuestion->text(), multiplicand + " x " + multiplier + " = ? ");
    // The factors stand flush right with the boxes on their left empty: a multiplicand of 305 has
    // 8 - 3 = 5 underscores before it, "_____305".
    QCOMPARE(Row("ed1"), QString(8 - multiplicand.size(), u'_') + multiplicand);
    QCOMPARE(Row("ed2"), QString(8 - multiplier.size(), u'_') + multiplier);
    for (const char* row : {"ed3", "ed4", "ed5", "ed6", "edC", "edR"}) {
        QVERIFY2(Row(QLatin1String(row)) == QStringLiteral("________"), row);
    }
    // Typing starts in the rightmost box of the first row below the factors. The check is retried
    // because a focus change may need the event loop to run first.
    QTRY_COMPARE(QApplication::focusWidget(), Box("ed38"));
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Answer"));
    QVERIFY(Main().imSuccess->pixmap().isNull());
    // Asking alone doesn't count: the boxes are filled when the answer is scored.
    QCOMPARE(Counters(), (QStringList{"", "", "", ""}));
}

// Plays ten questions with correct products. The tenth differs from the others: scoring it also
// brings up the end message and leaves the button disabled.
void TestMainBehaviour::wholeTestAnsweredCorrectly() {
    const QImage tick = FromFile(QStringLiteral("correct.png"));
    QVERIFY(!tick.isNull());
    for (int question = 1; question <= 10; ++question) {
        // Names the question in a failure message, since the checks in the loop look the same on
        // all ten rounds.
        const QByteArray where = QByteArray::number(question);
        fixture_->PressQuestion();
        QVERIFY2(Main().laQuestion->text() == QStringLiteral("Question %1 / 10").arg(question),
                 where);
        fixture_->TypeProduct();
        // Stays null for questions 1 to 9; the branch for question 10 further down is the one
        // place that reads it.
        std::shared_ptr<quillsum::testing::TModalSeen> end;
        if (question == 10) {
            // Set up before the press that scores question 10, because that press doesn't return
            // until the message box has been answered.
            end = AnswerMessageBox(QMessageBox::Ok);
        }
        fixture_->PressQuestion();
        const QString n = QString::number(question);
        // With no mistakes the first two counters both equal the question number, so the rate
        // stays at 100% throughout.
        QVERIFY2(Counters() == (QStringList{n, n, "0", "100%"}), where);
        QVERIFY2(Base(Main().edSuccess) == kLime, where);
        QVERIFY2(Shown(Main().imSuccess) == tick, where);
        if (question < 10) {
            QVERIFY2(Main().btQuestion->text() == QStringLiteral("Question"), where);
            QTRY_VERIFY2(QApplication::focusWidget() == Main().btQuestion, where);
        } else {
            QVERIFY(end->seen);
            QCOMPARE(end->title, QStringLiteral("Algebra test"));
            QCOMPARE(end->text, QStringLiteral("All questions have been done. End of test."));
            QCOMPARE(end->icon, int(QMessageBox::Information));
            QCOMPARE(end->buttons, QStringLiteral("OK"));
        }
    }
    // The caption doesn't go back to "Question" here as it does after questions 1 to 9; the
    // disabled button is what marks the end of the test.
    QVERIFY(!Main().btQuestion->isEnabled());
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Answer"));
    // The work stays on screen after the last answer.
    QVERIFY(Row("edR") != QStringLiteral("________"));
}

// The second press scores the untouched result row. Leaving it empty counts as a false answer and
// isn't refused, so the counters move to one asked, none correct, one false.
void TestMainBehaviour::emptyAnswerIsFalse() {
    fixture_->PressQuestion();
    fixture_->PressQuestion();
    QCOMPARE(Counters(), (QStringList{"1", "0", "1", "0%"}));
    QCOMPARE(Base(Main().edSuccess), kRed);
    QCOMPARE(Shown(Main().imSuccess), FromFile(QStringLiteral("false.png")));
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Question"));
}

// The example replaces an open question without scoring it, yet the question's number stays used
// up. The test follows both effects through questions 1 to 3.
void TestMainBehaviour::exampleDropsOpenQuestion() {
    fixture_->Answer(true);
    fixture_->PressQuestion();  // question 2 open
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Answer"));

    Main().mTestExample->trigger();
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Question"));
    QVERIFY(Main().btQuestion->isEnabled());
    QCOMPARE(Main().edQuestion->text(), QStringLiteral("123.45 x 66.7 = ? "));
    QCOMPARE(Row("ed1"), QStringLiteral("  123.45"));  // the example writes blanks too
    // 123.45 x 66.7 = 8234.115, which takes exactly eight characters with the separator and so
    // fills the whole result row.
    QCOMPARE(Row("edR"), QStringLiteral("8234.115"));
    QCOMPARE(Main().laQuestion->text(), QStringLiteral("Question 2 / 10"));
    // Question 2 was dropped, not scored, so the counters still show the state after question 1.
    QCOMPARE(Counters(), (QStringList{"1", "1", "0", "100%"}));
    QCOMPARE(Base(Main().edSuccess), kLime);
    QVERIFY(Main().imSuccess->pixmap().isNull());  // removed when question 2 was asked

    fixture_->PressQuestion();
    QCOMPARE(Main().laQuestion->text(), QStringLiteral("Question 3 / 10"));
    fixture_->TypeProduct();
    fixture_->PressQuestion();
    // Scoring question 3 brings the dropped question 2 into the count: 3 asked, 2 correct, 1
    // false. 2 / 3 is 66.7 percent, shown rounded as 67%.
    QCOMPARE(Counters(), (QStringList{"3", "2", "1", "67%"}));
}

// Ends a test with ten empty answers, then shows that the example enables the button again and
// that questioning goes on beyond the test's length without a second end message.
void TestMainBehaviour::exampleAfterEndOfTest() {
    for (int question = 1; question <= 10; ++question) {
        fixture_->PressQuestion();
        // An answerer is needed for the tenth scoring press alone; on the earlier rounds end stays
        // null and isn't read.
        const auto end = question == 10 ? AnswerMessageBox(QMessageBox::Ok) : nullptr;
        fixture_->PressQuestion();
        if (question == 10) {
            QVERIFY(end->seen);
        }
    }
    QVERIFY(!Main().btQuestion->isEnabled());

    Main().mTestExample->trigger();
    QVERIFY(Main().btQuestion->isEnabled());
    // The example enables the button but leaves the score alone, so the next question is number 11
    // of a test of 10.
    QCOMPARE(Counters(), (QStringList{"10", "0", "10", "0%"}));
    fixture_->PressQuestion();
    QCOMPARE(Main().laQuestion->text(), QStringLiteral("Question 11 / 10"));
    // No box is expected here. If one did open, the answerer would record it in seen and the check
    // below would fail.
    const auto noMessage = AnswerMessageBox(QMessageBox::Ok);
    fixture_->TypeProduct();
    fixture_->PressQuestion();
    QVERIFY(!noMessage->seen);
    // 1 correct out of 11 is 9.09 percent, shown as 9%.
    QCOMPARE(Counters(), (QStringList{"11", "1", "10", "9%"}));
    QVERIFY(Main().btQuestion->isEnabled());
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Question"));
}

// Leaves something behind in each place New has to clear: a false answer for score, colour and
// picture, then an open question with a carry and a digit typed in. The number 12, chosen
// meanwhile, must wait for New.
void TestMainBehaviour::newInTheMiddleOfATest() {
    fixture_->PressQuestion();
    fixture_->PressQuestion();
    // The dialog still offers 10, the length of the running test, and the 12 entered here is kept
    // for the next one.
    QCOMPARE(RunQuestionsDialog([](QInputDialog* d) {
                 d->setTextValue(QStringLiteral("12"));
                 d->accept();
             }),
             QStringLiteral("10"));
    fixture_->PressQuestion();
    Box("edC2")->setText(QStringLiteral("1"));
    Box("ed38")->setText(QStringLiteral("4"));

    Main().mTestNew->trigger();
    QCOMPARE(Main().laQuestion->text(), QStringLiteral("Question"));
    QCOMPARE(Main().edQuestion->text(), QString());
    for (const char* row : {"ed1", "ed2", "ed3", "ed4", "ed5", "ed6", "edC", "edR"}) {
        QVERIFY2(Row(QLatin1String(row)) == QStringLiteral("________"), row);
    }
    QCOMPARE(Counters(), (QStringList{"", "", "", ""}));
    // edCorrect isn't coloured by scoring, so its background serves as the plain colour that the
    // success box must return to.
    QCOMPARE(Base(Main().edSuccess), Base(Main().edCorrect));
    QVERIFY(Main().imSuccess->pixmap().isNull());
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Question"));
    // New is the point where the chosen number becomes the length of the test.
    QCOMPARE(Main().State().TestQuestions, 12);

    fixture_->PressQuestion();
    QCOMPARE(Main().laQuestion->text(), QStringLiteral("Question 1 / 12"));
}

void TestMainBehaviour::clearEmptiesCarriesOnly() {
    // Works with no question open, too.
    Box("edC5")->setText(QStringLiteral("3"));
    QTest::mouseClick(Main().btClear, Qt::LeftButton);
    QCOMPARE(Row("edC"), QStringLiteral("________"));

    fixture_->PressQuestion();
    // Noted before anything is typed, so the check after Clear can tell that the factors weren't
    // touched.
    const QString factors = Row("ed1") + Row("ed2");
    QTest::keyClicks(Box("ed38"), QStringLiteral("6"));
    // First, middle and last carry box, each given its own column number as digit, so the row must
    // read "1__4___8" and a digit in the wrong box would show.
    for (int c : {1, 4, 8}) {
        QTest::mouseClick(Box(QStringLiteral("edC%1").arg(c)), Qt::LeftButton);
        QTest::keyClicks(Box(QStringLiteral("edC%1").arg(c)), QString::number(c));
    }
    QTest::mouseClick(Box("edR8"), Qt::LeftButton);
    QTest::keyClicks(Box("edR8"), QStringLiteral("2"));
    QCOMPARE(Row("edC"), QStringLiteral("1__4___8"));

    QTest::mouseClick(Main().btClear, Qt::LeftButton);
    QCOMPARE(Row("edC"), QStringLiteral("________"));
    QCOMPARE(Row("ed1") + Row("ed2"), factors);
    QCOMPARE(Box("ed38")->text(), QStringLiteral("6"));
    QCOMPARE(Box("edR8")->text(), QStringLiteral("2"));
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Answer"));
}

// The column option is the number expected for the next test once the second dialog is over; error
// is the full text of the error box, or empty where none may appear.
void TestMainBehaviour::questionsDialog_data() {
    QTest::addColumn<QString>("how");  // accept, cancel, escape or close
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("error");

    // Each row first chooses 20, so a dialog that keeps it shows it changed nothing.
    QTest::newRow("Cancel gives the running test's number") << "cancel"
                                                            << "" << 10 << "";
    QTest::newRow("Escape gives the running test's number") << "escape"
                                                            << "" << 10 << "";
    QTest::newRow("closing gives the running test's number") << "close"
                                                             << "" << 10 << "";
    QTest::newRow("empty text changes nothing") << "accept"
                                                << "" << 20 << "";
    // A number that is too small is raised, not refused: 3 becomes 5, with no error box.
    QTest::newRow("below the minimum gives 5") << "accept"
                                               << "3" << 5 << "";
    QTest::newRow("12 is taken") << "accept"
                                 << "12" << 12 << "";
    QTest::newRow("no upper limit") << "accept"
                                    << "1000" << 1000 << "";
    // The dollar sign marks hexadecimal, so $10 is 1 x 16 + 0 = 16.
    QTest::newRow("hex text is an integer") << "accept"
                                            << "$10" << 16 << "";
    QTest::newRow("not an integer")
        << "accept"
        << "abc" << 20 << ErrorText(QStringLiteral("\"abc\" is an invalid integer"));
}

// Opens the dialog twice. The first run stores 20, the second leaves the dialog in the way the row
// asks for, and New at the end shows that the stored option is the number really used.
void TestMainBehaviour::questionsDialog() {
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(int, option);
    QFETCH(QString, error);

    QCOMPARE(RunQuestionsDialog([](QInputDialog* d) {
                 d->setTextValue(QStringLiteral("20"));
                 d->accept();
             }),
             QStringLiteral("10"));
    QCOMPARE(Main().State().QuestionsOption, 20);

    // The error dialog opens once the input box is gone, so its answerer starts from there.
    std::shared_ptr<quillsum::testing::TModalSeen> errorSeen;
    // Still the running test's number, not the 20 chosen for the next test.
    QCOMPARE(RunQuestionsDialog([how, text, &error, &errorSeen](QInputDialog* d) {
                 if (!error.isEmpty()) {
                     errorSeen = AnswerMessageBox(QMessageBox::Ok);
                 }
                 if (how == QStringLiteral("accept")) {
                     d->setTextValue(text);
                     d->accept();
                 } else if (how == QStringLiteral("cancel")) {
                     // Left in the box when the dialog is rejected. Should the text be read all
                     // the same, the option would become 33 and not the 10 expected.
                     d->setTextValue(QStringLiteral("33"));
                     d->reject();
                 } else if (how == QStringLiteral("escape")) {
                     d->setTextValue(QStringLiteral("33"));
                     QTest::keyClick(d, Qt::Key_Escape);
                 } else {
                     d->close();
                 }
             }),
             QStringLiteral("10"));
    QCOMPARE(Main().State().QuestionsOption, option);
    // Whatever was entered, the running test keeps its length until New is chosen.
    QCOMPARE(Main().State().TestQuestions, 10);
    // An answerer exists just for the rows that expect an error, so the checks below are skipped
    // for the others.
    QCOMPARE(errorSeen != nullptr, !error.isEmpty());
    if (errorSeen) {
        QVERIFY(errorSeen->seen);
        QCOMPARE(errorSeen->title, QStringLiteral("tst_main_behaviour"));
        QCOMPARE(errorSeen->text, error);
        QCOMPARE(errorSeen->icon, int(QMessageBox::Critical));
        QCOMPARE(errorSeen->buttons, QStringLiteral("Abort|OK"));
    }
    Main().mTestNew->trigger();
    QCOMPARE(Main().State().TestQuestions, option);
}

void TestMainBehaviour::maximumMarks_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("value");

    // Two menus with three values give six rows. The names are put together from both, as in
    // "mOptionsMultiplier999", and must match the object names of the actions.
    for (const char* menu : {"mOptionsMultiplicand", "mOptionsMultiplier"}) {
        for (int value : {99, 999, 9999}) {
            const QString item = QStringLiteral("%1%2").arg(QLatin1String(menu)).arg(value);
            QTest::newRow(qPrintable(item)) << item << QString::fromLatin1(menu) << value;
        }
    }
}

void TestMainBehaviour::maximumMarks() {
    QFETCH(QString, item);
    QFETCH(QString, menu);
    QFETCH(int, value);

    // Reads the three marks of the submenu under test, in the order 99, 999, 9999 that expected
    // uses too.
    const auto marks = [this, &menu] {
        QList<bool> checked;
        for (int v : {99, 999, 9999}) {
            checked
                << Main().findChild<QAction*>(QStringLiteral("%1%2").arg(menu).arg(v))->isChecked();
        }
        return checked;
    };
    const auto maximum = [this, &menu] {
        return menu == QStringLiteral("mOptionsMultiplicand") ? Main().State().MultiplicandMax
                                                              : Main().State().MultiplierMax;
    };
    // Exactly one of the three is true: for 999 the list is false, true, false. Comparing the
    // whole list also catches an old mark that wasn't removed.
    const QList<bool> expected{value == 99, value == 999, value == 9999};
    auto* action = Main().findChild<QAction*>(item);
    QVERIFY(action != nullptr);
    fixture_->PressQuestion();  // holds in a running test as well

    // Chosen twice: the second choice of the marked item must not take its mark away.
    for (int round = 1; round <= 2; ++round) {
        action->trigger();
        QVERIFY2(marks() == expected, qPrintable(QString::number(round)));
        QVERIFY2(maximum() == value, qPrintable(QString::number(round)));
    }
    // The other submenu keeps its own single mark.
    const QString other = menu == QStringLiteral("mOptionsMultiplicand")
                              ? QStringLiteral("mOptionsMultiplier99")
                              : QStringLiteral("mOptionsMultiplicand9999");
    // The item looked up is the one marked at program start, 99 for the multiplier and 9999 for
    // the multiplicand, so it must still be marked.
    QVERIFY(Main().findChild<QAction*>(other)->isChecked());
}

// The menu mark and the state are checked together after each trigger, since one could change
// without the other.
void TestMainBehaviour::decimalNumbersToggle() {
    Main().mOptionsDecimal->trigger();
    QVERIFY(Main().mOptionsDecimal->isChecked());
    QVERIFY(Main().State().DecimalNumbers);
    Main().mOptionsDecimal->trigger();
    QVERIFY(!Main().mOptionsDecimal->isChecked());
    QVERIFY(!Main().State().DecimalNumbers);
}

// The Help item works as a switch: it shows the window when hidden and hides it when shown. The
// later steps close the window in other ways and check that one trigger brings it back.
void TestMainBehaviour::helpWindow() {
    quillsum::TfHelp& help = fixture_->Help();
    QVERIFY(!help.isVisible());
    Main().mHelpHelp->trigger();
    QVERIFY(help.isVisible());
    QCOMPARE(help.windowTitle(), QStringLiteral("Slatewise Help"));
    // The text must open at its beginning, not scrolled to a later line.
    QCOMPARE(help.Memo1->verticalScrollBar()->value(), 0);

    // The main window goes on working while the help is open.
    fixture_->PressQuestion();
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Answer"));

    Main().mHelpHelp->trigger();
    QVERIFY(!help.isVisible());
    Main().mHelpHelp->trigger();
    QVERIFY(help.isVisible());

    QTest::keyClicks(help.Memo1, QStringLiteral("typed"));
    QVERIFY(!help.Memo1->toPlainText().contains(QStringLiteral("typed")));

    QTest::mouseClick(help.btClose, Qt::LeftButton);
    QVERIFY(!help.isVisible());
    QVERIFY(Main().isVisible());
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Answer"));
    Main().mHelpHelp->trigger();
    QVERIFY(help.isVisible());

    // Closing has to hide the window and not destroy it, because the reference help and the next
    // trigger go on using the same object.
    help.close();  // the title bar's close box
    QVERIFY(!help.isVisible());
    QVERIFY(Main().isVisible());
    Main().mHelpHelp->trigger();
    QVERIFY(help.isVisible());
}

void TestMainBehaviour::aboutBox() {
    const auto about = AnswerMessageBox(QMessageBox::Ok);
    Main().mHelpAbout->trigger();
    QVERIFY(about->seen);
    QCOMPARE(about->title, QStringLiteral("About \"Quillsum\""));
    QCOMPARE(about->icon, int(QMessageBox::Information));
    QCOMPARE(about->buttons, QStringLiteral("OK"));
    const QStringList lines = about->text.split(QStringLiteral("\r\n"));
    // The text is split at "\r\n" pairs: two lines of text, an empty one and the line with version
    // and dates.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("Arithmetic: Column multiplication."));
    QCOMPARE(lines[1], QStringLiteral("Primary school maths exercise generator."));
    QCOMPARE(lines[2], QString());
    for (const char* part : {"1.0", "December 2020", "January 2021"}) {
        QVERIFY2(lines[3].contains(QLatin1String(part)), part);
    }
    // The split removes complete pairs only, so a lone carriage return or line feed would still be
    // inside the last line and is ruled out here.
    QVERIFY(!lines[3].contains(u'\n') && !lines[3].contains(u'\r'));
}

void TestMainBehaviour::unreadablePicture_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("damage");  // missing, folder or garbage
    QTest::addColumn<bool>("correct");
    QTest::addColumn<int>("answer");  // how the error dialog is left

    QTest::newRow("correct.png missing") << "correct.png"
                                         << "missing" << true << int(QMessageBox::Ok);
    QTest::newRow("false.png missing") << "false.png"
                                       << "missing" << false << int(QMessageBox::Ok);
    QTest::newRow("correct.png is a folder") << "correct.png"
                                             << "folder" << true << int(QMessageBox::Ok);
    QTest::newRow("correct.png is no picture") << "correct.png"
                                               << "garbage" << true << int(QMessageBox::Ok);
    QTest::newRow("false.png is no picture, dialog closed")
        << "false.png"
        << "garbage" << false << int(QMessageBox::NoButton);
}

// Damages a picture before the question is asked and lets the step run into it. The error box must
// appear, but the score, the caption and the next question must come out as they would with the
// picture intact.
void TestMainBehaviour::unreadablePicture() {
    QFETCH(QString, picture);
    QFETCH(QString, damage);
    QFETCH(bool, correct);
    QFETCH(int, answer);

    // The check also proves that the picture was in place. Several rows damage correct.png, so the
    // setup of a row has to provide it anew.
    QVERIFY(QFile::remove(picture));
    if (damage == QStringLiteral("folder")) {
        QVERIFY(QDir().mkdir(picture));
    } else if (damage == QStringLiteral("garbage")) {
        // Lives in this block alone, so the file is closed and its content written out before the
        // reader below opens it.
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Begins with the signature of a PNG file, so the file is taken for a PNG and fails on its
        // content, not on an unknown type.
        file.write("\x89PNG\r\n\x1a\n this is no picture");
    }
    QString message = QStringLiteral("Unable to open file \"%1\"").arg(picture);
    if (damage == QStringLiteral("garbage")) {
        // The expected wording is taken from Qt's own reader, so the test doesn't depend on how Qt
        // phrases the error. The check below makes sure it differs from the message for a file
        // that can't be opened.
        QImageReader reader(picture, "png");
        QVERIFY(reader.read().isNull());
        message = reader.errorString();
        QVERIFY(!message.isEmpty() && !message.startsWith(QStringLiteral("Unable to open")));
    }

    fixture_->PressQuestion();
    if (correct) {
        fixture_->TypeProduct();
    }
    const auto error = AnswerMessageBox(answer);
    fixture_->PressQuestion();
    QVERIFY(error->seen);
    QCOMPARE(error->title, QStringLiteral("tst_main_behaviour"));
    QCOMPARE(error->icon, int(QMessageBox::Critical));
    // ErrorText() adds a full stop, so one that the reader already supplied is cut off first: "Bad
    // file." becomes "Bad file" and ends up with a single stop again.
    QCOMPARE(error->text, message.endsWith(u'.') ? message.chopped(1) + ErrorText(QString())
                                                 : ErrorText(message));

    // The answer is scored once and the step goes on; the picture box stays empty.
    const QStringList score =
        correct ? QStringList{"1", "1", "0", "100%"} : QStringList{"1", "0", "1", "0%"};
    QCOMPARE(Counters(), score);
    QVERIFY(Main().imSuccess->pixmap().isNull());
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Question"));
    fixture_->PressQuestion();
    QCOMPARE(Main().laQuestion->text(), QStringLiteral("Question 2 / 10"));
    QCOMPARE(Main().State().CorrectAnswers, correct ? 1 : 0);
}

void TestMainBehaviour::separatorFollowsLocaleChange() {
    // Changes the environment alone. The program keeps the point it loaded earlier, as the first
    // example shows, until the event below reaches it.
    qputenv("LC_ALL", "de_DE.UTF-8");
#ifdef Q_OS_WIN
    const quillsum::testing::TUserSeparator comma(L',');
#endif
    Main().mTestExample->trigger();
    // Read again only when the application announces the change.
    QCOMPARE(Main().edQuestion->text(), QStringLiteral("123.45 x 66.7 = ? "));

    QEvent change(QEvent::LocaleChange);
    // sendEvent() delivers at once and returns when the event has been handled, so the next
    // example already writes the new separator.
    QCoreApplication::sendEvent(qApp, &change);
    Main().mTestExample->trigger();
    QCOMPARE(Main().edQuestion->text(), QStringLiteral("123,45 x 66,7 = ? "));
    QCOMPARE(Row("edR"), QStringLiteral("8234,115"));

    // From here on questions may have decimal places, which shows that generated numbers use the
    // comma as well as the fixed example.
    Main().mOptionsDecimal->trigger();
    bool sawComma = false;
    // A question may happen to have two whole factors, so the loop goes on until one shows a
    // comma. No line on the way may contain a point.
    for (int i = 0; i < 20 && !sawComma; ++i) {
        fixture_->PressQuestion();
        const QString line = Main().edQuestion->text();
        QVERIFY2(!line.contains(u'.'), qPrintable(line));
        sawComma = line.contains(u',');
        fixture_->PressQuestion();
    }
    QVERIFY(sawComma);
}

// Supplies main() with a QApplication and runs the private slots as tests. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainBehaviour)
#include "tst_main_behaviour.moc"
