// The Windows layer through the real Win32 calls. The suite runs once per user locale (Wine
// takes it from LC_ALL when the process starts), so each case runs in the process of its locale.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "platform.h"
#include "start_locale_separator.h"

namespace quillsum {
namespace {

TEST(ReadUserRadix, GivesTheSeparatorOfTheUsersLocale) {
    test::ExpectTheStartLocalesSeparator();
}

TEST(ReadUserRadix, ComesFromTheUsersDefaultLocale) {
    // The same text as the user's locale asked for by its name: the user default is what is read.
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
    wchar_t wide[16] = {};
    ASSERT_GT(GetLocaleInfoEx(name, LOCALE_SDECIMAL, wide, 16), 0);
    std::string expected;
    for (const wchar_t* p = wide; *p != L'\0'; ++p) {
        ASSERT_LT(*p, 0x80) << "the locales these tests start under have a 7-bit separator";
        expected += static_cast<char>(*p);
    }
    EXPECT_EQ(ReadUserRadix(), std::optional<std::string>(expected));
}

// Read between two GetTickCount calls, TickCount lies between their values (wrap-safe).
bool Between(DWORD before, std::uint32_t tick, DWORD after) {
    return static_cast<std::uint32_t>(tick - before) <= static_cast<std::uint32_t>(after - before);
}

TEST(TickCount, IsTheSystemTickCountAndAdvances) {
    DWORD before = GetTickCount();
    const std::uint32_t first = TickCount();
    DWORD after = GetTickCount();
    EXPECT_TRUE(Between(before, first, after)) << before << " " << first << " " << after;
    // Once the system's count has moved past it, so has TickCount.
    while (GetTickCount() == after) {
        Sleep(1);
    }
    before = GetTickCount();
    const std::uint32_t later = TickCount();
    after = GetTickCount();
    EXPECT_TRUE(Between(before, later, after)) << before << " " << later << " " << after;
    EXPECT_NE(later, first);
}

}  // namespace
}  // namespace quillsum
