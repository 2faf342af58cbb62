// The POSIX layer: the separator from the locale variables, read without the global locale.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "locale_scope.h"
#include "number_text.h"
#include "platform.h"

namespace quillsum {
namespace {

using test::kCommaLocale;
using test::ScopedLocaleEnv;

TEST(ReadUserRadix, ReadsTheNamedLocale) {
    QUILLSUM_REQUIRE_LOCALE(kCommaLocale);
    {
        // Each setting lives in a block of its own, so one environment object is gone before the
        // next is built.
        const ScopedLocaleEnv env(kCommaLocale);
        EXPECT_EQ(ReadUserRadix(), std::optional<std::string>(","));
    }
    {
        const ScopedLocaleEnv env("C");
        EXPECT_EQ(ReadUserRadix(), std::optional<std::string>("."));
    }
    {
        // A name the system does not know gives no value at all, not a guessed "."; the fallback
        // to '.' shows up in GetDecimalSeparator, tested below.
        const ScopedLocaleEnv env("xx_YY.UTF-8");
        EXPECT_EQ(ReadUserRadix(), std::nullopt) << "unknown locale";
    }
    {
        const ScopedLocaleEnv env(nullptr, nullptr, nullptr);
        EXPECT_EQ(ReadUserRadix(), std::nullopt) << "nothing set";
    }
}

TEST(DecimalSeparator, FollowsTheLocaleVariables) {
    QUILLSUM_REQUIRE_LOCALE(kCommaLocale);
    const struct {
        const char* lc_all;
        const char* lc_numeric;
        const char* lang;
        char separator;
        const char* why;
    } cases[] = {
        {kCommaLocale, nullptr, nullptr, ',', "LC_ALL names a comma locale"},
        {nullptr, kCommaLocale, nullptr, ',', "LC_NUMERIC when LC_ALL is unset"},
        {"", kCommaLocale, "C", ',', "an empty LC_ALL is passed over"},
        {nullptr, nullptr, kCommaLocale, ',', "LANG when nothing else is set"},
        {"C", kCommaLocale, kCommaLocale, '.', "LC_ALL wins over the others"},
        {nullptr, "C", kCommaLocale, '.', "LC_NUMERIC wins over LANG"},
        {nullptr, nullptr, nullptr, '.', "nothing set"},
        {"", "", "", '.', "all empty"},
        {"xx_YY.UTF-8", nullptr, kCommaLocale, '.', "an unknown LC_ALL is not passed over"},
        {"de_DE.NOSUCH", nullptr, nullptr, '.', "an ungenerated codeset"},
    };
    for (const auto& c : cases) {
        // The arguments are LC_ALL, LC_NUMERIC and LANG in that order, with nullptr for a variable
        // that is not set. The object must be built before the two checks, since both read the
        // separator then in force.
        const ScopedLocaleEnv env(c.lc_all, c.lc_numeric, c.lang);
        EXPECT_EQ(GetDecimalSeparator(), c.separator) << c.why;
        // The separator has to reach the number text as well: 123.45 becomes "123,45" in the comma
        // rows and "123.45" in the rest.
        EXPECT_EQ(NumberToText(123.45), std::string("123") + c.separator + "45") << c.why;
    }
}

TEST(DecimalSeparator, EachLoadReplacesThePreviousOne) {
    QUILLSUM_REQUIRE_LOCALE(kCommaLocale);
    {
        // This object is still alive when the unknown setting is put on top of it, so the '.'
        // expected below comes from the second setting and not from the end of the first.
        const ScopedLocaleEnv comma(kCommaLocale);
        EXPECT_EQ(NumberToText(1.5E20), "1,5E20");
        // A later unusable setting must not leave the comma behind.
        const ScopedLocaleEnv unknown("xx_YY.UTF-8");
        EXPECT_EQ(GetDecimalSeparator(), '.');
    }
    const ScopedLocaleEnv plain("C");
    EXPECT_EQ(NumberToText(123.45), "123.45");
}

}  // namespace
}  // namespace quillsum
