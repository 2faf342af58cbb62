/*
 * Chooses the practice to offer by mapping the skill chosen from the pupil's record to a focus.
 * Several steps share one focus, so the mapping cannot be reversed.
 */
#include "mastery_practice.h"

namespace quillsum {

TPracticeFocus PracticeFocusForSkill(TSkill skill) {
    switch (SkillKind(skill)) {
        case TSkillKind::skFact: {
            const TFactDigits fact = FactOf(skill);
            // A fact for which FactFocus gives nothing falls back to one-digit practice.
            return FactFocus(fact.A, fact.B).value_or(TPracticeFocus::pfOneDigit);
        }
        case TSkillKind::skCarryInRow:
        case TSkillKind::skCarryAdding:
            return TPracticeFocus::pfCarries;
        // Two or three rows in every question: rows to shift and to add.
        case TSkillKind::skShifting:
        case TSkillKind::skAdding:
            return TPracticeFocus::pfShift;
        case TSkillKind::skZeros:
            return TPracticeFocus::pfZeros;
        case TSkillKind::skPoint:
        case TSkillKind::skSeparator:
            return TPracticeFocus::pfDecimalPoint;
    }
    // Reached only by a kind outside the enumerators; a new kind needs its own case above.
    return TPracticeFocus::pfOneDigit;
}

std::optional<TPracticeFocus> NextPractice(const TMastery& mastery) {
    const std::optional<TSkill> skill = NextSkillToPractise(mastery);
    // No practising skill means no focus, rather than a default one.
    if (!skill) {
        return std::nullopt;
    }
    return PracticeFocusForSkill(*skill);
}

}  // namespace quillsum
