#pragma once
// The sentence a teacher says about a pupil's mastery, as the report prints it:
// "Secure: carrying in a row; still practising: 7 x 8, 6 x 9".

#include <string>

#include "mastery_level.h"

namespace quillsum {

// The secure skills in the skills' order, then the practising ones, the most recent slips
// first; "Too few answers yet to tell." when there are none of either.
std::string MasterySentence(const TMastery& mastery);
// "not seen", "no slips in 12", "1 slip in 20", "3 slips in 20".
std::string SlipsInWords(int slips, int opportunities);
// What a cell of the skills says in full: "7 x 8: practising, 3 slips in the last 20
// (5 slips in 42 in all)".
std::string SkillInWords(TSkill skill, const TSkillRecord& record);

}  // namespace quillsum
