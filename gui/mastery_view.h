#pragma once
// The pupil page's skills: what the teacher would say, the steps and the times-table grid with
// their levels, "Practise what's next" and the pupil's report. Read when first shown.

#include <QWidget>
#include <optional>

#include "mastery_level.h"
#include "practice_focus.h"
#include "pupil_mastery.h"
#include "records_types.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quillsum {

class TRecordsDb;

class TMasteryView final : public QWidget {
    Q_OBJECT
public:
    explicit TMasteryView(QWidget* parent);

    // The pupil to show from these records (none: nothing); read now when shown, else when
    // next shown.
    void SetPupil(TRecordsDb* records, const std::optional<TPupil>& pupil);
    // The pupil's answers changed: the new ones are added (all read again when shown next).
    void Refresh();
    // The mastery shown (read first if it was not yet).
    const TMastery& Mastery();
    std::optional<TPupil> Pupil() const { return pupil_; }

    QLabel* laSentence = nullptr;
    QLabel* laMasteryStatus = nullptr;
    QPushButton* btPractiseNext = nullptr;
    QPushButton* btReport = nullptr;
    QTableWidget* tbSkills = nullptr;
    QTableWidget* tbFacts = nullptr;

signals:
    // "Practise what's next" was pressed.
    void practiseRequested(const QString& pupil, const QString& pupilClass, TPracticeFocus focus);
    // "Report ..." was pressed for the pupil shown.
    void reportRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Show();

    TRecordsDb* records_ = nullptr;
    std::optional<TPupil> pupil_;
    TPupilMasteryReader reader_;
    TMastery mastery_;
    bool stale_ = true;
    bool readAll_ = true;  // a new pupil or new records: every answer is read
};

}  // namespace quillsum
