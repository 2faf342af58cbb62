/*
 * Draws large numbers of practice questions from fixed seeds and checks what comes out, rather
 * than comparing with stored questions. A table pairs each focus with a predicate that a drawn
 * question must satisfy, and the parameterized tests run that table against several settings of
 * the maxima. Factors are taken apart through their written text, so the predicates see the digits
 * and decimals a pupil would see. The later tests bound how often a step occurs, show that
 * practice and normal draws use one random source, and pin which finding leads to which focus.
 */
#include "practice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "column_working.h"
#include "copying_multiplier.h"
#include "finding_kind_name.h"
#include "number_text.h"
#include "question_generator.h"
#include "test_state.h"

namespace quillsum {
namespace {

// Draws for one focus under one option set; the five sets make 7,500 questions per focus.
constexpr int kDrawsPerCase = 1500;

struct TOptions {
    std::int32_t MultiplicandMax;
    std::int32_t MultiplierMax;
    bool Decimals;
};

// The small maxima matter most: with 99 a factor has no room for a 0 inside it or for a second
// shift, so those sets exercise the reach beyond the maxima.
constexpr TOptions kOptionSets[] = {
    {9999, 99, false}, {99, 99, false}, {999, 999, true}, {9999, 9999, true}, {99, 9999, false}};

// A factor or product as the pupil writes it: its digits without the point, and the decimals.
struct TWritten {
    std::int64_t Digits = 0;
    int Decimals = 0;
};

// Reads the factor from its text, so 12.5 gives Digits 125 and Decimals 4 - 2 - 1 = 1. Every
// character other than the point is taken as a digit, so the value must be non-negative and its
// text free of an exponent.
TWritten Written(double x) {
    const std::string text = NumberToText(x, '.');
    TWritten w;
    for (const char c : text) {
        if (c == '.') {
            w.Decimals = static_cast<int>(text.size() - text.find('.') - 1);
        } else {
            w.Digits = w.Digits * 10 + (c - '0');
        }
    }
    return w;
}

// 407 gives {7, 0, 4}, the order in which written multiplication takes the digits. Zero gives an
// empty list, not a single 0.
std::vector<int> DigitsLastFirst(std::int64_t n) {
    std::vector<int> digits;
    for (; n > 0; n /= 10) {
        digits.push_back(static_cast<int>(n % 10));
    }
    return digits;
}

// Written long multiplication of one row, carry by carry as a pupil does it; the carry left
// over at the front is written down and counts as a carry too.
int CarriesWhenMultiplying(std::int64_t multiplicand, int digit) {
    int carries = 0;
    int carry = 0;
    for (const int d : DigitsLastFirst(multiplicand)) {
        // For 47 x 6: 7 * 6 = 42 carries 4, then 4 * 6 + 4 = 28 carries 2, so the count is 2. For
        // 12 x 5 only the first step carries, and the count is 1.
        const int value = d * digit + carry;
        carry = value / 10;
        if (carry != 0) {
            ++carries;
        }
    }
    return carries;
}

bool HasZeroInside(std::int64_t n) {
    const auto digits = DigitsLastFirst(n);
    // The first and last digits are skipped: 407 has a zero inside, 470 has not. Writing the bound
    // as i + 1 < size keeps it right for an empty list, where size - 1 would wrap around.
    for (std::size_t i = 1; i + 1 < digits.size(); ++i) {
        if (digits[i] == 0) {
            return true;
        }
    }
    return false;
}

// How far a focus may go past the Options maxima to keep its step: a factor may then take
// three digits (999), the shifting practice's multiplier always may.
struct TReach {
    bool MultiplicandToThreeDigits = false;
    bool MultiplierToThreeDigits = false;
};

// The rules every drawn question keeps, whatever its focus.
void ExpectLaidOut(const TTestState& s, const TOptions& o, const TReach& reach,
                   const std::string& where) {
    // The ASSERT macros return from this helper only, so a caller has to look at HasFatalFailure()
    // to stop as well.
    const std::string a = NumberToText(s.Multiplicand, '.');
    const std::string b = NumberToText(s.Multiplier, '.');
    const std::string p = NumberToText(s.Product, '.');
    // Compared without a tolerance: Product has to be the very double this multiplication yields.
    ASSERT_EQ(s.Product, s.Multiplicand * s.Multiplier) << where;
    ASSERT_GT(s.Multiplicand, 0) << where;
    ASSERT_GT(s.Multiplier, 0) << where;
    for (const std::string& t : {a, b, p}) {
        ASSERT_NE(t.back(), '0') << where << " text " << t;
        ASSERT_EQ(t.find('E'), std::string::npos) << where << " text " << t;
    }
    // The decimals are counted from the factors, because the product's own text drops trailing
    // zeros: 2.5 x 0.4 is the text "1", yet its working has two decimals. The width is whole
    // digits, decimals and the point: 99.99 x 9.99 = 998.9001 takes 3 + 4 + 1 = 8 and just fits.
    const int decimals = Written(s.Multiplicand).Decimals + Written(s.Multiplier).Decimals;
    const auto whole = NumberToText(std::trunc(s.Product), '.').size();
    ASSERT_LE(whole + static_cast<std::size_t>(decimals + (decimals > 0 ? 1 : 0)), 8u) << where;
    ASSERT_NO_THROW(MakeColumnWorking(s.Multiplicand, s.Multiplier, '.')) << where;
    // Within the maxima as the normal draw reads them: the digits before any decimal point.
    ASSERT_LE(Written(s.Multiplier).Digits,
              reach.MultiplierToThreeDigits ? std::max(999, o.MultiplierMax) : o.MultiplierMax)
        << where;
    ASSERT_LE(Written(s.Multiplicand).Digits, reach.MultiplicandToThreeDigits
                                                  ? std::max(999, o.MultiplicandMax)
                                                  : o.MultiplicandMax)
        << where;
}

struct TFocusCase {
    const char* Name;
    TPracticeFocus Focus;
    // Tells whether a drawn question really practises the focus; it judges the question alone,
    // without knowing the maxima.
    std::function<bool(const TTestState&)> Property;
    TReach Reach = {};
};

const TFocusCase kFocusCases[] = {
    {"OneDigit", TPracticeFocus::pfOneDigit,
     [](const TTestState& s) {
         const auto b = Written(s.Multiplier);
         return b.Decimals == 0 && b.Digits >= 2 && b.Digits <= 9;
     }},
    {"Carries", TPracticeFocus::pfCarries,
     [](const TTestState& s) {
         const auto a = Written(s.Multiplicand);
         const auto b = Written(s.Multiplier);
         // Every digit of the multiplier needs two carries in its row, which also rules out the
         // digits 0 and 1, since neither can produce a carry.
         for (const int digit : DigitsLastFirst(b.Digits)) {
             if (CarriesWhenMultiplying(a.Digits, digit) < 2) {
                 return false;
             }
         }
         return true;
     }},
    {"Shift",
     TPracticeFocus::pfShift,
     [](const TTestState& s) {
         const auto b = Written(s.Multiplier);
         const auto digits = DigitsLastFirst(b.Digits);
         // A whole multiplier of two or three digits gives one or two shifted rows. A 0 or 1 in it
         // is refused below, as such a row is merely zeros or a copy.
         if (b.Decimals != 0 || digits.size() < 2 || digits.size() > 3) {
             return false;
         }
         for (const int d : digits) {
             if (d == 0 || d == 1) {
                 return false;
             }
         }
         return true;
     },
     {false, true}},
    {"Zeros",
     TPracticeFocus::pfZeros,
     [](const TTestState& s) {
         // The digits are looked at without the point, so 1.05 counts as 105 and has its zero
         // inside, while 0.05 counts as 5 and has none.
         return HasZeroInside(Written(s.Multiplicand).Digits) ||
                HasZeroInside(Written(s.Multiplier).Digits);
     },
     {true, true}},
    {"DecimalPoint", TPracticeFocus::pfDecimalPoint,
     [](const TTestState& s) {
         // Both factors need decimals, and a different number of them: 1.5 x 0.25 passes, 1.5 x
         // 2.5 does not. This must hold under the option sets with Decimals false too.
         const int da = Written(s.Multiplicand).Decimals;
         const int db = Written(s.Multiplier).Decimals;
         return da > 0 && db > 0 && da != db;
     }},
};

class PracticeDraw : public testing::TestWithParam<TFocusCase> {};

TEST_P(PracticeDraw, EveryQuestionHasTheFocusAndKeepsTheLayoutRules) {
    const TFocusCase& c = GetParam();
    for (const TOptions& o : kOptionSets) {
        TTestState state;
        state.SetDefaults();
        state.SetMultiplicandMax(o.MultiplicandMax);
        state.SetMultiplierMax(o.MultiplierMax);
        state.SetDecimalNumbers(o.Decimals);
        // Values to be found unchanged after all the draws, together with the maximum checked at
        // the end.
        state.QuestionNumber = 3;
        state.CorrectAnswers = 2;
        // A seed computed from the options makes a failing draw number repeatable.
        SeedRandom(static_cast<std::uint32_t>(o.MultiplicandMax + o.MultiplierMax));
        for (int i = 0; i < kDrawsPerCase; ++i) {
            MakePracticeQuestion(state, c.Focus);
            const std::string where =
                std::string(c.Name) + " " + std::to_string(o.MultiplicandMax) + "/" +
                std::to_string(o.MultiplierMax) + " draw " + std::to_string(i) + ": " +
                NumberToText(state.Multiplicand, '.') + " x " + NumberToText(state.Multiplier, '.');
            ASSERT_TRUE(c.Property(state)) << where;
            // A multiplier of 0s and 1s only copies rows: nothing to practise in it.
            ASSERT_FALSE(OnlyCopiesRows(state.Multiplier)) << where;
            ExpectLaidOut(state, o, c.Reach, where);
            // A fatal failure inside ExpectLaidOut does not leave this loop by itself; without
            // this check the remaining draws would go on reporting.
            if (HasFatalFailure()) {
                return;
            }
        }
        EXPECT_EQ(state.QuestionNumber, 3) << "only the question fields are written";
        EXPECT_EQ(state.CorrectAnswers, 2);
        EXPECT_EQ(state.MultiplicandMax, o.MultiplicandMax);
    }
}

TEST_P(PracticeDraw, SameSeedSameQuestionsAndTheyVary) {
    const TFocusCase& c = GetParam();
    // Each call starts from a fresh state and reseeds, so the list it returns depends on the seed
    // and the focus alone.
    auto draw = [&](std::uint32_t seed) {
        TTestState state;
        state.SetDefaults();
        state.SetMultiplierMax(999);
        SeedRandom(seed);
        std::vector<std::string> questions;
        for (int i = 0; i < 30; ++i) {
            MakePracticeQuestion(state, c.Focus);
            questions.push_back(NumberToText(state.Multiplicand, '.') + "x" +
                                NumberToText(state.Multiplier, '.'));
        }
        return questions;
    };
    auto first = draw(2024u);
    EXPECT_EQ(draw(2024u), first);
    EXPECT_NE(draw(2025u), first);
    // Sorting brings equal questions together, since std::unique removes only neighbouring
    // duplicates. It comes after the two comparisons above, which need the order of drawing. At
    // least 21 of the 30 questions must differ.
    std::sort(first.begin(), first.end());
    EXPECT_GT(std::unique(first.begin(), first.end()) - first.begin(), 20)
        << "a practice draws many different questions";
}

// The case's Name becomes the end of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Foci, PracticeDraw, testing::ValuesIn(kFocusCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Whatever the maxima, the step is there in most questions: two shifts (a multiplier of three
// digits) in most shifting questions, the 0 inside the multiplier about as often as inside the
// multiplicand.
TEST(PracticeDraw, TheStepIsThereWhateverTheMaxima) {
    for (const TOptions& o : kOptionSets) {
        TTestState state;
        state.SetDefaults();
        state.SetMultiplicandMax(o.MultiplicandMax);
        state.SetMultiplierMax(o.MultiplierMax);
        SeedRandom(static_cast<std::uint32_t>(o.MultiplicandMax * 3 + o.MultiplierMax));
        const std::string where =
            std::to_string(o.MultiplicandMax) + "/" + std::to_string(o.MultiplierMax);
        int twoShifts = 0;
        for (int i = 0; i < kDrawsPerCase; ++i) {
            MakePracticeQuestion(state, TPracticeFocus::pfShift);
            // Digits of 100 or more mean a three-digit multiplier, hence two shifts.
            twoShifts += Written(state.Multiplier).Digits >= 100 ? 1 : 0;
        }
        EXPECT_GT(twoShifts, kDrawsPerCase / 2) << where;
        EXPECT_LT(twoShifts, kDrawsPerCase) << where << ": one shift is practised too";
        int inMultiplier = 0;
        int inMultiplicand = 0;
        for (int i = 0; i < kDrawsPerCase; ++i) {
            MakePracticeQuestion(state, TPracticeFocus::pfZeros);
            inMultiplier += HasZeroInside(Written(state.Multiplier).Digits) ? 1 : 0;
            inMultiplicand += HasZeroInside(Written(state.Multiplicand).Digits) ? 1 : 0;
        }
        // At least 601 of the 1,500 draws for either factor. A question with a zero inside both
        // factors counts towards both.
        EXPECT_GT(inMultiplier, kDrawsPerCase * 2 / 5) << where;
        EXPECT_GT(inMultiplicand, kDrawsPerCase * 2 / 5) << where;
    }
}

// Two of three shifting questions have a multiplier of three digits, even where the maxima
// would allow only two: a draw that let two-digit multipliers into that share would still give
// more than half, so the share itself is bounded (3,000 draws: 2/3 within about 4 deviations).
TEST(PracticeDraw, TwoShiftsInTwoOfThreeShiftingQuestions) {
    TTestState state;
    state.SetDefaults();
    state.SetMultiplicandMax(99);
    state.SetMultiplierMax(99);
    SeedRandom(2027u);
    constexpr int kDraws = 3000;
    int threeDigits = 0;
    for (int i = 0; i < kDraws; ++i) {
        MakePracticeQuestion(state, TPracticeFocus::pfShift);
        threeDigits += Written(state.Multiplier).Digits >= 100 ? 1 : 0;
    }
    // The bounds are 1,890 and 2,100 around the expected 2,000; one standard deviation is about 26
    // draws.
    EXPECT_GT(threeDigits, kDraws * 63 / 100);
    EXPECT_LT(threeDigits, kDraws * 70 / 100);
}

TEST(PracticeDraw, ShareTheGeneratorWithTheNormalDraw) {
    // A practice question between two normal ones moves the normal sequence on: one source.
    TTestState state;
    state.SetDefaults();
    SeedRandom(11u);
    MakeQuestion(state);
    MakeQuestion(state);
    // The second normal question after the seed. The run below puts a practice draw before its
    // second normal question, which would come out the same if practice had a random source of its
    // own.
    const double undisturbed = state.Multiplicand;
    SeedRandom(11u);
    MakeQuestion(state);
    MakePracticeQuestion(state, TPracticeFocus::pfShift);
    MakeQuestion(state);
    EXPECT_NE(state.Multiplicand, undisturbed);
}

TEST(PracticeFocusForFinding, EveryKindHasItsPracticeOrNone) {
    using enum TFindingKind;
    using enum TPracticeFocus;
    // An empty Focus means the finding has no practice, and the comparison below then requires an
    // empty result. Several kinds may share one focus, as the two shifting findings do.
    const struct {
        TFindingKind Kind;
        std::optional<TPracticeFocus> Focus;
    } table[] = {
        {fkFact, pfOneDigit},         {fkCarry, pfCarries},
        {fkShift, pfShift},           {fkRowMissing, pfShift},
        {fkRowWrong, pfOneDigit},     {fkAddition, std::nullopt},
        {fkAdditionCarry, pfCarries}, {fkSeparator, std::nullopt},
        {fkPoint, pfDecimalPoint},    {fkTrailingZero, pfDecimalPoint},
        {fkAlignment, std::nullopt},  {fkNoAnswer, std::nullopt},
        {fkNoWorking, std::nullopt},
    };
    // Pins the number of rows, so adding or removing a kind here means changing this number too.
    static_assert(std::size(table) == 13);
    for (const auto& row : table) {
        EXPECT_EQ(PracticeFocusForFinding(row.Kind), row.Focus) << FindingKindName(row.Kind);
    }
}

}  // namespace
}  // namespace quillsum
