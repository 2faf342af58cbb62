#pragma once
// What one answer tells about each skill: every time the working met the skill, and whether the
// pupil slipped there, read from the review of that working.

#include <string_view>
#include <vector>

#include "mastery_skill.h"
#include "working_review.h"
#include "worksheet.h"

namespace quillsum {

struct TOpportunity {
    TSkill Skill;
    bool Slipped = false;
};

// One answer's opportunities, in the order the working meets them.
using TEvidence = std::vector<TOpportunity>;

// From the pupil's working of multiplicand x multiplier as the review reads it. For a question
// the review cannot work out, nothing.
TEvidence WorkingEvidence(const TWorksheet& pupil, double multiplicand, double multiplier,
                          char separator);

// For an answer recorded without its working: each finding a skill can be told from is one
// opportunity that slipped; nothing else is known (a fact slip cannot be placed).
TEvidence EvidenceFromFindings(const std::vector<TFindingKind>& findings, double multiplicand,
                               double multiplier, char separator);

}  // namespace quillsum
