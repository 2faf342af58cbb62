/*
 * Asks for a pupil's new name and class, starting from the present ones. Each edit runs UpdateOk,
 * which shows the current problem and enables OK only when there is none; pressing OK checks both
 * texts once more through Choice before accepting. Nothing is stored here: Choice hands the pair
 * to the code that opened the dialog.
 */
#include "rename_pupil_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pupil_name.h"

namespace quillsum {

TfRenamePupil::TfRenamePupil(const TPupil& pupil, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fRenamePupil"));
    setWindowTitle(QStringLiteral("Rename pupil"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("%1: the new name and class.").arg(PupilLabel(pupil.Name, pupil.Class)),
        this));
    auto* form = new QFormLayout();
    layout->addLayout(form);
    edName = new QLineEdit(pupil.Name, this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setAccessibleName(QStringLiteral("Pupil's name"));
    form->addRow(QStringLiteral("Pupil's name"), edName);
    edClass = new QLineEdit(pupil.Class, this);
    edClass->setObjectName(QStringLiteral("edClass"));
    edClass->setAccessibleName(QStringLiteral("Class"));
    form->addRow(QStringLiteral("Class"), edClass);
    laProblem = new QLabel(this);
    laProblem->setObjectName(QStringLiteral("laProblem"));
    laProblem->setWordWrap(true);
    layout->addWidget(laProblem);
    bbButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bbButtons->setObjectName(QStringLiteral("bbButtons"));
    layout->addWidget(bbButtons);
    // Accepts only when Choice has a value, so an accepted dialog has a name and class to give.
    connect(bbButtons, &QDialogButtonBox::accepted, this, [this] {
        if (Choice()) {
            accept();
        }
    });
    connect(bbButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edName, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(edClass, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // The fields were filled before textChanged was connected, so the first check has to be run by
    // hand.
    UpdateOk();
    edName->selectAll();
    edName->setFocus(Qt::OtherFocusReason);
}

// Gives back what PupilName and PupilClass return, not the raw text of the fields; if either
// rejects its text there is no result at all.
std::optional<TPupilChoice> TfRenamePupil::Choice() const {
    const std::optional<QString> name = PupilName(edName->text());
    const std::optional<QString> className = PupilClass(edClass->text());
    if (!name || !className) {
        return std::nullopt;
    }
    return TPupilChoice{*name, *className};
}

void TfRenamePupil::UpdateOk() {
    TRecordsProblem problem = PupilClassProblem(edClass->text());
    // A bad name replaces any class problem, so one message shows at a time and the name's comes
    // first.
    if (!PupilName(edName->text())) {
        problem = TRecordsProblem{
            TProblemKind::pkInvalid,
            QStringLiteral("A name has 1 to %1 characters.").arg(kPupilNameMaxCharacters)};
    }
    laProblem->setText(problem.Text);
    edName->setAccessibleDescription(problem.Text);
    bbButtons->button(QDialogButtonBox::Ok)->setEnabled(problem.Kind == TProblemKind::pkNone);
}

}  // namespace quillsum
