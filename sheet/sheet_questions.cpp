#include "sheet_questions.h"

#include "practice.h"
#include "question_generator.h"
#include "sheet_options.h"
#include "test_state.h"

namespace quillsum {

std::vector<TColumnWorking> DrawSheetQuestions(const TSheetOptions& options, std::uint32_t seed,
                                               char separator) {
    TTestState state;
    state.SetDefaults();
    state.SetMultiplicandMax(options.MultiplicandMax);
    state.SetMultiplierMax(options.MultiplierMax);
    state.SetDecimalNumbers(options.Decimals);
    SeedRandom(seed);
    std::vector<TColumnWorking> questions;
    questions.reserve(static_cast<std::size_t>(options.Questions));
    for (std::int32_t i = 0; i < options.Questions; ++i) {
        if (options.Practice) {
            MakePracticeQuestion(state, *options.Practice);
        } else {
            MakeQuestion(state);
        }
        questions.push_back(MakeColumnWorking(state.Multiplicand, state.Multiplier, separator));
    }
    return questions;
}

}  // namespace quillsum
