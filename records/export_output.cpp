#include "export_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "records_messages.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quillsum {
namespace {

constexpr int kStandardOutput = 1;

// Compares the files themselves, not the spelling of the paths, so a link or a relative path to
// the same file is found too. A path that does not exist counts as different.
bool SameFile(const QString& a, const QString& b) {
    std::error_code error;
    return std::filesystem::equivalent(QFileInfo(a).filesystemFilePath(),
                                       QFileInfo(b).filesystemFilePath(), error) &&
           !error;
}

// The same name in the same folder: a journal the records file has not made yet (a rollback
// journal beside a file in WAL mode) would otherwise be written, and SQLite would then take the
// export for a journal to roll back and refuse to read the records.
bool SameName(const QString& a, const QString& b) {
#ifdef _WIN32
    constexpr Qt::CaseSensitivity kNames = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kNames = Qt::CaseSensitive;
#endif
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.fileName().compare(second.fileName(), kNames) == 0 &&
           SameFile(first.absolutePath(), second.absolutePath());
}

// Something other than a regular file or a folder, to be written into rather than replaced.
bool IsStream(const QString& target) {
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(QFileInfo(target).filesystemFilePath(), error);
    // A target that does not exist yet is no stream, and so is written as a new regular file.
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

TRecordsProblem OutputFailed(const QFileDevice& out) {
    return {TProblemKind::pkFailed, out.errorString()};
}

// The writer's failure: the output's own error when the output failed, else the writer's.
TRecordsProblem Failed(const QFileDevice& out, const TRecordsProblem& writerProblem) {
    return out.error() != QFileDevice::NoError ? OutputFailed(out) : writerProblem;
}

// Unbuffered, so that a write the system refuses (a full disk) fails at once and is seen.
TRecordsProblem WriteInto(QFile& out, const TExportWriter& write) {
    const TRecordsProblem writerProblem = write(out);
    if (writerProblem.Kind != TProblemKind::pkNone) {
        return Failed(out, writerProblem);
    }
    // Some systems report a failed write only at the close, so success is told after it.
    out.close();
    if (out.error() != QFileDevice::NoError) {
        return OutputFailed(out);
    }
    return {};
}

// The new file is its owner's only, whatever the umask or the mode of the file it replaces.
// Windows gives a new file the access list of its folder, which in the user's own folders is
// the user's.
bool MakeOwnerOnly(QFileDevice& out) {
#ifdef _WIN32
    Q_UNUSED(out);
    return true;
#else
    return fchmod(out.handle(), S_IRUSR | S_IWUSR) == 0;
#endif
}

}  // namespace

std::optional<TExportFormat> ExportFormatOfName(const QString& target) {
    const QString suffix = QFileInfo(target).suffix();
    if (suffix.compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0) {
        return TExportFormat::efXlsx;
    }
    if (suffix.compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0) {
        return TExportFormat::efCsv;
    }
    return std::nullopt;
}

TRecordsProblem ExportTargetProblem(const QString& target, const QString& recordsFile) {
    if (target == QStringLiteral("-") || recordsFile.isEmpty()) {
        return {};
    }
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (SameFile(target, recordsFile + suffix) || SameName(target, recordsFile + suffix)) {
            return {TProblemKind::pkInvalid, messages::ExportOverRecordsFile()};
        }
    }
    return {};
}

TRecordsProblem WriteExport(const QString& target, const QString& recordsFile,
                            const TExportWriter& write) {
    if (TRecordsProblem refused = ExportTargetProblem(target, recordsFile);
        refused.Kind != TProblemKind::pkNone) {
        return refused;
    }
    if (target == QStringLiteral("-")) {
        QFile out;
        if (!out.open(kStandardOutput, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::DontCloseHandle)) {
            return OutputFailed(out);
        }
        return WriteInto(out, write);
    }
    if (IsStream(target)) {
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            return OutputFailed(out);
        }
        return WriteInto(out, write);
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return OutputFailed(out);
    }
    if (!MakeOwnerOnly(out)) {
        TRecordsProblem failed{TProblemKind::pkFailed,
                               QString::fromLocal8Bit(std::strerror(errno))};
        out.cancelWriting();
        return failed;
    }
    if (const TRecordsProblem writerProblem = write(out);
        writerProblem.Kind != TProblemKind::pkNone) {
        TRecordsProblem failed = Failed(out, writerProblem);
        out.cancelWriting();
        return failed;
    }
    if (!out.commit()) {
        return OutputFailed(out);
    }
    return {};
}

QString ExportFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system can name a Documents folder that does not exist, hence the check on disk.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace quillsum
