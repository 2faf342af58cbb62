#pragma once
// The steps a practice can aim at, with their stable names and the captions pupils see.

#include <array>
#include <optional>
#include <string_view>

namespace quillsum {

enum class TPracticeFocus { pfOneDigit, pfCarries, pfShift, pfZeros, pfDecimalPoint };

inline constexpr std::array<TPracticeFocus, 5> kPracticeFoci{
    TPracticeFocus::pfOneDigit, TPracticeFocus::pfCarries, TPracticeFocus::pfShift,
    TPracticeFocus::pfZeros, TPracticeFocus::pfDecimalPoint};

// "one-digit", "carries", "shift", "zeros", "decimal-point": the sheet tool's words and what
// records store.
std::string_view PracticeFocusName(TPracticeFocus focus);
// The focus of such a name; nothing for any other text.
std::optional<TPracticeFocus> PracticeFocusFromName(std::string_view name);
// "One-digit multiplier", "Carrying", "Shifting the rows", "Zeros", "Decimal point".
std::string_view PracticeFocusCaption(TPracticeFocus focus);

}  // namespace quillsum
