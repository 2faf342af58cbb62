/*
 * Checks the conversions between numbers and text: NumberToText with either separator,
 * IntegerToText, and the spellings TextToInteger takes or refuses. Tables pin down the edges, and
 * loops cover the factors and products of questions. For those loops ExactDecimal builds the
 * expected text from an integer's digits, so no rounding of doubles can slip into the expectation.
 * The random draws start from fixed seeds and repeat from run to run. Only the last test depends
 * on a locale.
 */
#include "number_text.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "locale_scope.h"

namespace quillsum {
namespace {

using test::kCommaLocale;
using test::ScopedLocaleEnv;

struct TextCase {
    const char* what;
    double value;
    const char* point;  // text with '.'
    const char* comma;  // text with ','
};

// GoogleTest uses this to name the case in its output in place of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const TextCase& c) {
    return os << c.what;
}

class NumberToTextTable : public testing::TestWithParam<TextCase> {};

TEST_P(NumberToTextTable, WritesBothSeparators) {
    const TextCase& c = GetParam();
    EXPECT_EQ(NumberToText(c.value, '.'), c.point) << c.what;
    EXPECT_EQ(NumberToText(c.value, ','), c.comma) << c.what;
}

// Numbers are cut to 15 significant digits and lose their trailing zeros, which is why a product
// stored as 8234.11499... reads 8234.115. Values from 0.00001 up to below 1E15 are written out,
// others in exponent form, where a separator appears only if more than one digit is left. Negative
// zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Examples, NumberToTextTable,
    testing::Values(
        TextCase{"123.45", 123.45, "123.45", "123,45"}, TextCase{"66.7", 66.7, "66.7", "66,7"},
        TextCase{"123.45 * 66.7 (double is 8234.11499...)", 123.45 * 66.7, "8234.115", "8234,115"},
        TextCase{"0.5 * 0.07", 0.5 * 0.07, "0.035", "0,035"},
        TextCase{"9999 * 9999", 9999.0 * 9999.0, "99980001", "99980001"},
        TextCase{"12", 12.0, "12", "12"}, TextCase{"0.5", 0.5, "0.5", "0,5"},
        TextCase{"1.2", 1.2, "1.2", "1,2"}, TextCase{"1230 / 100", 1230.0 / 100.0, "12.3", "12,3"},
        TextCase{"0.1 + 0.2", 0.1 + 0.2, "0.3", "0,3"},
        TextCase{"1 / 3 keeps 15 digits", 1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
        TextCase{"0.000021", 0.000021, "0.000021", "0,000021"},
        TextCase{"0.00001 is the smallest positional", 0.00001, "0.00001", "0,00001"},
        TextCase{"0.000001", 0.000001, "1E-6", "1E-6"},
        TextCase{"0.001 * 0.001", 0.001 * 0.001, "1E-6", "1E-6"},
        TextCase{"2.5E-7", 2.5E-7, "2.5E-7", "2,5E-7"}, TextCase{"1E15", 1E15, "1E15", "1E15"},
        TextCase{"1.5E20", 1.5E20, "1.5E20", "1,5E20"}, TextCase{"-1.5", -1.5, "-1.5", "-1,5"},
        TextCase{"0", 0.0, "0", "0"}, TextCase{"-0", -0.0, "0", "0"}));

// Rounding comes before the choice of form. The double just below 0.00001 rounds up to it and is
// still written out, while 999999999999999.9 rounds up to 1E15 and changes to exponent form.
INSTANTIATE_TEST_SUITE_P(
    Edges, NumberToTextTable,
    testing::Values(
        TextCase{"0.009 * 0.001", 0.009 * 0.001, "9E-6", "9E-6"},
        TextCase{"0.01 * 0.001", 0.01 * 0.001, "0.00001", "0,00001"},
        TextCase{"double just below 0.00001 rounds up to it", std::nextafter(0.00001, 0.0),
                 "0.00001", "0,00001"},
        TextCase{"carry through all digits", 9.999999999999999, "10", "10"},
        TextCase{"carry lifts exponent 14 to 15", 999999999999999.9, "1E15", "1E15"},
        TextCase{"largest positional exponent", 123456789012345.0, "123456789012345",
                 "123456789012345"},
        TextCase{"exponent 14 with trailing zeros", 1E14, "100000000000000", "100000000000000"},
        TextCase{"-0.035", -0.035, "-0.035", "-0,035"},
        TextCase{"negative exponent form", -2.5E-7, "-2.5E-7", "-2,5E-7"},
        // Exact 123.456789012345495...: 17 digits give ...4550, whose 16th digit rounds up;
        // a single rounding to 15 digits would give ...345.
        TextCase{"two-step rounding", 123.4567890123455, "123.456789012346", "123,456789012346"},
        TextCase{"16th digit 4 cuts off", 1.23456789012344, "1.23456789012344", "1,23456789012344"},
        TextCase{"17 digits wide integer", 12345678901234567.0, "1.23456789012346E16",
                 "1,23456789012346E16"},
        TextCase{"three-digit exponent", 1E-300, "1E-300", "1E-300"},
        TextCase{"largest double", std::numeric_limits<double>::max(), "1.79769313486232E308",
                 "1,79769313486232E308"},
        TextCase{"smallest subnormal", std::numeric_limits<double>::denorm_min(),
                 "4.94065645841247E-324", "4,94065645841247E-324"},
        TextCase{"one digit, exponent form, no separator", 3E-6, "3E-6", "3E-6"}));

// Every factor the generator can make (n / 10^k) must read as its exact decimal digits.
std::string ExactDecimal(std::int64_t n, int decimals, char separator) {
    // The value is n / 10^decimals. n must not be negative, since the padding below would put
    // zeros in front of the sign.
    std::string digits = std::to_string(n);
    if (decimals == 0) {
        return digits;
    }
    // Pads until at least one digit is left before the separator: 35 with 3 decimals becomes 0035
    // and then 0.035.
    while (static_cast<int>(digits.size()) <= decimals) {
        digits.insert(digits.begin(), '0');
    }
    std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals)) +
                       separator +
                       digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    // Stops at the separator at the latest, so zeros of the whole part survive: 1000 with 2
    // decimals goes from 10.00 to "10." and then to 10.
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == separator) {
        text.pop_back();
    }
    return text;
}

// Indexed by the number of decimals. These powers are exact as doubles, so a factor carries just
// the one rounding of its division.
constexpr double kPowers[] = {1.0, 10.0, 100.0, 1000.0};

TEST(NumberToText, EveryDrawableFactorIsItsExactDecimal) {
    for (int k = 0; k <= 3; ++k) {
        // Goes through all 39996 pairs of n and k instead of sampling them.
        for (std::int64_t n = 1; n <= 9999; ++n) {
            const double factor = static_cast<double>(n) / kPowers[k];
            ASSERT_EQ(NumberToText(factor, ','), ExactDecimal(n, k, ',')) << n << " / 10^" << k;
        }
    }
}

TEST(NumberToText, ProductsOfDrawableFactorsAreExactDecimals) {
    std::mt19937 draw(20240611u);
    std::uniform_int_distribution<std::int64_t> whole(1, 9999);
    std::uniform_int_distribution<int> decimals(0, 3);
    for (int i = 0; i < 200000; ++i) {
        const std::int64_t a = whole(draw);
        const std::int64_t b = whole(draw);
        const int da = decimals(draw);
        const int db = decimals(draw);
        // Both factors and their product are rounded, but the exact product a * b is at most
        // 99980001, eight digits, so the error lies far beyond what 15 digits show.
        const double product =
            (static_cast<double>(a) / kPowers[da]) * (static_cast<double>(b) / kPowers[db]);
        // ExactDecimal knows no exponent form: for 0.001 x 0.001 it would give 0.000001 where
        // NumberToText gives 1E-6.
        if (product < 0.00001) {
            continue;  // exponent form, covered by the tables
        }
        ASSERT_EQ(NumberToText(product, '.'), ExactDecimal(a * b, da + db, '.'))
            << a << "/10^" << da << " * " << b << "/10^" << db;
    }
}

// The smallest value is listed because its positive counterpart, 2147483648, does not fit 32 bits.
TEST(IntegerToText, WritesPlainDecimal) {
    const struct {
        std::int32_t n;
        const char* text;
    } cases[] = {{0, "0"},
                 {10, "10"},
                 {67, "67"},
                 {-5, "-5"},
                 {std::numeric_limits<std::int32_t>::max(), "2147483647"},
                 {std::numeric_limits<std::int32_t>::min(), "-2147483648"}};
    for (const auto& c : cases) {
        EXPECT_EQ(IntegerToText(c.n), c.text) << c.n;
    }
}

TEST(IntegerToText, ReadsBackThroughTextToInteger) {
    std::mt19937 draw(7u);
    for (int i = 0; i < 10000; ++i) {
        // The generator gives 32 unsigned bits; the upper half of them turns negative here, so
        // both signs are tested.
        const auto n = static_cast<std::int32_t>(draw());
        ASSERT_EQ(TextToInteger(IntegerToText(n)), n) << n;
    }
}

struct AcceptCase {
    std::string text;
    std::int32_t value;
};

class TextToIntegerAccepts : public testing::TestWithParam<AcceptCase> {};

TEST_P(TextToIntegerAccepts, ReturnsValue) {
    const AcceptCase& c = GetParam();
    EXPECT_EQ(TextToInteger(c.text), c.value) << '"' << c.text << '"';
}

// Blanks and tabs may lead, then one sign, then a base prefix: $, x or 0x for hexadecimal, % for
// binary, & for octal, so &17 is 8 + 7 = 15. The range is checked with the sign applied, which
// lets -0x80000000 through. The last case is 255 characters long, the longest text accepted here;
// one more blank puts it among the refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToIntegerAccepts,
    testing::Values(AcceptCase{"12", 12}, AcceptCase{"  12", 12}, AcceptCase{"\t12", 12},
                    AcceptCase{" \t 12", 12}, AcceptCase{"  007", 7}, AcceptCase{"+5", 5},
                    AcceptCase{"-5", -5}, AcceptCase{"$1F", 31}, AcceptCase{"0x1F", 31},
                    AcceptCase{"0X1f", 31}, AcceptCase{"x1F", 31}, AcceptCase{"X1f", 31},
                    AcceptCase{"%101", 5}, AcceptCase{"&17", 15}, AcceptCase{"0", 0},
                    AcceptCase{"-0", 0}, AcceptCase{"00", 0}, AcceptCase{"-$1F", -31},
                    AcceptCase{"+&7", 7}, AcceptCase{"2147483647", 2147483647},
                    AcceptCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                    AcceptCase{"$7FFFFFFF", 2147483647},
                    AcceptCase{"-0x80000000", std::numeric_limits<std::int32_t>::min()},
                    AcceptCase{"%1111111111111111111111111111111", 2147483647},
                    AcceptCase{"000000000000000000000000000000000000000012", 12},
                    AcceptCase{std::string(254, ' ') + "7", 7}));

class TextToIntegerRejects : public testing::TestWithParam<std::string> {};

TEST_P(TextToIntegerRejects, ThrowsWithWholeInput) {
    const std::string& text = GetParam();
    try {
        const std::int32_t value = TextToInteger(text);
        ADD_FAILURE() << '"' << text << "\" was accepted as " << value;
    } catch (const EConvertError& e) {
        // The message quotes the input whole, with its blanks and tabs, not just the part that
        // failed.
        EXPECT_EQ(std::string(e.what()), "\"" + text + "\" is an invalid integer");
    }
}

// Nothing may follow the digits, not even a blank, and nothing may stand between sign and number.
// A prefix needs a digit of its base after it. $80000000 and 32 binary ones are out of range; they
// do not wrap to negative values. The no-break space is a literal of its own because the
// hexadecimal escape would otherwise take in the 12 after it.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToIntegerRejects,
    testing::Values("", " ", "\t", "+", "-", "$", "x", "0x", "-0x", "%", "&", "1.5", "1e3", "abc",
                    "- 5", "12 ", "1 2", "12\t", "\n12", "\r12", "+-5", "--5", "0x-1", "%2", "&8",
                    "$G", "00x1F", "1_000",
                    "\xC2\xA0"
                    "12",
                    "2147483648", "-2147483649", "$80000000", "%11111111111111111111111111111111",
                    "99999999999999999999999999", "-99999999999999999999999999",
                    "$FFFFFFFFFFFFFFFFFFFF", std::string(255, ' ') + "7", std::string(300, '1')));

TEST(DecimalSeparator, LeavesTheGlobalLocaleAlone) {
    QUILLSUM_REQUIRE_LOCALE(kCommaLocale);
    // A null locale only asks for the current setting. The answer is copied because a later
    // setlocale call may overwrite the C library's buffer.
    const std::string before = setlocale(LC_ALL, nullptr);
    {
        const ScopedLocaleEnv comma(kCommaLocale);
        EXPECT_EQ(GetDecimalSeparator(), ',');
        EXPECT_EQ(std::string(setlocale(LC_ALL, nullptr)), before);
        // The C library still uses a point while the program reads a comma, so the comma cannot
        // have come from switching the process's locale.
        EXPECT_STREQ(localeconv()->decimal_point, ".");
    }
}

}  // namespace
}  // namespace quillsum
