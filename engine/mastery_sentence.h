#pragma once
// The sentence a teacher says about a pupil's mastery, as the report prints it:
// "Secure: carrying in a row; still practising: 7 x 8, 6 x 9".

#include <string>

#include "mastery_level.h"

namespace quillsum {

// The secure skills in the skills' order, then the practising ones, the most recent slips
// first; "Too few answers yet to tell." when there are none of either.
std::string MasterySentence(const TMastery& mastery);

}  // namespace quillsum
