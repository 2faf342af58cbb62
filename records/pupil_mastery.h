#pragma once
// The pupils' mastery of each skill read from their recorded answers: each answer's working
// reviewed again, an answer kept without its working counted through its findings.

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

}  // namespace quillsum
