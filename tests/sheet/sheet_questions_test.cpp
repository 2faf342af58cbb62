#include "sheet_questions.h"

#include <gtest/gtest.h>

#include <string>

#include "copying_multiplier.h"
#include "number_text.h"
#include "question_generator.h"
#include "sheet_options.h"
#include "test_state.h"

namespace quillsum {
namespace {

struct DrawCase {
    const char* Name;
    std::int32_t MultiplierMax;
    bool Decimals;
    std::optional<TPracticeFocus> Practice;
};

class SheetDraw : public testing::TestWithParam<DrawCase> {};

// A printed question is worked on paper: none is spent on a multiplier whose rows are copies
// of the multiplicand or zeros (x 1, x 11, x 101).
TEST_P(SheetDraw, NoMultiplierThatOnlyCopiesRows) {
    const DrawCase& c = GetParam();
    TSheetOptions options;
    options.Questions = 40;
    options.MultiplierMax = c.MultiplierMax;
    options.Decimals = c.Decimals;
    options.Practice = c.Practice;
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
        for (const TSheetQuestion& q : DrawSheetQuestions(options, seed, '.')) {
            const std::string bottom = q.Working.Table[1];
            const std::size_t first = bottom.find_first_not_of(' ');
            ASSERT_NE(first, std::string::npos);
            EXPECT_NE(bottom.substr(first).find_first_of("23456789"), std::string::npos)
                << c.Name << " seed " << seed << ": " << q.Text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, SheetDraw,
    testing::Values(DrawCase{"whole_99", 99, false, std::nullopt},
                    DrawCase{"whole_999", 999, false, std::nullopt},
                    DrawCase{"decimals_99", 99, true, std::nullopt},
                    DrawCase{"zeros_practice", 999, false, TPracticeFocus::pfZeros},
                    DrawCase{"decimal_practice", 99, false, TPracticeFocus::pfDecimalPoint}),
    [](const auto& info) { return std::string(info.param.Name); });

// The test's own draw is left as it is: it still asks x 1 and x 11 now and then.
TEST(SheetDraw, TheTestsOwnDrawStillHasThem) {
    TTestState state;
    state.SetDefaults();
    const TScopedSeed scope(7u);
    int copying = 0;
    for (int i = 0; i < 3000; ++i) {
        MakeQuestion(state);
        copying += OnlyCopiesRows(state.Multiplier) ? 1 : 0;
    }
    EXPECT_GT(copying, 0);
}

}  // namespace
}  // namespace quillsum
