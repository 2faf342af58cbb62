#pragma once
// The steps a practice can aim at, with their stable names and the captions pupils see.

#include <array>
#include <optional>
#include <string_view>

namespace quillsum {

// The five steps, then one focus per times-table fact from kFirstFactFocus on (FactFocus).
enum class TPracticeFocus { pfOneDigit, pfCarries, pfShift, pfZeros, pfDecimalPoint };
inline constexpr int kFirstFactFocus = 100;

inline constexpr std::array<TPracticeFocus, 5> kPracticeFoci{
    TPracticeFocus::pfOneDigit, TPracticeFocus::pfCarries, TPracticeFocus::pfShift,
    TPracticeFocus::pfZeros, TPracticeFocus::pfDecimalPoint};

// The practice of the fact a x b (digits 2 to 9, either order); nothing for other digits.
std::optional<TPracticeFocus> FactFocus(int a, int b);
// A fact focus's two digits, the smaller first.
struct TFocusFact {
    int A = 0;
    int B = 0;
};
std::optional<TFocusFact> FocusFact(TPracticeFocus focus);

// "one-digit", "carries", "shift", "zeros", "decimal-point", "fact 7x8": the sheet tool's words
// and what records store.
// The steps a teacher chooses from; the facts are chosen for a pupil by their mastery.

std::string_view PracticeFocusName(TPracticeFocus focus);
// The focus of such a name; nothing for any other text.
std::optional<TPracticeFocus> PracticeFocusFromName(std::string_view name);
// "One-digit multiplier", "Carrying", "Shifting the rows", "Zeros", "Decimal point",
// "Times table 7 x 8".
std::string_view PracticeFocusCaption(TPracticeFocus focus);

}  // namespace quillsum
