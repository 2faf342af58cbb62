#pragma once
// Changes to the recorded pupils: renaming (or moving to another class), merging two into one and
// deleting one with every record of theirs. Each is one transaction: it is done wholly or not at
// all, also when the program is killed half way.

#include <QString>
#include <optional>

#include "records_db.h"
#include "records_problem.h"
#include "records_read.h"
#include "records_types.h"

namespace quillsum {

enum class TChangeOutcome {
    coDone,
    coNoSuchPupil,  // the pupil to change is not (or no longer) recorded
    coTargetTaken,  // rename: another pupil has the new name and class already
    coSamePupil,    // merge: a pupil into itself
    coFailed        // the records failed; Problem (pkFailed) says how
};

struct TChangeResult {
    TChangeOutcome Outcome = TChangeOutcome::coFailed;
    int Tests = 0;  // the tests moved (merge) or deleted (delete)
    TRecordsProblem Problem;
};

// How many tests the pupil has.
TRecordsRead<int> PupilTestCount(TRecordsDb& records, qint64 pupilId);
// Gives the pupil a new name and class (already checked by PupilName and PupilClass).
TChangeResult RenamePupil(TRecordsDb& records, qint64 pupilId, const QString& name,
                          const QString& className);
// Moves every test of `from` to `into` (they read in time order with into's own) and removes
// `from`.
TChangeResult MergePupils(TRecordsDb& records, qint64 from, qint64 into);
// Removes the pupil, the pupil's tests and their answers.
TChangeResult DeletePupil(TRecordsDb& records, qint64 pupilId);

}  // namespace quillsum
