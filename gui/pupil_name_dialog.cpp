#include "pupil_name_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pupil_name.h"

namespace quillsum {

TfPupilName::TfPupilName(const QStringList& known, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fPupilName"));
    setWindowTitle(QStringLiteral("New for a pupil"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Pupil's name"), this);
    layout->addWidget(label);
    cbPupil = new QComboBox(this);
    cbPupil->setObjectName(QStringLiteral("cbPupil"));
    cbPupil->setEditable(true);
    // A new name is a new pupil, never added to the list or completed into a recorded one.
    cbPupil->setInsertPolicy(QComboBox::NoInsert);
    cbPupil->setCompleter(nullptr);
    cbPupil->addItems(known);
    cbPupil->setCurrentIndex(-1);
    cbPupil->setEditText(QString());
    cbPupil->setAccessibleName(label->text());
    cbPupil->setMinimumContentsLength(30);
    label->setBuddy(cbPupil);
    layout->addWidget(cbPupil);
    laRule = new QLabel(QStringLiteral("1 to %1 characters.").arg(kPupilNameMaxCharacters), this);
    laRule->setObjectName(QStringLiteral("laRule"));
    layout->addWidget(laRule);
    bbButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bbButtons->setObjectName(QStringLiteral("bbButtons"));
    layout->addWidget(bbButtons);
    connect(bbButtons, &QDialogButtonBox::accepted, this, [this] {
        if (Name()) {
            accept();
        }
    });
    connect(bbButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbPupil, &QComboBox::editTextChanged, this, [this] { UpdateOk(); });
    UpdateOk();
    cbPupil->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> TfPupilName::Name() const {
    return PupilName(cbPupil->currentText());
}

void TfPupilName::UpdateOk() {
    bbButtons->button(QDialogButtonBox::Ok)->setEnabled(Name().has_value());
}

std::optional<QString> TfPupilName::Ask(const QStringList& known, QWidget* parent) {
    TfPupilName dialog(known, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Name();
}

}  // namespace quillsum
