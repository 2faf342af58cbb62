// The exact digits the browser's build formats numbers with: the text std::to_chars gives.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "exact_digits.h"

namespace quillsum {
namespace {

std::string Text(double value) {
    std::array<char, 40> buf{};
    char* end = ScientificText17(buf.data(), buf.data() + buf.size(), value);
    return end == nullptr ? std::string("(did not fit)") : std::string(buf.data(), end);
}

TEST(ScientificText17, GivesTheCorrectlyRoundedDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0000000000000000e+00"},
        {1.0, "1.0000000000000000e+00"},
        {0.1, "1.0000000000000001e-01"},
        {8234.115, "8.2341149999999998e+03"},
        {123.45, "1.2345000000000000e+02"},
        {1.5e20, "1.5000000000000000e+20"},
        {0.3, "2.9999999999999999e-01"},
        {4.35, "4.3499999999999996e+00"},
        {7.0e-10, "6.9999999999999996e-10"},
        {1e23, "9.9999999999999992e+22"},
        {1234567890123456789.0, "1.2345678901234568e+18"},
        // Nines that carry into a new leading digit.
        {99999999999999999.0, "1.0000000000000000e+17"},
        {9007199254740993.0, "9.0071992547409920e+15"},
        // Exactly half way at the 18th digit: to the even 17th digit, down and up.
        {0x1p50 + 0.25, "1.1258999068426242e+15"},
        {0x1p50 + 0.75, "1.1258999068426248e+15"},
        {0x1p50 + 1.25, "1.1258999068426252e+15"},
        // The smallest subnormal, the smallest normal and its neighbour, the largest.
        {5e-324, "4.9406564584124654e-324"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {2.225073858507201e-308, "2.2250738585072009e-308"},
        {1.7976931348622157e308, "1.7976931348622157e+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(c.value), c.text) << c.text;
    }
}

TEST(ScientificText17, SaysWhenTheTextDoesNotFit) {
    std::array<char, 22> buf{};
    EXPECT_EQ(ScientificText17(buf.data(), buf.data() + 21, 1.0), nullptr);
    EXPECT_EQ(ScientificText17(buf.data(), buf.data() + 22, 1.0), buf.data() + 22);
    EXPECT_EQ(ScientificText17(buf.data(), buf.data() + 22, 1e-300), nullptr);
}

#ifndef __EMSCRIPTEN__
// Where the standard library has it, the same text as std::to_chars for any finite value.
TEST(ScientificText17, MatchesToCharsOnRandomValues) {
    std::mt19937_64 random(20210101);
    for (int i = 0; i < 200000; ++i) {
        // Random bit patterns cover every exponent; the sign bit is cleared.
        const double value =
            std::bit_cast<double>(random() & ~(std::uint64_t{1} << 63));
        if (!std::isfinite(value)) {
            continue;
        }
        std::array<char, 40> buf{};
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                       std::chars_format::scientific, 16);
        ASSERT_EQ(Text(value), std::string(buf.data(), res.ptr)) << i;
    }
}
#endif

}  // namespace
}  // namespace quillsum
