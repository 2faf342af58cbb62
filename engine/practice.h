#pragma once
// Practice questions aimed at one step of the written working.

#include <optional>

#include "practice_focus.h"
#include "working_review.h"

namespace quillsum {

struct TTestState;

// Draws a question that exercises the focus from the process-wide generator, keeping every
// layout rule of MakeQuestion and, where they apply, the state's maxima. Writes Multiplicand,
// Multiplier and Product only.
void MakePracticeQuestion(TTestState& state, TPracticeFocus focus);

// The practice that trains the step a finding names; nothing where no practice fits.
std::optional<TPracticeFocus> PracticeFocusForFinding(TFindingKind kind);
// The same for one finding, which may say more than its kind: a row that left out the place a 0
// of the multiplier moves it needs the zeros' practice.
std::optional<TPracticeFocus> PracticeFocusForFinding(const TFinding& finding);

}  // namespace quillsum
