/*
 * Maps between practice focuses, times-table digit pairs and the texts shown or stored for them. A
 * fact has no enumerator of its own: FactFocus packs its two digits into a number from
 * kFirstFactFocus on, and FocusFact unpacks it. The name and caption lookups try that unpacking
 * first and fall back to the table of five steps.
 */
#include "practice_focus.h"

#include <string>
#include <utility>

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

struct TFactTexts {
    std::string Name;
    std::string Caption;
};

// The 36 facts' texts, [A - 2][B - 2] with A <= B, made once.
const TFactTexts& FactTexts(TFocusFact fact) {
    // Slots with a > b stay empty strings. The array is static because the lookups hand out
    // string_views into it, which must stay valid after the call.
    static const auto texts = [] {
        std::array<std::array<TFactTexts, 8>, 8> out{};
        for (int a = 2; a <= 9; ++a) {
            for (int b = a; b <= 9; ++b) {
                const std::string digits{static_cast<char>('0' + a)};
                const std::string other{static_cast<char>('0' + b)};
                out[static_cast<std::size_t>(a - 2)][static_cast<std::size_t>(b - 2)] = {
                    "fact " + digits + "x" + other, "Times table " + digits + " x " + other};
            }
        }
        return out;
    }();
    return texts[static_cast<std::size_t>(fact.A - 2)][static_cast<std::size_t>(fact.B - 2)];
}

const TFocusTexts& Texts(TPracticeFocus focus) {
    for (const auto& t : kTexts) {
        if (t.Focus == focus) {
            return t;
        }
    }
    // A value that is neither a step nor a fact gets the first row's texts.
    return kTexts[0];
}

}  // namespace

std::optional<TPracticeFocus> FactFocus(int a, int b) {
    if (a > b) {
        std::swap(a, b);
    }
    if (a < 2 || b > 9) {
        return std::nullopt;
    }
    // Eight numbers per first digit: 7 x 8 gives 100 + 5 * 8 + 6 = 146.
    return static_cast<TPracticeFocus>(kFirstFactFocus + (a - 2) * 8 + (b - 2));
}

std::optional<TFocusFact> FocusFact(TPracticeFocus focus) {
    const int index = static_cast<int>(focus) - kFirstFactFocus;
    if (index < 0 || index >= 64) {
        return std::nullopt;
    }
    const TFocusFact fact{index / 8 + 2, index % 8 + 2};
    // 153 would unpack to 8 and 7; refusing it leaves each fact one number only.
    if (fact.A > fact.B) {
        return std::nullopt;
    }
    return fact;
}

std::string_view PracticeFocusName(TPracticeFocus focus) {
    if (const auto fact = FocusFact(focus)) {
        return FactTexts(*fact).Name;
    }
    return Texts(focus).Name;
}

std::optional<TPracticeFocus> PracticeFocusFromName(std::string_view name) {
    for (const auto& t : kTexts) {
        if (t.Name == name) {
            return t.Focus;
        }
    }
    // "fact 7x8": the smaller digit first, as the records write it.
    if (name.size() == 8 && name.substr(0, 5) == "fact " && name[6] == 'x') {
        // Other characters give values outside 2 to 9, which FactFocus refuses; "fact 8x7" fails
        // the order test here, since FactFocus would swap it.
        const int a = name[5] - '0';
        const int b = name[7] - '0';
        if (a <= b) {
            return FactFocus(a, b);
        }
    }
    return std::nullopt;
}

std::string_view PracticeFocusCaption(TPracticeFocus focus) {
    if (const auto fact = FocusFact(focus)) {
        return FactTexts(*fact).Caption;
    }
    return Texts(focus).Caption;
}

}  // namespace quillsum
