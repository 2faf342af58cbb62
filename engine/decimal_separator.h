#pragma once
// Where the decimal separator comes from: the user's locale, reduced to one 7-bit character.

#include <optional>
#include <string>
#include <string_view>

namespace quillsum {

// Reduces a locale's radix text (UTF-8) to one 7-bit character: a single 7-bit byte as it is;
// leading typographic spaces skipped; U+066B gives ',', U+00B7 gives '.'; anything else,
// including the empty text, gives '.'.
char ReduceDecimalSeparator(std::string_view radix);

// The radix text of the locale named by LC_ALL, else LC_NUMERIC, else LANG (first non-empty);
// nothing when none is set or the locale is unknown. Leaves the global locale alone.
std::optional<std::string> ReadUserRadix();

}  // namespace quillsum
