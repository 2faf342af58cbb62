/*
 * Chooses the path for a PDF and completes the save once the file is written. A caller asks first,
 * writes to the returned path unless it is empty, then passes the same path to FinishPdfSave.
 */
#include "pdf_save_path.h"

#include <QDir>
#include <QFileDialog>

#include "export_output.h"
#ifdef __EMSCRIPTEN__
#include "browser_download.h"
#endif

namespace quillsum {

QString AskPdfSavePath(QWidget* parent, const QString& caption, const QString& objectName,
                       const QString& fileName) {
#ifdef __EMSCRIPTEN__
    Q_UNUSED(parent);
    Q_UNUSED(caption);
    Q_UNUSED(objectName);
    return DownloadPath(fileName);
#else
    QFileDialog files(parent, caption, QDir(ExportFolder()).filePath(fileName),
                      QStringLiteral("PDF files (*.pdf)"));
    files.setObjectName(objectName);
    files.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "sheet" becomes "sheet.pdf".
    files.setDefaultSuffix(QStringLiteral("pdf"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) {
        return {};
    }
    return files.selectedFiles().front();
#endif
}

void FinishPdfSave(const QString& path) {
#ifdef __EMSCRIPTEN__
    OfferDownload(path);
#else
    Q_UNUSED(path);
#endif
}

}  // namespace quillsum
