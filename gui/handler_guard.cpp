#include "handler_guard.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdlib>
#include <exception>

namespace quillsum {

QString ApplicationErrorText(const QString& message) {
    const QString sentence = message.endsWith(u'.') ? message : message + u'.';
    return QStringLiteral(
               "%1%2Press OK to ignore and risk data corruption.%3"
               "Press Abort to kill the program.")
        .arg(sentence, QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
}

QString ApplicationTitle() {
    // Only the last suffix is the extension: "quillsum.v2.bin" is captioned "quillsum.v2".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void ShowApplicationError(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ApplicationErrorText(message),
                    QMessageBox::Ok | QMessageBox::Abort, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    if (box.exec() == QMessageBox::Abort) {
        // At once: no event loop, no destructors, nothing that could touch damaged state.
        std::_Exit(kAbortExitCode);
    }
}

void RunGuarded(QWidget* parent, const std::function<void()>& step) noexcept {
    QString message;
    try {
        step();
        return;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown failure");
    }
    try {
        ShowApplicationError(parent, message);
    } catch (...) {
        // Not even the dialog could be shown; giving up silently would hide the failure.
        std::_Exit(kAbortExitCode);
    }
}

}  // namespace quillsum
