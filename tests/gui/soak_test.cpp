// Random use of the real program: a seeded run of user actions on both windows and every
// dialog, with the program's invariants and each handler's visible effects checked after each.
//
// QUILLSUM_SOAK_SEED picks the run (fixed by default so a failure repeats);
// QUILLSUM_SOAK_ACTIONS sets its length (5000 by default).

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "gui_fixture.h"
#include "number_text.h"
#include "question_generator.h"
#include "worksheet.h"

using quillsum::TfHelp;
using quillsum::TfQuillsum;
using quillsum::testing::TProgramFixture;

namespace {

// Used when the environment sets no seed; it feeds both the choice of actions and the drawing of
// questions.
constexpr unsigned kDefaultSeed = 20201221;
constexpr int kDefaultActions = 5000;
// A failure message lists this many of the latest actions, the failing one included.
constexpr int kHistoryShown = 12;

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// A character outside the basic plane takes two QChars, so size() would report 2 for one emoji.
// Counting code points gives 1, the most a worksheet box may hold.
qsizetype CodePoints(const QString& text) {
    return text.toUcs4().size();
}

// How the pupil finishes the questions dialog.
enum class TInputEnd { Ok, Cancel, Escape, CloseBox };

// Answers every modal dialog that opens while an action runs, from the dialog's own event loop,
// and keeps a record of what it saw. Never presses Abort.
class TDialogAnswerer : public QObject {
public:
    QString inputText;  // what the pupil types into the questions dialog
    TInputEnd inputEnd = TInputEnd::Ok;
    bool escapeMessages = false;  // Escape instead of the OK button
    QStringList seen;             // "input:<title>|<prompt>|<initial>", "<icon>|<title>|<text>"
    // Has to be set before the first questions dialog is answered, since calling an empty
    // std::function throws. The test points it at its own TypeText, so dialogs receive the same
    // kind of key events as the boxes.
    std::function<void(QWidget*, const QString&)> typeText;

    // A queued single shot cannot be taken back, so each poll carries the number it was started
    // with. If this call makes the number 7 and Disarm makes it 8, a poll still queued with 7
    // returns at once and does not queue another.
    void Arm() {
        seen.clear();
        const int generation = ++generation_;
        QTimer::singleShot(0, this, [this, generation] { Poll(generation); });
    }
    void Disarm() { ++generation_; }

private:
    // A poll queues the next one, and the event loop of an open dialog runs them too. That is how
    // this code gets control while the action that opened the dialog is still blocked.
    void Poll(int generation) {
        if (generation != generation_) {
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            if (seen.size() > 20) {
                // A dialog that does not go away would hang the run; end it and let the
                // record show it.
                seen << QStringLiteral("stuck:") + modal->metaObject()->className();
                modal->close();
            } else {
                Answer(modal);
            }
        }
        // Queued whether or not a dialog was found, because one action can open two in a row: the
        // questions dialog may be followed by an error message.
        QTimer::singleShot(0, this, [this, generation] { Poll(generation); });
    }

    void Answer(QWidget* modal) {
        if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            seen << QStringLiteral("input:%1|%2|%3")
                        .arg(input->windowTitle(), input->labelText(), input->textValue());
            // The old text is removed with keys and the new one typed, so the field treats it as a
            // user's input. An empty inputText leaves the field empty. The typing also happens
            // when the dialog is then cancelled.
            if (auto* field = input->findChild<QLineEdit*>()) {
                QTest::mouseClick(field, Qt::LeftButton);
                field->selectAll();
                QTest::keyClick(field, Qt::Key_Delete);
                typeText(field, inputText);
            }
            auto* buttons = input->findChild<QDialogButtonBox*>();
            switch (inputEnd) {
                case TInputEnd::Ok:
                    buttons->button(QDialogButtonBox::Ok)->click();
                    break;
                case TInputEnd::Cancel:
                    buttons->button(QDialogButtonBox::Cancel)->click();
                    break;
                case TInputEnd::Escape:
                    QTest::keyClick(input, Qt::Key_Escape);
                    break;
                case TInputEnd::CloseBox:
                    input->close();
                    break;
            }
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen
                << QStringLiteral("%1|%2|%3").arg(box->icon()).arg(box->windowTitle(), box->text());
            if (escapeMessages) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                ok->click();
            } else {
                box->close();
            }
            return;
        }
        // A dialog of any other kind is recorded and closed, so the run goes on and checks that
        // compare the list of dialogs can report it.
        seen << QStringLiteral("unexpected:") + modal->metaObject()->className();
        modal->close();
    }

    int generation_ = 0;
};

// What the program wrote last into the controls that only it writes.
struct TShown {
    QStringList factors;  // ed11..ed18, ed21..ed28
    QString questionLine;
    // The defaults are what the window shows before the first question and again after New. The
    // factors are the exception: their list starts empty and must be given 16 entries before Check
    // reads it.
    QString label = QStringLiteral("Question");
    QStringList evaluation{QString(), QString(), QString(), QString()};
    std::optional<QColor> success;  // empty: the default colour
    bool picture = false;
};

}  // namespace

// The run repeats one cycle: take a snapshot in TBefore, arm the answerer, perform one action,
// disarm, check. Signal connections note in fired_ which handlers ran, and the checks go by that
// and not by what the action meant to do, so a Space key that happens to press a button is judged
// like a click. ExpectEffects compares each handler's results with the snapshot and updates
// shown_, the model of what the program should display; Check then compares the windows with that
// model.
class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void randomUse();

private:
    // Only evAction comes with a QAction. The other events leave the pointer null, and
    // ExpectEffects relies on that to tell them apart.
    enum TEvent { evQuestion, evClear, evHelpClose, evAction };
    struct TFired {
        TEvent event;
        QAction* action = nullptr;
    };
    struct TBefore {
        QString caption;
        bool enabled = false;
        quillsum::TTestState state;
        QStringList cells;  // all 64, in cells_ order
        bool helpVisible = false;
    };

    // One random action; returns its name for the record.
    QString Act();
    void Choose(QAction* action);
    void ChooseThroughMenus(QAction* action);
    void TypeText(QWidget* target, const QString& text);
    // Writes the open question's product into the result row, right-aligned, and empties the
    // boxes left of it, as a pupil who knows the answer does.
    void TypeProduct();
    QString RandomCharacter();
    QString RandomText(int maxLength);
    QString RandomQuestionsText();
    QLineEdit* RandomBox();
    // The violations of the invariants and of the effects of what fired during the action.
    QStringList Check(const TBefore& before);
    void ExpectEffects(const TFired& fired, const TBefore& before, QStringList& problems);
    QStringList Cells() const;

    // Both ends of the distribution are included, hence n - 1. n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    // Owns both windows; m_ and the widget lists below only point into it.
    std::unique_ptr<TProgramFixture> fixture_;
    TfQuillsum* m_ = nullptr;
    std::mt19937 rng_;
    TDialogAnswerer answerer_;
    TShown shown_;
    std::vector<QLineEdit*> cells_;    // 48 table, 8 result, 8 carry boxes, by name
    std::vector<QLineEdit*> factors_;  // ed11..ed28
    std::vector<QLineEdit*> readOnly_;
    // The question button and the 40 boxes of table rows 3 to 6 and the result row. Factor and
    // carry boxes are not in it, so Tab landing on one of them is a problem.
    std::set<QWidget*> tabStops_;
    std::map<QWidget*, QRect> geometry_;
    std::vector<TFired> fired_;
    QString helpText_;
    // The visibility the model expects, not the one observed. It changes with the help handlers
    // and when the run closes the window directly.
    bool helpShown_ = false;
    bool typedProduct_ = false;     // this action typed the right answer before pressing the button
    std::map<QString, int> tally_;  // how often each handler ran, for the summary
    std::optional<QStringList> pressCells_;  // the worksheet right before a typed answer
    QStringList actProblems_;                // what the action itself found wrong
    // Worked out by the action before it opens the questions dialog, and read by ExpectEffects
    // after the dialog has closed.
    std::optional<int> expectedOption_;
    std::optional<QString> expectedError_;
};

namespace {

// Rows 1 and 2 as PlaceRightAligned leaves them after the table was emptied.
QStringList RightAligned(const std::string& top, const std::string& bottom) {
    QStringList cells;
    for (const std::string& text : {top, bottom}) {
        const QList<uint> points = Utf8(text).toUcs4();
        for (int c = 1; c <= 8; ++c) {
            // Counts back from the last character, which belongs in column 8. For "66.7", column 5
            // gives 4 - 3 - 1 = 0, the first 6, and column 4 gives -1, an empty cell. With more
            // than eight characters the leftmost are never reached.
            const qsizetype i = points.size() - (8 - c) - 1;
            cells << (i >= 0 ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&points[i]), 1)
                             : QString());
        }
    }
    return cells;
}

// The worked example as the engine writes it into a sheet of its own: 64 cells in the order of
// the soak's cell list (table row by row, result row, carry row) and its question line.
std::pair<QStringList, QString> Example() {
    // A fresh sheet keeps this apart from the window under test. FillExample leaves the carry row
    // alone, so its eight cells come out empty and the window is expected to show empty carry
    // boxes as well.
    quillsum::TWorksheet sheet;
    const QString line = Utf8(sheet.FillExample());
    QStringList cells;
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 8; ++c) {
            cells << Utf8(sheet.Table(r, c).Text());
        }
    }
    for (int c = 1; c <= 8; ++c) {
        cells << Utf8(sheet.ResultRow(c).Text());
    }
    for (int c = 1; c <= 8; ++c) {
        cells << Utf8(sheet.CarryRow(c).Text());
    }
    return {cells, line};
}

QColor BandColour(quillsum::TSuccessBand band) {
    switch (band) {
        case quillsum::TSuccessBand::sbHigh:
            return QColor(0, 255, 0);
        case quillsum::TSuccessBand::sbMiddle:
            return QColor(255, 255, 0);
        case quillsum::TSuccessBand::sbLow:
            return QColor(255, 0, 0);
        case quillsum::TSuccessBand::sbNone:
            break;
    }
    // sbNone has no colour of its own and gives an invalid QColor.
    return QColor();
}

}  // namespace

void TestSoak::TypeText(QWidget* target, const QString& text) {
    // One key event per code point, as a keyboard delivers an emoji: both surrogates at once.
    for (const char32_t point : text.toUcs4()) {
        const QString character = QString::fromUcs4(&point, 1);
        Qt::Key key = Qt::Key_unknown;
        // For ASCII letters and digits the Qt key code equals the upper-case character code, so
        // 'a' becomes Key_A. The test against 128 comes first, because a larger code point may not
        // fit into a QChar. Other characters go out as Key_unknown, with only the event's text to
        // carry them.
        if (point < 128 && QChar(point).isLetterOrNumber()) {
            key = static_cast<Qt::Key>(QChar(point).toUpper().unicode());
        } else if (point == u' ') {
            key = Qt::Key_Space;
        }
        QTest::sendKeyEvent(QTest::Click, target, key, character, Qt::NoModifier);
    }
}

void TestSoak::TypeProduct() {
    const QList<uint> product = Utf8(quillsum::NumberToText(m_->State().Product)).toUcs4();
    // "427" gives 6, so columns 6 to 8 take product[0] to product[2] and columns 1 to 5 are
    // emptied.
    const qsizetype first = 9 - product.size();
    for (int c = 1; c <= 8; ++c) {
        QLineEdit* box = m_->edResult[c];
        QTest::mouseClick(box, Qt::LeftButton);
        // Selecting the old content lets the next key replace it, or lets Delete remove it.
        // Emptying the boxes on the left matters because the answer is read from the first digit
        // on: an old 5 in column 2 would become part of it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (c >= first) {
            TypeText(box,
                     QString::fromUcs4(reinterpret_cast<const char32_t*>(&product[c - first]), 1));
        } else {
            QTest::keyClick(box, Qt::Key_Delete);
        }
    }
}

QString TestSoak::RandomCharacter() {
    static const char32_t kUnusual[] = {
        U'\U0001F600',  // emoji, outside the basic plane
        U'\u0301',      // combining acute accent
        U'\U0001D7D9',  // mathematical double-struck digit one
        U'\u0664',      // Arabic-Indic digit four
        U'\uFF13',      // fullwidth digit three
        U'\u00E9',     U'\u4E00', U'\u200D', U'\u202E', U'\uFEFF', U'\u00A0', U'\u20AC',
    };
    // Seven in ten are plain digits, one in ten is another ASCII character and two in ten come
    // from the unusual list.
    const int kind = Pick(10);
    if (kind < 7) {
        return QString(QChar(u'0' + Pick(10)));
    }
    if (kind < 8) {
        static const char kAscii[] = ".,-+ xX=?aZ$%&";
        // sizeof counts the terminating zero, so 1 is taken off to keep it from being drawn.
        return QString(QChar(kAscii[Pick(sizeof kAscii - 1)]));
    }
    const char32_t point = kUnusual[Pick(std::size(kUnusual))];
    return QString::fromUcs4(&point, 1);
}

QString TestSoak::RandomText(int maxLength) {
    QString text;
    // The length runs from 0 to maxLength inclusive, so an empty text is among the results.
    const int length = Pick(maxLength + 1);
    for (int i = 0; i < length; ++i) {
        text += RandomCharacter();
    }
    return text;
}

QString TestSoak::RandomQuestionsText() {
    // Covers an empty text, letters, numbers too long for an int, the lowest 32-bit value, a
    // leading sign or blank, and random characters. Case 8 gives -5 to 34, on both sides of the
    // minimum of 5. The three remaining draws give 5 to 12, tests short enough to be played to
    // their end within a run.
    switch (Pick(12)) {
        case 0:
            return QString();
        case 1:
            return QStringLiteral("abc");
        case 2:
            return QStringLiteral("99999999999999999999");
        case 3:
            return QString(300, u'7');
        case 4:
            return QStringLiteral("-2147483648");
        case 5:
            return QStringLiteral("$1F");
        case 6:
            return QStringLiteral(" 12");
        case 7:
            return RandomText(6);
        case 8:
            return QString::number(Pick(40) - 5);
        default:
            return QString::number(5 + Pick(8));
    }
}

QLineEdit* TestSoak::RandomBox() {
    // One draw in eight is a read-only box. The rest spread over all 64 cells, the factor boxes
    // included, and Check expects those to keep what the program wrote.
    if (Pick(8) == 0) {
        return readOnly_[Pick(static_cast<int>(readOnly_.size()))];
    }
    return cells_[Pick(static_cast<int>(cells_.size()))];
}

QStringList TestSoak::Cells() const {
    QStringList texts;
    for (const QLineEdit* box : cells_) {
        texts << box->text();
    }
    return texts;
}

void TestSoak::Choose(QAction* action) {
    // Triggering directly reaches the handler whatever the menus do, while the other half of the
    // draws also exercises the menus themselves.
    if (Chance(0.5)) {
        action->trigger();
    } else {
        ChooseThroughMenus(action);
    }
}

void TestSoak::ChooseThroughMenus(QAction* action) {
    // The menu path from the bar down to the item, then a click on each level.
    std::vector<QMenu*> path;
    // Climbs from the action as long as the parent is a menu and puts each one in front, so an
    // item in a submenu gives the top menu first and the submenu second. The action must be a
    // child of its menu: with an empty path, front() below would have nothing to refer to.
    for (QObject* p = action->parent(); auto* menu = qobject_cast<QMenu*>(p); p = p->parent()) {
        path.insert(path.begin(), menu);
    }
    QTest::mouseClick(m_->mMenu, Qt::LeftButton, {},
                      m_->mMenu->actionGeometry(path.front()->menuAction()).center());
    if (!path.front()->isVisible()) {
        // A narrow window folds the entry into the bar's extension; choose it directly then.
        action->trigger();
        return;
    }
    // Stops at the first level that is not open, so that no click goes to a hidden menu. The check
    // of the last menu further down then reports it.
    for (std::size_t i = 1; i < path.size() && path[i - 1]->isVisible(); ++i) {
        QTest::mouseClick(path[i - 1], Qt::LeftButton, {},
                          path[i - 1]->actionGeometry(path[i]->menuAction()).center());
        if (!path[i]->isVisible()) {
            // A click only marks a submenu entry; the arrow key opens it without the delay.
            QTest::keyClick(path[i - 1], Qt::Key_Right);
        }
    }
    QMenu* last = path.back();
    if (last->isVisible()) {
        QTest::mouseClick(last, Qt::LeftButton, {}, last->actionGeometry(action).center());
    } else {
        actProblems_ << QStringLiteral("menu %1 did not open").arg(last->objectName());
    }
    // A popup left open would catch the clicks of the next action. Closing them one by one also
    // covers nested menus.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

QString TestSoak::Act() {
    // One draw picks the action and the limits below are cumulative: 0 to 11 presses the question
    // button, 12 to 16 types the right answer, 17 to 19 clears, and so on up to 99. Changing one
    // limit also changes the share of the branch after it.
    const int roll = Pick(100);
    TfQuillsum& m = *m_;
    if (roll < 12) {
        if (!m.btQuestion->isEnabled()) {
            return QStringLiteral("question button (disabled, skipped)");
        }
        QTest::mouseClick(m.btQuestion, Qt::LeftButton);
        return QStringLiteral("click btQuestion");
    }
    if (roll < 17) {
        // The caption alone does not tell: after the last answer of a test it still reads
        // "Answer", but the button is disabled.
        if (m.btQuestion->text() != QStringLiteral("Answer") || !m.btQuestion->isEnabled()) {
            return QStringLiteral("correct answer (no open question, skipped)");
        }
        TypeProduct();
        typedProduct_ = true;
        // Taken after typing and before the press. The snapshot made before the action lacks the
        // typed digits, so it could not show whether the answer step itself changed the worksheet.
        pressCells_ = Cells();
        if (Chance(0.5)) {
            QTest::mouseClick(m.btQuestion, Qt::LeftButton);
        } else {
            // The other half of the draws presses the button from the keyboard, which needs the
            // focus on it first.
            m.btQuestion->setFocus(Qt::TabFocusReason);
            QTest::keyClick(m.btQuestion, Qt::Key_Space);
        }
        return QStringLiteral("type the product and answer");
    }
    if (roll < 20) {
        QTest::mouseClick(m.btClear, Qt::LeftButton);
        return QStringLiteral("click btClear");
    }
    if (roll < 40) {
        QLineEdit* box = RandomBox();
        QTest::mouseClick(box, Qt::LeftButton);
        // Up to three characters go to a box that may hold only one, so this also tries the limit
        // that Check applies to every box.
        const QString text = RandomText(3);
        TypeText(box, text);
        return QStringLiteral("type \"%1\" into %2").arg(text, box->objectName());
    }
    if (roll < 42) {
        QLineEdit* box = RandomBox();
        QTest::mouseClick(box, Qt::LeftButton);
        // An input method hands over a whole composed text in one go, to the boxes that take
        // input methods (the platform sends none to read-only ones).
        QInputMethodEvent compose;
        compose.setCommitString(RandomText(3));
        if (box->testAttribute(Qt::WA_InputMethodEnabled)) {
            QApplication::sendEvent(box, &compose);
        }
        return QStringLiteral("compose \"%1\" into %2")
            .arg(compose.commitString(), box->objectName());
    }
    if (roll < 52) {
        // Of the ten values in this branch, 42 to 47 go forward and 48 to 51 go back.
        const bool back = roll >= 48;
        // When no widget has the focus, the key goes to the main window itself.
        QWidget* from = m.focusWidget() != nullptr ? m.focusWidget() : &m;
        QTest::keyClick(from, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* to = m.focusWidget();
        if (tabStops_.count(to) == 0) {
            actProblems_ << QStringLiteral("Tab reached %1, no tab stop")
                                .arg(to ? to->objectName() : QStringLiteral("nothing"));
        }
        return QStringLiteral("%1 from %2").arg(back ? "Shift+Tab" : "Tab", from->objectName());
    }
    if (roll < 55) {
        QWidget* at = m.focusWidget() != nullptr ? m.focusWidget() : &m;
        // The key goes to whatever has the focus. On a button it may press it, and then the
        // connected signal records the event, so the checks need no knowledge of where the key
        // went.
        const Qt::Key key = Chance(0.5) ? Qt::Key_Space : Qt::Key_Return;
        QTest::keyClick(at, key);
        return QStringLiteral("%1 on %2")
            .arg(key == Qt::Key_Space ? "Space" : "Enter", at->objectName());
    }
    if (roll < 58) {
        // One time in five the window returns to its first size. Otherwise it gets 120 to 1119 by
        // 120 to 919, small enough to cut the controls off and large enough to leave space around
        // them; Check expects them to stay in place either way.
        const QSize size =
            Chance(0.2) ? geometry_.at(&m).size() : QSize(120 + Pick(1000), 120 + Pick(800));
        m.resize(size);
        return QStringLiteral("resize to %1 x %2").arg(size.width()).arg(size.height());
    }
    if (roll < 66) {
        answerer_.escapeMessages = Chance(0.2);
        // The example is listed twice and so drawn twice as often as each of the others.
        QAction* choices[] = {m.mTestNew,        m.mTestExample, m.mTestExample,
                              m.mOptionsDecimal, m.mHelpHelp,    m.mHelpAbout};
        QAction* action = choices[Pick(std::size(choices))];
        Choose(action);
        return QStringLiteral("menu %1").arg(action->objectName());
    }
    if (roll < 72) {
        QAction* choices[] = {m.mOptionsMultiplicand99,   m.mOptionsMultiplicand999,
                              m.mOptionsMultiplicand9999, m.mOptionsMultiplier99,
                              m.mOptionsMultiplier999,    m.mOptionsMultiplier9999};
        QAction* action = choices[Pick(std::size(choices))];
        Choose(action);
        return QStringLiteral("menu %1").arg(action->objectName());
    }
    if (roll < 78) {
        answerer_.inputText = RandomQuestionsText();
        answerer_.inputEnd = static_cast<TInputEnd>(Pick(4));
        answerer_.escapeMessages = Chance(0.2);
        const QString initial = Utf8(quillsum::IntegerToText(m.State().TestQuestions));
        // Only OK hands over the typed text. The other three endings are expected to act as if the
        // text first offered had been returned, and that is the size of the running test. With the
        // option at 12 and a test of 5 running, Cancel therefore sets the option to 5.
        const QString given = answerer_.inputEnd == TInputEnd::Ok ? answerer_.inputText : initial;
        // Stays the expected value when the text is empty or is no number. Otherwise it is raised
        // to at least 5, so "3" gives 5 and "12" gives 12. All this is worked out before the
        // dialog opens, because the option has already changed when Choose returns.
        expectedOption_ = m.State().QuestionsOption;
        expectedError_.reset();
        if (!given.isEmpty()) {
            try {
                expectedOption_ = std::max(5, quillsum::TextToInteger(given.toStdString()));
            } catch (const quillsum::EConvertError& e) {
                expectedError_ = Utf8(e.what());
            }
        }
        Choose(m.mOptionsQuestions);
        // The names stand in the order of TInputEnd, whose value is the index here.
        static const char* kEnds[] = {"OK", "Cancel", "Escape", "close box"};
        return QStringLiteral("number of questions \"%1\", %2")
            .arg(answerer_.inputText.left(40), kEnds[static_cast<int>(answerer_.inputEnd)]);
    }
    TfHelp& help = fixture_->Help();
    if (roll < 84) {
        // A hidden help window offers nothing to close, so the draw is used to show it.
        if (!help.isVisible()) {
            Choose(m.mHelpHelp);
            return QStringLiteral("menu mHelpHelp (to show)");
        }
        if (Chance(0.5)) {
            QTest::mouseClick(help.btClose, Qt::LeftButton);
            return QStringLiteral("help btClose");
        }
        help.close();
        // Closing the window directly fires none of the connected signals, so the model is updated
        // here. btClose has a signal, and ExpectEffects does it for that one.
        helpShown_ = false;
        return QStringLiteral("help close box");
    }
    if (roll < 87) {
        if (!help.isVisible()) {
            return QStringLiteral("type into help (hidden, skipped)");
        }
        // In a scrolling text widget the viewport receives the mouse, not the widget itself. The
        // keys that follow, Backspace included, must leave the help text as it was.
        QTest::mouseClick(help.Memo1->viewport(), Qt::LeftButton);
        const QString text = RandomText(3);
        TypeText(help.Memo1, text);
        QTest::keyClick(help.Memo1, Qt::Key_Backspace);
        return QStringLiteral("type \"%1\" into the help text").arg(text);
    }
    // Back to the main window, as a click on its frame does.
    QApplication::setActiveWindow(&m);
    // The click also puts the focus into a random cell, so the Tab and key actions that follow
    // start from changing places.
    QTest::mouseClick(cells_[Pick(static_cast<int>(cells_.size()))], Qt::LeftButton);
    return QStringLiteral("activate the main window");
}

// Runs once for each handler that fired. Each branch does two things: it compares state and
// widgets with the snapshot, and it brings shown_ up to date for the comparison that Check makes
// afterwards. A new handler with a visible effect needs both, or Check will report the change it
// made.
void TestSoak::ExpectEffects(const TFired& fired, const TBefore& before, QStringList& problems) {
    TfQuillsum& m = *m_;
    const quillsum::TTestState& s = m.State();
    const auto expect = [&problems](bool ok, const QString& what) {
        if (!ok) {
            problems << what;
        }
    };
    const auto noDialog = [&] {
        expect(answerer_.seen.isEmpty(), "dialogs " + answerer_.seen.join(" / "));
    };
    const QStringList cells = Cells();
    for (const QString& dialog : answerer_.seen) {
        // Only the first two fields form the key, so differing initial values and message texts do
        // not split the count.
        ++tally_[QStringLiteral("dialog ") + dialog.section(u'|', 0, 1)];
    }
    if (fired.action != nullptr) {
        ++tally_[fired.action->objectName()];
    } else if (fired.event != evQuestion) {
        ++tally_[fired.event == evClear ? QStringLiteral("btClear") : QStringLiteral("btClose")];
    }

    // The same button asks and judges, so the caption from before the press decides which step it
    // was; by now the caption has already changed.
    if (fired.event == evQuestion && before.caption == QStringLiteral("Question")) {
        ++tally_[QStringLiteral("question step")];
        shown_.label =
            QStringLiteral("Question %1 / %2").arg(s.QuestionNumber).arg(s.TestQuestions);
        // Built from the state's numbers and not read from the boxes, so the later comparison
        // really tests what the program wrote.
        shown_.factors = RightAligned(quillsum::NumberToText(s.Multiplicand),
                                      quillsum::NumberToText(s.Multiplier));
        shown_.questionLine = Utf8(quillsum::NumberToText(s.Multiplicand) + " x " +
                                   quillsum::NumberToText(s.Multiplier) + " = ? ");
        shown_.picture = false;
        expect(s.QuestionNumber == before.state.QuestionNumber + 1, "question not counted");
        expect(m.btQuestion->text() == QStringLiteral("Answer") && m.btQuestion->isEnabled(),
               "question step left the button " + m.btQuestion->text());
        expect(m.focusWidget() == m.edTable[3][8], "question step: focus not in ed38");
        // Indexes 0 to 15 are the two factor rows. Everything from table row 3 to the carry row
        // must have been emptied for the new question.
        for (qsizetype i = 16; i < cells.size(); ++i) {
            expect(cells[i].isEmpty(), "question step left " + cells_[i]->objectName() + " filled");
        }
        noDialog();
    } else if (fired.event == evQuestion) {
        ++tally_[typedProduct_ ? QStringLiteral("answer step, typed product")
                               : QStringLiteral("answer step")];
        // The state already contains the judged answer, so this is the score the window has to
        // show now.
        const quillsum::TScore score = s.GetScore();
        shown_.evaluation = QStringList{
            QString::number(score.QuestionCount), QString::number(score.CorrectCount),
            QString::number(score.FalseCount), QStringLiteral("%1%").arg(score.SuccessPercent)};
        shown_.success = BandColour(score.Band);
        shown_.picture = true;
        expect(s.QuestionNumber == before.state.QuestionNumber, "answer step counted a question");
        if (typedProduct_) {
            expect(s.CorrectAnswers == before.state.CorrectAnswers + 1,
                   "the typed product was not judged correct");
        }
        // Answering does not count a question, so the number before the press is the one being
        // answered. In a test of 5 this holds for the answer to question 5, which must bring up
        // one message and disable the button.
        const bool over = before.state.QuestionNumber == before.state.TestQuestions;
        if (over) {
            expect(answerer_.seen.size() == 1 &&
                       answerer_.seen.front().startsWith(
                           QStringLiteral("%1|Algebra test|").arg(QMessageBox::Information)),
                   "end of test showed " + answerer_.seen.join(" / "));
            expect(!m.btQuestion->isEnabled() && m.btQuestion->text() == QStringLiteral("Answer"),
                   "end of test left the button enabled or renamed");
        } else {
            noDialog();
            expect(m.btQuestion->isEnabled() && m.btQuestion->text() == QStringLiteral("Question"),
                   "answer step left the button " + m.btQuestion->text());
            expect(m.focusWidget() == m.btQuestion, "answer step: focus not on btQuestion");
        }
        // With a typed product the reference is the worksheet just before the press, otherwise the
        // snapshot from before the action.
        expect(cells == pressCells_.value_or(before.cells), "answer step changed the worksheet");
    } else if (fired.event == evClear) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // The last eight entries are the carry row. Clear must empty exactly these and leave
            // the other 56 cells as they were.
            const bool carry = i >= 56;
            expect(carry ? cells[i].isEmpty() : cells[i] == before.cells[i],
                   "Clear: " + cells_[i]->objectName() + " reads \"" + cells[i] + "\"");
        }
        noDialog();
    } else if (fired.event == evHelpClose) {
        helpShown_ = false;
    } else if (fired.action == m.mTestNew) {
        // Back to the defaults, then the factor list gets its 16 empty entries, since Check reads
        // it by index.
        shown_ = TShown{};
        shown_.factors = QStringList(16, QString());
        expect(
            std::all_of(cells.begin(), cells.end(), [](const QString& t) { return t.isEmpty(); }),
            "New left the worksheet filled");
        expect(s.QuestionNumber == 0 && s.CorrectAnswers == 0, "New did not reset the counters");
        // A changed number of questions waits in QuestionsOption and takes effect only here, when
        // a new test starts.
        expect(s.TestQuestions == before.state.QuestionsOption,
               QStringLiteral("New started a test of %1, not %2")
                   .arg(s.TestQuestions)
                   .arg(before.state.QuestionsOption));
        expect(m.btQuestion->isEnabled() && m.btQuestion->text() == QStringLiteral("Question"),
               "New left the button " + m.btQuestion->text());
        noDialog();
    } else if (fired.action == m.mTestExample) {
        const auto [exampleCells, line] = Example();
        // Only the factor boxes are followed from one action to the next, because the pupil can
        // change the rest. All 64 cells are compared once, right below.
        shown_.factors = exampleCells.mid(0, 16);
        shown_.questionLine = line;
        expect(cells == exampleCells, "Example wrote " + cells.join(u','));
        expect(s.QuestionNumber == before.state.QuestionNumber &&
                   s.CorrectAnswers == before.state.CorrectAnswers,
               "Example changed the counters");
        // The button must ask for a new question again, even if one was open when the example was
        // chosen.
        expect(m.btQuestion->isEnabled() && m.btQuestion->text() == QStringLiteral("Question"),
               "Example left the button " + m.btQuestion->text());
        noDialog();
    } else if (fired.action == m.mOptionsQuestions) {
        const QString initial = QString::number(before.state.TestQuestions);
        // The dialog must offer the size of the running test, which can differ from the option
        // chosen last.
        expect(!answerer_.seen.isEmpty() &&
                   answerer_.seen.front() ==
                       QStringLiteral("input:Arithmetic test|Number of questions|") + initial,
               "questions dialog: " + answerer_.seen.join(" / "));
        expect(s.QuestionsOption == expectedOption_,
               QStringLiteral("number of questions %1, expected %2")
                   .arg(s.QuestionsOption)
                   .arg(expectedOption_.value_or(-1)));
        if (expectedError_) {
            // A text that cannot be converted must bring exactly two dialogs: the input, then an
            // error message that contains the conversion's own text.
            expect(answerer_.seen.size() == 2 &&
                       answerer_.seen.back().startsWith(
                           QStringLiteral("%1|").arg(QMessageBox::Critical)) &&
                       answerer_.seen.back().contains(*expectedError_),
                   "no error dialog for " + *expectedError_ + ": " + answerer_.seen.join(" / "));
        } else {
            expect(answerer_.seen.size() == 1, "questions dialog: " + answerer_.seen.join(" / "));
        }
        expect(s.TestQuestions == before.state.TestQuestions, "the running test changed size");
    } else if (fired.action == m.mHelpHelp) {
        // The menu item works as a switch: it hides the help window if that was visible before the
        // action.
        helpShown_ = !before.helpVisible;
        noDialog();
    } else if (fired.action == m.mHelpAbout) {
        expect(answerer_.seen.size() == 1 &&
                   answerer_.seen.front().startsWith(
                       QStringLiteral("%1|About \"Quillsum\"|").arg(QMessageBox::Information)),
               "About showed " + answerer_.seen.join(" / "));
    } else if (fired.action == m.mOptionsDecimal) {
        expect(s.DecimalNumbers != before.state.DecimalNumbers, "Decimal numbers did not toggle");
        noDialog();
    } else if (fired.action != nullptr) {
        static const std::map<QString, std::pair<bool, int>> kMaxima{
            {"mOptionsMultiplicand99", {true, 99}},     {"mOptionsMultiplicand999", {true, 999}},
            {"mOptionsMultiplicand9999", {true, 9999}}, {"mOptionsMultiplier99", {false, 99}},
            {"mOptionsMultiplier999", {false, 999}},    {"mOptionsMultiplier9999", {false, 9999}}};
        // at() throws for an action that has neither a branch above nor an entry here, so a new
        // menu item that the run can choose needs one of the two. Exit needs none, as it is
        // triggered only after the last check.
        const auto [multiplicand, value] = kMaxima.at(fired.action->objectName());
        expect((multiplicand ? s.MultiplicandMax : s.MultiplierMax) == value,
               fired.action->objectName() + " did not set its maximum");
        noDialog();
    }
}

QStringList TestSoak::Check(const TBefore& before) {
    TfQuillsum& m = *m_;
    const quillsum::TTestState& s = m.State();
    // Starts with what the action noticed itself, such as a menu that did not open.
    QStringList problems = actProblems_;
    const auto expect = [&problems](bool ok, const QString& what) {
        if (!ok) {
            problems << what;
        }
    };

    // With no handler recorded, nothing may have opened a dialog or changed the counters: typing,
    // tabbing and resizing must have no such effect.
    if (fired_.empty()) {
        expect(answerer_.seen.isEmpty(),
               "dialogs without a handler: " + answerer_.seen.join(" / "));
        expect(s.QuestionsOption == before.state.QuestionsOption &&
                   s.QuestionNumber == before.state.QuestionNumber &&
                   s.CorrectAnswers == before.state.CorrectAnswers,
               "the test state changed without a handler");
    }
    // Has to come before the comparisons with shown_, which would otherwise see the model as it
    // was before the action.
    for (const TFired& fired : fired_) {
        ExpectEffects(fired, before, problems);
    }

    expect(s.CorrectAnswers >= 0 && s.CorrectAnswers <= s.QuestionNumber,
           QStringLiteral("%1 correct answers of %2 questions")
               .arg(s.CorrectAnswers)
               .arg(s.QuestionNumber));

    const auto marks = [&](QAction* a99, QAction* a999, QAction* a9999, int value,
                           const char* which) {
        const int checked =
            int(a99->isChecked()) + int(a999->isChecked()) + int(a9999->isChecked());
        // 99 and 999 are matched by value and anything else is taken for 9999. Exactly one mark of
        // the three may be set, and it must be the one that fits the state.
        QAction* wanted = value == 99 ? a99 : value == 999 ? a999 : a9999;
        expect(
            checked == 1 && wanted->isChecked(),
            QStringLiteral("%1 marks: %2 checked, maximum %3").arg(which).arg(checked).arg(value));
    };
    marks(m.mOptionsMultiplicand99, m.mOptionsMultiplicand999, m.mOptionsMultiplicand9999,
          s.MultiplicandMax, "multiplicand");
    marks(m.mOptionsMultiplier99, m.mOptionsMultiplier999, m.mOptionsMultiplier9999,
          s.MultiplierMax, "multiplier");
    expect(m.mOptionsDecimal->isChecked() == s.DecimalNumbers, "decimal mark differs from state");

    const QString caption = m.btQuestion->text();
    // "Answer" may go with a disabled button, which is the end of a test. "Question" may not.
    expect(caption == QStringLiteral("Answer") ||
               (caption == QStringLiteral("Question") && m.btQuestion->isEnabled()),
           QStringLiteral("button \"%1\", %2")
               .arg(caption, m.btQuestion->isEnabled() ? "enabled" : "disabled"));

    for (const QLineEdit* box : cells_) {
        expect(CodePoints(box->text()) <= 1,
               QStringLiteral("%1 holds \"%2\"").arg(box->objectName(), box->text()));
    }
    for (std::size_t i = 0; i < factors_.size(); ++i) {
        expect(factors_[i]->text() == shown_.factors[static_cast<qsizetype>(i)],
               QStringLiteral("%1 reads \"%2\", the program wrote \"%3\"")
                   .arg(factors_[i]->objectName(), factors_[i]->text(),
                        shown_.factors[static_cast<qsizetype>(i)]));
    }
    expect(
        m.edQuestion->text() == shown_.questionLine,
        "question line \"" + m.edQuestion->text() + "\", expected \"" + shown_.questionLine + "\"");
    expect(m.laQuestion->text() == shown_.label, "label \"" + m.laQuestion->text() + "\"");
    const QStringList evaluation{m.edQuestions->text(), m.edCorrect->text(), m.edFalse->text(),
                                 m.edSuccess->text()};
    expect(evaluation == shown_.evaluation, "evaluation reads " + evaluation.join(u','));
    const QColor base = m.edSuccess->palette().color(QPalette::Base);
    // Without a band colour the box must look like its neighbour edCorrect. Comparing with that
    // box avoids fixing a colour that depends on the platform's palette.
    expect(base == shown_.success.value_or(m.edCorrect->palette().color(QPalette::Base)),
           "success colour " + base.name());
    // Holds when the picture is there exactly if the model expects one, so both a missing and a
    // leftover picture are reported.
    expect(m.imSuccess->pixmap().isNull() != shown_.picture, "verdict picture shown wrongly");

    for (const auto& [widget, place] : geometry_) {
        // The main window is resized on purpose and is compared with itself, which always passes.
        // The other widgets must keep the places recorded at the start.
        const QRect now = widget == &m ? place : widget->geometry();
        // The label fits its caption and the client area follows the frame; both stay in place.
        const bool sizedToText = widget == m.laQuestion || widget == m.centralWidget();
        expect(sizedToText ? now.topLeft() == place.topLeft() : now == place,
               QStringLiteral("%1 moved from %2,%3 %4x%5 to %6,%7 %8x%9")
                   .arg(widget->objectName())
                   .arg(place.x())
                   .arg(place.y())
                   .arg(place.width())
                   .arg(place.height())
                   .arg(now.x())
                   .arg(now.y())
                   .arg(now.width())
                   .arg(now.height()));
    }

    TfHelp& help = fixture_->Help();
    expect(help.isVisible() == helpShown_, help.isVisible() ? "help shown" : "help hidden");
    expect(help.Memo1->toPlainText() == helpText_, "the help text changed");
    expect(QApplication::activeModalWidget() == nullptr, "a dialog stayed open");
    expect(QApplication::activePopupWidget() == nullptr, "a menu stayed open");
    return problems;
}

void TestSoak::randomUse() {
    // A value that is not a number gives seed 0, not the default. The failure message names the
    // seed, and setting that same value repeats the run.
    const unsigned seed = qEnvironmentVariableIsSet("QUILLSUM_SOAK_SEED")
                              ? qEnvironmentVariable("QUILLSUM_SOAK_SEED").toUInt()
                              : kDefaultSeed;
    const int actions = qEnvironmentVariableIsSet("QUILLSUM_SOAK_ACTIONS")
                            ? qEnvironmentVariableIntValue("QUILLSUM_SOAK_ACTIONS")
                            : kDefaultActions;
    rng_.seed(seed);
    fixture_ = std::make_unique<TProgramFixture>();
    m_ = &fixture_->Main();
    TfQuillsum& m = *m_;
    // The questions drawn follow the seed as well, so a failing run repeats exactly.
    quillsum::SeedRandom(seed);
    answerer_.typeText = [this](QWidget* w, const QString& t) { TypeText(w, t); };

    // The order is relied on by index throughout: 0 to 15 are the factors, 16 to 47 table rows 3
    // to 6, 48 to 55 the result row and 56 to 63 the carry row.
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 8; ++c) {
            cells_.push_back(fixture_->Box(QStringLiteral("ed%1%2").arg(r).arg(c)));
        }
    }
    for (const char* row : {"edR", "edC"}) {
        for (int c = 1; c <= 8; ++c) {
            cells_.push_back(fixture_->Box(QStringLiteral("%1%2").arg(QLatin1String(row)).arg(c)));
        }
    }
    factors_.assign(cells_.begin(), cells_.begin() + 16);
    readOnly_ = {m.edQuestion, m.edOperator, m.edQuestions, m.edCorrect, m.edFalse, m.edSuccess};
    tabStops_.insert(m.btQuestion);
    tabStops_.insert(cells_.begin() + 16, cells_.begin() + 56);
    // Recorded before the first action, so it holds the untouched layout. Later resizes are
    // measured against it.
    geometry_[&m] = m.geometry();
    geometry_[m.centralWidget()] = m.centralWidget()->geometry();
    for (QWidget* w : m.centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        geometry_[w] = w->geometry();
    }
    // Two entries are the main window and its central widget, so at least 82 direct children must
    // have been found. With fewer, the position checks would quietly cover less of the window.
    QVERIFY(geometry_.size() >= 64 + 18 + 2);
    shown_.factors = QStringList(16, QString());
    helpText_ = fixture_->Help().Memo1->toPlainText();

    connect(m.btQuestion, &QPushButton::clicked, this, [this] { fired_.push_back({evQuestion}); });
    connect(m.btClear, &QPushButton::clicked, this, [this] { fired_.push_back({evClear}); });
    connect(fixture_->Help().btClose, &QPushButton::clicked, this,
            [this] { fired_.push_back({evHelpClose}); });
    for (QAction* a : m.findChildren<QAction*>()) {
        // Leaves out entries that only open a submenu, and unnamed actions, which the tally could
        // not tell apart.
        if (!a->objectName().isEmpty() && a->menu() == nullptr) {
            connect(a, &QAction::triggered, this, [this, a] { fired_.push_back({evAction, a}); });
        }
    }

    std::deque<QString> history;
    for (int i = 0; i < actions; ++i) {
        // Must be complete before the action starts. The state and the texts are held by value, so
        // they keep the old values while the program goes on.
        TBefore before{m.btQuestion->text(), m.btQuestion->isEnabled(), m.State(), Cells(),
                       fixture_->Help().isVisible()};
        // Connections and actions fill these during one action, so anything left over would be
        // charged to the next one.
        fired_.clear();
        typedProduct_ = false;
        pressCells_.reset();
        actProblems_.clear();
        answerer_.Arm();
        const QString name = Act();
        // Comes before the checks and processEvents, so polls still queued from this action find a
        // newer number and end there.
        answerer_.Disarm();
        history.push_back(QStringLiteral("%1: %2").arg(i).arg(name));
        if (history.size() > kHistoryShown) {
            history.pop_front();
        }
        const QStringList problems = Check(before);
        // The first half catches failures reported by Qt Test's own functions during the action,
        // which do not appear in the problem list.
        if (QTest::currentTestFailed() || !problems.isEmpty()) {
            QStringList record(history.begin(), history.end());
            QFAIL(qPrintable(QStringLiteral("seed %1, action %2 (%3): %4\nlast actions:\n  %5")
                                 .arg(seed)
                                 .arg(i)
                                 .arg(name, problems.join(QStringLiteral("; ")),
                                      record.join(QStringLiteral("\n  ")))));
        }
        // Lets posted work (repaints, deferred deletes, stale dialog polls) run between actions.
        QCoreApplication::processEvents();
    }
    // Printed plainly: the offscreen platform's warnings use up Qt Test's message budget.
    std::printf("seed %u, %d actions:", seed, actions);
    // The tally shows which handlers the run reached. A failing run returns from QFAIL before it
    // gets here.
    for (const auto& [what, count] : tally_) {
        std::printf(" %s %d;", qPrintable(what), count);
    }
    std::printf("\n");

    // Last, Test > Exit: the main window closes without asking.
    m.mTestExit->trigger();
    QVERIFY2(!m.isVisible(), "Exit left the main window open");
}

QTEST_MAIN(TestSoak)
#include "soak_test.moc"
