#pragma once
// What the engine asks of the operating system; one source file per platform answers it.

#include <cstdint>
#include <optional>
#include <string>

namespace quillsum {

// The user's decimal separator text in UTF-8, not yet reduced; nothing when it cannot be read.
// POSIX: the locale named by LC_ALL, else LC_NUMERIC, else LANG (first non-empty), nothing when
// none is set or the locale is unknown; leaves the global locale alone.
// Windows: LOCALE_SDECIMAL of the user's default locale (GetLocaleInfoEx).
// Browser: the decimal part of Intl.NumberFormat in the browser's language.
std::optional<std::string> ReadUserRadix();

// Milliseconds since the system started, as 32 bits (wraps after about 49 days).
std::uint32_t TickCount();

}  // namespace quillsum
