// What the accessibility interfaces of the windows say, on any platform: the question with the
// box that takes the focus, the verdict after each answer (also when its picture cannot be
// shown) and the score, by the button or by the notice when the button keeps the focus, the
// score at the end of a test, the menus' check marks, Clear, and the help window's role.
// gui_x11_atspi checks the same over the real accessibility bus, gui_x11_orca with Orca.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

#include "gui_fixture.h"
#include "spoken_notice.h"

using quillsum::testing::AnswerMessageBox;
using quillsum::testing::AnswerModal;
using quillsum::testing::TProgramFixture;

namespace {

QString Said(QObject* object, QAccessible::Text what = QAccessible::Name) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face != nullptr ? face->text(what) : QStringLiteral("<no interface>");
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture_ = std::make_unique<TProgramFixture>(); }
    void cleanup() { fixture_.reset(); }

    void verdict_data();
    void verdict();
    void questionSaid_data();
    void questionSaid();
    void verdictNotice_data();
    void verdictNotice();
    void endOfTest();
    void checkMarks();
    void clearButton();
    void helpWindow();
    void questionsDialogSaysWhenTheCountApplies_data();
    void questionsDialogSaysWhenTheCountApplies();
    void helpLinesSaidAsTheyScroll();

private:
    std::unique_ptr<TProgramFixture> fixture_;
};

void TestAccessibility::verdict_data() {
    QTest::addColumn<bool>("correct");
    QTest::addColumn<bool>("pictureMissing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    QTest::newRow("correct") << true << false << "Correct"
                             << "Correct. Questions 1, correct 1, false 0, success 100%";
    QTest::newRow("false") << false << false << "False"
                           << "False. Questions 1, correct 0, false 1, success 0%";
    QTest::newRow("correct, picture missing")
        << true << true << "Correct"
        << "Correct. Questions 1, correct 1, false 0, success 100%";
    QTest::newRow("false, picture missing") << false << true << "False"
                                            << "False. Questions 1, correct 0, false 1, success 0%";
}

void TestAccessibility::verdict() {
    QFETCH(bool, correct);
    QFETCH(bool, pictureMissing);
    QFETCH(QString, name);
    QFETCH(QString, description);

    quillsum::TfQuillsum& m = fixture_->Main();
    QCOMPARE(Said(m.imSuccess), QStringLiteral("Verdict"));
    if (pictureMissing) {
        QVERIFY(
            QFile::remove(correct ? QStringLiteral("correct.png") : QStringLiteral("false.png")));
    }
    fixture_->PressQuestion();
    if (correct) {
        fixture_->TypeProduct();
    }
    const auto error = AnswerMessageBox(QMessageBox::Ok);
    fixture_->PressQuestion();
    QCOMPARE(error->seen, pictureMissing);
    QCOMPARE(Said(m.imSuccess), name);
    QCOMPARE(Said(m.btQuestion, QAccessible::Description), description);
    // The button's name stays its caption.
    QCOMPARE(Said(m.btQuestion), QStringLiteral("Question"));

    // The next question, and a new test, take the verdict back.
    fixture_->PressQuestion();
    QCOMPARE(Said(m.imSuccess), QStringLiteral("Verdict"));
    QCOMPARE(Said(m.btQuestion, QAccessible::Description), QString());
    const auto again = AnswerMessageBox(QMessageBox::Ok);
    fixture_->PressQuestion();  // an empty answer
    QCOMPARE(Said(m.imSuccess), QStringLiteral("False"));
    m.mTestNew->trigger();
    QCOMPARE(Said(m.imSuccess), QStringLiteral("Verdict"));
    QCOMPARE(Said(m.btQuestion, QAccessible::Description), QString());
}

void TestAccessibility::questionSaid_data() {
    QTest::addColumn<bool>("firstBoxWritten");
    QTest::newRow("the first box left empty") << false;
    QTest::newRow("the first box written in every question") << true;
}

void TestAccessibility::questionSaid() {
    QFETCH(bool, firstBoxWritten);
    quillsum::TfQuillsum& m = fixture_->Main();
    QLineEdit* first = m.edTable[3][8];
    const QString name = Said(first);
    for (int number : {1, 2, 3}) {
        fixture_->PressQuestion();
        // "1234 x 56 = ? " on the question line is said "Question 1 of 10: 1234 x 56".
        const QString line = m.edQuestion->text();
        const QString factors = line.left(line.indexOf(QStringLiteral(" = ")));
        const QString question = QStringLiteral("Question %1 of 10: %2").arg(number).arg(factors);
        QTRY_COMPARE(QApplication::focusWidget(), first);
        // The notice says it whatever the box held; the box says only its name while it has
        // the focus, so the question is not said twice.
        QCOMPARE(m.spokenNotice->Said(), question);
        QCOMPARE(Said(m.spokenNotice), question);
        QVERIFY(m.spokenNotice->isVisible());
        QCOMPARE(Said(first), name);
        QCOMPARE(Said(first, QAccessible::Description), QString());
        if (firstBoxWritten) {
            QTest::keyClick(first, Qt::Key_7);
            QCOMPARE(first->text(), QStringLiteral("7"));
        }
        // Moving on, the box keeps the question for a pupil who comes back to it.
        QTest::keyClick(first, Qt::Key_Tab);
        QTRY_VERIFY(!first->hasFocus());
        QCOMPARE(Said(first, QAccessible::Description), question);
        const auto none = AnswerMessageBox(QMessageBox::Ok);
        fixture_->PressQuestion();
        QVERIFY(Said(first, QAccessible::Description).startsWith(QStringLiteral("Question ")));
    }
    // An emptied sheet asks nothing.
    m.mTestExample->trigger();
    QCOMPARE(Said(first, QAccessible::Description), QString());
    fixture_->PressQuestion();
    m.mTestNew->trigger();
    QCOMPARE(Said(first, QAccessible::Description), QString());
}

void TestAccessibility::verdictNotice_data() {
    QTest::addColumn<bool>("buttonFocused");
    QTest::newRow("the button keeps the focus") << true;
    QTest::newRow("the button gains the focus") << false;
}

void TestAccessibility::verdictNotice() {
    QFETCH(bool, buttonFocused);
    quillsum::TfQuillsum& m = fixture_->Main();
    quillsum::TSpokenNotice* notice = m.spokenNotice;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(notice);
    QVERIFY(face != nullptr);
    QCOMPARE(face->role(), QAccessible::Notification);
    QCOMPARE(notice->focusPolicy(), Qt::NoFocus);

    fixture_->PressQuestion();
    const QString question = notice->Said();
    QVERIFY(question.startsWith(QStringLiteral("Question 1 of 10: ")));
    fixture_->TypeProduct();
    if (buttonFocused) {
        m.btQuestion->setFocus();
    } else {
        m.edResult[8]->setFocus();
    }
    QTRY_COMPARE(QApplication::focusWidget(),
                 buttonFocused ? static_cast<QWidget*>(m.btQuestion) : m.edResult[8]);
    m.btQuestion->click();
    const QString verdict =
        QStringLiteral("Correct. Questions 1, correct 1, false 0, success 100%");
    QCOMPARE(Said(m.btQuestion, QAccessible::Description), verdict);
    QTRY_COMPARE(QApplication::focusWidget(), m.btQuestion);
    // Only a button that had the focus already needs the notice to say it; otherwise the
    // notice still holds the question it said.
    QCOMPARE(notice->Said(), buttonFocused ? verdict : question);
    QCOMPARE(Said(notice), notice->Said());
}

void TestAccessibility::endOfTest() {
    quillsum::TfQuillsum& m = fixture_->Main();
    for (int i = 1; i < 10; ++i) {
        fixture_->PressQuestion();
        fixture_->PressQuestion();
    }
    fixture_->PressQuestion();
    fixture_->TypeProduct();
    auto described = std::make_shared<QString>();
    const auto seen = AnswerModal([described](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        *described = Said(box->button(QMessageBox::Ok), QAccessible::Description);
        box->button(QMessageBox::Ok)->click();
    });
    fixture_->PressQuestion();
    QVERIFY(seen->seen);
    // The message's text stays as it is; its button says the last verdict and the score.
    QCOMPARE(seen->text, QStringLiteral("All questions have been done. End of test."));
    QCOMPARE(*described, QStringLiteral("Correct. Questions 10, correct 1, false 9, success 10%"));
    // The disabled button hands the focus on; the first box keeps the score to be found again.
    QVERIFY(!m.btQuestion->isEnabled());
    QCOMPARE(Said(m.edTable[3][8], QAccessible::Description),
             QStringLiteral("End of test. Questions 10, correct 1, false 9, success 10%"));
    QVERIFY(m.edTable[3][8]->focusPolicy() & Qt::TabFocus);
}

void TestAccessibility::checkMarks() {
    quillsum::TfQuillsum& m = fixture_->Main();
    const auto item = [](QMenu* menu, QAction* action) -> QAccessibleInterface* {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
        const int index = static_cast<int>(menu->actions().indexOf(action));
        QAccessibleInterface* child = list != nullptr ? list->child(index) : nullptr;
        // The menu must know the item as its own, or a screen reader drops it as gone.
        return child != nullptr && list->indexOfChild(child) == index ? child : nullptr;
    };
    struct Case {
        QMenu* menu;
        QAction* action;
    };
    const std::vector<Case> cases = {
        {m.mOptionsMultiplicand, m.mOptionsMultiplicand99},
        {m.mOptionsMultiplicand, m.mOptionsMultiplicand999},
        {m.mOptionsMultiplicand, m.mOptionsMultiplicand9999},
        {m.mOptionsMultiplier, m.mOptionsMultiplier99},
        {m.mOptionsMultiplier, m.mOptionsMultiplier999},
        {m.mOptionsMultiplier, m.mOptionsMultiplier9999},
        {m.mOptions, m.mOptionsDecimal},
    };
    const auto checkAll = [&] {
        for (const Case& c : cases) {
            QAccessibleInterface* face = item(c.menu, c.action);
            QVERIFY2(face != nullptr, qPrintable(c.action->objectName()));
            QCOMPARE(face->role(), QAccessible::MenuItem);
            QCOMPARE(face->state().checked, c.action->isChecked());
            // Said "checked" by the mark, "not checked" by the name.
            QCOMPARE(face->text(QAccessible::Name),
                     c.action->isChecked() ? c.action->text()
                                           : c.action->text() + QStringLiteral(", not checked"));
        }
    };
    checkAll();
    QVERIFY(m.mOptionsMultiplier99->isChecked());
    m.mOptionsMultiplier9999->trigger();
    m.mOptionsDecimal->trigger();
    QVERIFY(m.mOptionsDecimal->isChecked() && !m.mOptionsMultiplier99->isChecked());
    checkAll();
    // Choosing through the accessibility bus is choosing the item.
    item(m.mOptions, m.mOptionsDecimal)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(!m.mOptionsDecimal->isChecked());
    QVERIFY(!m.State().DecimalNumbers);
    // Items without a mark are the toolkit's own.
    QAccessibleInterface* exit = item(m.mTest, m.mTestExit);
    QVERIFY(exit != nullptr);
    QCOMPARE(exit->text(QAccessible::Name), QStringLiteral("Exit"));
}

void TestAccessibility::clearButton() {
    QPushButton* clear = fixture_->Main().btClear;
    QCOMPARE(Said(clear), clear->text());
    QVERIFY(Said(clear, QAccessible::Description).contains(QStringLiteral("carry")));
}

void TestAccessibility::helpWindow() {
    quillsum::TfHelp& help = fixture_->Help();
    fixture_->Main().mHelpHelp->trigger();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&help);
    QVERIFY(window != nullptr);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Slatewise Help"));
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(help.Memo1);
    QVERIFY(text != nullptr && text->textInterface() != nullptr);
    QCOMPARE(text->role(), QAccessible::Document);
    QVERIFY(text->state().readOnly);
    QAccessibleTextInterface* content = text->textInterface();
    QCOMPARE(content->text(0, content->characterCount()), help.Memo1->toPlainText());
    QCOMPARE(content->text(0, 8), QStringLiteral("Quillsum"));

    // A reader's pointer and selection find the same characters the pupil sees.
    QTest::qWait(20);
    for (int offset : {0, 5, 120}) {
        const QRect place = content->characterRect(offset);
        QVERIFY2(place.isValid(), qPrintable(QString::number(offset)));
        QCOMPARE(content->offsetAtPoint(place.center()), offset);
    }
    content->setSelection(0, 9, 11);
    QCOMPARE(content->selectionCount(), 1);
    QCOMPARE(help.Memo1->textCursor().selectedText(), QStringLiteral("is"));
    content->removeSelection(0);
    QCOMPARE(content->selectionCount(), 0);
    QCOMPARE(help.Memo1->toPlainText(), quillsum::HelpText());
}

QTEST_MAIN(TestAccessibility)
void TestAccessibility::questionsDialogSaysWhenTheCountApplies_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("described");
    QTest::newRow("five") << "5"
                          << "5 questions from the next test";
    QTest::newRow("twenty") << "20"
                            << "20 questions from the next test";
    QTest::newRow("too few count as five") << "2"
                                           << "5 questions from the next test";
    QTest::newRow("no number") << "five"
                               << "";
}

void TestAccessibility::questionsDialogSaysWhenTheCountApplies() {
    QFETCH(QString, typed);
    QFETCH(QString, described);
    quillsum::TfQuillsum& m = fixture_->Main();
    fixture_->PressQuestion();
    auto opened = std::make_shared<QString>();
    auto okSaid = std::make_shared<QString>();
    const auto seen = AnswerModal([opened, okSaid, typed](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog != nullptr);
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        *opened = Said(ok, QAccessible::Description);
        auto* edit = dialog->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        *okSaid = Said(ok, QAccessible::Description);
        // Cancel: a text that is no number would otherwise stop the handler with its error.
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    m.mOptionsQuestions->trigger();
    QVERIFY(seen->seen);
    // The dialog's own words stay as they are.
    QCOMPARE(seen->title, QStringLiteral("Arithmetic test"));
    QCOMPARE(*opened, QStringLiteral("10 questions from the next test"));
    QCOMPARE(*okSaid, described);
    // The running test keeps its count.
    QCOMPARE(m.State().TestQuestions, 10);
}

void TestAccessibility::helpLinesSaidAsTheyScroll() {
    // A screen reader says the line the caret moves to: Up and Down move it with the text.
    quillsum::TfQuillsum& m = fixture_->Main();
    m.mHelpHelp->trigger();
    quillsum::TfHelp& help = fixture_->Help();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QPlainTextEdit* text = help.Memo1;
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(text));
    QScrollBar* bar = text->verticalScrollBar();
    QCOMPARE(text->textCursor().blockNumber(), 0);
    // Down scrolls a line and takes the caret to the next paragraph, Up back.
    QTest::keyClick(text, Qt::Key_Down);
    QCOMPARE(bar->value(), bar->singleStep());
    QCOMPARE(text->textCursor().blockNumber(), 1);
    QTest::keyClick(text, Qt::Key_Down);
    QCOMPARE(bar->value(), 2 * bar->singleStep());
    QCOMPARE(text->textCursor().blockNumber(), 2);
    QVERIFY(!text->textCursor().block().text().isEmpty());
    QTest::keyClick(text, Qt::Key_Up);
    QCOMPARE(text->textCursor().blockNumber(), 1);
    // Scrolled away with End, the caret starts again from the text in view.
    QTest::keyClick(text, Qt::Key_End);
    QTest::keyClick(text, Qt::Key_Down);
    QCOMPARE(bar->value(), bar->maximum());
    const int inView = text->cursorForPosition(QPoint(0, 0)).blockNumber();
    QVERIFY2(text->textCursor().blockNumber() >= inView,
             qPrintable(QStringLiteral("caret %1, in view from %2")
                            .arg(text->textCursor().blockNumber())
                            .arg(inView)));
    help.close();
}

#include "tst_accessibility.moc"
