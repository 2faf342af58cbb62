#pragma once
// The class page's skills: a grid of the pupils by the skills, each cell the pupil's level in
// words on its colour, the counts in its tooltip. Read when first shown.

#include <QWidget>
#include <optional>
#include <vector>

#include "pupil_mastery.h"

class QLabel;
class QTableWidget;

namespace quillsum {

class TRecordsDb;

class TClassMasteryView final : public QWidget {
    Q_OBJECT
public:
    explicit TClassMasteryView(QWidget* parent);

    // The pupils of that class (nothing: every pupil) from these records; read now when shown,
    // else when next shown.
    void SetClass(TRecordsDb* records, const std::optional<QString>& className);
    // A test of that pupil was written: the pupil's row is read again when shown.
    void UpdatePupil(qint64 pupilId);
    const std::vector<TPupilMastery>& Pupils() const { return pupils_; }

    QTableWidget* tbClassSkills = nullptr;
    QLabel* laClassSkillsStatus = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Show();
    void FillRow(std::size_t row);

    TRecordsDb* records_ = nullptr;
    std::optional<QString> class_;
    std::vector<TPupilMastery> pupils_;
    bool stale_ = true;
};

}  // namespace quillsum
