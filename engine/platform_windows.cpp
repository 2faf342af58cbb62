#include "platform.h"

#include <windows.h>

namespace quillsum {

std::optional<std::string> ReadUserRadix() {
    // The size first: the user may have typed a separator longer than the usual one character.
    const int wide_size = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 0);
    if (wide_size <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    const int wide_length =
        GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, wide.data(), wide_size);
    if (wide_length <= 0) {
        return std::nullopt;
    }
    wide.resize(static_cast<std::size_t>(wide_length - 1));  // the count includes the final NUL
    if (wide.empty()) {
        return std::string();
    }
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length,
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return std::nullopt;  // a lone surrogate has no UTF-8 form
    }
    std::string radix(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, radix.data(), size,
                        nullptr, nullptr);
    return radix;
}

std::uint32_t TickCount() {
    return static_cast<std::uint32_t>(GetTickCount());
}

}  // namespace quillsum
