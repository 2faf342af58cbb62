/*
 * Builds the English phrases that point a pupil to a column, a table row or one digit of the
 * multiplier. The digit names do not need the original question: they are worked out from the
 * second table row of a finished working, where the multiplier's text stands. PartialRowName first
 * checks its index against the rows in use and then wraps the digit name.
 */
#include "box_name.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace quillsum {
namespace {

std::string Num(int n) {
    // The longest int text, "-2147483648", has 11 characters, so the buffer always suffices and
    // the error code needs no check.
    std::array<char, 12> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), n);
    return std::string(buf.data(), res.ptr);
}

// The meaningful digits of the multiplier's row: no separator, no zeros in front.
std::string MultiplierDigits(const TColumnWorking& working) {
    std::string digits;
    for (const char c : working.Table[1]) {
        // The emptiness test drops zeros only until the first other digit: "0.05" gives "5", while
        // "1.05" gives "105".
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) {
            digits += c;
        }
    }
    return digits;
}

}  // namespace

std::string_view PlaceName(int column) {
    static constexpr std::array<std::string_view, 8> kPlaces = {
        "ten millions", "millions", "hundred thousands", "ten thousands", "thousands", "hundreds",
        "tens",         "units"};
    if (column < 1 || column > static_cast<int>(kPlaces.size())) {
        return {};
    }
    return kPlaces[static_cast<std::size_t>(column - 1)];
}

std::string BoxName(std::string_view row, int column) {
    std::string name(row);
    name += ", ";
    name += PlaceName(column);
    return name;
}

std::string TableRowName(int row) {
    if (row == 1) {
        return "Multiplicand";
    }
    if (row == 2) {
        return "Multiplier";
    }
    return "Partial product " + Num(row - 2);
}

std::string MultiplierDigitName(const TColumnWorking& working, int k) {
    static constexpr std::array<std::string_view, 4> kOrdinals = {"first", "second", "third",
                                                                  "fourth"};
    const std::string digits = MultiplierDigits(working);
    if (k < 0 || k >= static_cast<int>(digits.size())) {
        return {};
    }
    // k counts from the last digit but the text is indexed from the front: for "366", k = 0 is
    // index 2.
    const std::size_t at = digits.size() - 1 - static_cast<std::size_t>(k);
    int same = 0;
    int before = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] == digits[at]) {
            ++same;
            before += i < at ? 1 : 0;
        }
    }
    std::string name = "the ";
    // The ordinal is added only where the digit repeats. In "366" with k = 0, same is 2 and before
    // is 1, giving "the second 6".
    if (same > 1 && before < static_cast<int>(kOrdinals.size())) {
        name += kOrdinals[static_cast<std::size_t>(before)];
        name += ' ';
    }
    name += digits[at];
    return name;
}

std::string PartialRowName(const TColumnWorking& working, int k) {
    if (k < 0 || k >= working.PartialRows) {
        return {};
    }
    return "row for " + MultiplierDigitName(working, k);
}

}  // namespace quillsum
