/*
 * Builds the practice dialog from one radio button per focus and a bounded question count, and
 * answers Focus() and Questions() straight from those widgets. Nothing is copied out on OK, so a
 * caller reads both after the dialog was accepted and while it still exists.
 */
#include "practice_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "question_limits.h"

namespace quillsum {
namespace {

QString Latin(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TfPractice::TfPractice(int questions, TPracticeFocus focus, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dPractice"));
    setWindowTitle(QStringLiteral("Practice"));
    auto* layout = new QVBoxLayout(this);

    auto* steps = new QGroupBox(QStringLiteral("Practise this step"), this);
    auto* stepsLayout = new QVBoxLayout(steps);
    auto* group = new QButtonGroup(this);
    // rbFocus[i] always stands for kPracticeFoci[i]; Focus() relies on the shared index to turn
    // the checked button back into a focus.
    for (std::size_t i = 0; i < kPracticeFoci.size(); ++i) {
        const TPracticeFocus f = kPracticeFoci[i];
        rbFocus[i] = new QRadioButton(Latin(PracticeFocusCaption(f)), steps);
        rbFocus[i]->setObjectName(QStringLiteral("rbFocus_") + Latin(PracticeFocusName(f)));
        rbFocus[i]->setChecked(f == focus);
        group->addButton(rbFocus[i]);
        stepsLayout->addWidget(rbFocus[i]);
    }
    layout->addWidget(steps);

    auto* form = new QFormLayout;
    seQuestions = new QSpinBox(this);
    seQuestions->setObjectName(QStringLiteral("seQuestions"));
    seQuestions->setRange(kFewestTestQuestions, kMostDrawnQuestions);
    // A proposal outside the range moves to the nearer end, so one below kFewestTestQuestions
    // opens at kFewestTestQuestions.
    seQuestions->setValue(std::clamp(questions, kFewestTestQuestions, kMostDrawnQuestions));
    form->addRow(QStringLiteral("Number of questions"), seQuestions);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TPracticeFocus TfPractice::Focus() const {
    for (std::size_t i = 0; i < kPracticeFoci.size(); ++i) {
        if (rbFocus[i]->isChecked()) {
            return kPracticeFoci[i];
        }
    }
    // Reached only when no button is checked, as when the constructor was given a focus that is
    // not in kPracticeFoci.
    return kPracticeFoci.front();
}

int TfPractice::Questions() const {
    return seQuestions->value();
}

}  // namespace quillsum
