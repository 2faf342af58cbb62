#include "practice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "copying_multiplier.h"
#include "number_text.h"
#include "question_generator.h"
#include "test_state.h"

namespace quillsum {
namespace {

// The smallest maximum the Options menu offers: every focus can be drawn within it.
constexpr std::int64_t kSmallestMax = 99;
// A worksheet holds at most four partial products.
constexpr std::int64_t kLargestMultiplier = 9999;
constexpr std::int64_t kPowersOfTen[] = {1, 10, 100, 1000};

std::string DigitsOf(std::int64_t n) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    return std::string(buffer, end);
}

bool EndsWithZero(const std::string& text) {
    return !text.empty() && text.back() == '0';
}

int DecimalsOf(const std::string& text) {
    const auto point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// Uniform in low..high, both included; low <= high.
std::int64_t DrawBetween(std::int64_t low, std::int64_t high) {
    return low + RandomInt64(high - low + 1);
}

bool NoDigitBelowTwo(std::int64_t n) {
    const std::string digits = DigitsOf(n);
    return std::none_of(digits.begin(), digits.end(), [](char c) { return c < '2'; });
}

bool HasInnerZero(std::int64_t n) {
    const std::string digits = DigitsOf(n);
    return digits.size() >= 3 && digits.find('0', 1) < digits.size() - 1;
}

bool HasDigit(std::int64_t n, int digit) {
    return DigitsOf(n).find(static_cast<char>('0' + digit)) != std::string::npos;
}

// Carries of multiplicand x digit, the one written in front of the row included.
int CarriesOfRow(std::int64_t multiplicand, int digit) {
    int carries = 0;
    std::int64_t carry = 0;
    for (; multiplicand > 0; multiplicand /= 10) {
        carry = (multiplicand % 10 * digit + carry) / 10;
        carries += carry > 0 ? 1 : 0;
    }
    return carries;
}

bool EveryRowCarriesTwice(std::int64_t multiplicand, std::int64_t multiplier) {
    for (; multiplier > 0; multiplier /= 10) {
        if (CarriesOfRow(multiplicand, static_cast<int>(multiplier % 10)) < 2) {
            return false;
        }
    }
    return true;
}

// The checks of MakeQuestion: no factor or product text ends in 0, the product fits the
// 8 columns with the decimals and the separator, and its text is positional; and a practice
// question has a multiplier to work with, not one whose rows are copies.
bool StoreIfLaidOut(TTestState& state, double multiplicand, double multiplier) {
    const std::string a = NumberToText(multiplicand, '.');
    const std::string b = NumberToText(multiplier, '.');
    if (EndsWithZero(a) || EndsWithZero(b) || OnlyCopiesRows(multiplier)) {
        return false;
    }
    const int decimals = DecimalsOf(a) + DecimalsOf(b);
    const double product = multiplicand * multiplier;
    const auto whole = NumberToText(std::trunc(product), '.').size();
    if (whole + static_cast<std::size_t>(decimals + (decimals > 0 ? 1 : 0)) > 8) {
        return false;
    }
    const std::string text = NumberToText(product, '.');
    if (EndsWithZero(text) || text.find('E') != std::string::npos) {
        return false;
    }
    state.Multiplicand = multiplicand;
    state.Multiplier = multiplier;
    state.Product = product;
    return true;
}

}  // namespace

void MakePracticeQuestion(TTestState& state, TPracticeFocus focus) {
    if (const std::optional<TFocusFact> fact = FocusFact(focus)) {
        // One digit of the fact in the multiplicand and the other in the multiplier, so that the
        // working meets the fact in every question.
        const std::int64_t maxA = std::max<std::int64_t>(state.MultiplicandMax, kSmallestMax);
        const std::int64_t maxB =
            std::clamp<std::int64_t>(state.MultiplierMax, kSmallestMax, kLargestMultiplier);
        for (;;) {
            const std::int64_t a = DrawBetween(11, maxA);
            const std::int64_t b = DrawBetween(2, maxB);
            const bool meets = (HasDigit(a, fact->A) && HasDigit(b, fact->B)) ||
                               (HasDigit(a, fact->B) && HasDigit(b, fact->A));
            if (meets && StoreIfLaidOut(state, static_cast<double>(a), static_cast<double>(b))) {
                return;
            }
        }
    }
    // A value outside the enumeration would match no draw and never end.
    if (std::find(kPracticeFoci.begin(), kPracticeFoci.end(), focus) == kPracticeFoci.end()) {
        focus = TPracticeFocus::pfOneDigit;
    }
    const std::int64_t max_a = std::max<std::int64_t>(state.MultiplicandMax, kSmallestMax);
    const std::int64_t max_b =
        std::clamp<std::int64_t>(state.MultiplierMax, kSmallestMax, kLargestMultiplier);
    // Chosen once per question, so that the rejected draws cannot tilt the share: three digits
    // in two of three shifting questions (two shifts), the 0 inside the multiplier in half of
    // the zeros questions.
    const bool threeDigits = focus == TPracticeFocus::pfShift && RandomInt(3) != 0;
    const bool zeroInMultiplier = focus == TPracticeFocus::pfZeros && RandomInt(2) != 0;
    for (;;) {
        switch (focus) {
            case TPracticeFocus::pfOneDigit: {
                const std::int64_t a = DrawBetween(11, max_a);
                const std::int64_t b = DrawBetween(2, 9);
                if (StoreIfLaidOut(state, static_cast<double>(a), static_cast<double>(b))) {
                    return;
                }
                break;
            }
            case TPracticeFocus::pfCarries: {
                const std::int64_t a = DrawBetween(11, max_a);
                const std::int64_t b = DrawBetween(2, max_b);
                if (NoDigitBelowTwo(b) && EveryRowCarriesTwice(a, b) &&
                    StoreIfLaidOut(state, static_cast<double>(a), static_cast<double>(b))) {
                    return;
                }
                break;
            }
            case TPracticeFocus::pfShift: {
                // Two or three digits whatever the maximum.
                const std::int64_t a = DrawBetween(2, max_a);
                const std::int64_t b = threeDigits ? DrawBetween(222, 999) : DrawBetween(22, 99);
                if (NoDigitBelowTwo(b) &&
                    StoreIfLaidOut(state, static_cast<double>(a), static_cast<double>(b))) {
                    return;
                }
                break;
            }
            case TPracticeFocus::pfZeros: {
                // A factor takes a third digit where its maximum leaves no room for a 0 inside.
                const bool inMultiplier = zeroInMultiplier;
                const std::int64_t a = inMultiplier
                                           ? DrawBetween(2, max_a)
                                           : DrawBetween(101, std::max<std::int64_t>(max_a, 999));
                const std::int64_t b = inMultiplier
                                           ? DrawBetween(101, std::max<std::int64_t>(max_b, 999))
                                           : DrawBetween(2, max_b);
                if (HasInnerZero(inMultiplier ? b : a) &&
                    StoreIfLaidOut(state, static_cast<double>(a), static_cast<double>(b))) {
                    return;
                }
                break;
            }
            case TPracticeFocus::pfDecimalPoint: {
                const std::int64_t a = DrawBetween(1, max_a);
                const std::int64_t b = DrawBetween(1, max_b);
                const int d1 = RandomInt(3) + 1;
                int d2 = RandomInt(2) + 1;
                d2 += d2 >= d1 ? 1 : 0;
                // A whole ten would lose a decimal: 1.20 is written 1.2.
                if (a % 10 != 0 && b % 10 != 0 &&
                    StoreIfLaidOut(state, static_cast<double>(a) / kPowersOfTen[d1],
                                   static_cast<double>(b) / kPowersOfTen[d2])) {
                    return;
                }
                break;
            }
        }
    }
}

std::optional<TPracticeFocus> PracticeFocusForFinding(TFindingKind kind) {
    switch (kind) {
        case TFindingKind::fkFact:
        case TFindingKind::fkRowWrong:
            return TPracticeFocus::pfOneDigit;
        case TFindingKind::fkCarry:
        case TFindingKind::fkAdditionCarry:
            return TPracticeFocus::pfCarries;
        case TFindingKind::fkShift:
        case TFindingKind::fkRowMissing:
            return TPracticeFocus::pfShift;
        case TFindingKind::fkPoint:
        case TFindingKind::fkTrailingZero:
            return TPracticeFocus::pfDecimalPoint;
        // The decimal point's practice trains placing the point, not which character it is.
        case TFindingKind::fkSeparator:
        case TFindingKind::fkAddition:
        case TFindingKind::fkAlignment:
        case TFindingKind::fkNoAnswer:
        case TFindingKind::fkNoWorking:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<TPracticeFocus> PracticeFocusForFinding(const TFinding& finding) {
    if (finding.Kind == TFindingKind::fkShift && finding.ZeroDigit) {
        return TPracticeFocus::pfZeros;
    }
    return PracticeFocusForFinding(finding.Kind);
}

}  // namespace quillsum
