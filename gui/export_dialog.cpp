#include "export_dialog.h"

#include <QFileDialog>

namespace quillsum {
namespace {

const QString& WorkbookFilter() {
    static const QString filter = QStringLiteral("Excel workbooks (*.xlsx)");
    return filter;
}

const QString& CsvFilter() {
    static const QString filter = QStringLiteral("CSV files (*.csv)");
    return filter;
}

}  // namespace

std::optional<TExportChoice> AskExportPath(QWidget* parent, QString suggestedName) {
    QFileDialog dialog(parent, QStringLiteral("Export"));
    dialog.setObjectName(QStringLiteral("fdExport"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({WorkbookFilter(), CsvFilter()});
    dialog.selectNameFilter(WorkbookFilter());
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // The suffix follows the filter, so that choosing CSV saves a .csv.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         dialog.setDefaultSuffix(filter == CsvFilter() ? QStringLiteral("csv")
                                                                       : QStringLiteral("xlsx"));
                     });
    dialog.setDirectory(ExportFolder());
    // A class such as "4/b" names no folder in the suggested file name.
    suggestedName.replace(u'/', u'-').replace(u'\\', u'-');
    dialog.selectFile(suggestedName + QStringLiteral(".xlsx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    TExportChoice choice;
    choice.Path = dialog.selectedFiles().first();
    choice.Format =
        ExportFormatOfName(choice.Path)
            .value_or(dialog.selectedNameFilter() == CsvFilter() ? TExportFormat::efCsv
                                                                 : TExportFormat::efXlsx);
    return choice;
}

}  // namespace quillsum
