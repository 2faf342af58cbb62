#include "print_sheet_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <stdexcept>

#include "number_text.h"
#include "question_generator.h"
#include "sheet_options.h"
#include "sheet_questions.h"

namespace quillsum {
namespace {

constexpr int kProposedQuestions = 12;
constexpr int kMostQuestions = 1000;  // as the sheet tool allows
constexpr int kLongestTitle = 80;

QString Latin(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TdPrintSheet::TdPrintSheet(const TTestState& state, std::optional<TPracticeFocus> practice,
                           QWidget* parent)
    : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("dPrintSheet"));
    setWindowTitle(QStringLiteral("Print worksheet"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    edTitle = new QLineEdit(TSheetLayout().Title, this);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    edTitle->setMaxLength(kLongestTitle);
    form->addRow(QStringLiteral("Title"), edTitle);

    seQuestions = new QSpinBox(this);
    seQuestions->setObjectName(QStringLiteral("seQuestions"));
    seQuestions->setRange(1, kMostQuestions);
    seQuestions->setValue(kProposedQuestions);
    form->addRow(QStringLiteral("Number of questions"), seQuestions);

    cbQuestions = new QComboBox(this);
    cbQuestions->setObjectName(QStringLiteral("cbQuestions"));
    cbQuestions->addItem(QStringLiteral("Current options"));
    for (const TPracticeFocus focus : kPracticeFoci) {
        cbQuestions->addItem(QStringLiteral("Practice: ") + Latin(PracticeFocusCaption(focus)),
                             static_cast<int>(focus));
        if (practice == focus) {
            cbQuestions->setCurrentIndex(cbQuestions->count() - 1);
        }
    }
    form->addRow(QStringLiteral("Kind of questions"), cbQuestions);

    cbPaper = new QComboBox(this);
    cbPaper->setObjectName(QStringLiteral("cbPaper"));
    cbPaper->addItem(QStringLiteral("A4"), static_cast<int>(QPageSize::A4));
    cbPaper->addItem(QStringLiteral("US Letter"), static_cast<int>(QPageSize::Letter));
    if (QLocale::system().measurementSystem() == QLocale::ImperialUSSystem) {
        cbPaper->setCurrentIndex(1);
    }
    form->addRow(QStringLiteral("Paper"), cbPaper);

    cbKey = new QCheckBox(QStringLiteral("Answer key"), this);
    cbKey->setObjectName(QStringLiteral("cbKey"));
    cbKey->setChecked(true);
    form->addRow(QString(), cbKey);

    auto* buttons = new QDialogButtonBox(this);
    btPrint = buttons->addButton(QStringLiteral("Print ..."), QDialogButtonBox::AcceptRole);
    btPrint->setObjectName(QStringLiteral("btPrint"));
    btSave = buttons->addButton(QStringLiteral("Save as PDF ..."), QDialogButtonBox::AcceptRole);
    btSave->setObjectName(QStringLiteral("btSave"));
    btCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // The buttons act themselves; the box must not close the dialog before they are done.
    btPrint->setAutoDefault(false);
    btSave->setAutoDefault(false);
    connect(btPrint, &QPushButton::clicked, this, &TdPrintSheet::btPrintClick);
    connect(btSave, &QPushButton::clicked, this, &TdPrintSheet::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::vector<TColumnWorking> TdPrintSheet::DrawQuestions(std::uint32_t& seed) const {
    TSheetOptions options;
    options.Questions = seQuestions->value();
    options.MultiplicandMax = state_.MultiplicandMax;
    options.MultiplierMax = state_.MultiplierMax;
    options.Decimals = state_.DecimalNumbers;
    if (cbQuestions->currentIndex() > 0) {
        options.Practice = static_cast<TPracticeFocus>(cbQuestions->currentData().toInt());
    }
    seed = TickCount();
    auto questions = DrawSheetQuestions(options, seed, GetDecimalSeparator());
    // The sheet seeded the shared source; the test's next questions must not follow from it.
    SeedRandom(TickCount() ^ (seed * 2654435761u));
    return questions;
}

TSheetLayout TdPrintSheet::Layout() const {
    TSheetLayout layout;
    const QString title = edTitle->text().simplified();
    if (!title.isEmpty()) {
        layout.Title = title;
    }
    layout.AnswerKey = cbKey->isChecked();
    return layout;
}

void TdPrintSheet::ShowFailure(const QString& reason) {
    QMessageBox::warning(this, QStringLiteral("Print worksheet"), reason);
}

void TdPrintSheet::btPrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(
        QPageSize(static_cast<QPageSize::PageSizeId>(cbPaper->currentData().toInt())));
    printer.setDocName(Layout().Title);
    // The sheet keeps its own margins, wider than a printer's; the printer's would shrink the
    // page and change what goes on it.
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    try {
        std::uint32_t seed = 0;
        const auto questions = DrawQuestions(seed);
        QPainter painter;
        if (!painter.begin(&printer)) {
            ShowFailure(QStringLiteral("The printer could not be started."));
            return;
        }
        DrawSheet(painter, printer, questions, seed, Layout());
        if (!painter.end()) {
            ShowFailure(QStringLiteral("The worksheet could not be printed."));
            return;
        }
    } catch (const std::exception& e) {
        ShowFailure(QString::fromStdString(e.what()));
        return;
    }
    accept();
}

void TdPrintSheet::btSaveClick() {
    QFileDialog files(this, QStringLiteral("Save worksheet as PDF"),
                      QDir::home().filePath(QStringLiteral("worksheet.pdf")),
                      QStringLiteral("PDF files (*.pdf)"));
    files.setObjectName(QStringLiteral("dSaveSheet"));
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setDefaultSuffix(QStringLiteral("pdf"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = files.selectedFiles().front();
    try {
        std::uint32_t seed = 0;
        const auto questions = DrawQuestions(seed);
        const QString error =
            WriteSheetPdf(questions, seed, Layout(),
                          static_cast<QPageSize::PageSizeId>(cbPaper->currentData().toInt()), path);
        if (!error.isEmpty()) {
            ShowFailure(QStringLiteral("The worksheet was not saved: ") + error + u'.');
            return;
        }
    } catch (const std::exception& e) {
        ShowFailure(QString::fromStdString(e.what()));
        return;
    }
    accept();
}

}  // namespace quillsum
