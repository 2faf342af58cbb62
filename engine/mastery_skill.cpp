/*
 * Translates between a skill's index and its kind, digits and texts. Indices 0 to 6 are rows of
 * the step table, and 7 to 42 are facts whose digits are computed from the index. FactSkill and
 * FactOf must stay exact inverses, since the names of facts are built from FactOf.
 */
#include "mastery_skill.h"

#include <array>
#include <utility>

namespace quillsum {
namespace {

struct TStepTexts {
    TSkillKind Kind;
    std::string_view Name;
    std::string_view Words;
};

// A row's position is its skill's index, so the rows must keep this order. SkillFromName matches
// the Name texts exactly; changing one stops the old text from being found.
constexpr std::array<TStepTexts, kStepSkills> kSteps{{
    {TSkillKind::skCarryInRow, "Carry in a row", "carrying in a row"},
    {TSkillKind::skShifting, "Shifting the rows", "shifting the rows"},
    {TSkillKind::skZeros, "Zeros in the multiplier", "zeros in the multiplier"},
    {TSkillKind::skAdding, "Adding the rows", "adding the rows"},
    {TSkillKind::skCarryAdding, "Carry when adding", "carrying when adding"},
    {TSkillKind::skPoint, "Place of the decimal point", "placing the decimal point"},
    {TSkillKind::skSeparator, "Decimal separator", "writing the decimal separator"},
}};

constexpr std::string_view kFactPrefix = "Times table fact ";

std::string DigitText(int d) {
    return std::string(1, static_cast<char>('0' + d));
}

}  // namespace

// The index must not be negative, as it becomes an unsigned subscript.
TSkillKind SkillKind(TSkill skill) {
    return skill.Index < kStepSkills ? kSteps[static_cast<std::size_t>(skill.Index)].Kind
                                     : TSkillKind::skFact;
}

TSkill StepSkill(TSkillKind kind) {
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        if (kSteps[i].Kind == kind) {
            return TSkill{static_cast<int>(i)};
        }
    }
    return TSkill{0};
}

std::optional<TSkill> FactSkill(int a, int b) {
    if (a > b) {
        std::swap(a, b);
    }
    // After the swap, checking the smaller digit from below and the larger from above covers both.
    if (a < 2 || b > 9) {
        return std::nullopt;
    }
    // Facts a x b with a <= b, by a then b: a = 2 has 8, a = 3 has 7, ...
    int index = 0;
    // Skips the rows before a, each holding 10 - x facts. For 7 x 8 that is 8 + 7 + 6 + 5 + 4 =
    // 30, then 1 within the row, so the index is 7 + 31 = 38.
    for (int x = 2; x < a; ++x) {
        index += 10 - x;
    }
    return TSkill{kStepSkills + index + (b - a)};
}

TFactDigits FactOf(TSkill skill) {
    int index = skill.Index - kStepSkills;
    if (index < 0 || index >= kFactSkills) {
        return {};
    }
    // Undoes FactSkill by taking off whole rows: 38 gives 31, the rows for 2 to 6 leave 1, and 1 <
    // 3 gives 7 x 8.
    for (int a = 2; a <= 9; ++a) {
        if (index < 10 - a) {
            return {a, a + index};
        }
        index -= 10 - a;
    }
    return {};
}

std::string SkillName(TSkill skill) {
    if (SkillKind(skill) != TSkillKind::skFact) {
        return std::string(kSteps[static_cast<std::size_t>(skill.Index)].Name);
    }
    return std::string(kFactPrefix) + SkillWords(skill);
}

// Compares with each skill's generated name, so case and spacing must match, and "8 x 7" is not
// found because names put the smaller digit first.
std::optional<TSkill> SkillFromName(std::string_view name) {
    for (int i = 0; i < kSkillCount; ++i) {
        if (SkillName(TSkill{i}) == name) {
            return TSkill{i};
        }
    }
    return std::nullopt;
}

std::string SkillWords(TSkill skill) {
    if (SkillKind(skill) != TSkillKind::skFact) {
        return std::string(kSteps[static_cast<std::size_t>(skill.Index)].Words);
    }
    const TFactDigits f = FactOf(skill);
    return DigitText(f.A) + " x " + DigitText(f.B);
}

}  // namespace quillsum
