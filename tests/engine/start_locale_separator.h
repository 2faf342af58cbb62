#pragma once
// The separator of the locale a process was started in, read and used: the check of the platform
// layers whose locale is fixed when the process starts (Windows under Wine, the browser under
// node), which run their suite once per locale.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "locale_scope.h"
#include "number_text.h"
#include "platform.h"

namespace quillsum::test {

// A point under C and a comma under the comma locale, from ReadUserRadix, the loaded separator
// and the number texts; skips the test when the process runs in neither.
inline void ExpectTheStartLocalesSeparator() {
    const struct {
        const char* locale;
        const char* radix;
    } cases[] = {{"C", "."}, {kCommaLocale, ","}};
    int ran = 0;
    for (const auto& c : cases) {
        if (!RunsIn(c.locale)) {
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
        GTEST_SKIP() << "started without LC_ALL=C or LC_ALL=" << kCommaLocale;
    }
}

}  // namespace quillsum::test
