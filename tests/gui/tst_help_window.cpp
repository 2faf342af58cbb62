// The help window on the screen and under the keyboard: kept within the screen's available area
// at its designed size, its text takes the focus as it opens (no Tab stop all the same), Escape
// closes it, and the keys scroll its text, after a screen reader has had its own keys.

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <memory>

#include "gui_fixture.h"
#include "window_fit.h"

using quillsum::testing::TProgramFixture;

class TestHelpWindow : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture_ = std::make_unique<TProgramFixture>(); }
    void cleanup() { fixture_.reset(); }

    void fitWithin_data();
    void fitWithin();
    void shownOnScreen();
    void escapeCloses();
    void keysScroll_data();
    void keysScroll();
    void textTakesFocus();
    void readerKeysReachText();

private:
    quillsum::TfHelp& Help() { return fixture_->Help(); }
    void ShowActive();
    std::unique_ptr<TProgramFixture> fixture_;
};

void TestHelpWindow::ShowActive() {
    fixture_->Main().mHelpHelp->trigger();
    QApplication::setActiveWindow(&Help());
    QVERIFY(QTest::qWaitForWindowActive(&Help()));
}

void TestHelpWindow::fitWithin_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");

    const QRect area(0, 30, 1280, 994);  // a panel across the top
    QTest::newRow("already inside stays")
        << QRect(426, 264, 894, 540) << QRect(0, 0, 1920, 1050) << QPoint(426, 264);
    QTest::newRow("off the right edge") << QRect(426, 264, 894, 540) << area << QPoint(386, 264);
    QTest::newRow("off the bottom edge") << QRect(100, 600, 894, 540) << area << QPoint(100, 484);
    QTest::newRow("off both") << QRect(426, 600, 894, 540) << area << QPoint(386, 484);
    QTest::newRow("above the panel") << QRect(10, 0, 894, 540) << area << QPoint(10, 30);
    QTest::newRow("left of a second screen")
        << QRect(1200, 100, 894, 540) << QRect(1280, 0, 1920, 1080) << QPoint(1280, 100);
    QTest::newRow("wider than the screen keeps its left edge")
        << QRect(426, 264, 894, 540) << QRect(0, 0, 800, 600) << QPoint(0, 60);
    QTest::newRow("taller than the screen keeps its title bar")
        << QRect(426, 264, 300, 700) << QRect(0, 0, 800, 600) << QPoint(426, 0);
}

void TestHelpWindow::fitWithin() {
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    QCOMPARE(quillsum::FitWithin(frame, area), place);
}

void TestHelpWindow::shownOnScreen() {
    const QSize size = Help().size();
    const QRect designed = Help().frameGeometry();
    ShowActive();
    QTest::qWait(20);  // the second fit, once the frame is known
    const QRect area = Help().screen()->availableGeometry();
    const QRect frame = Help().frameGeometry();
    QCOMPARE(Help().size(), size);
    QCOMPARE(frame.topLeft(), quillsum::FitWithin(QRect(designed.topLeft(), frame.size()), area));
    // The Close button can be reached on any screen the window fits on.
    const QRect close(Help().btClose->mapToGlobal(QPoint(0, 0)), Help().btClose->size());
    if (frame.width() <= area.width() && frame.height() <= area.height()) {
        QVERIFY(area.contains(frame));
        QVERIFY(area.contains(close));
    }

    // Closed and shown again, it comes back where it was.
    Help().close();
    fixture_->Main().mHelpHelp->trigger();
    QCOMPARE(Help().frameGeometry().topLeft(), frame.topLeft());
}

void TestHelpWindow::escapeCloses() {
    ShowActive();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &Help(),
                    Qt::Key_Escape);
    QVERIFY(!Help().isVisible());
    QVERIFY(fixture_->Main().isVisible());
    // Shown again as it was.
    fixture_->Main().mHelpHelp->trigger();
    QVERIFY(Help().isVisible());
}

void TestHelpWindow::keysScroll_data() {
    QTest::addColumn<QString>("focus");  // which control holds the focus: button or text
    QTest::newRow("focus on Close") << "button";
    QTest::newRow("text clicked") << "text";
}

void TestHelpWindow::keysScroll() {
    QFETCH(QString, focus);
    ShowActive();
    QScrollBar* bar = Help().Memo1->verticalScrollBar();
    QVERIFY2(bar->maximum() > 0, "the help text does not scroll");
    QWidget* target = Help().btClose;
    if (focus == QStringLiteral("text")) {
        QTest::mouseClick(Help().Memo1->viewport(), Qt::LeftButton);
        target = Help().Memo1;
    } else {
        Help().btClose->setFocus();
    }
    QTRY_COMPARE(QApplication::focusWidget(), target);

    QCOMPARE(bar->value(), 0);
    QTest::keyClick(target, Qt::Key_Down);
    QCOMPARE(bar->value(), bar->singleStep());
    QTest::keyClick(target, Qt::Key_Up);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(target, Qt::Key_PageDown);
    QCOMPARE(bar->value(), std::min(bar->pageStep(), bar->maximum()));
    QTest::keyClick(target, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(target, Qt::Key_PageUp);
    QVERIFY(bar->value() < bar->maximum());
    QTest::keyClick(target, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);

    // The text still takes no Tab focus: Tab keeps to the Close button.
    Help().btClose->setFocus();
    QTest::keyClick(Help().btClose, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), Help().btClose);
    QVERIFY(Help().isVisible());
}

void TestHelpWindow::textTakesFocus() {
    int scrolled = 0;
    for (int round = 0; round < 2; ++round) {
        ShowActive();
        QTRY_COMPARE(QApplication::focusWidget(), Help().Memo1);
        QCOMPARE(Help().Memo1->textCursor().position(), 0);
        // Shown again as it was left.
        QCOMPARE(Help().Memo1->verticalScrollBar()->value(), scrolled);
        // Tab leaves the text for the Close button, and does not come back to it.
        QTest::keyClick(Help().Memo1, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), Help().btClose);
        QTest::keyClick(Help().btClose, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), Help().btClose);
        QTest::keyClick(Help().btClose, Qt::Key_End);
        scrolled = Help().Memo1->verticalScrollBar()->value();
        Help().close();
    }
}

namespace {

// Takes the number pad's keys before the program, as a screen reader takes its review keys.
class TReaderKeys final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            if (static_cast<QKeyEvent*>(event)->modifiers() & Qt::KeypadModifier) {
                ++taken;
                return true;
            }
        }
        return false;
    }

public:
    int taken = 0;
};

}  // namespace

void TestHelpWindow::readerKeysReachText() {
    ShowActive();
    QScrollBar* bar = Help().Memo1->verticalScrollBar();
    TReaderKeys reader;
    qApp->installEventFilter(&reader);
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End}) {
        QTest::keyClick(Help().Memo1, key, Qt::KeypadModifier);
    }
    qApp->removeEventFilter(&reader);
    QVERIFY(reader.taken >= 3);
    QCOMPARE(bar->value(), 0);
    // Without a reader the number pad scrolls as the other keys do.
    QTest::keyClick(Help().Memo1, Qt::Key_PageDown, Qt::KeypadModifier);
    QCOMPARE(bar->value(), std::min(bar->pageStep(), bar->maximum()));
}

QTEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"
