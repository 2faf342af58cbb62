#pragma once
// Where the decimal separator comes from: the user's locale, reduced to one 7-bit character.

#include <string_view>

#include "platform.h"  // ReadUserRadix

namespace quillsum {

// Reduces a locale's radix text (UTF-8) to one 7-bit character: a single 7-bit byte as it is;
// leading typographic spaces skipped; U+066B gives ',', U+00B7 gives '.'; anything else,
// including the empty text, gives '.'.
char ReduceDecimalSeparator(std::string_view radix);

}  // namespace quillsum
