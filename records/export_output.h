#pragma once
// Where an export is written. A regular file (new or already there) is written beside its name
// and put in place only once every byte and the close succeeded, so a failure leaves the earlier
// file as it was; a FIFO, a terminal or a device is opened and written into as it is; "-" is
// standard output. The records file and its journals are never written over. A file written is
// its owner's only (0600), as private as the records.

#include <QIODevice>
#include <QString>
#include <functional>
#include <optional>

#include "records_problem.h"

namespace quillsum {

enum class TExportFormat { efCsv, efXlsx };

// The format a file's name asks for by its suffix (.csv, .xlsx, in any case); nothing for
// another name.
std::optional<TExportFormat> ExportFormatOfName(const QString& target);

// Writes the export into an open device; a plain sentence with its kind when it fails.
using TExportWriter = std::function<TRecordsProblem(QIODevice& out)>;

// pkInvalid when target cannot take an export (it is the records file or one of its journals).
TRecordsProblem ExportTargetProblem(const QString& target, const QString& recordsFile);
// Runs write into target as described above, checking every write and the close; the target's
// problem, pkFailed with the system's reason, or the writer's own problem.
TRecordsProblem WriteExport(const QString& target, const QString& recordsFile,
                            const TExportWriter& write);
// The folder an export dialog opens in: the user's Documents folder, else the home folder.
QString ExportFolder();

}  // namespace quillsum
