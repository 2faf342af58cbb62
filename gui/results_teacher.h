#pragma once
// The teacher's part of the results window: renaming, moving, merging and deleting pupils, the
// teacher password, and a test opened to its answers. Each change asks for the password first
// (when one is set) and is one transaction on the records.

#include <QObject>

class QBoxLayout;
class QPushButton;

namespace quillsum {

class TfResults;
class TfTestAnswers;

class TResultsTeacher final : public QObject {
    Q_OBJECT
public:
    // Adds the pupil buttons under the list (pupilButtons) and "Set teacher password ..." to the
    // window's buttons, before their stretch.
    TResultsTeacher(TfResults& results, QBoxLayout* pupilButtons, QBoxLayout* windowButtons);

    // The pupil buttons follow the choice of pupil.
    void UpdateButtons();

    void btRenameClick();
    void btMergeClick();
    void btDeleteClick();
    void btSetPasswordClick();
    // Opens the test of that row of the tests table to its answers.
    void OpenTest(int row);
    // The answers window last opened, if it is still open.
    TfTestAnswers* AnswersWindow() const { return fAnswers_; }

    QPushButton* btRename = nullptr;
    QPushButton* btMerge = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btSetPassword = nullptr;
    QPushButton* btOpenTest = nullptr;

private:
    TfResults& results_;
    TfTestAnswers* fAnswers_ = nullptr;
};

}  // namespace quillsum
