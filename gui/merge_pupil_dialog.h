#pragma once
// "Merge pupils": the pupil who keeps the chosen pupil's tests, picked from the others, the
// closest name proposed.

#include <QDialog>
#include <optional>
#include <vector>

#include "records_types.h"

class QComboBox;
class QDialogButtonBox;

namespace quillsum {

class TfMergePupil final : public QDialog {
    Q_OBJECT
public:
    // others: every pupil but the one merged, in the order the list shows them.
    TfMergePupil(const TPupil& pupil, std::vector<TPupil> others, QWidget* parent);

    // The pupil picked, if any.
    std::optional<TPupil> Into() const;

    QComboBox* cbInto = nullptr;
    QDialogButtonBox* bbButtons = nullptr;

private:
    std::vector<TPupil> others_;
};

}  // namespace quillsum
