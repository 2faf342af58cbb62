#include "export_dialog.h"

#include <QFileDialog>

#include "export_output.h"
#ifdef __EMSCRIPTEN__
#include "browser_download.h"
#endif

namespace quillsum {

std::optional<QString> AskCsvPath(QWidget* parent, QString suggestedName) {
#ifdef __EMSCRIPTEN__
    // The browser asks where to save when the file is downloaded.
    Q_UNUSED(parent);
    return DownloadPath(suggestedName);
#else
    QFileDialog dialog(parent, QStringLiteral("Export CSV"));
    dialog.setObjectName(QStringLiteral("fdExport"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("CSV files (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(ExportFolder());
    // A class such as "4/b" names no folder in the suggested file name.
    suggestedName.replace(u'/', u'-').replace(u'\\', u'-');
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
#endif
}

}  // namespace quillsum
