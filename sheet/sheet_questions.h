#pragma once
// The questions of one sheet, drawn by the engine's own generator and rules.

#include <cstdint>
#include <vector>

#include "column_working.h"

namespace quillsum {

struct TSheetOptions;

// Seeds the engine's random source with seed, then draws options.Questions questions with
// MakeQuestion (MakePracticeQuestion for a practice) under the options' maxima and decimals,
// each with its working in separator.
std::vector<TColumnWorking> DrawSheetQuestions(const TSheetOptions& options, std::uint32_t seed,
                                               char separator);

}  // namespace quillsum
