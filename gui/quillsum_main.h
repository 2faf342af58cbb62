#pragma once
// The main window: the worksheet of 64 boxes, the question line, the evaluation area, the
// Question/Answer button and the menu. Its handlers call the engine for every rule.

#include <QColor>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "practice_focus.h"
#include "test_state.h"
#include "worksheet.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace quillsum {

class TEditCell;
class TSpokenNotice;
class TVerdictClick;
class TfHelp;
class TfResults;
class TPupilRecorder;
class TfReview;
struct TJudgedWorking;

class TfQuillsum final : public QMainWindow {
    Q_OBJECT
public:
    // Builds every control, then runs FormCreate (which starts the first test).
    explicit TfQuillsum(QWidget* parent = nullptr);
    ~TfQuillsum() override;

    // The help window that Help > Help shows and hides; it must outlive this window.
    void SetHelpWindow(TfHelp* help) { fHelp_ = help; }
    // Or a maker that builds it on first use of Help > Help; what it returns must outlive this.
    void SetHelpWindowMaker(std::function<TfHelp*()> maker) { makeHelp_ = std::move(maker); }
    // The exercise state, for reading only.
    const TTestState& State() const { return state_; }
    // The worksheet bound to the boxes, for reading only.
    const TWorksheet& Worksheet() const { return worksheet_; }
    // The review window once Test > Review answer has opened it; null before.
    TfReview* ReviewWindow() const { return fReview_; }
    // The step the running test practises; nothing in a normal test.
    std::optional<TPracticeFocus> Practice() const { return practice_; }
    // Starts a new test as Test > New does, of this many questions aimed at focus; the
    // questions option stays as it is.
    void StartPractice(TPracticeFocus focus, int questions);

    // Handlers; each runs inside the failure guard when an event calls it.
    void FormCreate();
    void btQuestionClick();
    void btClearClick();
    void mTestNewClick();
    void mTestNewPupilClick();
    void mTestExampleClick();
    void mTestResultsClick();
    void mTestReviewClick();
    void mTestPracticeClick();
    void mTestPractiseNextClick();
    void mTestPrintClick();
    void mTestExitClick();
    void mOptionsQuestionsClick();
    void mOptionsMultiplicand99Click();
    void mOptionsMultiplicand999Click();
    void mOptionsMultiplicand9999Click();
    void mOptionsMultiplier99Click();
    void mOptionsMultiplier999Click();
    void mOptionsMultiplier9999Click();
    void mOptionsDecimalClick();
    void mOptionsReviewAfterWrongClick();
    void mHelpHelpClick();
    void mHelpAboutClick();
    // Empties all 64 cells and gives the button back its caption "Question", enabled.
    void ClearTable();
    // What keeps a named pupil's tests; the results window once it was opened.
    TPupilRecorder& Recorder() { return *recorder_; }
    TfResults* ResultsWindow() const { return fResults_; }

    QMenuBar* mMenu = nullptr;
    QMenu* mTest = nullptr;
    QAction* mTestNew = nullptr;
    QAction* mTestNewPupil = nullptr;
    QAction* mTestExample = nullptr;
    QAction* mTestResults = nullptr;
    QAction* mTestReview = nullptr;
    QAction* mTestPractice = nullptr;
    QAction* mTestPractiseNext = nullptr;
    QAction* mTestPrint = nullptr;
    QAction* mTestExit = nullptr;
    QMenu* mOptions = nullptr;
    QAction* mOptionsQuestions = nullptr;
    QAction* mOptionsDecimal = nullptr;
    // "Show the review after a wrong answer": for this run only, off at start.
    QAction* mOptionsReviewAfterWrong = nullptr;
    QMenu* mOptionsMultiplier = nullptr;
    QAction* mOptionsMultiplier99 = nullptr;
    QAction* mOptionsMultiplier999 = nullptr;
    QAction* mOptionsMultiplier9999 = nullptr;
    QMenu* mOptionsMultiplicand = nullptr;
    QAction* mOptionsMultiplicand99 = nullptr;
    QAction* mOptionsMultiplicand999 = nullptr;
    QAction* mOptionsMultiplicand9999 = nullptr;
    QMenu* mHelp = nullptr;
    QAction* mHelpHelp = nullptr;
    QAction* mHelpAbout = nullptr;
    QFrame* shLine1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* laQuestion = nullptr;
    QLineEdit* edQuestion = nullptr;
    QLineEdit* edOperator = nullptr;
    QFrame* shLine = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* edQuestions = nullptr;
    QLineEdit* edCorrect = nullptr;
    QLineEdit* edFalse = nullptr;
    QLineEdit* edSuccess = nullptr;
    QLabel* imSuccess = nullptr;
    QPushButton* btQuestion = nullptr;
    QPushButton* btClear = nullptr;
    // Says the verdict and the score when the focus cannot say them (no control of its own).
    TSpokenNotice* spokenNotice = nullptr;

    // Worksheet boxes, indices from 1 (index 0 unused): edTable[r][c], edResult[c], edCarry[c].
    std::array<std::array<QLineEdit*, TWorksheet::kColumns + 1>, TWorksheet::kRows + 1> edTable{};
    std::array<QLineEdit*, TWorksheet::kColumns + 1> edResult{};
    std::array<QLineEdit*, TWorksheet::kColumns + 1> edCarry{};

signals:
    // A new test has begun: the counters are back at 0 (Test > New and every start like it).
    void testStarted();
    // A question is laid out in the worksheet and the button reads "Answer".
    void questionAsked();
    // An answer has been judged and scored; the worksheet still holds the pupil's working.
    // Sent before the end-of-test message, so listeners see every answer of the test.
    void answerJudged(bool correct);
    // The last answer of the test has been judged (sent right after its answerJudged).
    void testFinished();
    // The worksheet was emptied for the next question, New or Example: the working is gone.
    void worksheetCleared();

private:
    void BuildControls();
    // The whole menu bar with its handlers, in one place.
    void BuildMenu();
    void BuildTabOrder();
    // Everything Test > New does but choosing the kind of questions.
    void BeginTest();
    // "Arithmetic trainer", with the recorded pupil's name and the practice's caption.
    void UpdateTitle();
    // Arrow keys between the worksheet's boxes, beside the Tab walk.
    void BuildArrowKeys();
    // Connects an action to a handler run inside the failure guard.
    void ConnectHandler(QAction* action, void (TfQuillsum::*handler)());
    void SetLabelCaption(QLabel* label, const QString& caption);
    // The button's caption, also as the name a screen reader speaks.
    void SetQuestionCaption(const QString& caption);
    void SetSuccessColour(const QColor& colour);
    void ResetSuccessColour();
    void SetMultiplicandMax(QAction* chosen, int value);
    void SetMultiplierMax(QAction* chosen, int value);
    // Shows the named picture file in imSuccess; throws when it cannot be read.
    void LoadVerdictPicture(const QString& fileName);
    // "Practise this" in the results window: that pupil's practice, recorded.
    void PractiseForPupil(const QString& pupil, const QString& pupilClass, TPracticeFocus focus);
    // "Practise this" in the review or the results window: a test under way (a question asked,
    // the test not over) ends only when the user says so; asked over the window `from`, naming
    // whose test ends and, when given, the pupil the practice is for.
    bool MayEndTestForPractice(QWidget* from, const std::optional<QString>& forPupil = {});
    // The review of the judged working; beside this window, and taking the focus only when
    // activate is set.
    void ShowReview(bool activate);

    // The working of the answer just judged, kept for the review until the sheet is cleared.
    void KeepJudgedWorking(bool correct);
    void DropJudgedWorking();
    // No picture, and nothing said about a verdict.
    void ClearVerdict();
    // The question asked goes to the first box's description once the focus has left it.
    void KeepQuestionInFirstBox();

    TTestState state_;
    std::vector<std::unique_ptr<TEditCell>> cells_;
    TWorksheet worksheet_;
    TfHelp* fHelp_ = nullptr;
    TPupilRecorder* recorder_ = nullptr;
    TfResults* fResults_ = nullptr;
    std::unique_ptr<TJudgedWorking> judged_;
    TfReview* fReview_ = nullptr;  // a child window, made when first opened
    std::optional<TPracticeFocus> practice_;
    bool reviewAfterWrong_ = false;
    TVerdictClick* verdictClick_ = nullptr;
    QString askedQuestion_;  // said by the notice, not yet kept by the first box
    QMetaObject::Connection focusWatch_;
    std::function<TfHelp*()> makeHelp_;
};

}  // namespace quillsum
