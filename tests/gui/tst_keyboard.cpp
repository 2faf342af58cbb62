// The main window by keyboard alone: arrow keys through the worksheet beside the unchanged Tab
// walk, the standard keys of the menu items, Alt and a menu's first letter, and a whole question
// with its carries.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "gui_fixture.h"
#include "number_text.h"

using quillsum::TfQuillsum;
using quillsum::testing::TProgramFixture;

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture_ = std::make_unique<TProgramFixture>(); }
    void cleanup() { fixture_.reset(); }

    void arrows_data();
    void arrows();
    void arrowsWithModifiersEdit();
    void tabWalkAfterArrows();
    void menuKeys_data();
    void menuKeys();
    void altOpensMenu_data();
    void altOpensMenu();
    void wholeQuestionByKeyboard();

private:
    TfQuillsum& Main() { return fixture_->Main(); }
    QLineEdit* Box(const QString& name) { return fixture_->Box(name); }
    // Presses key in the focused control and returns the name of the control then focused.
    QString Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    std::unique_ptr<TProgramFixture> fixture_;
};

QString TestKeyboard::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

void TestKeyboard::arrows_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");  // L, R, U, D
    QTest::addColumn<QStringList>("visits");

    QTest::newRow("left along a row") << "ed38"
                                      << "LLL" << QStringList{"ed37", "ed36", "ed35"};
    QTest::newRow("right along a row") << "ed61"
                                       << "RR" << QStringList{"ed62", "ed63"};
    QTest::newRow("no wrap at the row's ends")
        << "ed32"
        << "LLRRRRRRRRR" << QStringList{"ed31", "ed31", "ed32", "ed33", "ed34", "ed35",
                                        "ed36", "ed37", "ed38", "ed38", "ed38"};
    QTest::newRow("down over products, carries and result")
        << "ed35"
        << "DDDDDD" << QStringList{"ed45", "ed55", "ed65", "edC5", "edR5", "edR5"};
    QTest::newRow("up back to the first product row, factors passed over")
        << "edR8"
        << "UUUUUUU" << QStringList{"edC8", "ed68", "ed58", "ed48", "ed38", "ed38", "ed38"};
    QTest::newRow("carry row along and back down")
        << "edC1"
        << "RRDU" << QStringList{"edC2", "edC3", "edR3", "edC3"};
    QTest::newRow("from a clicked factor box down into the products")
        << "ed14"
        << "UDD" << QStringList{"ed14", "ed34", "ed44"};
    QTest::newRow("the second factor row passes over the first")
        << "ed27"
        << "ULD" << QStringList{"ed27", "ed26", "ed36"};
}

void TestKeyboard::arrows() {
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QStringList, visits);

    fixture_->PressQuestion();
    QTest::mouseClick(Box(start), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), Box(start));
    QStringList seen;
    for (QChar k : keys) {
        const Qt::Key key = k == u'L'   ? Qt::Key_Left
                            : k == u'R' ? Qt::Key_Right
                            : k == u'U' ? Qt::Key_Up
                                        : Qt::Key_Down;
        seen << Press(key);
    }
    QCOMPARE(seen, visits);
    // Arriving by key selects the box's text, so a typed character replaces it.
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(box != nullptr);
    if (!box->isReadOnly()) {
        QTest::keyClicks(box, QStringLiteral("7"));
        QTest::keyClick(box, Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8"));
        QCOMPARE(box->text(), QStringLiteral("8"));
    }
}

void TestKeyboard::arrowsWithModifiersEdit() {
    // Shift+Left selects inside the box as usual and leaves the focus where it is.
    QLineEdit* box = Box("ed35");
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, QStringLiteral("4"));
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->selectedText(), QStringLiteral("4"));
}

void TestKeyboard::tabWalkAfterArrows() {
    // The arrows leave the Tab walk as it is: from ed65 on it goes right to left, row by row.
    fixture_->PressQuestion();
    QTest::mouseClick(Box("ed66"), Qt::LeftButton);
    QCOMPARE(Press(Qt::Key_Left), QStringLiteral("ed65"));
    QCOMPARE(Press(Qt::Key_Tab), QStringLiteral("ed64"));
    QCOMPARE(Press(Qt::Key_Down), QStringLiteral("edC4"));
    QCOMPARE(Press(Qt::Key_Down), QStringLiteral("edR4"));
    QCOMPARE(Press(Qt::Key_Tab), QStringLiteral("edR3"));
    QCOMPARE(Press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("edR4"));
}

void TestKeyboard::menuKeys_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("effect");

    QTest::newRow("Ctrl+N starts a new test")
        << QKeySequence(Qt::ControlModifier | Qt::Key_N) << "new";
    QTest::newRow("F1 shows the help") << QKeySequence(Qt::Key_F1) << "help";
    QTest::newRow("Ctrl+Q ends") << QKeySequence(Qt::ControlModifier | Qt::Key_Q) << "exit";
}

void TestKeyboard::menuKeys() {
    QFETCH(QKeySequence, key);
    QFETCH(QString, effect);

    fixture_->PressQuestion();
    fixture_->PressQuestion();
    fixture_->PressQuestion();
    QCOMPARE(Main().laQuestion->text(), QStringLiteral("Question 2 / 10"));
    // From a worksheet box, where the pupil is most of the time.
    QTest::mouseClick(Box("ed38"), Qt::LeftButton);
    QTest::keySequence(Box("ed38"), key);
    if (effect == QStringLiteral("new")) {
        QCOMPARE(Main().laQuestion->text(), QStringLiteral("Question"));
        QCOMPARE(Main().State().QuestionNumber, 0);
    } else if (effect == QStringLiteral("help")) {
        QVERIFY(fixture_->Help().isVisible());
        QCOMPARE(Main().laQuestion->text(), QStringLiteral("Question 2 / 10"));
    } else {
        QVERIFY(!Main().isVisible());
    }
}

void TestKeyboard::altOpensMenu_data() {
    QTest::addColumn<Qt::Key>("letter");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("first");
    QTest::newRow("Alt+T") << Qt::Key_T << "mTest"
                           << "mTestNew";
    QTest::newRow("Alt+O") << Qt::Key_O << "mOptions"
                           << "mOptionsQuestions";
    QTest::newRow("Alt+H") << Qt::Key_H << "mHelp"
                           << "mHelpHelp";
}

void TestKeyboard::altOpensMenu() {
    QFETCH(Qt::Key, letter);
    QFETCH(QString, menu);
    QFETCH(QString, first);
    auto* opened = Main().findChild<QMenu*>(menu);
    QVERIFY(opened != nullptr);
    const QString title = opened->title();
    QTest::mouseClick(Box("ed38"), Qt::LeftButton);
    // QTest presses and releases Alt around the letter, as a keyboard does.
    QTest::keyClick(Box("ed38"), letter, Qt::AltModifier);
    QTRY_VERIFY(opened->isVisible());
    QTRY_VERIFY(opened->activeAction() != nullptr);
    QTRY_COMPARE(opened->activeAction()->objectName(), first);
    QTRY_COMPARE(Main().mMenu->activeAction(), opened->menuAction());
    // Its caption keeps no mnemonic mark.
    QCOMPARE(opened->title(), title);

    // A screen reader hands on the keys that opened it late: their Alt keeps it open.
    QTest::keyClick(opened, Qt::Key_Alt);
    QVERIFY(opened->isVisible());
    QTest::keyClick(opened, Qt::Key_Down);
    QTRY_VERIFY(opened->activeAction() != nullptr && opened->activeAction()->objectName() != first);
    QTest::keyClick(opened, Qt::Key_Escape);
    QTRY_VERIFY(!opened->isVisible());
    // The worksheet did not take the letter.
    QCOMPARE(Box("ed38")->text(), QString());
}

void TestKeyboard::wholeQuestionByKeyboard() {
    // Only keys from here on: Space on the button, digits, arrows, Tab.
    Main().btQuestion->setFocus();
    QCOMPARE(Press(Qt::Key_Space), QStringLiteral("ed38"));
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Answer"));

    // A carry noted in the carry row, then the product right to left in the result row.
    for (int i = 0; i < 4; ++i) {
        Press(Qt::Key_Down);
    }
    QTRY_COMPARE(QApplication::focusWidget(), Box("edC8"));
    QTest::keyClicks(Box("edC8"), QStringLiteral("1"));
    QCOMPARE(Press(Qt::Key_Down), QStringLiteral("edR8"));
    const QString product = QString::fromStdString(quillsum::NumberToText(Main().State().Product));
    for (qsizetype i = product.size() - 1; i >= 0; --i) {
        QTest::keyClicks(QApplication::focusWidget(), product.mid(i, 1));
        Press(Qt::Key_Left);
    }
    QCOMPARE(Box("edC8")->text(), QStringLiteral("1"));
    for (int i = 0; i < 9 && QApplication::focusWidget() != Main().btQuestion; ++i) {
        Press(Qt::Key_Tab);
    }
    QTRY_COMPARE(QApplication::focusWidget(), Main().btQuestion);
    QCOMPARE(Press(Qt::Key_Space), QStringLiteral("btQuestion"));
    QCOMPARE(Main().edCorrect->text(), QStringLiteral("1"));
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Question"));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
