/*
 * Checks QuestionText and QuestionLine against one table of factor pairs. Each case gives two
 * factors, a separator and the expected text; a single parameterised test calls both functions
 * with them and derives the expected line from the expected text.
 */
#include "question_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillsum {
namespace {

struct QuestionCase {
    const char* name;
    double multiplicand;
    double multiplier;
    char separator;
    const char* text;
};

void PrintTo(const QuestionCase& c, std::ostream* os) {
    *os << c.name;
}

class QuestionTexts : public ::testing::TestWithParam<QuestionCase> {};

// The text and the line are the factors' number texts around " x ", the line with " = ? " (its
// trailing blank included).
TEST_P(QuestionTexts, AreTheFactorsNumberTexts) {
    const QuestionCase& c = GetParam();
    EXPECT_EQ(QuestionText(c.multiplicand, c.multiplier, c.separator), c.text);
    EXPECT_EQ(QuestionLine(c.multiplicand, c.multiplier, c.separator),
              std::string(c.text) + " = ? ");
}

// The last argument turns a case's name into the suffix of its test, so gtest needs the names to
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Questions, QuestionTexts,
    ::testing::Values(QuestionCase{"whole", 4321, 87, '.', "4321 x 87"},
                      QuestionCase{"decimals_with_a_point", 123.45, 66.7, '.', "123.45 x 66.7"},
                      QuestionCase{"decimals_with_a_comma", 123.45, 66.7, ',', "123,45 x 66,7"},
                      QuestionCase{"small_decimal", 0.05, 3, '.', "0.05 x 3"},
                      QuestionCase{"one_times_one", 1, 1, ',', "1 x 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillsum
