// What the accessibility interfaces of the windows say, on any platform: the verdict after each
// answer (also when its picture cannot be shown), the button's account of the score, Clear, and
// the help window's role. gui_x11_atspi checks the same over the real accessibility bus.

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "gui_fixture.h"

using quillsum::testing::AnswerMessageBox;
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
    void clearButton();
    void helpWindow();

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
#include "tst_accessibility.moc"
