#include "pupil_name_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "pupil_name.h"

namespace quillsum {
namespace {

// An editable list that offers what is recorded but never completes or adds on its own: a new
// text is a new pupil or class.
QComboBox* TypedOrPicked(QWidget* parent, const char* name, const QLabel* label) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->setAccessibleName(label->text());
    return box;
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

// Offers items, keeping the text typed into the box and where the cursor is in it.
void Offer(QComboBox* box, const QStringList& items) {
    if (Items(box) == items) {
        return;
    }
    const QString typed = box->currentText();
    const int cursor = box->lineEdit()->cursorPosition();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(typed);
    box->lineEdit()->setCursorPosition(cursor);
}

QString NameRule() {
    return QStringLiteral("1 to %1 characters.").arg(kPupilNameMaxCharacters);
}

QString ClassRule() {
    return QStringLiteral("Optional: up to %1 characters.").arg(kPupilClassMaxCharacters);
}

}  // namespace

TfPupilName::TfPupilName(const std::vector<TPupil>& known, QWidget* parent)
    : QDialog(parent), known_(known) {
    setObjectName(QStringLiteral("fPupilName"));
    setWindowTitle(QStringLiteral("New for a pupil"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Pupil's name"), this);
    layout->addWidget(label);
    cbPupil = TypedOrPicked(this, "cbPupil", label);
    cbPupil->setMinimumContentsLength(30);
    label->setBuddy(cbPupil);
    layout->addWidget(cbPupil);
    laRule = new QLabel(NameRule(), this);
    laRule->setObjectName(QStringLiteral("laRule"));
    laRule->setWordWrap(true);
    layout->addWidget(laRule);

    auto* classLabel = new QLabel(QStringLiteral("Class"), this);
    layout->addWidget(classLabel);
    cbClass = TypedOrPicked(this, "cbClass", classLabel);
    cbClass->setMinimumContentsLength(kPupilClassMaxCharacters);
    classLabel->setBuddy(cbClass);
    layout->addWidget(cbClass);
    laClassRule = new QLabel(ClassRule(), this);
    laClassRule->setObjectName(QStringLiteral("laClassRule"));
    laClassRule->setWordWrap(true);
    layout->addWidget(laClassRule);

    FillLists();

    bbButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bbButtons->setObjectName(QStringLiteral("bbButtons"));
    layout->addWidget(bbButtons);
    connect(bbButtons, &QDialogButtonBox::accepted, this, [this] {
        if (Name() && Class()) {
            accept();
        }
    });
    connect(bbButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Told apart by position, not by the label: a pupil may be named like another's label.
    // The box also reports a typed text that matches an entry when its editing ends: a pupil
    // without a class then leaves a class the teacher typed alone.
    connect(cbPupil, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= known_.size()) {
            return;
        }
        const TPupil& pupil = known_[static_cast<std::size_t>(index)];
        if (pupil.Class.isEmpty() && !classFilled_) {
            return;
        }
        cbPupil->setEditText(pupil.Name);
        cbClass->setEditText(pupil.Class);
        classFilled_ = true;
    });
    connect(cbPupil, &QComboBox::editTextChanged, this, [this] {
        FillClass();
        UpdateOk();
    });
    // A class the teacher types is theirs; only one filled in for a known name follows the name.
    connect(cbClass->lineEdit(), &QLineEdit::textEdited, this, [this] { classFilled_ = false; });
    connect(cbClass, &QComboBox::editTextChanged, this, [this] { UpdateOk(); });
    UpdateOk();
    cbPupil->setFocus(Qt::OtherFocusReason);
}

void TfPupilName::FillLists() {
    // Each known pupil once, with the class: picking one fills both fields, so that the same
    // pupil is never recorded again as someone new.
    QStringList labels;
    QStringList classes;
    for (const TPupil& pupil : known_) {
        labels << PupilLabel(pupil.Name, pupil.Class);
        if (!pupil.Class.isEmpty()) {
            classes << pupil.Class;
        }
    }
    classes.sort();
    classes.removeDuplicates();
    Offer(cbPupil, labels);
    Offer(cbClass, classes);
}

void TfPupilName::SetKnown(const std::vector<TPupil>& known) {
    known_ = known;
    FillLists();
    // As if they had been known from the start: a typed name that is one of them takes its class.
    FillClass();
    UpdateOk();
}

void TfPupilName::FillClass() {
    if (!cbClass->currentText().trimmed().isEmpty() && !classFilled_) {
        return;
    }
    const std::optional<QString> name = PupilName(cbPupil->currentText());
    const TPupil* only = nullptr;
    int matches = 0;
    for (const TPupil& pupil : known_) {
        if (name && pupil.Name == *name) {
            only = &pupil;
            ++matches;
        }
    }
    const QString filled = matches == 1 ? only->Class : QString();
    if (cbClass->currentText() != filled) {
        cbClass->setEditText(filled);
    }
    classFilled_ = matches == 1;
}

std::optional<QString> TfPupilName::Name() const {
    return PupilName(cbPupil->currentText());
}

std::optional<QString> TfPupilName::Class() const {
    return PupilClass(cbClass->currentText());
}

void TfPupilName::UpdateOk() {
    const TRecordsProblem nameProblem = PupilNameProblem(cbPupil->currentText());
    laRule->setText(nameProblem.Kind == TProblemKind::pkNone ? NameRule() : nameProblem.Text);
    cbPupil->setAccessibleDescription(laRule->text());
    const TRecordsProblem problem = PupilClassProblem(cbClass->currentText());
    const bool classTaken = problem.Kind == TProblemKind::pkNone;
    laClassRule->setText(classTaken ? ClassRule() : problem.Text);
    // Read out as well as shown, so that a pupil who cannot see the label hears why OK is off.
    cbClass->setAccessibleDescription(laClassRule->text());
    // The button follows Name() while the label follows PupilNameProblem(); the two checks must
    // agree, or OK could be off with no reason shown.
    bbButtons->button(QDialogButtonBox::Ok)->setEnabled(Name() && classTaken);
}

std::optional<TPupilChoice> TfPupilName::Ask() {
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return TPupilChoice{*Name(), *Class()};
}

}  // namespace quillsum
