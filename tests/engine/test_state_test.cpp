/*
 * Pins down the bookkeeping of a test run: default options, option setters, question counting,
 * judging and scoring. Most cases start from StartedUp, which applies the defaults and then starts
 * a test, and go on to write the record's public fields directly, so no question has to be drawn.
 * Judging compares texts and depends on the decimal separator, so the tests about it fix the
 * locale for a scope first. One table of scores feeds both the record's GetScore and the free
 * ScoreAnswers, which holds the two to the same results.
 */
#include "test_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "locale_scope.h"

namespace quillsum {

// Found by gtest through the enum's namespace, so failures name the band.
static void PrintTo(TSuccessBand band, std::ostream* os) {
    // Indexed by the enumerator's numeric value, so the names must stay in the order in which the
    // enum declares its bands.
    constexpr const char* kNames[] = {"sbNone", "sbHigh", "sbMiddle", "sbLow"};
    *os << kNames[static_cast<int>(band)];
}

namespace {

// The order matters: StartTest takes the test's length from QuestionsOption, so the defaults must
// be in place before it for the test to have ten questions.
TTestState StartedUp() {
    TTestState state;
    state.SetDefaults();
    state.StartTest();
    return state;
}

TEST(TestState, StartsFromTheDefaults) {
    const TTestState fresh;
    EXPECT_EQ(fresh.QuestionsOption, 0) << "a new record is all zero";
    EXPECT_EQ(fresh.Product, 0.0);
    EXPECT_FALSE(fresh.DecimalNumbers);

    const TTestState state = StartedUp();
    EXPECT_EQ(state.MultiplicandMax, 9999);
    EXPECT_EQ(state.MultiplierMax, 99);
    EXPECT_FALSE(state.DecimalNumbers);
    EXPECT_EQ(state.QuestionsOption, 10);
    EXPECT_EQ(state.TestQuestions, 10);
    EXPECT_EQ(state.QuestionNumber, 0);
    EXPECT_EQ(state.CorrectAnswers, 0);
}

TEST(TestState, SetDefaultsTouchesOnlyTheOptions) {
    TTestState state;
    // The six fields that the call must leave alone get values that differ from zero, and the
    // options get values other than their defaults, so a field wrongly reset or wrongly kept shows
    // up below.
    state.TestQuestions = 7;
    state.QuestionNumber = 3;
    state.CorrectAnswers = 2;
    state.Multiplicand = 12.5;
    state.Multiplier = 4;
    state.Product = 50;
    state.SetMultiplicandMax(99);
    state.SetMultiplierMax(9999);
    state.SetDecimalNumbers(true);
    state.SetQuestionsOption(30);
    state.SetDefaults();
    EXPECT_EQ(state.MultiplicandMax, 9999);
    EXPECT_EQ(state.MultiplierMax, 99);
    EXPECT_FALSE(state.DecimalNumbers);
    EXPECT_EQ(state.QuestionsOption, 10);
    EXPECT_EQ(state.TestQuestions, 7);
    EXPECT_EQ(state.QuestionNumber, 3);
    EXPECT_EQ(state.CorrectAnswers, 2);
    EXPECT_EQ(state.Multiplicand, 12.5);
    EXPECT_EQ(state.Multiplier, 4.0);
    EXPECT_EQ(state.Product, 50.0);
}

TEST(TestState, OptionSettersStoreTheirValues) {
    TTestState state = StartedUp();
    for (const std::int32_t max : {99, 999, 9999}) {
        state.SetMultiplicandMax(max);
        state.SetMultiplierMax(max);
        EXPECT_EQ(state.MultiplicandMax, max);
        EXPECT_EQ(state.MultiplierMax, max);
    }
    state.SetDecimalNumbers(true);
    EXPECT_TRUE(state.DecimalNumbers);
    state.SetDecimalNumbers(false);
    EXPECT_FALSE(state.DecimalNumbers);
}

// Counts below 5 are raised to 5, down to the smallest 32-bit value, while 6 and the largest value
// are stored unchanged. The setter changes only the option: TestQuestions stays 10 until StartTest
// takes the new length over.
TEST(TestState, QuestionsOptionIsAtLeastFiveAndWaitsForTheNextTest) {
    const struct {
        std::int32_t count;
        std::int32_t stored;
    } cases[] = {
        {4, 5},
        {0, 5},
        {-7, 5},
        {std::numeric_limits<std::int32_t>::min(), 5},
        {5, 5},
        {6, 6},
        {250, 250},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()}};
    for (const auto& c : cases) {
        TTestState state = StartedUp();
        state.SetQuestionsOption(c.count);
        EXPECT_EQ(state.QuestionsOption, c.stored) << "count " << c.count;
        EXPECT_EQ(state.TestQuestions, 10) << "running test keeps its length, count " << c.count;
        state.StartTest();
        EXPECT_EQ(state.TestQuestions, c.stored) << "next test, count " << c.count;
    }
}

// The restart comes with one right answer counted and a second question open. It clears both
// counters and adopts the length of 20, but the factors and the product stay, so the question on
// show remains valid.
TEST(TestState, StartTestInTheMiddleResetsCountersAndKeepsTheQuestion) {
    TTestState state = StartedUp();
    state.CountQuestion();
    state.Multiplicand = 4372;
    state.Multiplier = 58;
    state.Product = 253576;
    EXPECT_TRUE(state.JudgeAnswer("253576"));
    state.CountQuestion();
    state.SetQuestionsOption(20);
    state.StartTest();
    EXPECT_EQ(state.TestQuestions, 20);
    EXPECT_EQ(state.QuestionNumber, 0);
    EXPECT_EQ(state.CorrectAnswers, 0);
    EXPECT_EQ(state.Multiplicand, 4372.0);
    EXPECT_EQ(state.Multiplier, 58.0);
    EXPECT_EQ(state.Product, 253576.0);
}

struct JudgeCase {
    const char* what;
    double multiplicand;
    double multiplier;
    const char* answer;
    bool correct;
};

// gtest prints a parameter through this operator, so a failure shows the case's words instead of
// the struct's bytes.
std::ostream& operator<<(std::ostream& os, const JudgeCase& c) {
    return os << c.what;
}

class JudgeAnswerTable : public testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeAnswerTable, ComparesTextExactlyAndCountsCorrectOnes) {
    const JudgeCase& c = GetParam();
    QUILLSUM_REQUIRE_LOCALE("C");
    // A named object, because the locale has to hold until the end of the test body; a temporary
    // would end at once. The table's accepted answers are written with a point.
    const test::ScopedLocaleEnv env("C");
    TTestState state = StartedUp();
    state.CountQuestion();
    state.Multiplicand = c.multiplicand;
    state.Multiplier = c.multiplier;
    // The product is left as the double that the multiplication yields: 123.45 x 66.7 gives
    // 8234.11499999999978, and the judge must still accept 8234.115 and refuse the long form.
    state.Product = c.multiplicand * c.multiplier;
    EXPECT_EQ(state.JudgeAnswer(c.answer), c.correct) << c.what;
    EXPECT_EQ(state.CorrectAnswers, c.correct ? 1 : 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, JudgeAnswerTable,
    testing::Values(JudgeCase{"exact integer", 4372, 58, "253576", true},
                    JudgeCase{"leading zero", 4372, 58, "0253576", false},
                    JudgeCase{"trailing blank", 4372, 58, "253576 ", false},
                    JudgeCase{"leading blank", 4372, 58, " 253576", false},
                    JudgeCase{"empty cell read as X", 4372, 58, "25357X", false},
                    JudgeCase{"empty answer", 4372, 58, "", false},
                    JudgeCase{"fewer decimals than the factors", 1.5, 1.2, "1.8", true},
                    JudgeCase{"trailing zero after decimals", 1.5, 1.2, "1.80", false},
                    JudgeCase{"whole product of decimals", 2.5, 4.4, "11", true},
                    JudgeCase{"whole product with separator", 2.5, 4.4, "11.", false},
                    JudgeCase{"double 8234.11499... is 8234.115", 123.45, 66.7, "8234.115", true},
                    JudgeCase{"digits of the double", 123.45, 66.7, "8234.11499999999978", false},
                    JudgeCase{"comma under a point locale", 12.34, 5.6, "69,104", false},
                    JudgeCase{"zero before the point", 0.5, 0.07, "0.035", true},
                    JudgeCase{"no zero before the point", 0.5, 0.07, ".035", false},
                    JudgeCase{"numerically equal text", 0.5, 0.2, "0.10", false},
                    JudgeCase{"exponent text of a tiny product", 0.002, 0.003, "6E-6", true}));

TEST(JudgeAnswer, UsesTheSeparatorOfTheMomentOfJudging) {
    // Needs both locales in one process, which only POSIX can switch between.
    QUILLSUM_REQUIRE_LOCALE(test::kCommaLocale);
    QUILLSUM_REQUIRE_LOCALE("C");
    TTestState state = StartedUp();
    state.CountQuestion();
    state.Multiplicand = 12.34;
    state.Multiplier = 5.6;
    state.Product = 12.34 * 5.6;
    {
        // Ends with this block, so the point locale below is set up after the comma locale has
        // been left.
        const test::ScopedLocaleEnv comma(test::kCommaLocale);
        EXPECT_FALSE(state.JudgeAnswer("69.104")) << "point under a comma locale";
        EXPECT_TRUE(state.JudgeAnswer("69,104")) << "comma under a comma locale";
    }
    const test::ScopedLocaleEnv point("C");
    EXPECT_FALSE(state.JudgeAnswer("69,104")) << "settings changed back to a point";
    EXPECT_TRUE(state.JudgeAnswer("69.104"));
    // Four answers were judged and two accepted. Refused answers leave the counter alone, and
    // judging does not check that only one answer is given per question.
    EXPECT_EQ(state.CorrectAnswers, 2);
}

struct ScoreCase {
    std::int32_t questions;
    std::int32_t correct;
    std::int32_t percent;
    TSuccessBand band;
    const char* why;
};

using enum TSuccessBand;

// The percentage is 100 x correct / questions, rounded with halves going to the even neighbour,
// and the band follows from the rounded number: 60 and above is high, 50 to 59 middle, below 50
// low. So 5 of 8 is 62.5 and gives 62, while 119 of 200 is 59.5, gives 60 and reaches the high
// band. 23 of 40 is 57.5 on paper, but the floating-point division falls just short of it and
// gives 57.
constexpr ScoreCase kScoreCases[] = {
    {1, 1, 100, sbHigh, "all right"},
    {1, 0, 0, sbLow, "all wrong"},
    {2, 1, 50, sbMiddle, "half"},
    {3, 1, 33, sbLow, "a third"},
    {3, 2, 67, sbHigh, "two thirds"},
    {8, 5, 62, sbHigh, "62.5 to even"},
    {8, 1, 12, sbLow, "12.5 to even"},
    {8, 3, 38, sbLow, "37.5 to even"},
    {8, 7, 88, sbHigh, "87.5 to even"},
    {40, 23, 57, sbMiddle, "57.49999999999999 after the division"},
    {40, 11, 28, sbLow, "27.500000000000004 after the division"},
    {200, 119, 60, sbHigh, "59.5 rounds into the high band"},
    {200, 99, 50, sbMiddle, "49.5 rounds into the middle band"},
    {200, 101, 50, sbMiddle, "50.5 to even"},
    {100, 59, 59, sbMiddle, "top of the middle band"},
    {100, 49, 49, sbLow, "top of the low band"},
    {5, 3, 60, sbHigh, "bottom of the high band"},
};

void ExpectScoreOf(const ScoreCase& c, const TScore& score) {
    EXPECT_EQ(score.QuestionCount, c.questions) << c.why;
    EXPECT_EQ(score.CorrectCount, c.correct) << c.why;
    EXPECT_EQ(score.FalseCount, c.questions - c.correct) << c.why;
    EXPECT_EQ(score.SuccessPercent, c.percent) << c.why;
    EXPECT_EQ(score.Band, c.band) << c.why;
}

TEST(GetScore, PercentRoundsHalvesToEvenAndBandsFollowTheRoundedValue) {
    for (const auto& c : kScoreCases) {
        TTestState state = StartedUp();
        // Writing the counters directly allows question counts such as 200 in a test of ten: the
        // score comes from the questions counted so far, not from the test's length.
        state.QuestionNumber = c.questions;
        state.CorrectAnswers = c.correct;
        ExpectScoreOf(c, state.GetScore());
    }
}

// Recorded tests are scored from their counts as the window scored them while they ran.
TEST(ScoreAnswers, GivesTheRunningTestsScoreForTheSameCounts) {
    for (const auto& c : kScoreCases) {
        ExpectScoreOf(c, ScoreAnswers(c.questions, c.correct));
    }
    // With no questions the percentage would be a division by zero; the result is fixed at 0
    // percent in the low band instead.
    const TScore none = ScoreAnswers(0, 0);
    EXPECT_EQ(none.SuccessPercent, 0);
    EXPECT_EQ(none.Band, TSuccessBand::sbLow);
}

TEST(GetScore, BeforeAnyQuestionIsZeroPercentNotUndefined) {
    const TScore score = StartedUp().GetScore();
    EXPECT_EQ(score.QuestionCount, 0);
    EXPECT_EQ(score.FalseCount, 0);
    EXPECT_EQ(score.SuccessPercent, 0);
    EXPECT_EQ(score.Band, TSuccessBand::sbLow);
}

TEST(TestState, TenQuestionTestEndsAtTheTenthAnswerOnly) {
    TTestState state = StartedUp();
    state.Multiplicand = 3;
    state.Multiplier = 7;
    state.Product = 21;
    for (int q = 1; q <= 12; ++q) {
        state.CountQuestion();
        // Odd questions get a wrong answer and even ones a right one, so the end is seen to depend
        // on the count alone. IsTestOver is true at 10 and false again at 11 and 12, so a caller
        // that does not ask right after the tenth answer misses the end.
        state.JudgeAnswer(q % 2 == 0 ? "21" : "12");
        EXPECT_EQ(state.IsTestOver(), q == 10) << "after answer " << q;
    }
    EXPECT_EQ(state.QuestionNumber, 12) << "counting goes on past the test length";
}

TEST(TestState, AbandonedQuestionCountsAsFalse) {
    TTestState state = StartedUp();
    // The factors stay zero, and the answer 21 is accepted all the same: judging goes by Product.
    state.Product = 21;
    state.CountQuestion();
    EXPECT_TRUE(state.JudgeAnswer("21"));
    state.CountQuestion();  // dropped without an answer
    state.CountQuestion();
    EXPECT_TRUE(state.JudgeAnswer("21"));
    // A question that was counted but not answered ends up in FalseCount as 3 - 2 = 1. Two of
    // three is 66.7 percent, rounded to 67.
    const TScore score = state.GetScore();
    EXPECT_EQ(score.QuestionCount, 3);
    EXPECT_EQ(score.CorrectCount, 2);
    EXPECT_EQ(score.FalseCount, 1);
    EXPECT_EQ(score.SuccessPercent, 67);
}

}  // namespace
}  // namespace quillsum
