#pragma once
// Windows takes the decimal separator from the user's regional settings, not from LC_ALL: a test
// changes them (as the settings dialog does) and this puts them back. Tests using it run alone.

#include <string>

namespace quillsum::testing {

class TUserSeparator {
public:
    explicit TUserSeparator(wchar_t separator);
    ~TUserSeparator();

    TUserSeparator(const TUserSeparator&) = delete;
    TUserSeparator& operator=(const TUserSeparator&) = delete;

private:
    std::wstring saved_;
};

}  // namespace quillsum::testing
