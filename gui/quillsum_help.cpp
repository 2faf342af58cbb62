#include "quillsum_help.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStringList>
#include <QTextCursor>
#include <QTimer>

#include "help_accessible.h"
#include "window_fit.h"

namespace quillsum {

QString HelpText() {
    const QStringList lines = {
        QStringLiteral(
            "Quillsum is a maths exercise generator for primary school pupils that deals with "
            "column multiplication. The calculations are done just as with a pencil and a sheet "
            "of paper: choose \"Example\" in the \"Test\" menu to see how the table should look. "
            "You may use the cream-coloured fields to note the carries of the partial "
            "multiplications and of the final addition; the \"Clear\" button empties all carry "
            "fields."),
        QString(),
        QStringLiteral(
            "To do a test, choose the options in the \"Options\" menu, choose \"New\" in the "
            "\"Test\" menu, push the \"Question\" button, do the exercise and push \"Answer\". "
            "The evaluation counters are then updated, with the success given as a percentage. "
            "Note that the current version 1.0 checks only the final result and does not "
            "consider what was entered in the partial multiplication fields."),
        QString(),
        QStringLiteral("\"Options\" menu."),
        QStringLiteral("==============="),
        QString(),
        QStringLiteral("Number of questions."),
        QStringLiteral("--------------------"),
        QStringLiteral("The number of exercise questions of the test, at least 5. Choose \"New\" "
                       "in the \"Test\" menu for the new number to take effect."),
        QString(),
        QStringLiteral("Multiplicand maximum:"),
        QStringLiteral("---------------------"),
        QStringLiteral("The maximum value of the first operand: 99, 999 or 9999. This value is "
                       "used only with integers."),
        QString(),
        QStringLiteral("Multiplier maximum:"),
        QStringLiteral("-------------------"),
        QStringLiteral("The maximum value of the second operand: 99, 999 or 9999. This value is "
                       "used only with integers."),
        QString(),
        QStringLiteral("Decimal numbers."),
        QStringLiteral("----------------"),
        QStringLiteral(
            "With this option unchecked all operands are integers; with it checked the operands "
            "may have a decimal part of 1 to 3 digits. In that case the multiplicand and "
            "multiplier maximum settings are not considered."),
    };
    // Each list entry is one line, however long; adjacent literals form a single entry and the
    // text box wraps it. Empty entries become blank lines, and the last line gets no LF after it.
    return lines.join(u'\n');
}

TfHelp::TfHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    InstallHelpAccessibility();
    setObjectName(QStringLiteral("fHelp"));
    setWindowTitle(QStringLiteral("Slatewise Help"));
    // CustomizeWindowHint switches off the default title bar buttons, so just the hints listed
    // here apply: there is a close button but no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Only the main window's closing ends the program, even while this one is shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont windowFont = font();
    windowFont.setPixelSize(17);
    setFont(windowFont);

    btClose = new QPushButton(QStringLiteral("Close"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setAccessibleName(QStringLiteral("Close"));
    btClose->setGeometry(792, 464, 94, 31);
    // Lets Enter press the button while it has the focus; without it a plain window's button
    // answers to Space.
    btClose->setAutoDefault(true);
    btClose->setFocusPolicy(Qt::StrongFocus);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Help text"));
    Memo1->setAccessibleDescription(QStringLiteral("What the program is for and how to use it"));
    Memo1->setGeometry(10, 10, 876, 438);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text takes the focus from a click or from setFocus in setVisible, but Tab does not stop
    // at it.
    Memo1->setFocusPolicy(Qt::ClickFocus);
    Memo1->setTabChangesFocus(true);
    QFont memoFont(QStringLiteral("Consolas"));
    // Qt tries these families in order; the style hint and the fixed pitch steer the choice when
    // none of them is installed.
    memoFont.setFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
                          QStringLiteral("Liberation Mono"), QStringLiteral("monospace")});
    memoFont.setStyleHint(QFont::Monospace);
    memoFont.setFixedPitch(true);
    memoFont.setPixelSize(17);
    Memo1->setFont(memoFont);
    Memo1->setPlainText(HelpText());

    setTabOrder(btClose, Memo1);
    // Client area of the designed size; the frame is placed where it was designed.
    resize(894, 499);
    // No layout manages the controls, so this size must match their geometry: text and button both
    // end at x = 886 (10 + 876 and 792 + 94), leaving 8 pixels in a width of 894. KeepOnScreen may
    // change the position when the window is shown.
    move(426, 264);

    connect(btClose, &QPushButton::clicked, this, &TfHelp::btCloseClick);
    BuildKeys();
}

void TfHelp::btCloseClick() {
    close();
}

void TfHelp::BuildKeys() {
    // A QShortcut acts for the whole window by default, so Escape closes it whichever control has
    // the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TfHelp::btCloseClick);
    // The scroll keys are taken as key presses of the two controls, not as window shortcuts:
    // shortcuts act before a screen reader sees the key, and would swallow its own review
    // keys on the number pad.
    btClose->installEventFilter(this);
    Memo1->installEventFilter(this);
}

bool TfHelp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != btClose && watched != Memo1)) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (key->key()) {
        case Qt::Key_PageUp:
            action = QAbstractSlider::SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            action = QAbstractSlider::SliderPageStepAdd;
            break;
        case Qt::Key_Up:
            action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_Down:
            action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_Home:
            action = QAbstractSlider::SliderToMinimum;
            break;
        case Qt::Key_End:
            action = QAbstractSlider::SliderToMaximum;
            break;
        default:
            return false;
    }
    QScrollBar* bar = Memo1->verticalScrollBar();
    bar->triggerAction(action);
    const bool line = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    if (line && watched == Memo1) {
        // A screen reader reads the paragraph the caret moves to: the caret goes on by one,
        // from the text in view (never from a caret the scrolling left above or below it).
        QTextCursor caret = Memo1->textCursor();
        const QTextCursor top = Memo1->cursorForPosition(QPoint(0, 0));
        const QTextCursor bottom =
            Memo1->cursorForPosition(QPoint(0, Memo1->viewport()->height() - 1));
        if (caret.position() < top.position() || caret.position() > bottom.position()) {
            caret = top;
            caret.movePosition(QTextCursor::StartOfBlock);
        } else {
            caret.movePosition(key->key() == Qt::Key_Up ? QTextCursor::PreviousBlock
                                                        : QTextCursor::NextBlock);
        }
        const int scrolled = bar->value();
        Memo1->setTextCursor(caret);
        // The view keeps its one line of scrolling while the caret is in view.
        const QTextCursor inView = Memo1->cursorForPosition(QPoint(0, 0));
        if (caret.position() >= inView.position()) {
            bar->setValue(scrolled);
        }
    }
    return true;
}

void TfHelp::setVisible(bool visible) {
    // show() ends up here too. The test for a hidden window means that showing one already visible
    // neither moves it nor takes the focus again.
    if (visible && !isVisible()) {
        KeepOnScreen();
        // The text takes the focus as the window opens, so a screen reader reads it at once;
        // it stays no Tab stop, and Tab still goes to the Close button alone. The cursor is
        // left where it was, so a window opened again keeps its place in the text.
        Memo1->setFocus(Qt::OtherFocusReason);
    }
    QWidget::setVisible(visible);
}

// The zero timer fires when control returns to the event loop. Because this window is its context
// object, the call is dropped if the window is destroyed first.
void TfHelp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The frame's size is known only once the window is on screen; fit again with it.
    QTimer::singleShot(0, this, &TfHelp::KeepOnScreen);
}

void TfHelp::KeepOnScreen() {
    const QRect frame = frameGeometry();
    // The screen under the middle of the frame counts as the window's screen. There is none when
    // the middle lies outside all screens, and then Qt's own assignment is used.
    QScreen* on = QGuiApplication::screenAt(frame.center());
    if (on == nullptr) {
        on = screen();
    }
    if (on == nullptr) {
        return;
    }
    const QPoint fitted = FitWithin(frame, on->availableGeometry());
    // move() places the frame's corner, not the client area's, so the frame's corner is what is
    // compared. A window that already fits is not moved by the second call from showEvent.
    if (fitted != frame.topLeft()) {
        move(fitted);
    }
}

}  // namespace quillsum
