#pragma once
// quillsum-records' changes to the records: rename, merge and delete a pupil, set the teacher
// password. Each prints one line on success and returns the tool's exit status.

#include <QString>
#include <optional>

#include "records_db.h"
#include "teacher_gate.h"

namespace quillsum {

// A pupil named on the command line: the name and, when given, the class ("" for none).
struct TPupilArgument {
    QString Name;
    std::optional<QString> Class;
};

// toClass unset keeps the pupil's class.
int RenameCommand(TRecordsDb& records, const TPupilArgument& pupil, const QString& toName,
                  const std::optional<QString>& toClass);
int MergeCommand(TRecordsDb& records, const TPupilArgument& from, const TPupilArgument& into);
// Without yes it only says how many tests would go.
int DeleteCommand(TRecordsDb& records, const TPupilArgument& pupil, bool yes);
// The old password first when one is set; then the new one, or none with remove.
int SetPasswordCommand(TRecordsDb& records, const TPasswordSource& source, bool remove);

}  // namespace quillsum
