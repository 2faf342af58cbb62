#pragma once
// Every conversion between numbers and the texts a pupil sees and types.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillsum {

// Raised by TextToInteger; what() is the exact message shown to the user.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// General format with 15 significant digits, no trailing zeros, the current separator.
// Positional for decimal exponents -5..14, else "dE[-]X". x must be finite.
std::string NumberToText(double x);

// The same with an explicit separator (7-bit); NumberToText(x) uses the process-wide one.
std::string NumberToText(double x, char separator);

// The separator NumberToText writes now (second character of the text of 1.2).
char GetDecimalSeparator();

// Minus sign for negatives, decimal digits without leading zeros; 0 gives "0".
std::string IntegerToText(std::int32_t n);

// Blanks/tabs, sign, base prefix ($ x X 0x 0X hex, % binary, & octal), digits, nothing after.
// Throws EConvertError("\"<s>\" is an invalid integer") on bad text, texts over 255 characters
// and values outside the signed 32-bit range.
std::int32_t TextToInteger(std::string_view s);

// Sets the process-wide separator from the user's numeric locale; "." when unusable.
void LoadDecimalSeparator();

}  // namespace quillsum
