/*
 * Draws the questions of the printed sheets and works each one out in columns. DrawSheets settles
 * how many sheets differ and gives each its seed; DrawSheetQuestions then draws one sheet from
 * that seed, so the same seed and options lead back to the same sheet.
 */
#include "sheet_questions.h"

#include "copying_multiplier.h"
#include "practice.h"
#include "question_generator.h"
#include "question_text.h"
#include "sheet_options.h"
#include "test_state.h"

namespace quillsum {

std::vector<TSheetQuestion> DrawSheetQuestions(const TSheetOptions& options, std::uint32_t seed,
                                               char separator) {
    TTestState state;
    state.SetDefaults();
    state.SetMultiplicandMax(options.MultiplicandMax);
    state.SetMultiplierMax(options.MultiplierMax);
    state.SetDecimalNumbers(options.Decimals);
    // One seeding covers the whole sheet, so a question depends on the draws before it, rejected
    // ones included. The scope has to last until the loop ends.
    const TScopedSeed scope(seed);
    std::vector<TSheetQuestion> questions;
    questions.reserve(static_cast<std::size_t>(options.Questions));
    for (std::int32_t i = 0; i < options.Questions; ++i) {
        if (options.Practice) {
            MakePracticeQuestion(state, *options.Practice);
        } else {
            // The test's own draw, less the multipliers a sheet wastes a question on.
            do {
                MakeQuestion(state);
            } while (OnlyCopiesRows(state.Multiplier));
        }
        questions.push_back({QuestionText(state.Multiplicand, state.Multiplier, separator),
                             MakeColumnWorking(state.Multiplicand, state.Multiplier, separator)});
    }
    return questions;
}

std::vector<TSheetCopy> DrawSheets(const TSheetOptions& options, std::uint32_t seed,
                                   char separator) {
    // DifferentCopies with a single copy still gives one sheet with Number 0. Three different
    // copies from seed 4294967295 use the seeds 4294967295, 0 and 1 and the numbers 1 to 3.
    const bool numbered = options.DifferentCopies && options.Copies > 1;
    const int count = numbered ? options.Copies : 1;
    std::vector<TSheetCopy> sheets;
    sheets.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
        // Unsigned: the last seeds wrap round past 4294967295 to 0.
        const std::uint32_t own = seed + static_cast<std::uint32_t>(k - 1);
        sheets.push_back({own, numbered ? k : 0, DrawSheetQuestions(options, own, separator)});
    }
    return sheets;
}

}  // namespace quillsum
