/*
 * Ties each practice focus to its stable name and its caption in one table, which every lookup
 * scans. Both directions read the same rows, so a name obtained from a focus leads back to that
 * focus.
 */
#include "practice_focus.h"

namespace quillsum {
namespace {

struct TFocusTexts {
    TPracticeFocus Focus;
    std::string_view Name;
    std::string_view Caption;
};

constexpr std::array<TFocusTexts, 5> kTexts{{
    {TPracticeFocus::pfOneDigit, "one-digit", "One-digit multiplier"},
    {TPracticeFocus::pfCarries, "carries", "Carrying"},
    {TPracticeFocus::pfShift, "shift", "Shifting the rows"},
    {TPracticeFocus::pfZeros, "zeros", "Zeros"},
    {TPracticeFocus::pfDecimalPoint, "decimal-point", "Decimal point"},
}};

const TFocusTexts& Texts(TPracticeFocus focus) {
    for (const auto& t : kTexts) {
        if (t.Focus == focus) {
            return t;
        }
    }
    // A value outside the enumeration gets the first row, so the reference is valid for any
    // argument.
    return kTexts[0];
}

}  // namespace

std::string_view PracticeFocusName(TPracticeFocus focus) {
    return Texts(focus).Name;
}

std::optional<TPracticeFocus> PracticeFocusFromName(std::string_view name) {
    for (const auto& t : kTexts) {
        // The match is exact: "zeros" is found, "Zeros" is not.
        if (t.Name == name) {
            return t.Focus;
        }
    }
    return std::nullopt;
}

std::string_view PracticeFocusCaption(TPracticeFocus focus) {
    return Texts(focus).Caption;
}

}  // namespace quillsum
