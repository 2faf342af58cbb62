#include "records_journal.h"

#include <QDir>
#include <QFileInfo>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quillsum {
namespace {

#ifdef _WIN32

// A share (\\server\share\..., \\?\UNC\server\share\...) or a drive (C:\..., \\?\C:\...,
// \\.\C:\...) of Windows; a relative path counts from the working folder, which may be either.
bool OnAnotherComputer(const QString& path) {
    QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(QStringLiteral("\\\\?\\UNC\\"), Qt::CaseInsensitive)) {
        return true;
    }
    if (native.startsWith(QStringLiteral("\\\\?\\")) ||
        native.startsWith(QStringLiteral("\\\\.\\"))) {
        native.remove(0, 4);
    } else if (native.startsWith(QStringLiteral("\\\\"))) {
        return true;
    } else {
        native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        if (native.startsWith(QStringLiteral("\\\\"))) {
            return true;
        }
    }
    if (native.size() < 2 || native[1] != u':' || !native[0].isLetter()) {
        return false;
    }
    // A mapped network drive, whatever its letter.
    const std::wstring root = native.left(2).toStdWString() + L'\\';
    return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
}

#else

bool OnAnotherComputer(const QString&) {
    return false;
}

#endif

}  // namespace

TJournalMode JournalModeFor(const QString& path) {
    return OnAnotherComputer(path) ? TJournalMode::jmDelete : TJournalMode::jmWal;
}

QString JournalModeName(TJournalMode mode) {
    return mode == TJournalMode::jmDelete ? QStringLiteral("DELETE") : QStringLiteral("WAL");
}

}  // namespace quillsum
