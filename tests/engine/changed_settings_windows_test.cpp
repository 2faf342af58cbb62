// The user changes the decimal separator in the Region settings while the program runs: the next
// load reads the new one through the real Win32 calls, wide text converted and reduced. These
// tests change the user's settings (SetLocaleInfoW, as the settings dialog does) and put them back
// after, so they run only under Wine, whose prefix belongs to the build folder, and alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "number_text.h"
#include "platform.h"

namespace quillsum {
namespace {

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::wstring UserDecimal() {
    wchar_t text[16] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, text, 16);
    return text;
}

// Sets the user's decimal separator and puts the previous one back when it ends.
class ScopedUserDecimal {
public:
    ScopedUserDecimal() : saved_(UserDecimal()) {}
    ~ScopedUserDecimal() {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str());
        LoadDecimalSeparator();
    }
    bool Set(const wchar_t* text) {
        return SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text) != FALSE;
    }

    ScopedUserDecimal(const ScopedUserDecimal&) = delete;
    ScopedUserDecimal& operator=(const ScopedUserDecimal&) = delete;

private:
    std::wstring saved_;
};

TEST(ChangedUserSeparator, IsReadAgainConvertedAndReduced) {
    if (!UnderWine()) {
        GTEST_SKIP() << "changes the user's regional settings; runs only in Wine's test prefix";
    }
    const struct {
        const char* what;
        const wchar_t* setting;
        std::optional<std::string> radix;
        char separator;
    } cases[] = {
        {"semicolon", L";", ";", ';'},
        {"comma", L",", ",", ','},
        {"arabic decimal separator", L"\u066B", "\xD9\xAB", ','},
        {"narrow no-break space, comma", L"\u202F,", "\xE2\x80\xAF,", ','},
        {"middle dot", L"\u00B7", "\xC2\xB7", '.'},
        {"two 7-bit characters", L",.", ",.", '.'},
        {"a character beyond 16 bits", L"\U0001D7CE", "\xF0\x9D\x9F\x8E", '.'},
        {"a lone surrogate has no UTF-8 form", L"\xD800", std::nullopt, '.'},
        {"back to a point", L".", ".", '.'},
    };
    ScopedUserDecimal user;
    for (const auto& c : cases) {
        ASSERT_TRUE(user.Set(c.setting)) << c.what;
        EXPECT_EQ(ReadUserRadix(), c.radix) << c.what;
        LoadDecimalSeparator();
        EXPECT_EQ(GetDecimalSeparator(), c.separator) << c.what;
        EXPECT_EQ(NumberToText(123.45), std::string("123") + c.separator + "45") << c.what;
    }
}

}  // namespace
}  // namespace quillsum
