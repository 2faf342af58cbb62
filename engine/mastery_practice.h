#pragma once
// The practice that trains a skill, and "Practise what's next": the practice of the skill a
// pupil most needs.

#include <optional>

#include "mastery_level.h"
#include "practice_focus.h"

namespace quillsum {

// A fact's own practice; a step's the practice that meets it in every question.
TPracticeFocus PracticeFocusForSkill(TSkill skill);
// The practice of NextSkillToPractise; nothing when no skill is practising.
std::optional<TPracticeFocus> NextPractice(const TMastery& mastery);

}  // namespace quillsum
