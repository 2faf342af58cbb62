/*
 * Works a multiplication out on paper as fixed rows of eight characters. Each factor is turned
 * into its number text and from there into a whole number with a count of decimals, so the rest is
 * exact integer arithmetic. The partial products are placed first, because the carry pass then
 * adds up those finished rows. The result row is computed separately from the two whole numbers,
 * and the separator is put back only there. Whatever does not fit the grid ends in an exception,
 * so a working is returned complete or not at all.
 */
#include "column_working.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "number_text.h"
#include "question_text.h"

namespace quillsum {
namespace {

constexpr int kWidth = 8;
constexpr int kPartialRows = 4;
// Below this decimal exponent NumberToText switches to "dE-X", which no column working writes.
constexpr int kLowestPositionalExponent = -5;

// A factor as its number text and that text read as a whole number with a count of decimals.
struct TScaled {
    std::string Text;
    // The digits without the separator: "2.05" gives Value 205 and Decimals 2, and a leading 0
    // adds nothing to Value.
    std::uint64_t Value = 0;
    int Decimals = 0;
};

std::string Digits(std::uint64_t n) {
    // The largest 64-bit value has 20 digits, so 24 characters always hold the text.
    std::array<char, 24> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), n);
    return std::string(buf.data(), res.ptr);
}

// Ends every failing case by throwing, so the code after a call can rely on the tested condition
// without an else branch.
[[noreturn]] void Refuse(const std::string& question, std::string_view why) {
    throw std::invalid_argument("no column working for " + question + ": " + std::string(why));
}

// Reads the digits of the text, not the double, so that no binary rounding enters the working.
TScaled Scale(double x, char separator, const std::string& question) {
    TScaled out;
    out.Text = NumberToText(x, separator);
    std::string digits;
    bool afterSeparator = false;
    for (const char c : out.Text) {
        if (c >= '0' && c <= '9') {
            digits += c;
            if (afterSeparator) {
                ++out.Decimals;
            }
        } else if (c == separator && !afterSeparator) {
            afterSeparator = true;
        } else {
            // A minus sign, a second separator, the E of an exponent text and the letters of NAN
            // or INF all end up here.
            Refuse(question, "a factor is not a plain non-negative number");
        }
    }
    // This test must stay ahead of the conversion: with at most 8 characters the digits fit the
    // 64-bit Value, which is why the result of from_chars is not examined.
    if (static_cast<int>(out.Text.size()) > kWidth) {
        Refuse(question, "a factor is wider than 8 columns");
    }
    std::from_chars(digits.data(), digits.data() + digits.size(), out.Value);
    return out;
}

// text with its last character in column `last` (1..8) of an otherwise blank row.
std::string PlaceEndingAt(const std::string& text, int last) {
    std::string row(kWidth, ' ');
    // text must not be longer than last, or the unsigned start position wraps around. With "67"
    // and last = 7 the start is index 5, which fills columns 6 and 7.
    row.replace(static_cast<std::size_t>(last) - text.size(), text.size(), text);
    return row;
}

// The number text of value / 10^decimals: a 0 before the separator below 1, no trailing zeros.
std::string ProductText(std::uint64_t value, int decimals, char separator,
                        const std::string& question) {
    std::string digits = Digits(value);
    // The left side is the decimal exponent of the first digit. 25 with 6 decimals gives 1 - 6 =
    // -5 and passes; 5 with 6 decimals gives -6 and is refused. Zero is exempt since it is written
    // as plain "0".
    if (value != 0 && static_cast<int>(digits.size()) - 1 - decimals < kLowestPositionalExponent) {
        Refuse(question, "the product is too small to be written in columns");
    }
    if (static_cast<int>(digits.size()) <= decimals) {
        // Pads so that one digit is left before the separator: 5 with 2 decimals becomes "005",
        // which is then split into "0" and "05".
        digits.insert(0, static_cast<std::size_t>(decimals + 1) - digits.size(), '0');
    }
    std::size_t whole = digits.size() - static_cast<std::size_t>(decimals);
    std::size_t end = digits.size();
    // Stopping at whole protects the zeros of the whole part: 1500 with 1 decimal becomes "150",
    // not "15".
    while (end > whole && digits[end - 1] == '0') {
        --end;
    }
    std::string text = digits.substr(0, whole);
    if (end > whole) {
        text += separator;
        text.append(digits, whole, end - whole);
    }
    return text;
}

}  // namespace

TColumnWorking MakeColumnWorking(double multiplicand, double multiplier, char separator) {
    const std::string question = QuestionText(multiplicand, multiplier, separator);
    // Scale tests for digits first, so a digit used as separator would be taken for part of the
    // number.
    if (separator >= '0' && separator <= '9') {
        Refuse(question, "the decimal separator is a digit");
    }
    const TScaled top = Scale(multiplicand, separator, question);
    const TScaled bottom = Scale(multiplier, separator, question);
    // Taken from the value, not the text, so zeros in front vanish: 0.05 has the single digit "5".
    // A multiplier of 0 still gives "0" and therefore one partial row.
    const std::string multiplierDigits = Digits(bottom.Value);
    if (static_cast<int>(multiplierDigits.size()) > kPartialRows) {
        Refuse(question, "the multiplier has more than 4 digits");
    }

    TColumnWorking working;
    working.Question = QuestionLine(multiplicand, multiplier, separator);
    working.Table[0] = PlaceEndingAt(top.Text, kWidth);
    working.Table[1] = PlaceEndingAt(bottom.Text, kWidth);
    working.PartialRows = static_cast<int>(multiplierDigits.size());
    for (int k = 0; k < kPartialRows; ++k) {
        std::string& row = working.Table[static_cast<std::size_t>(2 + k)];
        if (k >= working.PartialRows) {
            row.assign(kWidth, ' ');
            continue;
        }
        const char digit =
            multiplierDigits[multiplierDigits.size() - 1 - static_cast<std::size_t>(k)];
        const std::string partial = Digits(top.Value * static_cast<std::uint64_t>(digit - '0'));
        // Row k leaves k columns free on its right, so those count towards the width: 7 digits at
        // k = 2 would need 9 columns. Passing this also meets what PlaceEndingAt requires of its
        // arguments.
        if (static_cast<int>(partial.size()) + k > kWidth) {
            Refuse(question, "a partial product is wider than 8 columns");
        }
        row = PlaceEndingAt(partial, kWidth - k);
    }

    // The final addition, column by column from the units side; a carry is noted above the
    // column it goes to.
    working.CarryRow.assign(kWidth, ' ');
    // At most four digits meet in a column, so the sum never exceeds 4 * 9 + 3 = 39 and the carry
    // stays a single digit.
    int carry = 0;
    for (int c = kWidth - 1; c >= 0; --c) {
        int sum = carry;
        for (int k = 0; k < working.PartialRows; ++k) {
            const char cell =
                working.Table[static_cast<std::size_t>(2 + k)][static_cast<std::size_t>(c)];
            if (cell != ' ') {
                sum += cell - '0';
            }
        }
        carry = sum / 10;
        // Only the carry is kept from the sum. One leaving index 0 has no column to stand in, so
        // the working is refused before the index could go below 0.
        if (carry > 0) {
            if (c == 0) {
                Refuse(question, "the product is wider than 8 columns");
            }
            working.CarryRow[static_cast<std::size_t>(c - 1)] = static_cast<char>('0' + carry);
        }
    }

    // The decimals of the factors add up: 1.5 x 0.25 is 15 * 25 = 375 with 1 + 2 decimals, written
    // "0.375".
    const std::string product =
        ProductText(top.Value * bottom.Value, top.Decimals + bottom.Decimals, separator, question);
    // Needed besides the carry check, because the separator and a 0 in front widen the text: a
    // product of 8 digits with a decimal part takes 9 columns.
    if (static_cast<int>(product.size()) > kWidth) {
        Refuse(question, "the product is wider than 8 columns");
    }
    working.ResultRow = PlaceEndingAt(product, kWidth);
    return working;
}

TColumnWorking MakeColumnWorking(double multiplicand, double multiplier) {
    return MakeColumnWorking(multiplicand, multiplier, GetDecimalSeparator());
}

}  // namespace quillsum
