/*
 * Runs the arithmetic trainer's main window: it builds the menu and the worksheet boxes, asks
 * questions, judges answers and keeps the score on display. One button carries the test, and its
 * caption decides whether a click asks the next question or judges the present answer. The
 * counters and options live in the test state, the digits in the boxes bound to the worksheet,
 * while signals tell the recorder and the review what happened. A copy of the last judged working
 * feeds the review window until the table is cleared. Menu actions and buttons run through a
 * guard, so handlers may throw.
 */
#include "quillsum_main.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <stdexcept>

#include "band_colour.h"
#include "box_name.h"
#include "edit_box.h"
#include "edit_cell.h"
#include "handler_guard.h"
#include "line_shape.h"
#include "locale_watcher.h"
#include "menu_accessible.h"
#include "menu_keys.h"
#include "number_text.h"
#include "configured_records.h"
#include "mastery_practice.h"
#include "mastery_sentence.h"
#include "practice.h"
#include "pupil_mastery.h"
#include "practice_dialog.h"
#include "print_sheet_dialog.h"
#include "pupil_name.h"
#include "pupil_name_dialog.h"
#include "pupil_recorder.h"
#include "question_generator.h"
#include "question_text.h"
#include "quillsum_help.h"
#include "quillsum_results.h"
#include "quillsum_review.h"
#include "spoken_notice.h"
#include "spoken_texts.h"
#include "teacher_password_dialog.h"
#include "verdict_picture_path.h"
#include "verdict_click.h"
#include "window_fit.h"
#include "window_title.h"
#include "worksheet_keys.h"
#include "worksheet_layout.h"

namespace quillsum {
namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

using namespace layout;

// The area below the menu bar. The controls have fixed places in it: the question line ends at 16
// + 512 = 528 of 538, the button at 466 + 31 = 497 of 505.
constexpr int kClientWidth = 538;
constexpr int kClientHeight = 505;

// Sizes are in pixels because the boxes and labels stand at fixed pixel positions.
QFont SizedFont(const QFont& base, int pixels, bool bold = false, bool underline = false) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

// "Partial product 1, units": the same words the review window names its boxes with.
QString TableBoxName(int row, int column) {
    return Text(BoxName(TableRowName(row), column));
}

}  // namespace

// The order matters: the tab order and the arrow keys need the boxes, and FormCreate starts a
// first test, which already uses the recorder and emits signals. So the recorder and the
// connections must be in place before it runs.
TfQuillsum::TfQuillsum(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fQuillsum"));
    // Stands only until the first test starts, when UpdateTitle replaces it.
    setWindowTitle(QStringLiteral("Arithmetic trainer"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(SizedFont(font(), 17));
    InstallMenuAccessibility();
    BuildMenu();
    BuildControls();
    BuildTabOrder();
    BuildArrowKeys();
    recorder_ = new TPupilRecorder(*this);
    connect(recorder_, &TPupilRecorder::pupilChanged, this, &TfQuillsum::UpdateTitle);
    // An open results window follows the pupil's test as it is written.
    connect(recorder_, &TPupilRecorder::recordsChanged, this, [this] {
        // A hidden results window can be left as it is, because opening it from the menu reloads
        // it.
        if (fResults_ == nullptr || !fResults_->isVisible()) {
            return;
        }
        if (const std::optional<QString> pupil = recorder_->Pupil()) {
            fResults_->FollowRecording(*pupil, recorder_->Class());
        } else {
            // Once the recording has ended there is no pupil to follow, so the window just reads
            // the records again.
            fResults_->Reload();
        }
    });
    new TLocaleWatcher(this);
    // Row 3, column 8 is the box that gets the focus with each new question; leaving it is the
    // moment to attach the question's text. The connection is kept so that the destructor can end
    // it early.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old == edTable[3][8]) {
            KeepQuestionInFirstBox();
        }
    });
    // Both run inside the emit, on the same thread, so judged_ is up to date as soon as the
    // emitting line returns.
    connect(this, &TfQuillsum::answerJudged, this, &TfQuillsum::KeepJudgedWorking);
    connect(this, &TfQuillsum::worksheetCleared, this, &TfQuillsum::DropJudgedWorking);
    // The bar's height as the window's layout gives it: its height for the width, which on
    // Windows holds the style's pixel below the bar that the size hint leaves out.
    mMenu->ensurePolished();
    resize(kClientWidth, kClientHeight + mMenu->heightForWidth(kClientWidth));
    move(362, 54);
    RunGuarded(this, [this] { FormCreate(); });
}

// The boxes go before the QObject part that would end the connection: focus changes while
// they are deleted must not reach them.
TfQuillsum::~TfQuillsum() {
    disconnect(focusWatch_);
}

// An exception must not leave a slot and pass through Qt's event loop, so each menu handler is
// called inside RunGuarded.
void TfQuillsum::ConnectHandler(QAction* action, void (TfQuillsum::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { RunGuarded(this, [this, handler] { (this->*handler)(); }); });
}

void TfQuillsum::BuildMenu() {
    mMenu = menuBar();
    mMenu->setObjectName(QStringLiteral("mMenu"));
    // Our own menu bar in the window, so it is the same on every desktop.
    mMenu->setNativeMenuBar(false);

    // Makes one menu entry and connects it; the object name is the same as the member's, so that
    // an entry can be found by it.
    const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                             void (TfQuillsum::*handler)(), bool checkable = false,
                             bool checked = false) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(checkable);
        action->setChecked(checked);
        // Narrow until a key is given: the entries with a shortcut are widened to the whole window
        // afterwards.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setIconVisibleInMenu(false);
        ConnectHandler(action, handler);
        return action;
    };
    // The desktop's standard key where it has one, else the usual one; shown in the menu.
    const auto standardKey = [](QAction* action, QKeySequence::StandardKey key, Qt::Key usual,
                                Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        // A desktop may bind several keys to one action, and all of them are set. Where there is
        // none for Quit, Ctrl+Q is used; Help passes no modifier and so falls back to plain F1.
        QList<QKeySequence> keys = QKeySequence::keyBindings(key);
        if (keys.isEmpty()) {
            keys = {QKeySequence(modifiers | usual)};
        }
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    };
    const auto submenu = [](QWidget* owner, const char* name, const QString& title) {
        auto* menu = new QMenu(title, owner);
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    mTest = submenu(this, "mTest", QStringLiteral("Test"));
    mMenu->addMenu(mTest);
    mTestNew = item(mTest, "mTestNew", QStringLiteral("New"), &TfQuillsum::mTestNewClick);
    mTestNewPupil = item(mTest, "mTestNewPupil", QStringLiteral("New for a pupil ..."),
                         &TfQuillsum::mTestNewPupilClick);
    mTestExample =
        item(mTest, "mTestExample", QStringLiteral("Example"), &TfQuillsum::mTestExampleClick);
    mTestReview =
        item(mTest, "mTestReview", QStringLiteral("Review answer"), &TfQuillsum::mTestReviewClick);
    mTestReview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    mTestReview->setShortcutContext(Qt::WindowShortcut);
    // Nothing has been judged yet; KeepJudgedWorking enables it and DropJudgedWorking disables it
    // again.
    mTestReview->setEnabled(false);
    mTestPractice = item(mTest, "mTestPractice", QStringLiteral("Practice ..."),
                         &TfQuillsum::mTestPracticeClick);
    mTestPractiseNext = item(mTest, "mTestPractiseNext", QStringLiteral("Practise what's next"),
                             &TfQuillsum::mTestPractiseNextClick);
    mTestPrint = item(mTest, "mTestPrint", QStringLiteral("Print worksheet ..."),
                      &TfQuillsum::mTestPrintClick);
    mTestResults =
        item(mTest, "mTestResults", QStringLiteral("Results ..."), &TfQuillsum::mTestResultsClick);
    mTestExit = item(mTest, "mTestExit", QStringLiteral("Exit"), &TfQuillsum::mTestExitClick);
    standardKey(mTestNew, QKeySequence::New, Qt::Key_N);
    standardKey(mTestExit, QKeySequence::Quit, Qt::Key_Q);

    mOptions = submenu(this, "mOptions", QStringLiteral("Options"));
    mMenu->addMenu(mOptions);
    mOptionsQuestions =
        item(mOptions, "mOptionsQuestions", QStringLiteral("Number of questions ..."),
             &TfQuillsum::mOptionsQuestionsClick);

    mOptionsMultiplicand =
        submenu(mOptions, "mOptionsMultiplicand", QStringLiteral("Multiplicand maximum"));
    mOptions->addMenu(mOptionsMultiplicand);
    // The marks given here must match the values that SetDefaults puts into the state, since
    // nothing compares the two at the start. The entries form no action group: SetMultiplicandMax
    // clears the other marks by hand.
    mOptionsMultiplicand99 =
        item(mOptionsMultiplicand, "mOptionsMultiplicand99", QStringLiteral("    99"),
             &TfQuillsum::mOptionsMultiplicand99Click, true, false);
    mOptionsMultiplicand999 =
        item(mOptionsMultiplicand, "mOptionsMultiplicand999", QStringLiteral("  999"),
             &TfQuillsum::mOptionsMultiplicand999Click, true, false);
    mOptionsMultiplicand9999 =
        item(mOptionsMultiplicand, "mOptionsMultiplicand9999", QStringLiteral("9999"),
             &TfQuillsum::mOptionsMultiplicand9999Click, true, true);

    mOptionsMultiplier =
        submenu(mOptions, "mOptionsMultiplier", QStringLiteral("Multiplier maximum"));
    mOptions->addMenu(mOptionsMultiplier);
    // The marks here follow the same rule, with 99 as the starting one and SetMultiplierMax
    // keeping them exclusive.
    mOptionsMultiplier99 =
        item(mOptionsMultiplier, "mOptionsMultiplier99", QStringLiteral("    99"),
             &TfQuillsum::mOptionsMultiplier99Click, true, true);
    mOptionsMultiplier999 =
        item(mOptionsMultiplier, "mOptionsMultiplier999", QStringLiteral("  999"),
             &TfQuillsum::mOptionsMultiplier999Click, true, false);
    mOptionsMultiplier9999 =
        item(mOptionsMultiplier, "mOptionsMultiplier9999", QStringLiteral("9999"),
             &TfQuillsum::mOptionsMultiplier9999Click, true, false);

    mOptionsDecimal = item(mOptions, "mOptionsDecimal", QStringLiteral("Decimal numbers"),
                           &TfQuillsum::mOptionsDecimalClick, true, false);
    mOptionsReviewAfterWrong = item(mOptions, "mOptionsReviewAfterWrong",
                                    QStringLiteral("Show the review after a wrong answer"),
                                    &TfQuillsum::mOptionsReviewAfterWrongClick, true, false);

    mHelp = submenu(this, "mHelp", QStringLiteral("Help"));
    mMenu->addMenu(mHelp);
    mHelpHelp = item(mHelp, "mHelpHelp", QStringLiteral("Help"), &TfQuillsum::mHelpHelpClick);
    mHelpAbout = item(mHelp, "mHelpAbout", QStringLiteral("About"), &TfQuillsum::mHelpAboutClick);
    standardKey(mHelpHelp, QKeySequence::HelpContents, Qt::Key_F1, Qt::NoModifier);

    // Alt and a menu's first letter opens it; the captions stay without mnemonic marks.
    new TMenuKeys(mMenu, this);
}

// Places every control at fixed coordinates on one client widget, without a layout. The box arrays
// are indexed from 1, as the worksheet counts its rows and columns, so place 0 stays unused.
void TfQuillsum::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    const QFont windowFont = font();

    const auto line = [client](const char* name, int top, int height) {
        auto* shape = new TLineShape(client);
        shape->setObjectName(QString::fromLatin1(name));
        shape->setGeometry(kColumnLeft, top, kRuleWidth, height);
        return shape;
    };
    const auto label = [this, client](const char* name, const QString& caption, int left, int top) {
        auto* text = new QLabel(client);
        text->setObjectName(QString::fromLatin1(name));
        text->move(left, top);
        SetLabelCaption(text, caption);
        return text;
    };
    // A box that only the program fills: read-only for typing, reached with the mouse but not with
    // Tab, and still readable by a screen reader through its accessible name.
    const auto box = [client](const char* name, const QString& accessible, int left, int top,
                              int width, Qt::Alignment alignment) -> QLineEdit* {
        auto* edit = new TEditBox(client);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(accessible);
        edit->setGeometry(left, top, width, kBoxHeight);
        edit->setAlignment(alignment | Qt::AlignVCenter);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        return edit;
    };

    shLine1 = line("shLine1", kThinRuleTop, kThinRuleHeight);

    StaticText1 = new QLabel(QStringLiteral("Arithmetic: Column multiplication."), client);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(66, 10, 407, 33);
    StaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StaticText1->setFont(SizedFont(windowFont, 20, true));

    laQuestion = label("laQuestion", QStringLiteral("Question"), 16, 64);

    edQuestion = box("edQuestion", QStringLiteral("Question line"), 16, 96, 512, Qt::AlignLeft);

    const auto cell = [client, &windowFont](const QString& name, const QString& accessible,
                                            int column, int top, bool carry) {
        auto* edit = new TEditBox(client, true);
        edit->setObjectName(name);
        edit->setAccessibleName(accessible);
        edit->setAlignment(Qt::AlignCenter);
        // Column 1 is the leftmost; column 8 lies seven pitches to the right of it.
        edit->setGeometry(kColumnLeft + kColumnPitch * (column - 1), top, kBoxWidth,
                          carry ? kCarryHeight : kBoxHeight);
        if (carry) {
            edit->setFont(SizedFont(windowFont, 12));
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, QColor(255, 251, 240));
            // Dark text with the cream, whatever colour the desktop gives text.
            palette.setColor(QPalette::Text, Qt::black);
            edit->setPalette(palette);
        }
        return edit;
    };

    for (int r = 1; r <= TWorksheet::kRows; ++r) {
        for (int c = 1; c <= TWorksheet::kColumns; ++c) {
            // The name holds row and column: row 3, column 8 is "ed38".
            QLineEdit* edit = cell(QStringLiteral("ed%1%2").arg(r).arg(c), TableBoxName(r, c), c,
                                   kTableTops[static_cast<std::size_t>(r)], false);
            // Rows 1 and 2 show the two factors, which the program writes; the pupil types in the
            // rows from 3 on.
            const bool factorRow = r <= 2;
            edit->setReadOnly(factorRow);
            edit->setFocusPolicy(factorRow ? Qt::ClickFocus : Qt::StrongFocus);
            edTable[r][c] = edit;
        }
    }

    edOperator = box("edOperator", QStringLiteral("Operator"), kSignLeft, kTableTops[1], kBoxWidth,
                     Qt::AlignHCenter);
    edOperator->setText(QStringLiteral("x"));
    edOperator->setFont(SizedFont(windowFont, 17, true));

    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        edResult[c] =
            cell(QStringLiteral("edR%1").arg(c), Text(BoxName("Result", c)), c, kResultTop, false);
        edResult[c]->setFocusPolicy(Qt::StrongFocus);
    }
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        edCarry[c] =
            cell(QStringLiteral("edC%1").arg(c), Text(BoxName("Carry", c)), c, kCarryTop, true);
        // Carries are noted with the mouse only; Tab keeps to the digit rows.
        edCarry[c]->setFocusPolicy(Qt::ClickFocus);
    }

    shLine = line("shLine", kThickRuleTop, kThickRuleHeight);

    Label1 = label("Label1", QStringLiteral("Evaluation"), 384, 152);
    Label1->setFont(SizedFont(windowFont, 17, true, true));
    // Set again with the same text because the bold font is larger than the one the label was
    // sized for, and no layout would adjust it.
    SetLabelCaption(Label1, Label1->text());
    Label2 = label("Label2", QStringLiteral("Questions"), 384, 190);
    edQuestions = box("edQuestions", QStringLiteral("Questions"), 472, 186, 56, Qt::AlignRight);
    Label3 = label("Label3", QStringLiteral("Correct"), 384, 229);
    edCorrect = box("edCorrect", QStringLiteral("Correct"), 472, 225, 56, Qt::AlignRight);
    Label4 = label("Label4", QStringLiteral("False"), 384, 269);
    edFalse = box("edFalse", QStringLiteral("False"), 472, 265, 56, Qt::AlignRight);
    Label5 = label("Label5", QStringLiteral("Success"), 384, 309);
    edSuccess = box("edSuccess", QStringLiteral("Success"), 472, 305, 56, Qt::AlignRight);

    imSuccess = new QLabel(client);
    imSuccess->setObjectName(QStringLiteral("imSuccess"));
    imSuccess->setAccessibleName(QStringLiteral("Verdict"));
    imSuccess->setGeometry(384, 466, 31, 31);
    imSuccess->setAlignment(Qt::AlignCenter);
    imSuccess->setScaledContents(false);
    // Lets the verdict picture open the review like the menu entry does; it is switched on only
    // after a wrong answer whose working was kept.
    verdictClick_ = new TVerdictClick(imSuccess);
    connect(verdictClick_, &TVerdictClick::activated, this,
            [this] { RunGuarded(this, [this] { ShowReview(true); }); });

    // On the window, not the client area, which holds the designed controls alone.
    spokenNotice = new TSpokenNotice(this);

    btQuestion = new QPushButton(QStringLiteral("Question"), client);
    btQuestion->setObjectName(QStringLiteral("btQuestion"));
    btQuestion->setAccessibleName(QStringLiteral("Question"));
    btQuestion->setGeometry(434, 466, 94, 31);
    btQuestion->setFocusPolicy(Qt::StrongFocus);
    // Enter as well as Space presses the focused button, as on the pupil's usual desktop.
    btQuestion->setAutoDefault(true);
    connect(btQuestion, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { btQuestionClick(); }); });

    btClear = new QPushButton(QStringLiteral("Clear"), client);
    btClear->setObjectName(QStringLiteral("btClear"));
    btClear->setAccessibleName(QStringLiteral("Clear"));
    btClear->setAccessibleDescription(QStringLiteral("Empties the eight carry boxes"));
    btClear->setGeometry(305, 416, 60, 23);
    // Tab passes the button by, as it passes the carry boxes it empties.
    btClear->setFocusPolicy(Qt::ClickFocus);
    btClear->setAutoDefault(true);
    connect(btClear, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { btClearClick(); }); });
}

// Puts all controls into one chain. Whether Tab stops at one is decided by its focus policy, so
// the read-only and the carry boxes have a place in the chain but are skipped.
void TfQuillsum::BuildTabOrder() {
    std::vector<QWidget*> order{btQuestion};
    for (int r = 3; r <= TWorksheet::kRows; ++r) {
        // From right to left, the way a partial product is written: the units first.
        for (int c = TWorksheet::kColumns; c >= 1; --c) {
            order.push_back(edTable[r][c]);
        }
    }
    for (int c = TWorksheet::kColumns; c >= 1; --c) {
        order.push_back(edResult[c]);
    }
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= TWorksheet::kColumns; ++c) {
            order.push_back(edTable[r][c]);
        }
    }
    order.push_back(StaticText1);
    order.push_back(edOperator);
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        order.push_back(edCarry[c]);
    }
    for (QWidget* w : {static_cast<QWidget*>(edQuestion), static_cast<QWidget*>(edQuestions),
                       static_cast<QWidget*>(edCorrect), static_cast<QWidget*>(edFalse),
                       static_cast<QWidget*>(edSuccess), static_cast<QWidget*>(btClear)}) {
        order.push_back(w);
    }
    // Each call puts one widget directly behind another, so the pairs are linked from front to
    // back to give the whole chain.
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// Hands the boxes to the arrow keys as a grid. The two lists run in parallel: the entry of
// editable at an index belongs to the row at the same index.
void TfQuillsum::BuildArrowKeys() {
    std::vector<std::vector<QLineEdit*>> rows;
    std::vector<bool> editable;
    const auto addRow = [&rows, &editable](const auto& boxes, bool writable) {
        // Drops the unused place 0, so the grid counts from 0: the box at row 3, column 8 becomes
        // rows[2][7].
        rows.emplace_back(boxes.begin() + 1, boxes.end());
        editable.push_back(writable);
    };
    for (int r = 1; r <= TWorksheet::kRows; ++r) {
        // The same split as in BuildControls, where the factor rows 1 and 2 are read-only.
        addRow(edTable[static_cast<std::size_t>(r)], r >= 3);
    }
    addRow(edCarry, true);
    addRow(edResult, true);
    new TWorksheetKeys(std::move(rows), std::move(editable), this);
}

// The labels are in no layout, so a longer caption would be cut off without the new size.
void TfQuillsum::SetLabelCaption(QLabel* label, const QString& caption) {
    label->setText(caption);
    label->adjustSize();
}

// The caption is more than a text: btQuestionClick compares it with "Question" to choose between
// asking and judging, so a changed wording must be changed there as well.
void TfQuillsum::SetQuestionCaption(const QString& caption) {
    btQuestion->setText(caption);
    btQuestion->setAccessibleName(caption);
}

void TfQuillsum::SetSuccessColour(const QColor& colour) {
    // Changes a copy of the present palette, so the other colours of the box stay as they are.
    QPalette palette = edSuccess->palette();
    palette.setColor(QPalette::Base, colour);
    // All band colours are bright: black text reads on each, under a dark palette too.
    palette.setColor(QPalette::Text, Qt::black);
    edSuccess->setPalette(palette);
}

void TfQuillsum::ResetSuccessColour() {
    // An empty palette sets no colours of its own, so the box goes back to those it inherits.
    edSuccess->setPalette(QPalette());
}

// Throws when the picture is missing or unreadable, with the reason as text; btQuestionClick
// catches this through RunGuarded. The label is touched only in the last line, so a failure leaves
// it as it was.
void TfQuillsum::LoadVerdictPicture(const QString& fileName) {
    const QString path = FindVerdictPicture(fileName);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(
            QStringLiteral("Unable to open file \"%1\"").arg(fileName).toStdString());
    }
    // The file's ending names the format: "correct.png" gives "png".
    QImageReader reader(&file, QFileInfo(fileName).suffix().toLatin1());
    const QImage picture = reader.read();
    if (picture.isNull()) {
        throw std::runtime_error(reader.errorString().toStdString());
    }
    imSuccess->setPixmap(QPixmap::fromImage(picture));
}

// Takes back all that a verdict leaves behind: the picture, its click, its spoken name and the
// score spoken with the button.
void TfQuillsum::ClearVerdict() {
    imSuccess->clear();
    verdictClick_->SetOn(false);
    imSuccess->setAccessibleName(QStringLiteral("Verdict"));
    btQuestion->setAccessibleDescription(QString());
}

// Connects the worksheet with the boxes and starts the first test. The binding must be done before
// the New action runs, because starting a test clears the worksheet through these cells.
void TfQuillsum::FormCreate() {
    for (int r = 1; r <= TWorksheet::kRows; ++r) {
        for (int c = 1; c <= TWorksheet::kColumns; ++c) {
            // cells_ owns the adapters. Being held by pointer, they stay at their addresses while
            // the vector grows.
            cells_.push_back(std::make_unique<TEditCell>(*edTable[r][c]));
            worksheet_.BindTable(r, c, *cells_.back());
        }
    }
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        cells_.push_back(std::make_unique<TEditCell>(*edResult[c]));
        worksheet_.BindResult(c, *cells_.back());
        cells_.push_back(std::make_unique<TEditCell>(*edCarry[c]));
        worksheet_.BindCarry(c, *cells_.back());
    }
    // The defaults come before the first test, which is started from the options in the state.
    state_.SetDefaults();
    SeedRandom(TickCount());
    // Goes the same way as a click on New, including the guard: no pupil, no practice, empty
    // counters.
    mTestNew->trigger();
}

// Empties the sheet for a new question, a new test or the example, and brings the button back to
// asking, also after a finished test had disabled it. The signal at the end drops the kept working
// and closes its review.
void TfQuillsum::ClearTable() {
    worksheet_.ClearAll();
    edTable[3][8]->setAccessibleDescription(QString());
    askedQuestion_.clear();
    btQuestion->setEnabled(true);
    SetQuestionCaption(QStringLiteral("Question"));
    emit worksheetCleared();
}

// Handles both halves of a question with one button. With the caption "Question" it makes and
// shows the next exercise and returns; otherwise it judges the answer, updates the score and
// either prepares the next question or ends the test.
void TfQuillsum::btQuestionClick() {
    if (btQuestion->text() == QStringLiteral("Question")) {
        // Counted before the caption is written, which shows the new number: the third of ten
        // reads "Question 3 / 10".
        state_.CountQuestion();
        SetLabelCaption(laQuestion,
                        QStringLiteral("Question ") + Text(IntegerToText(state_.QuestionNumber)) +
                            QStringLiteral(" / ") + Text(IntegerToText(state_.TestQuestions)));
        // A practice draws its exercises for its focus; without one the general options decide.
        if (practice_) {
            MakePracticeQuestion(state_, *practice_);
        } else {
            MakeQuestion(state_);
        }
        // Must come before the factors are placed and the caption is set to "Answer": it empties
        // all boxes, forgets the spoken question and puts the caption back to "Question".
        ClearTable();
        const std::string multiplicand = NumberToText(state_.Multiplicand);
        const std::string multiplier = NumberToText(state_.Multiplier);
        edQuestion->setText(Text(QuestionLine(state_.Multiplicand, state_.Multiplier)));
        worksheet_.PlaceRightAligned(1, multiplicand);
        worksheet_.PlaceRightAligned(2, multiplier);
        ClearVerdict();
        // The pupil starts in the rightmost box of the first row to be filled in.
        edTable[3][8]->setFocus(Qt::OtherFocusReason);
        // Said by the notice once the focus is in the box: a box that held a digit tells a
        // screen reader of its emptying after it has the focus, which silences what its focus
        // would say. The box keeps it too, for a pupil who comes back to it, from the moment the
        // focus first leaves it (set while it has the focus, it would be said twice).
        askedQuestion_ = SpokenQuestion(state_.QuestionNumber, state_.TestQuestions,
                                        Text(multiplicand), Text(multiplier));
        spokenNotice->Say(askedQuestion_);
        SetQuestionCaption(QStringLiteral("Answer"));
        // Sent last, so that a listener finds the exercise, the boxes and the caption complete.
        emit questionAsked();
        return;
    }

    // Judging also counts the answer, so it may happen only once for each question, and the score
    // below has to be read after it.
    const bool correct = state_.JudgeAnswer(worksheet_.ReadAnswer());
    const QString picture = correct ? QStringLiteral("correct.png") : QStringLiteral("false.png");
    // Said even when the picture cannot be shown: a pupil who cannot see it hears the verdict.
    const QString verdict = correct ? QStringLiteral("Correct") : QStringLiteral("False");
    imSuccess->setAccessibleName(verdict);
    // A picture that cannot be shown is reported, but the answer is scored all the same: going
    // on keeps the button from judging (and counting) the same answer a second time.
    RunGuarded(this, [this, &picture] { LoadVerdictPicture(picture); });
    const TScore score = state_.GetScore();
    edQuestions->setText(Text(IntegerToText(score.QuestionCount)));
    edCorrect->setText(Text(IntegerToText(score.CorrectCount)));
    edFalse->setText(Text(IntegerToText(score.FalseCount)));
    edSuccess->setText(Text(IntegerToText(score.SuccessPercent)) + u'%');
    SetSuccessColour(BandColour(score.Band));
    // The button takes the focus next, so a screen reader speaks this with it.
    const QString spoken = SpokenVerdict(correct, score);
    btQuestion->setAccessibleDescription(spoken);
    // KeepJudgedWorking runs within this emit and fills judged_, which the next line tests; the
    // two must stay in this order.
    emit answerJudged(correct);
    verdictClick_->SetOn(!correct && judged_ != nullptr);
    // After the last answer the review waits for the end message, so as not to open behind it.
    if (!correct && reviewAfterWrong_ && !state_.IsTestOver()) {
        ShowReview(false);
    }
    if (state_.IsTestOver()) {
        // Sent before the message, whose exec waits for the pupil; what follows the end of a test
        // need not wait for that.
        emit testFinished();
        QMessageBox message(QMessageBox::Information, QStringLiteral("Algebra test"),
                            QStringLiteral("All questions have been done. End of test."),
                            QMessageBox::Ok, this);
        message.setTextFormat(Qt::PlainText);
        // Said with the message as its button takes the focus; the text stays as it is.
        message.button(QMessageBox::Ok)->setAccessibleDescription(spoken);
        message.exec();
        // The disabled button passes the focus on to the first box, which keeps the score.
        askedQuestion_.clear();
        edTable[3][8]->setAccessibleDescription(SpokenFinalScore(score));
        // Stays off until ClearTable enables it again, as a new test does.
        btQuestion->setEnabled(false);
        if (!correct && reviewAfterWrong_) {
            ShowReview(false);
        }
    } else {
        SetQuestionCaption(QStringLiteral("Question"));
        // Spoken as the button gains the focus; a button that keeps it says nothing new, so
        // the notice says it then.
        if (btQuestion->hasFocus()) {
            spokenNotice->Say(spoken);
        }
        btQuestion->setFocus(Qt::OtherFocusReason);
        // Covers the case that no focus change has attached the question yet; if one has,
        // askedQuestion_ is already empty and nothing happens.
        KeepQuestionInFirstBox();
    }
}

// Moves the question's text to the box at most once: the text is emptied after use, and while the
// box still has the focus it is kept for a later call.
void TfQuillsum::KeepQuestionInFirstBox() {
    if (!askedQuestion_.isEmpty() && !edTable[3][8]->hasFocus()) {
        edTable[3][8]->setAccessibleDescription(askedQuestion_);
        askedQuestion_.clear();
    }
}

void TfQuillsum::btClearClick() {
    // Leaves the digits and the kept working alone: worksheetCleared is not sent, so a judged
    // answer can still be reviewed.
    worksheet_.ClearCarries();
}

// Starts a plain test. The recorder is stopped before BeginTest sends testStarted, so the new test
// belongs to no pupil.
void TfQuillsum::mTestNewClick() {
    recorder_->Stop();
    practice_.reset();
    // Needed besides the recorder's pupilChanged, because dropping the practice sends no signal of
    // its own.
    UpdateTitle();
    BeginTest();
}

void TfQuillsum::mTestNewPupilClick() {
    TfPupilName dialog(recorder_->KnownPupils(), this);
    // A server that answers while the dialog is open fills its lists then.
    connect(recorder_, &TPupilRecorder::knownPupilsRead, &dialog, &TfPupilName::SetKnown);
    const std::optional<TPupilChoice> pupil = dialog.Ask();
    // Cancelled: the running test, its recording and its practice go on untouched.
    if (!pupil) {
        return;
    }
    // The pupil must be chosen before BeginTest, since only tests that start afterwards are
    // recorded for them.
    recorder_->Choose(pupil->Name, pupil->Class);
    practice_.reset();
    UpdateTitle();
    BeginTest();
}

void TfQuillsum::mTestResultsClick() {
    // Once a teacher password is set, the results are for the teacher.
    if (!TfTeacherPassword::Ask(this)) {
        return;
    }
    // Made at the first use and then kept, so the connections are made once and later calls only
    // reload and show it.
    if (fResults_ == nullptr) {
        fResults_ = new TfResults(this);
        connect(fResults_, &TfResults::practiseRequested, this,
                [this](const QString& pupil, const QString& pupilClass, TPracticeFocus focus) {
                    RunGuarded(this, [this, &pupil, &pupilClass, focus] {
                        PractiseForPupil(pupil, pupilClass, focus);
                    });
                });
        // A pupil renamed, merged or deleted in the results window must be followed by the
        // recording under way.
        connect(fResults_, &TfResults::pupilChanged, recorder_, &TPupilRecorder::FollowChange);
    }
    fResults_->Reload();
    fResults_->show();
    fResults_->Unlock();
    fResults_->raise();
    fResults_->activateWindow();
}

// Starts a practice asked for in the results window, for the pupil selected there, who need not be
// the one being recorded.
void TfQuillsum::PractiseForPupil(const QString& pupil, const QString& pupilClass,
                                  TPracticeFocus focus) {
    // Asked before anything changes: after a No the old pupil's test and recording continue.
    if (!MayEndTestForPractice(fResults_, PupilLabel(pupil, pupilClass))) {
        return;
    }
    // Name and class together make the pupil: Anna in 4a and Anna in 4b are two. With nobody being
    // recorded, the empty optional differs from any name, so the pupil is chosen then as well.
    if (recorder_->Pupil() != pupil || recorder_->Class() != pupilClass) {
        recorder_->Choose(pupil, pupilClass);
    }
    // As many questions as the present test has.
    StartPractice(focus, state_.TestQuestions);
    raise();
    activateWindow();
}

// Begins a test with a focus and a length of its own. It asks nothing itself, so callers that may
// interrupt a test check with MayEndTestForPractice first.
void TfQuillsum::StartPractice(TPracticeFocus focus, int questions) {
    // Set before the test begins, so that listeners of testStarted already find the focus.
    practice_ = focus;
    UpdateTitle();
    // The practice's length is for this test only; Options keeps the one chosen there.
    const std::int32_t option = state_.QuestionsOption;
    // With 20 chosen in Options and a practice of 10, the option is 10 only while BeginTest takes
    // it over as the test's length; then it is 20 again.
    state_.SetQuestionsOption(questions);
    BeginTest();
    state_.QuestionsOption = option;
}

// Builds the title from the recorded pupil and the practice; it has to be called whenever either
// of them changes.
void TfQuillsum::UpdateTitle() {
    setWindowTitle(WindowTitle(recorder_->PupilLabel(), practice_));
}

// The common start of every test, whoever it is for. The pupil and the practice must be settled
// before, as the signal at the end announces the test with them.
void TfQuillsum::BeginTest() {
    SetLabelCaption(laQuestion, QStringLiteral("Question"));
    edQuestion->clear();
    ClearTable();
    edQuestions->clear();
    edCorrect->clear();
    edFalse->clear();
    edSuccess->clear();
    ResetSuccessColour();
    ClearVerdict();
    // After the display is emptied and before the signal, so that listeners see fresh counters.
    state_.StartTest();
    emit testStarted();
}

void TfQuillsum::mTestExampleClick() {
    // Also sets the button to "Question", so the digits of the example are not judged as an
    // answer.
    ClearTable();
    edQuestion->setText(Text(worksheet_.FillExample()));
}

void TfQuillsum::mTestReviewClick() {
    ShowReview(true);
}

// Shows the last judged working. With activate, from the menu or the picture, the review comes to
// the front; without it, after a wrong answer, the keyboard stays with this window.
void TfQuillsum::ShowReview(bool activate) {
    // The picture and the menu entry are switched off without a working, but the pointer is tested
    // here before it is used below.
    if (!judged_) {
        return;
    }
    if (fReview_ == nullptr) {
        fReview_ = new TfReview(this);
        // The practice is as long as the running test.
        connect(fReview_, &TfReview::practiseRequested, this, [this](TPracticeFocus focus) {
            RunGuarded(this, [this, focus] {
                if (MayEndTestForPractice(fReview_)) {
                    StartPractice(focus, state_.TestQuestions);
                }
            });
        });
    }
    // Placed only when it is not on screen, so a review the pupil has moved stays where it is
    // while its content changes.
    if (!fReview_->isVisible()) {
        // Beside this window, never over its button, verdict or score.
        const QSize margins = frameGeometry().size() - geometry().size();
        const QRect frame(QPoint(), fReview_->size() + margins);
        const QScreen* where = screen();
        const QRect area = where != nullptr ? where->availableGeometry() : frameGeometry();
        const QPoint at = BesideWithin(frame, frameGeometry(), area, 8);
        fReview_->move(at);
    }
    fReview_->SetWorking(*judged_);
    fReview_->FocusFirstFinding();
    // Set at each call, because the window is reused and the last call may have wanted the
    // opposite.
    fReview_->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    // Read before show, which can take the activation away; a window that was not active must not
    // take it from another program.
    const bool wasActive = isActiveWindow();
    fReview_->show();
    if (activate) {
        fReview_->raise();
        fReview_->activateWindow();
    } else if (wasActive) {
        // Not every platform shows a window without activating it: once the window system has
        // had its say, this window takes the activation back.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!isActiveWindow()) {
            activateWindow();
        }
    }
}

// Gives true when the practice may start: at once if no test is under way, else only after the
// user has said Yes.
bool TfQuillsum::MayEndTestForPractice(QWidget* from, const std::optional<QString>& forPupil) {
    // Before the first question and after the last answer there is nothing to lose.
    if (state_.QuestionNumber == 0 || state_.IsTestOver()) {
        return true;
    }
    // A teacher starting a pupil's practice from the results must see whose test it ends.
    const std::optional<QString> running = recorder_->PupilLabel();
    QString question = QStringLiteral("End this test and start the practice?");
    // Compares the labels with their classes. "Anna (4a)" running and "Ben (4a)" wanted names
    // both; the same pupil in both places gets the shorter question.
    if (running && forPupil && *forPupil != *running) {
        question = QStringLiteral("End the test of %1 and start the practice for %2?")
                       .arg(*running, *forPupil);
    } else if (running) {
        question = QStringLiteral("End the test of %1 and start the practice?").arg(*running);
    } else if (forPupil) {
        question = QStringLiteral("End this test and start the practice for %1?").arg(*forPupil);
    }
    // Shown over the window where the practice was asked for, so that it does not open behind it.
    QMessageBox ask(QMessageBox::Question, QStringLiteral("Practice"), question,
                    QMessageBox::Yes | QMessageBox::No, from != nullptr ? from : this);
    ask.setTextFormat(Qt::PlainText);
    // Enter pressed by accident keeps the test.
    ask.setDefaultButton(QMessageBox::No);
    return ask.exec() == QMessageBox::Yes;
}

// Takes a copy of the sheet with its exercise and verdict, because the boxes can still be edited
// after the judging and the next question changes the factors in the state.
void TfQuillsum::KeepJudgedWorking(bool correct) {
    judged_ = std::make_unique<TJudgedWorking>();
    CopyCells(worksheet_, judged_->Sheet);
    judged_->Multiplicand = state_.Multiplicand;
    judged_->Multiplier = state_.Multiplier;
    judged_->Question = edQuestion->text();
    judged_->Correct = correct;
    // Kept with the working, so that it is read with the decimal sign in use when it was judged.
    judged_->Separator = GetDecimalSeparator();
    mTestReview->setEnabled(true);
}

// Called whenever the table is cleared: a review left open would show a working that is no longer
// on the sheet.
void TfQuillsum::DropJudgedWorking() {
    judged_.reset();
    mTestReview->setEnabled(false);
    if (fReview_ != nullptr) {
        fReview_->close();
    }
}

void TfQuillsum::mTestPracticeClick() {
    // Opens with the running practice's focus, or with the first in the list when there is none.
    TfPractice dialog(state_.TestQuestions, practice_.value_or(kPracticeFoci.front()), this);
    if (dialog.exec() == QDialog::Accepted) {
        StartPractice(dialog.Focus(), dialog.Questions());
    }
}

// Looks up the recorded pupil's mastery and starts a practice on the skill that NextPractice
// picks. Without a pupil or without a skill to practise it explains why and changes nothing.
void TfQuillsum::mTestPractiseNextClick() {
    const std::optional<QString> pupil = recorder_->Pupil();
    const auto tell = [this](const QString& text) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Practise what's next"), text,
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    if (!pupil) {
        tell(QStringLiteral("Practise what's next follows a pupil's own tests: start them with "
                            "New for a pupil."));
        return;
    }
    // The pupil's own tests, read as the results window reads them.
    TMastery mastery;
    const TConfiguredRecords opened = OpenConfiguredRecords();
    if (opened.Db) {
        // Looked up by name and class, as the recorder holds them, because two classes may each
        // have a pupil of that name.
        const auto found = opened.Db->FindPupil(*pupil, recorder_->Class());
        if (found.Value) {
            if (auto read = ReadPupilMastery(*opened.Db, found.Value->Id); read.Value) {
                mastery = *read.Value;
            }
        }
    }
    const std::optional<TPracticeFocus> focus = NextPractice(mastery);
    if (!focus) {
        const std::string sentence = MasterySentence(mastery);
        tell(QStringLiteral("No skill is being practised yet. ") +
             QString::fromUtf8(sentence.data(), static_cast<qsizetype>(sentence.size())));
        return;
    }
    // Asked last, once it is certain that there is a practice to start.
    if (MayEndTestForPractice(this)) {
        StartPractice(*focus, state_.TestQuestions);
    }
}

void TfQuillsum::mTestPrintClick() {
    // Gets the present options and the practice, if any, so the sheet can be made to match the
    // test on screen.
    TfPrintSheet dialog(state_, practice_, this);
    dialog.exec();
}

void TfQuillsum::mTestExitClick() {
    close();
}

void TfQuillsum::mOptionsQuestionsClick() {
    const QString initial = Text(IntegerToText(state_.TestQuestions));
    QInputDialog dialog(this);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QStringLiteral("Arithmetic test"));
    dialog.setLabelText(QStringLiteral("Number of questions"));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(initial);
    // The running test keeps its count: OK says so to a screen reader.
    const auto describeOk = [&dialog](const QString& text) {
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        // Both lookups can give null while the dialog has not built its buttons; the call is then
        // without effect and is repeated by the timer below.
        QPushButton* ok = buttons != nullptr ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (ok != nullptr) {
            ok->setAccessibleDescription(QuestionsFromNextTest(text));
        }
    };
    connect(&dialog, &QInputDialog::textValueChanged, &dialog, describeOk);
    // The dialog makes its buttons as it is shown.
    QTimer::singleShot(0, &dialog, [&dialog, describeOk] { describeOk(dialog.textValue()); });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    QString answer = accepted ? dialog.textValue() : initial;
    if (answer.isEmpty()) {
        return;
    }
    // Changes the option alone; the count of the running test stays until the next one starts.
    state_.SetQuestionsOption(TextToInteger(answer.toStdString()));
}

// Sets all three marks by hand. Clicking 999 while it is marked makes the toolkit remove the mark;
// here it is set again, so exactly one entry stays marked.
void TfQuillsum::SetMultiplicandMax(QAction* chosen, int value) {
    for (QAction* a : {mOptionsMultiplicand99, mOptionsMultiplicand999, mOptionsMultiplicand9999}) {
        a->setChecked(a == chosen);
    }
    state_.SetMultiplicandMax(value);
}

// Keeps one mark among the three in the same way and passes the limit on to the state.
void TfQuillsum::SetMultiplierMax(QAction* chosen, int value) {
    for (QAction* a : {mOptionsMultiplier99, mOptionsMultiplier999, mOptionsMultiplier9999}) {
        a->setChecked(a == chosen);
    }
    state_.SetMultiplierMax(value);
}

void TfQuillsum::mOptionsMultiplicand99Click() {
    SetMultiplicandMax(mOptionsMultiplicand99, 99);
}
void TfQuillsum::mOptionsMultiplicand999Click() {
    SetMultiplicandMax(mOptionsMultiplicand999, 999);
}
void TfQuillsum::mOptionsMultiplicand9999Click() {
    SetMultiplicandMax(mOptionsMultiplicand9999, 9999);
}
void TfQuillsum::mOptionsMultiplier99Click() {
    SetMultiplierMax(mOptionsMultiplier99, 99);
}
void TfQuillsum::mOptionsMultiplier999Click() {
    SetMultiplierMax(mOptionsMultiplier999, 999);
}
void TfQuillsum::mOptionsMultiplier9999Click() {
    SetMultiplierMax(mOptionsMultiplier9999, 9999);
}

// The state decides, not the mark: with decimals off, on becomes true and the mark is set, whether
// or not the toolkit had set it before. Setting the mark does not send triggered, so the handler
// is not called again.
void TfQuillsum::mOptionsDecimalClick() {
    // The toolkit may already have flipped the mark on its own; turn over what the test uses.
    const bool on = !state_.DecimalNumbers;
    mOptionsDecimal->setChecked(on);
    state_.SetDecimalNumbers(on);
}

void TfQuillsum::mOptionsReviewAfterWrongClick() {
    // As with the decimals: the toolkit may have flipped the mark already.
    reviewAfterWrong_ = !reviewAfterWrong_;
    // The member holds the choice and the mark only follows it; btQuestionClick reads the member.
    mOptionsReviewAfterWrong->setChecked(reviewAfterWrong_);
}

// Opens the help, or closes it when it is showing. The window is made by makeHelp_ at the first
// call and reused afterwards.
void TfQuillsum::mHelpHelpClick() {
    if (fHelp_ == nullptr && makeHelp_) {
        fHelp_ = makeHelp_();
    }
    if (fHelp_ == nullptr) {
        // Without a way to make the window the user gets a message, through the guard around the
        // menu handlers.
        throw std::runtime_error("The help window is not available");
    }
    if (fHelp_->isVisible()) {
        fHelp_->close();
    } else {
        fHelp_->show();
        fHelp_->raise();
        fHelp_->activateWindow();
    }
}

void TfQuillsum::mHelpAboutClick() {
    QMessageBox about(QMessageBox::Information, QStringLiteral("About \"Quillsum\""),
                      QStringLiteral("Arithmetic: Column multiplication.\r\n"
                                     "Primary school maths exercise generator.\r\n\r\n"
                                     "Version 1.0, December 2020 - January 2021"),
                      QMessageBox::Ok, this);
    about.setTextFormat(Qt::PlainText);
    about.exec();
}

}  // namespace quillsum
