/*
 * Checks how FirstCharacter and CountCharacters split UTF-8 text, with one table type and one test
 * for both. The first suite holds valid sequences of one to four bytes, the second broken ones,
 * where each byte counts as a character of its own and the first byte is the first character.
 */
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillsum {
namespace {

struct Utf8Case {
    const char* what;
    // A std::string, so that a case can hold a NUL byte; such a literal needs its length given, or
    // it would end at the NUL.
    std::string text;
    std::string first;
    std::size_t count;
};

std::ostream& operator<<(std::ostream& os, const Utf8Case& c) {
    return os << c.what;
}

class Utf8Table : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Table, FirstCharacterAndCount) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(FirstCharacter(c.text), c.first) << c.what;
    EXPECT_EQ(CountCharacters(c.text), c.count) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    WellFormed, Utf8Table,
    testing::Values(Utf8Case{"empty", "", "", 0}, Utf8Case{"ascii", "12.5", "1", 4},
                    Utf8Case{"blank counts", " 1", " ", 2},
                    Utf8Case{"two-byte e acute", "\xC3\xA9t\xC3\xA9", "\xC3\xA9", 3},
                    Utf8Case{"three-byte euro",
                             "\xE2\x82\xAC"
                             "5",
                             "\xE2\x82\xAC", 2},
                    Utf8Case{"four-byte emoji", "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80", 2},
                    Utf8Case{"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", 1},
                    Utf8Case{"NUL is a character", std::string("\0a", 2), std::string("\0", 1),
                             2}));

// Some of these have a plausible shape but are forbidden in UTF-8: C0 AC would be a comma in two
// bytes, and F4 90 80 80 lies just past the last code point. Literals are split where a hex digit
// follows, because a hex escape takes in every hex digit after it.
INSTANTIATE_TEST_SUITE_P(
    Malformed, Utf8Table,
    testing::Values(Utf8Case{"stray continuation bytes", "\x80\xBF", "\x80", 2},
                    Utf8Case{"lone lead byte", "\xC3", "\xC3", 1},
                    Utf8Case{"lead byte before ascii",
                             "\xC3"
                             "a",
                             "\xC3", 2},
                    Utf8Case{"truncated three-byte", "\xE2\x82", "\xE2", 2},
                    Utf8Case{"truncated four-byte", "\xF0\x9F\x98", "\xF0", 3},
                    Utf8Case{"overlong two-byte", "\xC0\xAC", "\xC0", 2},
                    Utf8Case{"overlong three-byte", "\xE0\x80\xAC", "\xE0", 3},
                    Utf8Case{"overlong four-byte", "\xF0\x80\x80\xAC", "\xF0", 4},
                    Utf8Case{"surrogate", "\xED\xA0\x80", "\xED", 3},
                    Utf8Case{"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4", 4},
                    Utf8Case{"invalid lead byte",
                             "\xFF"
                             "1",
                             "\xFF", 2}));

}  // namespace
}  // namespace quillsum
