#pragma once
// The results window's class view: one row per pupil of a class (or every pupil) with the
// tests, the success and each kind of mistake over their last ten tests, sortable by any
// column (by pupil at first; the most mistakes first at a first click on a mistake's column);
// "Practise this" for the chosen count and "Export ..." of the table as shown.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "class_overview.h"
#include "practice_focus.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace quillsum {

class TClassMasteryView;
class TRecordsDb;

class TClassView final : public QWidget {
    Q_OBJECT
public:
    explicit TClassView(QWidget* parent);

    // Reads from these records (none: shows nothing), offering the classes of these pupils and
    // keeping the class chosen when it is still there.
    void SetRecords(TRecordsDb* records, const std::vector<TPupil>& pupils);
    // The records changed: read again now when shown, else when next shown.
    void Refresh();
    // A test of that pupil was written: their row is read again once the events waiting (the
    // answer's verdict painted) are done, never within the answer's own step.
    void FollowPupil(const QString& name, const QString& className);
    // How the export asks for the teacher password; by default each time.
    void SetAskTeacher(std::function<bool()> ask) { askTeacher_ = std::move(ask); }
    // Chooses a class (nothing: every pupil); false when no pupil has it.
    bool ChooseClass(const std::optional<QString>& className);
    // The class chosen; nothing for every pupil.
    std::optional<QString> ChosenClass() const;
    // The rows read, in the records' order (the table may be sorted otherwise).
    const std::vector<TPupilOverview>& Rows() const { return rows_; }
    // The mistake kinds shown as columns, after the four fixed ones.
    const std::vector<QString>& Kinds() const { return kinds_; }

    QComboBox* cbClass = nullptr;
    QTableWidget* tbClass = nullptr;
    QLabel* laClassStatus = nullptr;
    QPushButton* btPractiseClass = nullptr;
    QPushButton* btExportClass = nullptr;
    QTabWidget* twClassDetails = nullptr;  // the table above and the class's skills
    TClassMasteryView* wgClassMastery = nullptr;

signals:
    // "Practise this" was pressed for a pupil's count of a mistake.
    void practiseRequested(const QString& pupil, const QString& pupilClass, TPracticeFocus focus);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TChoice {
        const TPupilOverview* Row;
        TPracticeFocus Focus;
    };
    void Show();
    // The table made from the rows read, in the order and with the cell chosen before.
    void Fill();
    // Reads the rows of the pupils followed since.
    void UpdateFollowed();
    // The pupil and practice of the current cell, when it is a count with a practice.
    std::optional<TChoice> CurrentChoice() const;
    void UpdatePractise();
    void ExportCsv();

    TRecordsDb* records_ = nullptr;
    std::vector<TPupilOverview> rows_;
    std::vector<QString> kinds_;
    bool stale_ = false;
    std::vector<qint64> shownIds_;  // the pupil of each row as filled, by its row data
    std::vector<qint64> followed_;
    std::function<bool()> askTeacher_;  // pupils whose rows wait to be read again
};

}  // namespace quillsum
