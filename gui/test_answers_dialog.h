#pragma once
// One recorded test opened to its answers: number, question, the pupil's answer, the product,
// right or false, seconds and the mistakes in words. An answer whose working was kept opens in
// the review window (read-only).

#include <QDialog>
#include <vector>

#include "practice_focus.h"
#include "records_types.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quillsum {

class TfReview;

class TfTestAnswers final : public QDialog {
    Q_OBJECT
public:
    // title names the pupil and the test; the answers of that pupil (by name) in their order.
    TfTestAnswers(const QString& title, const QString& pupil, std::vector<TAnswerRecord> answers,
                  QWidget* parent);

    // Opens the chosen answer's working in the review window; false when it has none.
    bool ReviewChosen();
    // The review window once an answer was opened, else null.
    TfReview* ReviewWindow() const { return fReview_; }

    QLabel* laTitle = nullptr;
    QTableWidget* tbAnswers = nullptr;
    QPushButton* btReview = nullptr;
    QPushButton* btClose = nullptr;

signals:
    // "Practise this" in the review of one of the pupil's answers.
    void practiseRequested(TPracticeFocus focus);

private:
    void UpdateReview();

    std::vector<TAnswerRecord> answers_;
    QString pupil_;
    TfReview* fReview_ = nullptr;
};

}  // namespace quillsum
