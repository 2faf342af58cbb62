// The browser's layer through the real Intl.NumberFormat, under node. The suite runs once per
// language (node takes its own from LC_ALL when it starts), so each case runs in its process.
#include <gtest/gtest.h>

#include <emscripten.h>

#include "platform.h"
#include "start_locale_separator.h"

namespace quillsum {
namespace {

TEST(ReadUserRadix, GivesTheSeparatorOfTheBrowsersLanguage) {
    test::ExpectTheStartLocalesSeparator();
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
