#pragma once
// The results window's class view: one row per pupil of a class (or every pupil) with the
// tests, the success and each kind of mistake over their last ten tests, sortable by any
// column; "Practise this" for the chosen count and "Export CSV ..." of the table as shown.

#include <QWidget>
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
    // The pupil and practice of the current cell, when it is a count with a practice.
    std::optional<TChoice> CurrentChoice() const;
    void UpdatePractise();
    void ExportCsv();

    TRecordsDb* records_ = nullptr;
    std::vector<TPupilOverview> rows_;
    std::vector<QString> kinds_;
    bool stale_ = false;
};

}  // namespace quillsum
