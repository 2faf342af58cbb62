#pragma once
// A class at a glance: for each pupil the tests that count in the success (finished, no
// practice) and, over the last of those, the success and how often each kind of mistake was
// found.

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "records_db.h"
#include "records_read.h"

namespace quillsum {

// The tests the teacher's views count a pupil's success and recurring mistakes over: the last 10.
inline constexpr int kOverviewTests = 10;

struct TPupilOverview {
    TPupil Pupil;
    int Tests = 0;     // the pupil's tests that count (finished, no practice)
    int Counted = 0;   // of those, the last ones counted below (at most the number asked for)
    int Answered = 0;  // answers in the counted tests
    int Correct = 0;
    int Percent = 0;  // the program's own success percent of Answered; 0 with nothing answered
    TSuccessBand Band = TSuccessBand::sbNone;  // sbNone when nothing was answered
    std::map<QString, int> Mistakes;           // finding kind name ("fkShift"): how often found
};

// One row per pupil of the class (every pupil when className is nothing; an empty class: the
// pupils without one), by name and class, over each pupil's last `recent` tests that count.
TRecordsRead<std::vector<TPupilOverview>> ClassOverview(TRecordsDb& records,
                                                        const std::optional<QString>& className,
                                                        int recent);
// The one row of that pupil; no value with pkNone when there is no such pupil.
TRecordsRead<TPupilOverview> PupilOverview(TRecordsDb& records, qint64 pupilId, int recent);
// The kinds of mistake any of the rows counts: the review's kinds in its own order, then any
// other name in alphabetical order.
std::vector<QString> CountedMistakeKinds(const std::vector<TPupilOverview>& rows);

}  // namespace quillsum
