/*
 * Lets the user pick which of the other pupils takes over a pupil's tests; the merge itself is
 * left to the caller. The list is filled in the order of others_, so a position in the combo box
 * is also an index into that vector, and Into depends on this.
 */
#include "merge_pupil_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "pupil_match.h"
#include "pupil_name.h"

namespace quillsum {

TfMergePupil::TfMergePupil(const TPupil& pupil, std::vector<TPupil> others, QWidget* parent)
    : QDialog(parent), others_(std::move(others)) {
    setObjectName(QStringLiteral("fMergePupil"));
    setWindowTitle(QStringLiteral("Merge pupils"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("%1's tests go to the pupil chosen here, and %1 is "
                                            "removed:")
                                 .arg(PupilLabel(pupil.Name, pupil.Class)),
                             this);
    label->setWordWrap(true);
    layout->addWidget(label);
    cbInto = new QComboBox(this);
    cbInto->setObjectName(QStringLiteral("cbInto"));
    cbInto->setAccessibleName(QStringLiteral("Merge into"));
    label->setBuddy(cbInto);
    // Told apart by position, not by the label: a pupil may be named like another's label.
    for (const TPupil& other : others_) {
        // Sorting or filtering the box alone would make Into return the wrong pupil.
        cbInto->addItem(PupilLabel(other.Name, other.Class));
    }
    // The likeliest pupil first: the same name written another way, in the same class.
    if (const std::optional<std::size_t> closest = ClosestPupil(pupil, others_)) {
        // Without a close match this is skipped and the box keeps its first entry.
        cbInto->setCurrentIndex(static_cast<int>(*closest));
    }
    layout->addWidget(cbInto);
    bbButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bbButtons->setObjectName(QStringLiteral("bbButtons"));
    bbButtons->button(QDialogButtonBox::Ok)->setEnabled(!others_.empty());
    layout->addWidget(bbButtons);
    connect(bbButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bbButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Gives the current choice whether or not the dialog was accepted, so the caller must check the
// dialog's result first.
std::optional<TPupil> TfMergePupil::Into() const {
    const int index = cbInto->currentIndex();
    // An empty box has index -1, which has to be caught before the cast makes it a huge unsigned
    // number.
    if (index < 0 || static_cast<std::size_t>(index) >= others_.size()) {
        return std::nullopt;
    }
    return others_[static_cast<std::size_t>(index)];
}

}  // namespace quillsum
