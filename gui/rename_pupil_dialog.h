#pragma once
// "Rename pupil": a recorded pupil's new name and class, checked as in "New for a pupil".

#include <QDialog>
#include <optional>

#include "pupil_name_dialog.h"
#include "records_types.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace quillsum {

class TfRenamePupil final : public QDialog {
    Q_OBJECT
public:
    TfRenamePupil(const TPupil& pupil, QWidget* parent);

    // The new name and class once both can be kept.
    std::optional<TPupilChoice> Choice() const;

    QLineEdit* edName = nullptr;
    QLineEdit* edClass = nullptr;
    QLabel* laProblem = nullptr;
    QDialogButtonBox* bbButtons = nullptr;

private:
    void UpdateOk();
};

}  // namespace quillsum
