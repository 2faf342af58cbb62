// The main window as the pupil finds it: controls, menu, tab walk, typing and selection.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <memory>

#include "edit_cell.h"
#include "gui_fixture.h"

using quillsum::TfQuillsum;
using quillsum::testing::TProgramFixture;

// Checks the main and help windows as they are built, from sizes, fonts and menu captions to tab
// order, typing rules and the names given to screen readers. init() provides a new fixture for a
// test function or data row, so the tests start from an untouched program and may run in any
// order. The larger tables come from _data functions and are checked one row at a time. Arrive()
// brings the focus in by Tab or by mouse for the typing tests, because arriving selects a box's
// text and so decides what the next key replaces.
class TestMainLayout : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture_ = std::make_unique<TProgramFixture>(); }
    void cleanup() { fixture_.reset(); }

    void startState();
    void controls_data();
    void controls();
    void worksheetBoxes();
    void windows();
    void menu();
    void tabWalk_data();
    void tabWalk();
    void typing_data();
    void typing();
    void wideCharacters();
    void selectsWholeText_data();
    void selectsWholeText();
    void resizeMovesNothing();
    void accessibleNames();

private:
    TfQuillsum& Main() { return fixture_->Main(); }
    QLineEdit* Box(const QString& name) { return fixture_->Box(name); }
    // Brings the focus into box the way the pupil does.
    void Arrive(QLineEdit* box, const QString& how);
    // Owns the program under test; set by init() and emptied by cleanup(), so it is valid inside a
    // test function only.
    std::unique_ptr<TProgramFixture> fixture_;
};

namespace {

// Object names of the 64 worksheet boxes: six rows of eight, "ed11" to "ed68", then the result row
// "edR1" to "edR8" and the carry row "edC1" to "edC8".
QStringList WorksheetNames() {
    QStringList names;
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 8; ++c) {
            names << QStringLiteral("ed%1%2").arg(r).arg(c);
        }
    }
    for (const char* row : {"edR", "edC"}) {
        for (int c = 1; c <= 8; ++c) {
            names << QStringLiteral("%1%2").arg(QLatin1String(row)).arg(c);
        }
    }
    return names;
}

QColor Base(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

}  // namespace

// Pins the state before the first press. Other tests rely on these values, such as 10 questions, a
// multiplicand up to 9999 and a multiplier up to 99.
void TestMainLayout::startState() {
    TfQuillsum& m = Main();
    QCOMPARE(m.laQuestion->text(), QStringLiteral("Question"));
    QCOMPARE(m.edQuestion->text(), QString());
    for (const QString& name : WorksheetNames()) {
        QVERIFY2(Box(name)->text().isEmpty(), qPrintable(name));
    }
    for (QLineEdit* box : {m.edQuestions, m.edCorrect, m.edFalse, m.edSuccess}) {
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    }
    // The success box must start in the plain colour of its neighbour, since a coloured background
    // would look like a scored answer.
    QCOMPARE(Base(m.edSuccess), Base(m.edCorrect));
    QVERIFY(m.imSuccess->pixmap().isNull());
    QVERIFY(m.btQuestion->isEnabled());
    QCOMPARE(m.btQuestion->text(), QStringLiteral("Question"));
    QCOMPARE(m.State().TestQuestions, 10);
    // Zero means that nothing has been asked yet; the first press turns it into question 1.
    QCOMPARE(m.State().QuestionNumber, 0);
    QCOMPARE(m.State().MultiplicandMax, 9999);
    QCOMPARE(m.State().MultiplierMax, 99);
    QVERIFY(!m.State().DecimalNumbers);
    QVERIFY(!fixture_->Help().isVisible());
}

// Lists the controls outside the worksheet grid, one per row, with position, size, text, font and
// tab stop.
void TestMainLayout::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // width -1: sized to its text
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("tabStop");

    // Adds a table row. The defaults describe the usual control, 17 pixels high in plain type and
    // no tab stop, so a row spells out just what differs.
    const auto row = [](const char* name, QRect geometry, const char* text, int pixels = 17,
                        bool bold = false, bool underline = false, bool tabStop = false) {
        QTest::newRow(name) << QString::fromLatin1(name) << geometry << QString::fromLatin1(text)
                            << pixels << bold << underline << tabStop;
    };
    row("StaticText1", {66, 10, 407, 33}, "Arithmetic: Column multiplication.", 20, true);
    // With a width of -1 only the left and top values count; the height of 0 is a filler that
    // isn't compared.
    row("laQuestion", {16, 64, -1, 0}, "Question");
    row("edQuestion", {16, 96, 512, 31}, "");
    row("edOperator", {305, 152, 24, 31}, "x", 17, true);
    row("shLine1", {16, 238, 280, 2}, "");
    row("shLine", {16, 451, 280, 3}, "");
    row("btClear", {305, 416, 60, 23}, "Clear");
    row("Label1", {384, 152, -1, 0}, "Evaluation", 17, true, true);
    row("Label2", {384, 190, -1, 0}, "Questions");
    row("edQuestions", {472, 186, 56, 31}, "");
    row("Label3", {384, 229, -1, 0}, "Correct");
    row("edCorrect", {472, 225, 56, 31}, "");
    row("Label4", {384, 269, -1, 0}, "False");
    row("edFalse", {472, 265, 56, 31}, "");
    row("Label5", {384, 309, -1, 0}, "Success");
    row("edSuccess", {472, 305, 56, 31}, "");
    row("imSuccess", {384, 466, 31, 31}, "");
    // The one control in this table that Tab reaches. btClear has no tab stop, so a pupil working
    // by keyboard passes it by.
    row("btQuestion", {434, 466, 94, 31}, "Question", 17, false, false, true);
}

// Applies the checks common to all controls first and then those that fit the type. A control that
// is no line edit, label or button is judged by geometry, font and tab stop alone.
void TestMainLayout::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    QFETCH(bool, tabStop);

    // The search starts at the central widget, whose top left corner is the origin of the
    // positions in the table; the menu bar's height doesn't enter into them.
    auto* w = Main().centralWidget()->findChild<QWidget*>(name);
    QVERIFY(w != nullptr);
    QCOMPARE(w->pos(), geometry.topLeft());
    if (geometry.width() >= 0) {
        QCOMPARE(w->size(), geometry.size());
    } else {
        QCOMPARE(w->size(), w->sizeHint());
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QCOMPARE(edit->text(), text);
        QVERIFY(edit->isReadOnly());
        // The alignment also carries vertical flags, which are masked out so that just left,
        // centre or right is compared.
        const Qt::Alignment h = edit->alignment() & Qt::AlignHorizontal_Mask;
        const Qt::Alignment expected = name == QStringLiteral("edQuestion")   ? Qt::AlignLeft
                                       : name == QStringLiteral("edOperator") ? Qt::AlignHCenter
                                                                              : Qt::AlignRight;
        QCOMPARE(h, expected);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        QCOMPARE(label->text(), text);
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        QCOMPARE(button->text(), text);
    }
    QCOMPARE(w->font().pixelSize(), pixels);
    QCOMPARE(w->font().bold(), bold);
    QCOMPARE(w->font().underline(), underline);
    // Tests the Tab bit by itself, so a control that accepts focus by mouse click still counts as
    // having no tab stop.
    QCOMPARE(bool(w->focusPolicy() & Qt::TabFocus), tabStop);
}

// Walks the grid column by column and compares each box with the position worked out from its row
// and column. It also ties the window's arrays to the object names, so code may use either way to
// reach a box.
void TestMainLayout::worksheetBoxes() {
    TfQuillsum& m = Main();
    const QColor cream(255, 251, 240);
    const QColor plain = Base(m.edCorrect);
    // Top edges of rows 1 to 6. Rows are counted from 1, and the leading 0 fills the unused first
    // place so that tops[r] needs no shift.
    const int tops[] = {0, 152, 192, 256, 296, 336, 376};
    for (int c = 1; c <= 8; ++c) {
        // Columns are 35 pixels apart: column 1 starts at 16, column 8 at 16 + 35 x 7 = 261. With
        // a width of 24 that leaves 11 pixels between boxes.
        const int left = 16 + 35 * (c - 1);
        for (int r = 1; r <= 6; ++r) {
            QLineEdit* box = Box(QStringLiteral("ed%1%2").arg(r).arg(c));
            const QByteArray where = box->objectName().toLatin1();
            // Compares addresses, not contents: the array entry and the named child must be the
            // same object, with both indexes counted from 1.
            QVERIFY2(m.edTable[r][c] == box, where);
            QVERIFY2(box->geometry() == QRect(left, tops[r], 24, 31), where);
            // Rows 1 and 2 hold the two factors, which the program writes. Rows 3 to 6 are for the
            // pupil's partial products, so they take typing and the Tab key.
            QVERIFY2(box->isReadOnly() == (r <= 2), where);
            QVERIFY2(bool(box->focusPolicy() & Qt::TabFocus) == (r >= 3), where);
            QVERIFY2(box->focusPolicy() & Qt::ClickFocus, where);
            QVERIFY2(box->font().pixelSize() == 17, where);
            QVERIFY2(Base(box) == plain, where);
            QVERIFY2((box->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignHCenter, where);
        }
        QLineEdit* result = Box(QStringLiteral("edR%1").arg(c));
        QVERIFY(m.edResult[c] == result);
        QCOMPARE(result->geometry(), QRect(left, 466, 24, 31));
        QVERIFY(!result->isReadOnly());
        QVERIFY(result->focusPolicy() & Qt::TabFocus);
        QCOMPARE(Base(result), plain);

        QLineEdit* carry = Box(QStringLiteral("edC%1").arg(c));
        QVERIFY(m.edCarry[c] == carry);
        QCOMPARE(carry->geometry(), QRect(left, 416, 24, 23));
        QVERIFY(!carry->isReadOnly());
        // Carry boxes can be clicked but are left out of the tab walk, so Tab leads straight
        // through the rows of the calculation.
        QVERIFY(!(carry->focusPolicy() & Qt::TabFocus));
        QVERIFY(carry->focusPolicy() & Qt::ClickFocus);
        // Carries use smaller type than the 17 pixels of the other boxes because their boxes are
        // 23 pixels high, not 31.
        QCOMPARE(carry->font().pixelSize(), 12);
        QCOMPARE(Base(carry), cream);
    }
}

void TestMainLayout::windows() {
    TfQuillsum& m = Main();
    QCOMPARE(m.windowTitle(), QStringLiteral("Arithmetic trainer"));
    QCOMPARE(m.centralWidget()->size(), QSize(538, 505));
    // Maps the central widget's corner into the window: it must sit directly below the menu bar,
    // so the bar doesn't cover any control.
    QCOMPARE(m.centralWidget()->mapTo(&m, QPoint(0, 0)).y(), m.menuBar()->height());
    QCOMPARE(m.font().pixelSize(), 17);
    QVERIFY(!(m.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(m.windowFlags() & Qt::WindowCloseButtonHint);

    quillsum::TfHelp& h = fixture_->Help();
    QCOMPARE(h.windowTitle(), QStringLiteral("Slatewise Help"));
    QCOMPARE(h.size(), QSize(894, 499));
    // Neither button may be present; the masked value is zero only if both flags are missing.
    QVERIFY(!(h.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
    QVERIFY(h.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(h.btClose->geometry(), QRect(792, 464, 94, 31));
    QCOMPARE(h.btClose->text(), QStringLiteral("Close"));
    QCOMPARE(h.Memo1->geometry(), QRect(10, 10, 876, 438));
    QVERIFY(h.Memo1->isReadOnly());
    QVERIFY(!(h.Memo1->focusPolicy() & Qt::TabFocus));
    QCOMPARE(h.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(h.Memo1->font().pixelSize(), 17);
    // QFontInfo describes the font really in use, while QFont holds the one asked for. The
    // underlines in the text match their headings only if all characters are equally wide.
    QVERIFY2(QFontInfo(h.Memo1->font()).fixedPitch(), "help text is not in a monospaced face");

    const QStringList lines = h.Memo1->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 22);
    // Pairs of line numbers counted from 1, hence the "- 1" on access. For {5, 6} the heading in
    // lines[4] has 15 characters, and lines[5] must have 15 as well.
    const std::pair<int, int> headings[] = {{5, 6}, {8, 9}, {12, 13}, {16, 17}, {20, 21}};
    for (auto [heading, underline] : headings) {
        QVERIFY2(lines[underline - 1].size() == lines[heading - 1].size(),
                 qPrintable(lines[heading - 1]));
    }
    QCOMPARE(lines[4], QStringLiteral("\"Options\" menu."));
    QCOMPARE(lines[5], QStringLiteral("==============="));
    QCOMPARE(lines[20], QStringLiteral("----------------"));
    // These too are line numbers from 1; they are the blank lines that set the sections of the
    // help text apart.
    for (int empty : {2, 4, 7, 11, 15, 19}) {
        QVERIFY2(lines[empty - 1].isEmpty(), qPrintable(QString::number(empty)));
    }
    QVERIFY(lines[0].startsWith(QStringLiteral("Quillsum")));
}

// Compares captions, shortcuts and marks of the whole menu. Captions are compared as ordered
// lists, so an item that is added, dropped or moved makes the test fail.
void TestMainLayout::menu() {
    TfQuillsum& m = Main();
    QStringList top;
    for (QAction* a : m.menuBar()->actions()) {
        top << a->text();
    }
    QCOMPARE(top, (QStringList{"Test", "Options", "Help"}));

    // Lists the texts in the order the menu shows them; an item that opens a submenu appears with
    // its own caption.
    const auto captions = [](QMenu* menu) {
        QStringList texts;
        for (QAction* a : menu->actions()) {
            texts << a->text();
        }
        return texts;
    };
    QCOMPARE(captions(m.mTest),
             (QStringList{"New", "New for a pupil ...", "Example", "Review answer", "Practice ...",
                          "Practise what's next", "Print worksheet ...", "Results ...", "Exit"}));
    QCOMPARE(captions(m.mOptions),
             (QStringList{"Number of questions ...", "Multiplicand maximum", "Multiplier maximum",
                          "Decimal numbers", "Show the review after a wrong answer"}));
    // Two blanks stand in for each missing digit: four before 99, two before 999 and none before
    // 9999. They belong to the caption and must be kept.
    QCOMPARE(captions(m.mOptionsMultiplicand), (QStringList{"    99", "  999", "9999"}));
    QCOMPARE(captions(m.mOptionsMultiplier), (QStringList{"    99", "  999", "9999"}));
    QCOMPARE(captions(m.mHelp), (QStringList{"Help", "About"}));

    // Only New, Review answer, Exit and Help carry keys; every other item has none.
    const QMap<QString, QKeySequence> keys = {
        {QStringLiteral("mTestNew"), QKeySequence("Ctrl+N")},
        {QStringLiteral("mTestReview"), QKeySequence("Ctrl+R")},
        {QStringLiteral("mTestExit"), QKeySequence("Ctrl+Q")},
        {QStringLiteral("mHelpHelp"), QKeySequence("F1")}};
    // An action whose name isn't in the map gets an empty key sequence from value(), so this one
    // comparison also proves that the remaining items have no shortcut.
    for (QAction* a : m.findChildren<QAction*>()) {
        QVERIFY2(a->shortcut() == keys.value(a->objectName()), qPrintable(a->text()));
        // An ampersand in a caption would make Qt underline the next letter and use it as an
        // access key; the captions here have none.
        QVERIFY2(!a->text().contains(u'&'), qPrintable(a->text()));
    }
    // The marks at program start: one in each maximum submenu, and neither of the two on/off
    // options.
    const std::pair<QAction*, bool> marks[] = {
        {m.mOptionsMultiplicand99, false},  {m.mOptionsMultiplicand999, false},
        {m.mOptionsMultiplicand9999, true}, {m.mOptionsMultiplier99, true},
        {m.mOptionsMultiplier999, false},   {m.mOptionsMultiplier9999, false},
        {m.mOptionsDecimal, false},         {m.mOptionsReviewAfterWrong, false}};
    for (auto [item, checked] : marks) {
        QVERIFY2(item->isCheckable(), qPrintable(item->objectName()));
        QVERIFY2(item->isChecked() == checked, qPrintable(item->objectName()));
    }
}

// Builds the two expected walks from the same loop, five rows of eight boxes with the button at
// the end, 41 stops in total.
void TestMainLayout::tabWalk_data() {
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("visits");

    QStringList forward;
    for (const char* row : {"ed3", "ed4", "ed5", "ed6", "edR"}) {
        // Columns run from 8 down to 1 because a written multiplication is worked from the units
        // leftwards.
        for (int c = 8; c >= 1; --c) {
            forward << QStringLiteral("%1%2").arg(QLatin1String(row)).arg(c);
        }
    }
    // Has to be built before the button is appended to forward; otherwise the reversed list would
    // begin with the button, which is where the walk starts out.
    QStringList backward(forward.rbegin(), forward.rend());
    forward << QStringLiteral("btQuestion");
    backward << QStringLiteral("btQuestion");
    QTest::newRow("Tab walks each row right to left") << false << forward;
    QTest::newRow("Shift+Tab walks back") << true << backward;
}

// Starts on the button and presses the key once for each expected stop. Ending on the button again
// shows that the walk is a closed circle and that carry boxes, factor rows and Clear are left out.
void TestMainLayout::tabWalk() {
    QFETCH(bool, backwards);
    QFETCH(QStringList, visits);
    QCOMPARE(visits.size(), 41);

    Main().btQuestion->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), Main().btQuestion);
    QStringList seen;
    for (int i = 0; i < visits.size(); ++i) {
        // The key goes to whichever widget has the focus now, as a real key would. Shift+Tab
        // reaches a widget as the separate key Backtab, so both key and modifier depend on the
        // direction.
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, visits);
}

// With "tab" the focus lands in the first stop after the button, so box must then be ed38; any
// other box needs "click". The final check fails if the focus ended up elsewhere.
void TestMainLayout::Arrive(QLineEdit* box, const QString& how) {
    if (how == QStringLiteral("tab")) {
        // Gives the Tab key a known starting point, whatever had the focus before.
        Main().btQuestion->setFocus();
        QTest::keyClick(Main().btQuestion, Qt::Key_Tab);
    } else {
        QTest::mouseClick(box, Qt::LeftButton);
    }
    QTRY_COMPARE(QApplication::focusWidget(), box);
}

// A row names the box, its text beforehand, the way in, the keys typed and the text expected
// afterwards. A box holds one character, and arriving selects it, so the first key replaces it and
// a second one is refused.
void TestMainLayout::typing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");

    QTest::newRow("empty box keeps the first of two") << "ed45"
                                                      << ""
                                                      << "click"
                                                      << "12"
                                                      << "1";
    QTest::newRow("tabbed-in box replaces its digit") << "ed38"
                                                      << "5"
                                                      << "tab"
                                                      << "7"
                                                      << "7";
    QTest::newRow("clicked box replaces its digit") << "edR3"
                                                    << "5"
                                                    << "click"
                                                    << "7"
                                                    << "7";
    // Both rules in one: 7 replaces the selected 5, after which nothing is selected and the box is
    // full, so 8 is dropped.
    QTest::newRow("only the replacing digit stays") << "ed61"
                                                    << "5"
                                                    << "click"
                                                    << "78"
                                                    << "7";
    // The six read-only rows start here. The key must change nothing, whether the box was empty or
    // already held a character.
    QTest::newRow("multiplicand row is read-only") << "ed11"
                                                   << "4"
                                                   << "click"
                                                   << "7"
                                                   << "4";
    QTest::newRow("multiplier row is read-only") << "ed28"
                                                 << "9"
                                                 << "click"
                                                 << "7"
                                                 << "9";
    QTest::newRow("question line is read-only") << "edQuestion"
                                                << ""
                                                << "click"
                                                << "7"
                                                << "";
    QTest::newRow("counter box is read-only") << "edCorrect"
                                              << ""
                                              << "click"
                                              << "7"
                                              << "";
    QTest::newRow("success box is read-only") << "edSuccess"
                                              << ""
                                              << "click"
                                              << "7"
                                              << "";
    QTest::newRow("sign box is read-only") << "edOperator"
                                           << "x"
                                           << "click"
                                           << "7"
                                           << "x";
    QTest::newRow("carry box takes a digit") << "edC3"
                                             << ""
                                             << "click"
                                             << "1"
                                             << "1";
    QTest::newRow("carry box replaces its digit") << "edC8"
                                                  << "2"
                                                  << "click"
                                                  << "1"
                                                  << "1";
    // The separator takes up a box of its own, so the 5 typed after it finds the box full.
    QTest::newRow("separator is one character") << "edR5"
                                                << ""
                                                << "click"
                                                << ".5"
                                                << ".";
}

// Sets the old text before the focus moves in, so that arriving finds something to select.
void TestMainLayout::typing() {
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(QString, arrival);
    QFETCH(QString, keys);
    QFETCH(QString, after);

    QLineEdit* edit = Box(box);
    // setText() also works on read-only boxes, which lets the same steps run for the factor rows
    // and counters; read-only blocks typing alone.
    edit->setText(before);
    Arrive(edit, arrival);
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->text(), after);
}

// A character outside the basic plane takes two QChars. The box must treat the pair as one
// character when typing, selecting and when the engine uses it, and must not cut it in half.
void TestMainLayout::wideCharacters() {
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");  // outside the BMP
    QCOMPARE(grin.size(), 2);
    QLineEdit* box = Box(QStringLiteral("ed38"));
    Arrive(box, QStringLiteral("tab"));
    // Sends the pair in a single key event. keyClicks() sends one QChar after another and would
    // split it.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, grin, Qt::NoModifier);
    QCOMPARE(box->text(), grin);
    // The box is full although the pair counts as one character, so the 1 is refused and the pair
    // stays whole.
    QTest::keyClicks(box, QStringLiteral("1"));
    QCOMPARE(box->text(), grin);

    // Selected as a whole, so one digit replaces both halves.
    Main().btQuestion->setFocus();
    // The focus has to leave and come back for the box to select its text again; without the
    // selection the 3 would be refused as the 1 was.
    box->setFocus(Qt::OtherFocusReason);
    QCOMPARE(box->selectedText(), grin);
    QTest::keyClicks(box, QStringLiteral("3"));
    QCOMPARE(box->text(), QStringLiteral("3"));

    // Several characters at once are refused as a whole; the box keeps what it had.
    QLineEdit* carry = Box(QStringLiteral("edC2"));
    // insert() delivers both characters in one step, as pasting does. Here the text isn't
    // shortened to "1", unlike 1 and 2 typed one by one.
    carry->insert(QStringLiteral("12"));
    QCOMPARE(carry->text(), QString());

    // The engine reads and writes the box as UTF-8, one code point per cell.
    quillsum::TEditCell cell(*carry);
    // Writing through the cell differs from inserting: of the two code points given, the first is
    // kept and the "x" is dropped.
    cell.SetText("\xF0\x9F\x98\x80x");
    QCOMPARE(carry->text(), grin);
    // Comes back as the same four UTF-8 bytes, so the text survives the way through the two QChars
    // of the box.
    QCOMPARE(cell.Text(), std::string("\xF0\x9F\x98\x80"));
    cell.SetText("");
    QCOMPARE(carry->text(), QString());
}

// The letters in steps are carried out from left to right. The rows cover the ways into a box and
// show that only a second click, made when the box has the focus already, places a caret.
void TestMainLayout::selectsWholeText_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("steps");  // p: program focus, t: Tab in, c: left click, e: Enter
    QTest::addColumn<bool>("selected");

    QTest::newRow("focus by program") << "edR5"
                                      << "p" << true;
    QTest::newRow("focus by Tab") << "ed38"
                                  << "t" << true;
    QTest::newRow("first click after focus") << "edR5"
                                             << "c" << true;
    QTest::newRow("second click places the caret") << "edR5"
                                                   << "cc" << false;
    QTest::newRow("Enter after the caret was placed") << "edR5"
                                                      << "cce" << true;
    QTest::newRow("read-only factor box by click") << "ed18"
                                                   << "c" << true;
    QTest::newRow("question line by click") << "edQuestion"
                                            << "c" << true;
    QTest::newRow("carry box by click") << "edC4"
                                        << "c" << true;
}

// Plays the steps one after another and then compares the selection with the whole text, or with
// an empty string where a caret is expected.
void TestMainLayout::selectsWholeText() {
    QFETCH(QString, box);
    QFETCH(QString, steps);
    QFETCH(bool, selected);

    QLineEdit* edit = Box(box);
    // The question line gets a longer text, so selecting it whole differs from selecting one
    // character; the other boxes hold a single digit.
    edit->setText(box == QStringLiteral("edQuestion") ? QStringLiteral("12 x 3 = ? ")
                                                      : QStringLiteral("7"));
    // Puts the focus outside the box, so the first step counts as an arrival, and gives step t its
    // starting point.
    Main().btQuestion->setFocus();
    for (QChar step : steps) {
        if (step == u'p') {
            edit->setFocus(Qt::OtherFocusReason);
        } else if (step == u't') {
            QTest::keyClick(Main().btQuestion, Qt::Key_Tab);
        } else if (step == u'c') {
            // Clicks close to the left edge at half height. The fixed point keeps the two clicks
            // of "cc" at the same place.
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, edit->height() / 2));
        } else {
            QTest::keyClick(edit, Qt::Key_Return);
        }
    }
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), selected ? edit->text() : QString());
}

// The controls have fixed places. Their geometry is noted once and compared after the window was
// made larger and smaller, and the help window gets the same check.
void TestMainLayout::resizeMovesNothing() {
    QList<QWidget*> controls =
        Main().centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // 64 worksheet boxes and the 18 controls listed in controls_data(). Counting direct children
    // leaves out widgets that a control may contain, and a new control has to be added to one of
    // the two numbers.
    QCOMPARE(controls.size(), 64 + 18);
    QList<QRect> before;
    for (QWidget* w : controls) {
        before << w->geometry();
    }
    for (QSize size : {QSize(900, 800), QSize(300, 200), QSize(538, 530)}) {
        Main().resize(size);
        // Lets pending resize and layout events run first; otherwise the comparison could look at
        // positions that simply hadn't been updated yet.
        QApplication::processEvents();
        for (int i = 0; i < controls.size(); ++i) {
            QVERIFY2(controls[i]->geometry() == before[i], qPrintable(controls[i]->objectName()));
        }
    }
    // Shown before it is measured, so the geometry noted is the one in use on screen and not one
    // from before the first display.
    fixture_->Help().show();
    const QRect memo = fixture_->Help().Memo1->geometry();
    const QRect close = fixture_->Help().btClose->geometry();
    fixture_->Help().resize(1200, 900);
    QApplication::processEvents();
    QCOMPARE(fixture_->Help().Memo1->geometry(), memo);
    QCOMPARE(fixture_->Help().btClose->geometry(), close);
}

// Names are made from the row and the place value of the column. Column 8 is the units and each
// step left is ten times more, so column 3 is 10 to the power 8 - 3 = 5, the hundred thousands.
// Rows 3 to 6 are partial products 1 to 4, so ed64 is number 4.
void TestMainLayout::accessibleNames() {
    QCOMPARE(Box("ed13")->accessibleName(), QStringLiteral("Multiplicand, hundred thousands"));
    QCOMPARE(Box("ed21")->accessibleName(), QStringLiteral("Multiplier, ten millions"));
    QCOMPARE(Box("ed38")->accessibleName(), QStringLiteral("Partial product 1, units"));
    QCOMPARE(Box("ed64")->accessibleName(), QStringLiteral("Partial product 4, ten thousands"));
    QCOMPARE(Box("edC2")->accessibleName(), QStringLiteral("Carry, millions"));
    QCOMPARE(Box("edR8")->accessibleName(), QStringLiteral("Result, units"));
    QCOMPARE(Main().edSuccess->accessibleName(), QStringLiteral("Success"));
    QCOMPARE(Main().btQuestion->accessibleName(), QStringLiteral("Question"));

    // A screen reader speaks the button by the caption it shows, Question or Answer.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Main().btQuestion);
    // A null interface would mean that the button can't be reached by a screen reader, and the
    // calls below would have nothing to work on.
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Question"));
    // The same interface object is asked again after the press, so the name has to follow the
    // caption and can't be a copy made at the start.
    QTest::mouseClick(Main().btQuestion, Qt::LeftButton);
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Answer"));
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Answer"));
    QTest::mouseClick(Main().btQuestion, Qt::LeftButton);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Question"));
    // Opens another question so that the caption is "Answer" once more; otherwise the example
    // would have nothing to change back and the last check would prove little.
    QTest::mouseClick(Main().btQuestion, Qt::LeftButton);
    Main().mTestExample->trigger();
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Question"));

    // Collects the names to show that no two controls share one, since a listener couldn't tell
    // such boxes apart.
    QSet<QString> names;
    for (QWidget* w : Main().centralWidget()->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w)) {
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            QVERIFY2(!names.contains(w->accessibleName()), qPrintable(w->accessibleName()));
            names.insert(w->accessibleName());
        }
    }
    // 64 worksheet boxes, 6 further line edits (question, sign and the four counters) and 2
    // buttons make 72 different names.
    QCOMPARE(names.size(), 64 + 6 + 2);
}

// Generates main() with a QApplication, which the widgets need. The moc include has to follow the
// class, as its Q_OBJECT code is compiled as part of this source file.
QTEST_MAIN(TestMainLayout)
#include "tst_main_layout.moc"
