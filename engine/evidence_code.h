#pragma once
// One answer's evidence as the records keep it beside the answer, so that a pupil's mastery is
// read without reviewing every working again.
//
// The text is the rule's number, ':', then for each skill met, in the skills' order, its letter
// (A to Z, then a to q, by the skill's place) followed by its opportunities in the order the
// working met them: a number for that many without a slip, 'x' for one that slipped. "1:A3xB1"
// is three carries of a row kept and one slipped, and one row shifted. Only the order within a
// skill is kept: a skill's level never looks at another's.

#include <string>
#include <string_view>

#include "mastery_evidence.h"
#include "mastery_level.h"

namespace quillsum {

// The number of the rule the evidence is made by. It changes whenever the working is read
// differently or the text is written differently: evidence of another number is never read.
inline constexpr int kEvidenceRule = 1;

// The stored text of one answer's evidence.
std::string EncodeEvidence(const TEvidence& evidence);

// Adds the stored evidence to the mastery and returns true; a text of another rule, or one that
// is not such a text, adds nothing and returns false.
bool AddEncodedEvidence(TMastery& mastery, std::string_view encoded);
// Whether the text is evidence of this rule.
bool IsCurrentEvidence(std::string_view encoded);

}  // namespace quillsum
