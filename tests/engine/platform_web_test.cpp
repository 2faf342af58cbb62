// The browser's layer through the real Intl.NumberFormat, under node. The suite runs once per
// language (node takes its own from LC_ALL when it starts), so each case runs in its process.
#include <gtest/gtest.h>

#include <emscripten.h>

#include <optional>
#include <string>

#include "locale_scope.h"
#include "number_text.h"
#include "platform.h"

namespace quillsum {
namespace {

TEST(ReadUserRadix, GivesTheSeparatorOfTheBrowsersLanguage) {
    const struct {
        const char* locale;
        const char* radix;
    } cases[] = {{"C", "."}, {test::kCommaLocale, ","}};
    int ran = 0;
    for (const auto& c : cases) {
        if (!test::RunsIn(c.locale)) {
            continue;
        }
        ++ran;
        EXPECT_EQ(ReadUserRadix(), std::optional<std::string>(c.radix)) << c.locale;
        LoadDecimalSeparator();
        EXPECT_EQ(GetDecimalSeparator(), c.radix[0]) << c.locale;
        EXPECT_EQ(NumberToText(123.45), std::string("123") + c.radix + "45") << c.locale;
        EXPECT_EQ(NumberToText(1.5E20), std::string("1") + c.radix + "5E20") << c.locale;
    }
    if (ran == 0) {
        GTEST_SKIP() << "started without LC_ALL=C or LC_ALL=" << test::kCommaLocale;
    }
}

TEST(TickCount, IsThePagesClockAndAdvances) {
    const double before = emscripten_get_now();
    const std::uint32_t first = TickCount();
    const double after = emscripten_get_now();
    EXPECT_GE(static_cast<double>(first), before - 1.0);
    EXPECT_LE(static_cast<double>(first), after);
    while (emscripten_get_now() < after + 2.0) {
    }
    EXPECT_GT(TickCount(), first);
}

}  // namespace
}  // namespace quillsum
