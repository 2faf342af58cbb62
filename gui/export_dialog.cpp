/*
 * Asks where and in which format to export, and afterwards tells the user of a failure. Callers
 * take the path and format from AskExportPath, write the file themselves, then hand the outcome to
 * FinishExport. In the browser build a message box asks for the format alone, and FinishExport
 * offers the written file as a download; elsewhere a save dialog asks for both.
 */
#include "export_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#ifdef __EMSCRIPTEN__
#include <QPushButton>

#include "browser_download.h"
#endif

namespace quillsum {
#ifndef __EMSCRIPTEN__
namespace {

// The same text serves as the dialog's entry and for picking the filter chosen at first, so it is
// kept in one place.
const QString& WorkbookFilter() {
    static const QString filter = QStringLiteral("Excel workbooks (*.xlsx)");
    return filter;
}

// Also compared with the dialog's selected filter to tell CSV from a workbook, so the entry and
// the comparison must use the same string.
const QString& CsvFilter() {
    static const QString filter = QStringLiteral("CSV files (*.csv)");
    return filter;
}

}  // namespace
#endif

std::optional<TExportChoice> AskExportPath(QWidget* parent, QString suggestedName) {
#ifdef __EMSCRIPTEN__
    // The browser saves the file where it keeps downloads: only the format is asked here.
    QMessageBox ask(QMessageBox::Question, QStringLiteral("Export"),
                    QStringLiteral("Export an Excel workbook, for a teacher to open, or CSV for "
                                   "other programs? The browser saves it as a download."),
                    QMessageBox::Cancel, parent);
    ask.setObjectName(QStringLiteral("mbExportFormat"));
    ask.setTextFormat(Qt::PlainText);
    QPushButton* workbook =
        ask.addButton(QStringLiteral("Excel workbook"), QMessageBox::AcceptRole);
    QPushButton* csv = ask.addButton(QStringLiteral("CSV"), QMessageBox::AcceptRole);
    ask.setDefaultButton(workbook);
    ask.exec();
    // Cancel, or closing the box in another way, counts as no choice.
    if (ask.clickedButton() != workbook && ask.clickedButton() != csv) {
        return std::nullopt;
    }
    TExportChoice choice;
    choice.Format = ask.clickedButton() == csv ? TExportFormat::efCsv : TExportFormat::efXlsx;
    choice.Path = DownloadPath(suggestedName + (choice.Format == TExportFormat::efCsv
                                                    ? QStringLiteral(".csv")
                                                    : QStringLiteral(".xlsx")));
    return choice;
#else
    QFileDialog dialog(parent, QStringLiteral("Export"));
    dialog.setObjectName(QStringLiteral("fdExport"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({WorkbookFilter(), CsvFilter()});
    dialog.selectNameFilter(WorkbookFilter());
    // Matches the filter selected above; the handler below takes over when the user picks another
    // one.
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // The suffix follows the filter, so that choosing CSV saves a .csv.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         // The default suffix is added only to a name typed without one: with the
                         // CSV filter, "marks" becomes "marks.csv".
                         dialog.setDefaultSuffix(filter == CsvFilter() ? QStringLiteral("csv")
                                                                       : QStringLiteral("xlsx"));
                     });
    dialog.setDirectory(ExportFolder());
    // A class such as "4/b" names no folder in the suggested file name.
    suggestedName.replace(u'/', u'-').replace(u'\\', u'-');
    // For class 4/b, "class - 4/b" has become "class - 4-b" and is offered as "class - 4-b.xlsx".
    dialog.selectFile(suggestedName + QStringLiteral(".xlsx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    TExportChoice choice;
    choice.Path = dialog.selectedFiles().first();
    // The name's ending wins over the filter: "marks.csv" is CSV even under the workbook filter,
    // and the filter decides only when the ending names no format.
    choice.Format =
        ExportFormatOfName(choice.Path)
            .value_or(dialog.selectedNameFilter() == CsvFilter() ? TExportFormat::efCsv
                                                                 : TExportFormat::efXlsx);
    return choice;
#endif
}

void FinishExport(QWidget* parent, const QString& path, const TRecordsProblem& problem,
                  const QString& failure) {
#ifdef __EMSCRIPTEN__
    if (problem.Kind == TProblemKind::pkNone) {
        OfferDownload(path);
    }
#endif
    if (problem.Kind != TProblemKind::pkNone) {
        // Both texts go in with one arg call, so a "%2" within the path is not taken for a
        // placeholder.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Export"),
                        failure.arg(QDir::toNativeSeparators(path), problem.Text), QMessageBox::Ok,
                        parent);
        // Plain text shows any markup characters in the path or the problem as they are.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

}  // namespace quillsum
