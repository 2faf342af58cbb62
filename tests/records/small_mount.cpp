/*
 * Runs the system's mount and umount programs to keep a size-limited tmpfs on a folder for the
 * object's lifetime. An empty whyNot_ also tells the destructor that there is something to
 * unmount.
 */
#include "small_mount.h"

#ifndef _WIN32
#include <unistd.h>
#endif
#include <QDir>
#include <QFile>

#include "records_fixture.h"

namespace quillsum::testing {

SmallMount::SmallMount(const QString& folder, int kibibytes) : folder_(folder) {
#ifdef _WIN32
    whyNot_ = QStringLiteral("a tmpfs is mounted on Linux only");
    return;
#else
    if (geteuid() != 0) {
        whyNot_ = QStringLiteral("mounting a small tmpfs needs root");
        return;
    }
#endif
    QDir().mkpath(folder);
    QByteArray err;
    if (RunProgram("mount",
                   {"-t", "tmpfs", "-o", QStringLiteral("size=%1k").arg(kibibytes), "quillsum-test",
                    folder},
                   nullptr, &err) != 0) {
        whyNot_ = QStringLiteral("mount failed: ") + QString::fromLocal8Bit(err).trimmed();
    }
}

SmallMount::~SmallMount() {
    if (whyNot_.isEmpty()) {
        RunProgram("umount", {folder_});
    }
}

bool SmallMount::MakeReadOnly() {
    return RunProgram("mount", {"-o", "remount,ro", folder_}) == 0;
}

void SmallMount::Fill(const QString& fileName) {
    QFile filler(folder_ + u'/' + fileName);
    // Unbuffered, so that a refused write shows in the result of write() itself and not only at a
    // later flush.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return;
    }
    const QByteArray block(4096, '\0');
    // A short count or -1 ends the loop; the single bytes below then use up what a whole block did
    // not fit into.
    while (filler.write(block) == block.size()) {
    }
    // Also the last partial page.
    while (filler.write(block.left(1)) == 1) {
    }
}

}  // namespace quillsum::testing
