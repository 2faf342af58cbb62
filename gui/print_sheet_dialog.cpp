/*
 * Collects the choices for a paper worksheet, then prints it or writes it as a PDF. Both ways
 * share one path: Options turns the controls into TSheetOptions, DrawSheets makes the sheets from
 * them, and SheetLayoutFor gives the layout they are drawn with. The dialog is accepted only once
 * that has succeeded; a cancelled dialog or a failure leaves it open with its choices intact. The
 * combo boxes keep their values as item data, so captions can change without touching the code
 * that reads them.
 */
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
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "export_output.h"
#include "number_text.h"
#include "options_summary.h"
#include "pdf_save_path.h"
#include "question_generator.h"
#include "question_limits.h"
#include "sheet_document.h"
#include "sheet_file_name.h"
#include "sheet_questions.h"

#ifdef __EMSCRIPTEN__
#include "browser_download.h"
#endif

namespace quillsum {
namespace {

constexpr int kProposedQuestions = 12;
constexpr int kLongestTitle = 80;

// Takes each byte as one character, so it suits ASCII and Latin-1 only; other UTF-8 text would
// come out garbled.
QString Latin(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TfPrintSheet::TfPrintSheet(const TTestState& state, std::optional<TPracticeFocus> practice,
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
    // The range is set before the value, because a spin box clamps a value to the range in force
    // at that moment.
    seQuestions->setRange(kFewestSheetQuestions, kMostDrawnQuestions);
    seQuestions->setValue(kProposedQuestions);
    form->addRow(QStringLiteral("Number of questions"), seQuestions);

    cbQuestions = new QComboBox(this);
    cbQuestions->setObjectName(QStringLiteral("cbQuestions"));
    // The first item has no practice to carry; the others carry theirs.
    cbQuestions->addItem(QStringLiteral("Current options: ") + Latin(OptionsSummary(state)));
    for (const TPracticeFocus focus : kPracticeFoci) {
        cbQuestions->addItem(QStringLiteral("Practice: ") + Latin(PracticeFocusCaption(focus)),
                             static_cast<int>(focus));
        // An empty optional equals no focus, so without a practice the first item, the current
        // options, stays chosen.
        if (practice == focus) {
            cbQuestions->setCurrentIndex(cbQuestions->count() - 1);
        }
    }
    form->addRow(QStringLiteral("Kind of questions"), cbQuestions);

    cbBoxes = new QComboBox(this);
    cbBoxes->setObjectName(QStringLiteral("cbBoxes"));
    cbBoxes->addItem(QStringLiteral("Normal"), false);
    cbBoxes->addItem(QStringLiteral("Large"), true);
    form->addRow(QStringLiteral("Boxes"), cbBoxes);

    cbPaper = new QComboBox(this);
    cbPaper->setObjectName(QStringLiteral("cbPaper"));
    cbPaper->addItem(QStringLiteral("A4"), static_cast<int>(QPageSize::A4));
    cbPaper->addItem(QStringLiteral("US Letter"), static_cast<int>(QPageSize::Letter));
    // Only the US system proposes US Letter; other imperial locales keep A4. The index 1 below is
    // its place in the list, so a paper size added before it would change what is proposed.
    if (QLocale::system().measurementSystem() == QLocale::ImperialUSSystem) {
        cbPaper->setCurrentIndex(1);
    }
    form->addRow(QStringLiteral("Paper"), cbPaper);

    seCopies = new QSpinBox(this);
    seCopies->setObjectName(QStringLiteral("seCopies"));
    seCopies->setRange(1, kSheetMostCopies);
    seCopies->setValue(1);
    form->addRow(QStringLiteral("Copies"), seCopies);

    cbDifferent = new QCheckBox(QStringLiteral("Copies with different questions"), this);
    cbDifferent->setObjectName(QStringLiteral("cbDifferent"));
    form->addRow(QString(), cbDifferent);

    cbKey = new QComboBox(this);
    cbKey->setObjectName(QStringLiteral("cbKey"));
    // The first entry is the one proposed, so the order here also sets the default key.
    cbKey->addItem(QStringLiteral("after all sheets"), static_cast<int>(TSheetKey::skAfterAll));
    cbKey->addItem(QStringLiteral("after each sheet"), static_cast<int>(TSheetKey::skAfterEach));
    cbKey->addItem(QStringLiteral("answers only, one list after all sheets"),
                   static_cast<int>(TSheetKey::skAnswers));
    cbKey->addItem(QStringLiteral("none"), static_cast<int>(TSheetKey::skNone));
    form->addRow(QStringLiteral("Answer key"), cbKey);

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
    connect(btPrint, &QPushButton::clicked, this, &TfPrintSheet::btPrintClick);
    connect(btSave, &QPushButton::clicked, this, &TfPrintSheet::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Runs of white space shrink to one space and the ends are trimmed: "  Week   3 " gives "Week 3".
// A title of blanks alone therefore counts as empty and falls back to the layout's own title.
QString TfPrintSheet::Title() const {
    const QString title = edTitle->text().simplified();
    return title.isEmpty() ? TSheetLayout().Title : title;
}

// The number of copies is passed in because its source differs: printing takes it from the print
// dialog, where it may have been changed, and saving takes it from seCopies.
TSheetOptions TfPrintSheet::Options(int copies) const {
    TSheetOptions options;
    options.Questions = seQuestions->value();
    options.MultiplicandMax = state_.MultiplicandMax;
    options.MultiplierMax = state_.MultiplierMax;
    options.Decimals = state_.DecimalNumbers;
    const QVariant practice = cbQuestions->currentData();
    // The item for the current options was added without data, so its QVariant is invalid and
    // Practice keeps its default.
    if (practice.isValid()) {
        options.Practice = static_cast<TPracticeFocus>(practice.toInt());
    }
    options.Title = Title().toStdString();
    options.LargeBoxes = cbBoxes->currentData().toBool();
    options.Key = static_cast<TSheetKey>(cbKey->currentData().toInt());
    options.Copies = copies;
    options.DifferentCopies = cbDifferent->isChecked();
    return options;
}

void TfPrintSheet::ShowFailure(const QString& reason) {
#ifdef __EMSCRIPTEN__
    // A page can wait for one modal dialog at a time, and this dialog is one: the failure is
    // shown over it without waiting for its answer.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Print worksheet"), reason,
                                QMessageBox::Ok, this);
    // Nobody waits for this box or holds it after the call, so it has to delete itself when
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
#else
    // Returns only when the user has closed the message, unlike the browser's branch.
    QMessageBox::warning(this, QStringLiteral("Print worksheet"), reason);
#endif
}

void TfPrintSheet::btPrintClick() {
#ifdef __EMSCRIPTEN__
    // A page sees no printer: the sheet is offered as a PDF download, printed from the browser.
    btSaveClick();
#else
#ifdef Q_OS_WIN
    // Windows' print dialog without a printer closes before it opens, saying nothing; Qt's own
    // dialog elsewhere offers a PDF file itself.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Print worksheet"),
                        QStringLiteral("No printer is set up on this computer. You can save the "
                                       "worksheet as PDF and print it elsewhere."),
                        QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("mbNoPrinter"));
        QPushButton* save =
            box.addButton(QStringLiteral("Save as PDF ..."), QMessageBox::AcceptRole);
        box.setDefaultButton(save);
        box.exec();
        // A button added with its own text has no StandardButton value, so the choice is read from
        // clickedButton and not from the result of exec.
        if (box.clickedButton() == save) {
            // This closes the dialog itself if the PDF is written; if not, the dialog stays open
            // for another try.
            btSaveClick();
        }
        return;
    }
#endif
    QPrinter printer(QPrinter::HighResolution);
    // Page size, name and copies are set before the print dialog is made, so that it opens with
    // the choices already taken here.
    printer.setPageSize(
        QPageSize(static_cast<QPageSize::PageSizeId>(cbPaper->currentData().toInt())));
    printer.setDocName(Title());
    // The sheet keeps its own margins, wider than a printer's; the printer's would shrink the
    // page and change what goes on it.
    printer.setFullPage(true);
    // Only a proposal: the number read back after the print dialog is the one that counts.
    printer.setCopyCount(seCopies->value());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The copies are drawn here, not repeated by the printer: the printer would repeat the key
    // with every copy and could not give each copy its own questions.
    const TSheetOptions options = Options(std::max(1, printer.copyCount()));
    // Must come after the count is read into options. With 3 chosen, three copies are drawn and
    // each is printed once; left at 3, the printer would put out nine.
    printer.setCopyCount(1);
    try {
        // Each press draws the sheets anew with a fresh TickCount(), so nothing is carried over
        // from an earlier try that failed.
        const auto sheets = DrawSheets(options, TickCount(), GetDecimalSeparator());
        // Declared after printer and so destroyed before it, also when an exception leaves the
        // block; an active painter must not outlive its device.
        QPainter painter;
        if (!painter.begin(&printer)) {
            ShowFailure(QStringLiteral("The printer could not be started."));
            return;
        }
        DrawSheet(painter, printer, sheets, SheetLayoutFor(options));
        // Ended by hand because the destructor would finish the job without telling whether it
        // worked, and the dialog would then close on a failed print.
        if (!painter.end()) {
            ShowFailure(QStringLiteral("The worksheet could not be printed."));
            return;
        }
    } catch (const std::exception& e) {
        ShowFailure(QString::fromStdString(e.what()));
        return;
    }
    accept();
#endif
}

void TfPrintSheet::btSaveClick() {
    const QString path =
        AskPdfSavePath(this, QStringLiteral("Save worksheet as PDF"), QStringLiteral("dSaveSheet"),
                       SheetFileName(Title(), QStringLiteral(".pdf")));
    if (path.isEmpty()) {
        return;
    }
    // No print dialog comes between here, so the count is taken straight from the box, whose range
    // starts at 1 and needs no lower bound added.
    const TSheetOptions options = Options(seCopies->value());
    try {
        const auto sheets = DrawSheets(options, TickCount(), GetDecimalSeparator());
        const QString error =
            WriteSheetPdf(sheets, SheetLayoutFor(options),
                          static_cast<QPageSize::PageSizeId>(cbPaper->currentData().toInt()), path);
        // WriteSheetPdf reports failure as a text, empty meaning success, while the catch below
        // deals with exceptions; both must be handled before the save is finished.
        if (!error.isEmpty()) {
            ShowFailure(QStringLiteral("The worksheet was not saved: ") + error + u'.');
            return;
        }
    } catch (const std::exception& e) {
        ShowFailure(QString::fromStdString(e.what()));
        return;
    }
    // Reached only when the file is complete, since in the browser this step hands it to the user
    // as a download.
    FinishPdfSave(path);
    accept();
}

}  // namespace quillsum
