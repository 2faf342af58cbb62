/*
 * Draws multiplication questions by rejection: factors are drawn again until their texts and the
 * product's suit the column layout, and only then is the state written. All randomness comes from
 * one shared engine, so the order and number of draws decide every later question, and a fixed
 * seed repeats a whole series.
 */
#include "question_generator.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "number_text.h"
#include "test_state.h"

namespace quillsum {
namespace {

std::mt19937& Generator() {
    // Built on first use with the standard's default seed, so the sequence is the same in each run
    // until SeedRandom is called.
    static std::mt19937 generator;
    return generator;
}

constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1000.0};

bool EndsWithZero(const std::string& text) {
    return !text.empty() && text.back() == '0';
}

}  // namespace

void SeedRandom(std::uint32_t seed) {
    Generator().seed(seed);
}

// The engine is copied in the initializer list, before the body reseeds it. Nested scopes must end
// in reverse order for each to restore the right state.
TScopedSeed::TScopedSeed(std::uint32_t seed) : saved_(Generator()) {
    Generator().seed(seed);
}

TScopedSeed::~TScopedSeed() {
    Generator() = saved_;
}

std::int32_t RandomInt(std::int32_t n) {
    const std::uint64_t u = Generator()();
    // u is below 2^32, so the shifted product stays below n: n = 5 and u = 2^31 give 2.
    return static_cast<std::int32_t>((u * static_cast<std::uint64_t>(n)) >> 32);
}

std::int64_t RandomInt64(std::int64_t n) {
    const std::uint64_t low = Generator()();
    // The mask clears the top bit, so the joined value is never negative and neither is the
    // remainder.
    const std::uint64_t high = Generator()() & 0x7FFFFFFFu;
    return static_cast<std::int64_t>((high << 32) | low) % n;
}

void MakeQuestion(TTestState& state) {
    // A maximum below 1 (a record never given its options) would leave only 0, a factor that is
    // always rejected, or a bound of 0 to divide by; 1 keeps the loop finite.
    const std::int64_t multiplicand_bound = std::max<std::int64_t>(state.MultiplicandMax, 1) + 1;
    const std::int64_t multiplier_bound = std::max<std::int64_t>(state.MultiplierMax, 1) + 1;
    // Drawn once, outside the loop, so rejected draws cannot change the shares: 0 and 1 stay
    // whole, 2 divides the multiplier, 3 the multiplicand, 4 both.
    const std::int32_t variant = RandomInt(5);
    for (;;) {
        double multiplicand = static_cast<double>(RandomInt64(multiplicand_bound));
        double multiplier = static_cast<double>(RandomInt64(multiplier_bound));
        int d1 = 0;
        int d2 = 0;
        int s = 0;
        if (state.DecimalNumbers && variant >= 2) {
            d1 = RandomInt(3) + 1;
            d2 = RandomInt(3) + 1;
            s = 1;
            if (variant == 3 || variant == 4) {
                multiplicand /= kPowersOfTen[d1];
            }
            if (variant == 2 || variant == 4) {
                multiplier /= kPowersOfTen[d2];
            }
        }
        if (EndsWithZero(NumberToText(multiplicand)) || EndsWithZero(NumberToText(multiplier))) {
            continue;
        }
        const double product = multiplicand * multiplier;
        const auto whole = NumberToText(std::trunc(product)).size();
        // For 123.4 x 5.67 the whole part 699 takes 3 columns, the decimals 1 + 2 and the
        // separator 1: 7 fit.
        if (whole + static_cast<std::size_t>(d1 + d2 + s) > 8) {
            continue;
        }
        const std::string text = NumberToText(product);
        if (EndsWithZero(text)) {
            continue;
        }
        // A product below 0.00001 would need an exponent text that no column working gives.
        if (text.find('E') != std::string::npos) {
            continue;
        }
        state.Multiplicand = multiplicand;
        state.Multiplier = multiplier;
        state.Product = product;
        return;
    }
}

}  // namespace quillsum
