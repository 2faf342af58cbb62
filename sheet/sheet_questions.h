#pragma once
// The questions of the sheets to print, drawn by the engine's own generator and rules.

#include <cstdint>
#include <string>
#include <vector>

#include "column_working.h"

namespace quillsum {

struct TSheetOptions;

struct TSheetQuestion {
    std::string Text;        // "a x b", as the pupil reads it
    TColumnWorking Working;  // the full working the key shows
};

// One pupil sheet: its questions and the seed they were drawn from.
struct TSheetCopy {
    std::uint32_t Seed = 0;
    int Number = 0;  // "Sheet N" in its headers when above 0
    std::vector<TSheetQuestion> Questions;
};

// Draws options.Questions questions from seed with MakeQuestion (MakePracticeQuestion for a
// practice) under the options' maxima and decimals, each with its working in separator. The
// engine's random source is left as it was found. Throws std::invalid_argument as
// MakeColumnWorking does.
std::vector<TSheetQuestion> DrawSheetQuestions(const TSheetOptions& options, std::uint32_t seed,
                                               char separator);

// The different sheets the options ask for: with DifferentCopies and more than one copy, one a
// copy, copy k (from 1) drawn from seed + k - 1 and numbered k; else one sheet from seed, not
// numbered, that every copy repeats.
std::vector<TSheetCopy> DrawSheets(const TSheetOptions& options, std::uint32_t seed,
                                   char separator);

}  // namespace quillsum
