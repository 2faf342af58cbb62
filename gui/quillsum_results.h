#pragma once
// The results window: the recorded pupils; for the chosen one the tests, a chart of the success
// over time and the mistakes that recur; and the answers exported as CSV.

#include <QTimeZone>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "practice_focus.h"
#include "records_types.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace quillsum {

class TClassView;
class TMasteryView;
class TRecordsDb;
class TResultsChart;
class TResultsTeacher;
class TTestsTableModel;

class TfResults final : public QWidget {
    Q_OBJECT
public:
    explicit TfResults(QWidget* parent);
    ~TfResults() override;

    // Opens the records (read only, creating nothing) and lists the pupils, keeping the choice.
    void Reload();
    // A test of that pupil was written: the pupil's newest test is read again (not the whole
    // history) when the pupil is shown, the list reloaded when the pupil is new to it.
    void FollowRecording(const QString& name, const QString& className);
    // Shows the pupil of that name and class (empty: none); false when there is none.
    bool ChoosePupil(const QString& name, const QString& className = QString());
    // The pupil shown, with the class, if any.
    std::optional<TPupil> Chosen() const;
    // The tests shown for the chosen pupil, oldest first.
    const std::vector<TTestSummary>& Tests() const;
    // The pupils listed, in the list's order.
    const std::vector<TPupil>& Pupils() const { return pupils_; }
    // The records read, null when they cannot be.
    TRecordsDb* Records() const { return db_.get(); }
    // Renaming, merging and deleting pupils, the password and the answers of a test.
    TResultsTeacher& Teacher() const { return *teacher_; }
    // The teacher password, asked once per opening of the window: true once it was given here
    // or on opening (see Unlock), or when none is set.
    bool AskTeacher();
    // The password was given to open the window; it holds until the window is closed.
    void Unlock() { unlocked_ = true; }

    QLabel* laStatus = nullptr;
    QListWidget* lbPupils = nullptr;
    QTableView* tbTests = nullptr;
    TResultsChart* chResults = nullptr;
    QTableWidget* tbMistakes = nullptr;
    QPushButton* btExport = nullptr;
    QPushButton* btClose = nullptr;
    QTabWidget* twPages = nullptr;         // "Pupil" and "Class"
    QTabWidget* twPupilDetails = nullptr;  // "Mistakes" and "Skills" of the pupil page
    TMasteryView* wgMastery = nullptr;
    TClassView* wgClassView = nullptr;

signals:
    // "Practise this" was pressed for the pupil's mistake.
    void practiseRequested(const QString& pupil, const QString& pupilClass, TPracticeFocus focus);
    // A pupil was renamed or merged into another (after) or deleted (none).
    void pupilChanged(const TPupil& before, const std::optional<TPupil>& after);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowPupil();
    // The whole window within the screen's free area, made smaller when it must.
    void KeepOnScreen();
    void ShowMistakes(const TPupil& pupil);
    void ExportCsv();

    std::unique_ptr<TRecordsDb> db_;
    std::vector<TPupil> pupils_;
    TTestsTableModel* testsModel_ = nullptr;
    QTimeZone zone_ = QTimeZone::systemTimeZone();  // the dates' zone, read again per reload
    TResultsTeacher* teacher_ = nullptr;
    bool unlocked_ = false;
};

}  // namespace quillsum
