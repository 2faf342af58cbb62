/*
 * Offers a pupil's report for printing or saving as PDF and keeps its own copy of the data for as
 * long as the dialog lives. Both ways end in the same page drawing, on the chosen printer or in a
 * file. The dialog closes as accepted only after success; a cancelled print or file dialog, or a
 * reported failure, leaves it open for another try.
 */
#include "pupil_report_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "mastery_sentence.h"
#include "pdf_save_path.h"
#include "pupil_name.h"

namespace quillsum {

TfPupilReport::TfPupilReport(TPupilReport report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
    setObjectName(QStringLiteral("fPupilReport"));
    setWindowTitle(QStringLiteral("Report"));
    auto* layout = new QVBoxLayout(this);
    // Read from the member, because the parameter was moved from in the initialiser list.
    const std::string sentence = MasterySentence(report_.Mastery);
    // Both texts go in with a single arg call, so a percent sign and digit inside a pupil's name
    // is not taken for the second place marker.
    laReport = new QLabel(
        QStringLiteral("One page for %1: the chart, the skills and the times tables.\n%2")
            .arg(PupilLabel(report_.Pupil.Name, report_.Pupil.Class),
                 QString::fromUtf8(sentence.data(), static_cast<qsizetype>(sentence.size()))),
        this);
    laReport->setObjectName(QStringLiteral("laReport"));
    // A name with angle brackets or ampersands shows as typed instead of being read as markup.
    laReport->setTextFormat(Qt::PlainText);
    laReport->setWordWrap(true);
    layout->addWidget(laReport);
    auto* buttons = new QHBoxLayout();
    layout->addLayout(buttons);
    btPrint = new QPushButton(QStringLiteral("Print ..."), this);
    btPrint->setObjectName(QStringLiteral("btPrintReport"));
    btSave = new QPushButton(QStringLiteral("Save as PDF ..."), this);
    btSave->setObjectName(QStringLiteral("btSaveReport"));
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addWidget(btPrint);
    buttons->addWidget(btSave);
    buttons->addStretch(1);
    buttons->addWidget(btCancel);
    connect(btPrint, &QPushButton::clicked, this, &TfPupilReport::btPrintClick);
    connect(btSave, &QPushButton::clicked, this, &TfPupilReport::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter saves unless another of the buttons has the focus.
    btSave->setDefault(true);
}

// Modal, so the caller goes on only after the message is closed; the reason is shown as plain text
// because it can contain a file path.
void TfPupilReport::ShowFailure(const QString& reason) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Report"), reason, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TfPupilReport::btPrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(QStringLiteral("Report: ") +
                       PupilLabel(report_.Pupil.Name, report_.Pupil.Class));
    // The report keeps its own margins; the printer's would shrink the page.
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    // The print dialog writes the chosen printer and settings into printer, so painting may begin
    // only after it was accepted.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowFailure(QStringLiteral("The printer could not be started."));
        return;
    }
    DrawPupilReport(painter, printer, report_);
    // Ending the painter finishes the print job, and its result decides whether this dialog may
    // close.
    if (!painter.end()) {
        ShowFailure(QStringLiteral("The report could not be printed."));
        return;
    }
    accept();
}

void TfPupilReport::btSaveClick() {
    const QString path = AskPdfSavePath(
        this, QStringLiteral("Save report as PDF"), QStringLiteral("dSaveReport"),
        QStringLiteral("report - %1.pdf").arg(PupilLabel(report_.Pupil.Name, report_.Pupil.Class)));
    if (path.isEmpty()) {
        return;
    }
    // An empty text means the file was written; otherwise it is the reason, placed after the path
    // in the message.
    const QString error = WritePupilReportPdf(report_, path);
    if (!error.isEmpty()) {
        ShowFailure(QStringLiteral("The report was not saved: cannot write %1: %2.")
                        .arg(QDir::toNativeSeparators(path), error));
        return;
    }
    // Reached only once the PDF has been written.
    FinishPdfSave(path);
    accept();
}

}  // namespace quillsum
