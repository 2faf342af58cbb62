#include "export_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace quillsum {
namespace {

constexpr int kStandardOutput = 1;

bool SameFile(const QString& a, const QString& b) {
    std::error_code error;
    return std::filesystem::equivalent(QFileInfo(a).filesystemFilePath(),
                                       QFileInfo(b).filesystemFilePath(), error) &&
           !error;
}

// Something other than a regular file or a folder, to be written into rather than replaced.
bool IsStream(const QString& target) {
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(QFileInfo(target).filesystemFilePath(), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

// The writer's failure: the output's own error when the output failed, else the writer's.
bool Failed(const QFileDevice& out, const QString& writerError, QString& error) {
    error = out.error() != QFileDevice::NoError ? out.errorString() : writerError;
    return false;
}

// Unbuffered, so that a write the system refuses (a full disk) fails at once and is seen.
bool WriteInto(QFile& out, const TExportWriter& write, QString& error) {
    QString writerError;
    if (!write(out, writerError)) {
        return Failed(out, writerError, error);
    }
    out.close();
    if (out.error() != QFileDevice::NoError) {
        error = out.errorString();
        return false;
    }
    return true;
}

}  // namespace

QString ExportTargetProblem(const QString& target, const QString& recordsFile) {
    if (target == QStringLiteral("-") || recordsFile.isEmpty()) {
        return QString();
    }
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (SameFile(target, recordsFile + suffix)) {
            return QStringLiteral("it is the records file, which an export never writes over");
        }
    }
    return QString();
}

bool WriteExport(const QString& target, const QString& recordsFile, const TExportWriter& write,
                 QString& error) {
    error = ExportTargetProblem(target, recordsFile);
    if (!error.isEmpty()) {
        return false;
    }
    if (target == QStringLiteral("-")) {
        QFile out;
        if (!out.open(kStandardOutput, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::DontCloseHandle)) {
            error = out.errorString();
            return false;
        }
        return WriteInto(out, write, error);
    }
    if (IsStream(target)) {
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            error = out.errorString();
            return false;
        }
        return WriteInto(out, write, error);
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = out.errorString();
        return false;
    }
    QString writerError;
    if (!write(out, writerError)) {
        Failed(out, writerError, error);
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

QString ExportFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace quillsum
