#pragma once
// Where an export is written. A regular file (new or already there) is written beside its name
// and put in place only once every byte and the close succeeded, so a failure leaves the earlier
// file as it was; a FIFO, a terminal or a device is opened and written into as it is; "-" is
// standard output. The records file and its journals are never written over.

#include <QIODevice>
#include <QString>
#include <functional>

namespace quillsum {

// Writes the export into an open device; false with a plain sentence in error when it fails.
using TExportWriter = std::function<bool(QIODevice& out, QString& error)>;

// Why target cannot take an export (it is the records file or one of its journals); empty when
// it can.
QString ExportTargetProblem(const QString& target, const QString& recordsFile);
// Runs write into target as described above, checking every write and the close; false with
// error set to why (the system's reason, or the writer's own sentence).
bool WriteExport(const QString& target, const QString& recordsFile, const TExportWriter& write,
                 QString& error);
// The folder an export dialog opens in: the user's Documents folder, else the home folder.
QString ExportFolder();

}  // namespace quillsum
