/*
 * Checks the random source and the drawing of questions against std::mt19937 and a second drawing
 * procedure written out here, so that both the numbers chosen and the count of outputs consumed
 * are pinned. Small helpers turn raw outputs into bounded values, DrawReference builds a whole
 * question from them, and OutputsUsed finds out how far the engine's own source has moved. That
 * source is shared state: each test that draws from it seeds it first, and a single extra or
 * missing draw shifts everything after it. Further tests cover the layout rules, odd maxima and
 * the tick counter.
 */
#include "question_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "locale_scope.h"
#include "number_text.h"
#include "test_state.h"

namespace quillsum {
namespace {

// Hand derivations from the reference output sequence.
std::int32_t ExpectedInt(std::uint32_t u, std::int32_t n) {
    // This is u * n / 2^32 rounded down, which lies in 0 to n - 1 for a positive n: u = 2^31 and n
    // = 10 give 5. The product needs 64 bits, so u is widened before multiplying.
    return static_cast<std::int32_t>((std::uint64_t{u} * static_cast<std::uint64_t>(n)) >> 32);
}

std::int64_t ExpectedInt64(std::uint32_t low, std::uint32_t high, std::int64_t n) {
    // Clearing the top bit of the high word leaves 63 bits, so the value fits a signed 64-bit
    // integer. With low = 5 and high = 1 it is 4294967301, and n = 10 gives 1.
    const std::uint64_t value = (std::uint64_t{high & 0x7FFFFFFFu} << 32) | low;
    return static_cast<std::int64_t>(value % static_cast<std::uint64_t>(n));
}

TEST(RandomSource, KnownOutputsOfTheReferenceGenerator) {
    // Outputs 1 and 10000 of MT19937 seeded with 5489 are 3499211612 and 4123659995.
    SeedRandom(5489u);
    EXPECT_EQ(RandomInt(1000), ExpectedInt(3499211612u, 1000));
    // A literal result checks the helper itself, so that an error in it cannot hide behind the
    // same error in the engine: 3499211612 * 1000 / 2^32 is 814.7.
    EXPECT_EQ(ExpectedInt(3499211612u, 1000), 814);
    // These 9998 calls use up outputs 2 to 9999, one each, so the next call sees output 10000.
    for (int i = 2; i < 10000; ++i) {
        RandomInt(2);
    }
    // The largest bound keeps about 31 bits of the output, where a bound of 1000 would let many
    // wrong outputs pass.
    EXPECT_EQ(RandomInt(std::numeric_limits<std::int32_t>::max()),
              ExpectedInt(4123659995u, std::numeric_limits<std::int32_t>::max()))
        << "regeneration of the 624 words";
}

TEST(RandomSource, RandomIntTakesTheHighWordOfOneOutput) {
    // A bound of 1 can only give 0 but must still consume an output, or all later draws would be
    // out of step with the reference.
    const std::int32_t bounds[] = {
        1, 2, 3, 5, 10, 100, 10000, 1 << 30, std::numeric_limits<std::int32_t>::max()};
    for (const std::uint32_t seed : {0u, 1u, 42u, 0xFFFFFFFFu}) {
        SeedRandom(seed);
        std::mt19937 reference(seed);
        // With 2000 draws per seed the 624-word state is regenerated several times.
        for (int i = 0; i < 2000; ++i) {
            const std::int32_t n = bounds[static_cast<std::size_t>(i) % std::size(bounds)];
            const std::int32_t got = RandomInt(n);
            ASSERT_EQ(got, ExpectedInt(reference(), n)) << "seed " << seed << " draw " << i;
            ASSERT_TRUE(got >= 0 && got < n) << "seed " << seed << " n " << n;
        }
    }
}

// Inside the scope the draw is that of its seed; after it, the outer sequence goes on as if the
// scope had never been, also when the scope ends by an exception; scopes nest.
TEST(RandomSource, ScopedSeedLeavesTheOuterSequenceAsItFoundIt) {
    // The counts sit at the start of a 624-word block, just before its end, at its end and inside
    // the third block, so the position within the block has to be restored as well as the words.
    for (const int drawnBefore : {0, 1, 623, 624, 1500}) {
        std::mt19937 reference(11u);
        reference.discard(static_cast<unsigned long long>(drawnBefore));
        SeedRandom(11u);
        for (int i = 0; i < drawnBefore; ++i) {
            RandomInt(2);
        }
        {
            const TScopedSeed outer(5u);
            std::mt19937 inner(5u);
            EXPECT_EQ(RandomInt(1000), ExpectedInt(inner(), 1000));
            // The nested scope is left by unwinding, so its destructor alone has to bring back the
            // sequence of seed 5.
            try {
                const TScopedSeed nested(6u);
                std::mt19937 deepest(6u);
                EXPECT_EQ(RandomInt(1000), ExpectedInt(deepest(), 1000));
                throw std::runtime_error("a question no sheet can hold");
            } catch (const std::runtime_error&) {
            }
            EXPECT_EQ(RandomInt(1000), ExpectedInt(inner(), 1000)) << "after the nested scope";
            // More than 624 draws regenerate the state inside the scope. Putting back only the
            // position would not be enough, because the words themselves have changed.
            for (int i = 0; i < 700; ++i) {
                RandomInt(2);
            }
        }
        // A run of 1000 draws crosses at least one regeneration after the scope, so the whole
        // restored state is used and not just its next few words.
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(RandomInt(1000), ExpectedInt(reference(), 1000))
                << drawnBefore << " drawn before the scope, draw " << i << " after it";
        }
    }
}

TEST(RandomSource, RandomInt64TakesTwoOutputsLowWordFirst) {
    const std::int64_t bounds[] = {1,
                                   2,
                                   3,
                                   10,
                                   100,
                                   10000,
                                   10000000,
                                   1LL << 40,
                                   (1LL << 62) + 7,
                                   std::numeric_limits<std::int64_t>::max()};
    for (const std::uint32_t seed : {0u, 7u, 2021u}) {
        SeedRandom(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 2000; ++i) {
            const std::int64_t n = bounds[static_cast<std::size_t>(i) % std::size(bounds)];
            // The two outputs are taken in separate statements to fix their order: the first is
            // the low word.
            const std::uint32_t low = reference();
            const std::uint32_t high = reference();
            const std::int64_t got = RandomInt64(n);
            ASSERT_EQ(got, ExpectedInt64(low, high, n)) << "seed " << seed << " draw " << i;
            ASSERT_TRUE(got >= 0 && got < n) << "seed " << seed << " n " << n;
        }
    }
}

// The drawing of one question written out from its documented steps over a reference stream,
// so that the engine's factors and its use of the stream can be compared with it.
struct Drawn {
    double multiplicand = 0;
    double multiplier = 0;
    double product = 0;
    int variant = 0;
    // The accepted attempt is counted too, so this is at least 1 after a draw.
    int attempts = 0;
    int draws_per_attempt = 0;
};

// It owns its generator, so drawing a reference question leaves the engine's shared source where
// it was.
class ReferenceStream {
public:
    explicit ReferenceStream(std::uint32_t seed) : generator_(seed) {}
    std::int32_t Int(std::int32_t n) { return ExpectedInt(generator_(), n); }
    std::int64_t Int64(std::int64_t n) {
        // The low word gets its own statement because the order in which function arguments are
        // evaluated is not fixed; two calls in one argument list could swap the words.
        const std::uint32_t low = generator_();
        return ExpectedInt64(low, generator_(), n);
    }

private:
    std::mt19937 generator_;
};

// A factor of 0 has the text "0" and is refused by the same test, so no separate check for zero is
// needed.
bool EndsInZero(double x) {
    return NumberToText(x, '.').back() == '0';
}

// The layout rules for one attempt, with the decimal counts as drawn.
bool Accepted(double multiplicand, double multiplier, int d1, int d2) {
    if (EndsInZero(multiplicand) || EndsInZero(multiplier)) {
        return false;
    }
    const double product = multiplicand * multiplier;
    // One place is needed for the point as soon as either count is above 0.
    const int s = d1 + d2 > 0 ? 1 : 0;
    const auto whole = static_cast<int>(NumberToText(std::trunc(product), '.').size());
    // The drawn counts are used even when a factor was not divided. An integer part of 0 still
    // takes one place, so 3 + 3 decimals just fit: 1 + 3 + 3 + 1 = 8.
    if (whole + d1 + d2 + s > 8) {
        return false;
    }
    const std::string text = NumberToText(product, '.');
    return text.back() != '0' && text.find('E') == std::string::npos;
}

// The index is the number of decimals, so dividing by kPowers[2] moves the point two places.
constexpr double kPowers[] = {1.0, 10.0, 100.0, 1000.0};

Drawn DrawReference(std::uint32_t seed, const TTestState& options) {
    ReferenceStream stream(seed);
    Drawn q;
    // The variant is drawn once, before the attempts, and also when decimals are off; a rejected
    // attempt keeps it.
    q.variant = stream.Int(5);
    const bool decimals = options.DecimalNumbers && q.variant >= 2;
    // Each factor costs two outputs, and the two decimal counts one each.
    q.draws_per_attempt = decimals ? 6 : 4;
    for (;;) {
        ++q.attempts;
        // The bound is exclusive, so 1 is added to let the maximum itself be drawn; widening first
        // keeps the sum from overflowing.
        double a = static_cast<double>(stream.Int64(std::int64_t{options.MultiplicandMax} + 1));
        double b = static_cast<double>(stream.Int64(std::int64_t{options.MultiplierMax} + 1));
        int d1 = 0;
        int d2 = 0;
        if (decimals) {
            // Both counts, 1 to 3, are drawn even if the variant will apply only one of them,
            // which keeps the cost of an attempt constant.
            d1 = stream.Int(3) + 1;
            d2 = stream.Int(3) + 1;
            // Variant 2 leaves the multiplicand whole, variant 3 leaves the multiplier whole, and
            // variant 4 divides both.
            if (q.variant != 2) {
                a /= kPowers[d1];
            }
            if (q.variant != 3) {
                b /= kPowers[d2];
            }
        }
        if (Accepted(a, b, d1, d2)) {
            q.multiplicand = a;
            q.multiplier = b;
            q.product = a * b;
            return q;
        }
    }
}

// How many outputs the engine's source has used since SeedRandom(seed): found by locating its
// next two outputs (read through RandomInt64) in the reference stream.
int OutputsUsed(std::uint32_t seed, int limit) {
    // This read moves the engine's source on by two outputs, so it must come after the drawing
    // that is being measured. The bound of 2^62 keeps 62 bits of the pair, which makes a chance
    // match very unlikely.
    const std::int64_t next = RandomInt64(std::int64_t{1} << 62);
    std::mt19937 reference(seed);
    std::uint32_t previous = reference();
    // At used = 0 the pair is outputs 1 and 2, at used = 5 outputs 6 and 7. The result is -1 when
    // no pair matches before the limit.
    for (int used = 0; used < limit; ++used) {
        const std::uint32_t current = reference();
        if (ExpectedInt64(previous, current, std::int64_t{1} << 62) == next) {
            return used;
        }
        previous = current;
    }
    return -1;
}

TTestState Options(std::int32_t multiplicand_max, std::int32_t multiplier_max, bool decimals) {
    TTestState options;
    options.SetDefaults();
    options.SetMultiplicandMax(multiplicand_max);
    options.SetMultiplierMax(multiplier_max);
    options.SetDecimalNumbers(decimals);
    return options;
}

TEST(MakeQuestion, DrawsOnePlusFourOrSixOutputsPerAttempt) {
    QUILLSUM_REQUIRE_LOCALE("C");
    const test::ScopedLocaleEnv env("C");
    const TTestState settings[] = {Options(9999, 99, false), Options(99, 99, true),
                                   Options(9999, 9999, true), Options(999, 9999, false)};
    int first_try = 0;
    int retried = 0;
    for (const TTestState& options : settings) {
        for (std::uint32_t seed = 1; seed <= 300; ++seed) {
            const Drawn expected = DrawReference(seed, options);
            TTestState state = options;
            SeedRandom(seed);
            MakeQuestion(state);
            // One output for the variant plus the attempts: a decimal question accepted at the
            // third attempt takes 1 + 6 * 3 = 19.
            const int draws = 1 + expected.draws_per_attempt * expected.attempts;
            // Searching a little past the expected count lets a small overrun be reported with its
            // real number and not just as -1.
            ASSERT_EQ(OutputsUsed(seed, draws + 10), draws)
                << "seed " << seed << ", variant " << expected.variant << ", " << expected.attempts
                << " attempts of " << expected.draws_per_attempt;
            // Exact equality is right here, since both sides should divide the same integers by
            // the same powers of ten.
            ASSERT_EQ(state.Multiplicand, expected.multiplicand) << "seed " << seed;
            ASSERT_EQ(state.Multiplier, expected.multiplier) << "seed " << seed;
            ASSERT_EQ(state.Product, expected.product) << "seed " << seed;
            (expected.attempts == 1 ? first_try : retried) += 1;
        }
    }
    EXPECT_GT(first_try, 0) << "the seeds should cover questions accepted at once";
    EXPECT_GT(retried, 0) << "the seeds should cover rejected attempts";
}

TEST(MakeQuestion, WritesOnlyTheQuestionFields) {
    TTestState state = Options(999, 999, true);
    // The four counters get different values, so a mix-up between two of them would show.
    state.QuestionsOption = 12;
    state.TestQuestions = 11;
    state.QuestionNumber = 4;
    state.CorrectAnswers = 3;
    SeedRandom(99u);
    MakeQuestion(state);
    EXPECT_EQ(state.MultiplicandMax, 999);
    EXPECT_EQ(state.MultiplierMax, 999);
    EXPECT_TRUE(state.DecimalNumbers);
    EXPECT_EQ(state.QuestionsOption, 12);
    EXPECT_EQ(state.TestQuestions, 11);
    EXPECT_EQ(state.QuestionNumber, 4);
    EXPECT_EQ(state.CorrectAnswers, 3);
    EXPECT_EQ(state.Product, state.Multiplicand * state.Multiplier);
}

// The drawn integer behind a factor and its number of decimals, or -1 when it is none.
int DecimalsOf(double factor, std::int32_t max) {
    // The fewest decimals are tried first, so 50 / 100 = 0.5 is reported as 5 with one decimal and
    // not as 50 with two.
    for (int k = 0; k <= 3; ++k) {
        const double scaled = factor * kPowers[k];
        const double n = std::round(scaled);
        // Scaling can be slightly off, as 0.07 * 100 is in doubles, so the rounded integer is
        // divided again and must give back exactly the same factor.
        if (n >= 1 && n <= max && n / kPowers[k] == factor) {
            return k;
        }
    }
    return -1;
}

TEST(MakeQuestion, EveryQuestionKeepsTheLayoutRules) {
    QUILLSUM_REQUIRE_LOCALE("C");
    const test::ScopedLocaleEnv env("C");
    const struct {
        TTestState options;
        const char* what;
    } settings[] = {
        {Options(9999, 99, false), "defaults"},
        {Options(99, 99, false), "small integers"},
        {Options(9999, 9999, false), "largest integers"},
        {Options(9999, 9999, true), "hardest"},
        {Options(99, 99, true), "small decimals, tiny products possible"},
        {Options(99, 9999, true), "mixed decimals"},
    };
    // One seed serves all the settings and the sequence runs on from one to the next, so
    // reordering the table changes the questions drawn.
    SeedRandom(31337u);
    for (const auto& s : settings) {
        int decimal_questions = 0;
        for (int i = 0; i < 4000; ++i) {
            TTestState state = s.options;
            MakeQuestion(state);
            // No separator is passed, so these texts follow the locale; the search for '.' further
            // down relies on the "C" setting above.
            const std::string a = NumberToText(state.Multiplicand);
            const std::string b = NumberToText(state.Multiplier);
            const std::string p = NumberToText(state.Product);
            const std::string where = std::string(s.what) + ": " + a + " x " + b + " = " + p;
            ASSERT_NE(a.back(), '0') << where;
            ASSERT_NE(b.back(), '0') << where;
            ASSERT_NE(p.back(), '0') << where;
            ASSERT_EQ(p.find('E'), std::string::npos) << where;
            ASSERT_LE(p.size(), 8u) << where;
            // The longest factors are three decimals behind one digit, as in 9.999, or two behind
            // two, as in 12.34: five characters with the point.
            ASSERT_LE(a.size(), 5u) << where;
            ASSERT_LE(b.size(), 5u) << where;
            ASSERT_EQ(state.Product, state.Multiplicand * state.Multiplier) << where;
            if (s.options.DecimalNumbers) {
                // A divided factor may come from any drawn integer up to its maximum.
                ASSERT_GE(DecimalsOf(state.Multiplicand, s.options.MultiplicandMax), 0) << where;
                ASSERT_GE(DecimalsOf(state.Multiplier, s.options.MultiplierMax), 0) << where;
                decimal_questions += p.find('.') != std::string::npos ? 1 : 0;
            } else {
                // With decimals off, both factors must be whole numbers from 1 to their maximum,
                // which is what a result of 0 means.
                ASSERT_EQ(DecimalsOf(state.Multiplicand, s.options.MultiplicandMax), 0) << where;
                ASSERT_EQ(DecimalsOf(state.Multiplier, s.options.MultiplierMax), 0) << where;
            }
        }
        if (s.options.DecimalNumbers) {
            EXPECT_GT(decimal_questions, 0) << s.what;
        }
    }
}

TEST(MakeQuestion, CommaSeparatorDrawsTheSameQuestions) {
    QUILLSUM_REQUIRE_LOCALE(test::kCommaLocale);
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        const Drawn expected = DrawReference(seed, Options(9999, 9999, true));
        const test::ScopedLocaleEnv comma(test::kCommaLocale);
        TTestState state = Options(9999, 9999, true);
        SeedRandom(seed);
        MakeQuestion(state);
        // If the comma upset the layout checks, other attempts would be accepted and the product
        // would differ. The reference names '.' itself and so is not affected.
        ASSERT_EQ(state.Product, expected.product) << "seed " << seed;
    }
}

TEST(MakeQuestion, OptionsNeverGivenStillEndWithOneTimesOne) {
    for (const std::int32_t max : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        TTestState state;
        // The fields are written directly, past the setters. With a maximum of 0 a draw could give
        // only 0, which the layout rules never accept, so the expected 1 x 1 cannot come from
        // ordinary retries.
        state.MultiplicandMax = max;
        state.MultiplierMax = max;
        SeedRandom(5u);
        MakeQuestion(state);
        EXPECT_EQ(state.Multiplicand, 1.0) << "maximum " << max;
        EXPECT_EQ(state.Multiplier, 1.0) << "maximum " << max;
        EXPECT_EQ(state.Product, 1.0) << "maximum " << max;
    }
}

// The worked examples: each attempt judged by the layout rules on its drawn numbers.
TEST(LayoutRules, WorkedExamples) {
    // The factors are given as they stand after division, while d1 and d2 are the counts as drawn,
    // applied or not.
    const struct {
        double multiplicand;
        double multiplier;
        int d1;
        int d2;
        bool accepted;
        const char* why;
    } cases[] = {
        {4370, 58, 0, 0, false, "multiplicand ends in 0"},
        {25, 48, 0, 0, false, "product 1200 ends in 0"},
        {4372, 58, 0, 0, true, "253576"},
        {12.34, 5.6, 2, 1, true, "69.104: 2 + 2 + 1 + 1 = 6"},
        {987.6, 87, 1, 3, false, "85921.2: 5 + 1 + 3 + 1 = 10, though 7 characters"},
        {4321, 5, 1, 1, true, "50 / 10 = 5: 21605, 5 + 1 + 1 + 1 = 8"},
        {10, 7, 1, 1, false, "100 / 10 = 10 ends in 0"},
        {1, 7, 2, 1, true, "100 / 100 = 1 passes"},
        {9999, 9999, 0, 0, true, "99980001 has 8 digits"},
        {9, 0.999, 3, 3, true, "8.991: 1 + 3 + 3 + 1 = 8"},
        {12, 0.999, 3, 3, false, "11.988: 2 + 3 + 3 + 1 = 9, the unapplied d1 counts"},
        {2.5, 4, 1, 1, false, "product 10 ends in 0"},
        {0.5, 0.2, 1, 1, true, "0.1"},
        {0.099, 0.099, 3, 3, true, "0.009801: integer part 0 gives exactly 8"},
        {0.002, 0.003, 3, 3, false, "6E-6 is in exponent notation"},
        {0.009, 0.001, 3, 3, false, "9E-6 is in exponent notation"},
        {0.01, 0.001, 2, 3, true, "0.00001 is positional"},
        {0, 7, 0, 0, false, "a drawn 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Accepted(c.multiplicand, c.multiplier, c.d1, c.d2), c.accepted) << c.why;
    }
}

TEST(TickCount, AdvancesWithTheClock) {
    const std::uint32_t first = TickCount();
    std::uint32_t later = first;
    // The loop stops at the first change, and its upper limit makes a counter that stands still
    // fail the test and not hang it.
    for (int i = 0; i < 100000000 && later == first; ++i) {
        later = TickCount();
    }
    EXPECT_NE(later, first) << "a millisecond counter should move";
}

}  // namespace
}  // namespace quillsum
