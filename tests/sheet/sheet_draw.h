#pragma once
// The questions a sheet holds, drawn as the tests expect them: the engine's draw less the
// multipliers of 0s and 1s that a sheet leaves out (x 1, x 11).

#include <string>

#include "number_text.h"
#include "question_generator.h"
#include "test_state.h"

namespace quillsum {

// Draws the next question of a sheet into state.
inline void DrawSheetQuestion(TTestState& state) {
    do {
        MakeQuestion(state);
    } while (NumberToText(state.Multiplier, '.').find_first_of("23456789") == std::string::npos);
}

}  // namespace quillsum
