#pragma once
// The pupils' mastery of each skill read from their recorded answers: from the evidence stored
// beside each answer, or, where none of this rule is stored, from its working reviewed again (an
// answer kept without its working counted through its findings).

#include <QString>
#include <optional>
#include <vector>

#include "mastery_level.h"
#include "records_db.h"
#include "records_read.h"
#include "records_types.h"

namespace quillsum {

// Adds one recorded answer; an answer whose question cannot be read adds nothing.
void AddRecordedAnswer(TMastery& mastery, const TMasteryAnswer& answer);

struct TPupilMastery {
    TPupil Pupil;
    TMastery Mastery;
};

// Every pupil the filter lets through, by name and class, with the mastery of all their answers.
TRecordsRead<std::vector<TPupilMastery>> ReadMastery(TRecordsDb& records,
                                                     const TExportFilter& filter);
// One pupil's mastery.
TRecordsRead<TMastery> ReadPupilMastery(TRecordsDb& records, qint64 pupilId);

// One pupil's mastery kept up to date as answers are recorded: each reading after the first
// adds only the answers recorded since, and reads everything again when one of them comes before
// an answer already counted (a test copied in from elsewhere).
class TPupilMasteryReader {
public:
    // Reads every answer of the pupil.
    TRecordsProblem Read(TRecordsDb& records, qint64 pupilId);
    // Adds the answers recorded since the last reading of the same pupil (else reads all).
    TRecordsProblem Follow(TRecordsDb& records, qint64 pupilId);
    const TMastery& Mastery() const { return mastery_; }
    // Full readings made, for the tests.
    int FullReadings() const { return fullReadings_; }

private:
    std::optional<qint64> pupil_;
    TMastery mastery_;
    qint64 lastId_ = 0;    // the highest answer id counted
    QString lastStarted_;  // the last answer counted in time order: its test's start,
    qint64 lastTest_ = 0;  // its test
    int lastNumber_ = 0;   // and its number
    int fullReadings_ = 0;
};

}  // namespace quillsum
