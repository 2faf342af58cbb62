/*
 * Checks how ReduceDecimalSeparator turns a separator text, which may be several bytes of UTF-8,
 * into the single character used in numbers. Two tables feed one parameterised test: one for empty
 * and single 7-bit texts, one for longer, non-ASCII and malformed ones. The inputs are literal
 * bytes, so the results do not depend on the machine's locale.
 */
#include "decimal_separator.h"

#include <gtest/gtest.h>

#include <string>

namespace quillsum {
namespace {

struct RadixCase {
    const char* what;
    std::string radix;
    char separator;
};

std::ostream& operator<<(std::ostream& os, const RadixCase& c) {
    return os << c.what;
}

class ReduceDecimalSeparatorTable : public testing::TestWithParam<RadixCase> {};

TEST_P(ReduceDecimalSeparatorTable, GivesOneSevenBitCharacter) {
    const RadixCase& c = GetParam();
    EXPECT_EQ(ReduceDecimalSeparator(c.radix), c.separator) << c.what;
}

// One 7-bit character comes back unchanged, even a blank, and an empty text gives a point.
INSTANTIATE_TEST_SUITE_P(SevenBit, ReduceDecimalSeparatorTable,
                         testing::Values(RadixCase{"point", ".", '.'}, RadixCase{"comma", ",", ','},
                                         RadixCase{"apostrophe", "'", '\''},
                                         RadixCase{"a lone blank", " ", ' '},
                                         RadixCase{"empty", "", '.'}));

// Spaces in front are passed over, and a comma or arabic decimal separator standing alone after
// them gives a comma. The other texts here give a point, malformed bytes included. Order matters:
// a space then a comma gives a comma, but a comma then a space gives a point, and so does a comma
// followed by a point.
INSTANTIATE_TEST_SUITE_P(
    Reduced, ReduceDecimalSeparatorTable,
    testing::Values(RadixCase{"no-break space, comma", "\xC2\xA0,", ','},
                    RadixCase{"narrow no-break space, comma", "\xE2\x80\xAF,", ','},
                    RadixCase{"thin space, point", "\xE2\x80\x89.", '.'},
                    RadixCase{"two blanks, comma", "  ,", ','},
                    RadixCase{"ideographic space, comma", "\xE3\x80\x80,", ','},
                    RadixCase{"arabic decimal separator", "\xD9\xAB", ','},
                    RadixCase{"space before arabic separator", "\xE2\x80\xAF\xD9\xAB", ','},
                    RadixCase{"middle dot", "\xC2\xB7", '.'},
                    RadixCase{"only spaces", "\xC2\xA0\xE2\x80\xAF", '.'},
                    RadixCase{"one dot leader", "\xE2\x80\xA4", '.'},
                    RadixCase{"ideographic full stop", "\xE3\x80\x82", '.'},
                    RadixCase{"arabic comma is not a decimal separator", "\xD8\x8C", '.'},
                    RadixCase{"two 7-bit characters", ",.", '.'},
                    RadixCase{"comma followed by a space", ",\xC2\xA0", '.'},
                    RadixCase{"lone lead byte", "\xC3", '.'},
                    RadixCase{"lone continuation byte", "\x80", '.'},
                    RadixCase{"truncated sequence", "\xD9", '.'},
                    // Overlong forms of 7-bit characters are malformed, not those characters.
                    RadixCase{"overlong comma, 2 bytes", "\xC0\xAC", '.'},
                    RadixCase{"overlong comma, 3 bytes", "\xE0\x80\xAC", '.'},
                    RadixCase{"overlong NUL, 3 bytes", "\xE0\x80\x80", '.'},
                    RadixCase{"overlong comma, 4 bytes", "\xF0\x80\x80\xAC", '.'},
                    RadixCase{"surrogate", "\xED\xA0\x80", '.'}));

}  // namespace
}  // namespace quillsum
