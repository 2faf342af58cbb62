#pragma once
// The results window: the recorded pupils; for the chosen one the tests, a chart of the success
// over time and the mistakes that recur; and the answers exported as CSV.

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "practice_focus.h"
#include "records_types.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace quillsum {

class TRecordsDb;
class TResultsChart;
class TResultsTeacher;

class TfResults final : public QWidget {
    Q_OBJECT
public:
    explicit TfResults(QWidget* parent);
    ~TfResults() override;

    // Opens the records (read only, creating nothing) and lists the pupils, keeping the choice.
    void Reload();
    // Shows the pupil of that name and class (empty: none); false when there is none.
    bool ChoosePupil(const QString& name, const QString& className = QString());
    // The name of the pupil shown, if any.
    std::optional<QString> ChosenPupil() const;
    // The pupil shown, with the class, if any.
    std::optional<TPupil> Chosen() const;
    // The tests shown for the chosen pupil, oldest first.
    const std::vector<TTestSummary>& Tests() const { return tests_; }
    // The records read, null when they cannot be.
    TRecordsDb* Records() const { return db_.get(); }
    // The answered questions as the tests table shows them: "10", or "7 of 10" for a test that
    // was not finished.
    static QString AnsweredText(const TTestSummary& test);
    // Renaming, merging and deleting pupils, the password and the answers of a test.
    TResultsTeacher& Teacher() const { return *teacher_; }

    QLabel* laStatus = nullptr;
    QListWidget* lbPupils = nullptr;
    QTableWidget* tbTests = nullptr;
    TResultsChart* chResults = nullptr;
    QTableWidget* tbMistakes = nullptr;
    QPushButton* btExport = nullptr;
    QPushButton* btClose = nullptr;

signals:
    // "Practise this" was pressed for the pupil's mistake.
    void practiseRequested(const QString& pupil, const QString& pupilClass, TPracticeFocus focus);
    // A pupil was renamed or merged into another (after) or deleted (none).
    void pupilChanged(const TPupil& before, const std::optional<TPupil>& after);

private:
    void ShowPupil();
    void ShowTests();
    void ShowMistakes(const TPupil& pupil);
    void ExportCsv();

    std::unique_ptr<TRecordsDb> db_;
    std::vector<TPupil> pupils_;
    std::vector<TTestSummary> tests_;
    TResultsTeacher* teacher_ = nullptr;
};

}  // namespace quillsum
