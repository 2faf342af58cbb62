#pragma once
// The review window: the question and its verdict, the pupil's working as it was judged with
// every cell marked, the correct working beside it, a legend of the marks, and the findings in
// sentences; the chosen finding's boxes are highlighted in both grids. Read-only.

#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "practice_focus.h"
#include "review_key.h"
#include "working_review.h"
#include "worksheet.h"

class QHBoxLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace quillsum {

class TReviewGrid;

// The pupil's working as an answer was judged, in memory cells, with its question and verdict.
struct TJudgedWorking {
    TWorksheet Sheet;
    double Multiplicand = 0;
    double Multiplier = 0;
    QString Question;
    bool Correct = false;
    char Separator = '.';  // the one the answer was judged with
    QString Pupil;         // whose it is, for the teacher; empty for the pupil at the keys
};

// Copies every cell's text from one sheet into another.
void CopyCells(const TWorksheet& from, TWorksheet& to);

class TfReview final : public QWidget {
    Q_OBJECT
public:
    // Hidden until shown; not modal; never ends the program when closed.
    explicit TfReview(QWidget* parent = nullptr);

    // Copies the sheet's cells (a snapshot: later typing does not reach it) and reviews them
    // against the question's factors with the separator the answer was judged by.
    void SetWorking(const TJudgedWorking& judged);

    const TWorkingReview& Review() const { return keyed_.Review; }
    const TWorksheet& Snapshot() const { return snapshot_; }

    void btCloseClick();
    // Enter or a double click on a finding moves the focus to the box it is about.
    void lbFindingsActivated(int row);
    // The focus on the box of the first finding, as the window opens; nothing without one.
    void FocusFirstFinding();
    // Asks for the practice of the chosen finding (the first one until another is chosen).
    void btPractiseClick();

    QLabel* laQuestion = nullptr;
    QLabel* laVerdict = nullptr;
    TReviewGrid* grPupil = nullptr;
    TReviewGrid* grCorrect = nullptr;
    // Under the grids: each mark drawn in a sample box, with what it means in words.
    QWidget* wgLegend = nullptr;
    QLabel* laFindings = nullptr;
    // One item per finding, the most useful first.
    QListWidget* lbFindings = nullptr;
    // The row of buttons under the findings; further buttons may join it before btClose.
    QHBoxLayout* buttonRow = nullptr;
    // Shown while a finding is shown; enabled when a practice trains the chosen one.
    QPushButton* btPractise = nullptr;
    QPushButton* btClose = nullptr;

signals:
    // "Practise this" was pressed for a finding that this practice trains.
    void practiseRequested(TPracticeFocus focus);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Keeps the whole window on the screen it opens on.
    void showEvent(QShowEvent* event) override;

private:
    void ShowFindings();
    // Highlights in both grids the boxes of the finding chosen in lbFindings.
    void HighlightChosen();
    // The practice for the finding chosen in lbFindings; nothing when none fits.
    std::optional<TPracticeFocus> ChosenPractice() const;
    void UpdatePractise();

    TWorksheet snapshot_;
    TKeyedReview keyed_;
    char separator_ = '.';
    QGroupBox* gbPupil_ = nullptr;  // the frame titled whose working it is
};

}  // namespace quillsum
