#pragma once
// The skills a pupil's mastery is counted for: the steps of the written working and the 36
// times-table facts from 2 x 2 to 9 x 9, with the names teachers read.

#include <optional>
#include <string>
#include <string_view>

namespace quillsum {

enum class TSkillKind {
    skCarryInRow,
    skShifting,
    skZeros,
    skAdding,
    skCarryAdding,
    skPoint,
    skSeparator,
    skFact
};

// A skill by its place in the fixed order: the seven steps first, then the facts by A, then B.
struct TSkill {
    int Index = 0;
    bool operator==(const TSkill&) const = default;
};

inline constexpr int kStepSkills = 7;
inline constexpr int kFactSkills = 36;
inline constexpr int kSkillCount = kStepSkills + kFactSkills;

TSkillKind SkillKind(TSkill skill);
// The step skill of a kind other than skFact.
TSkill StepSkill(TSkillKind kind);
// The fact a x b for digits 2..9 in either order (7 x 8 and 8 x 7 are one); nothing otherwise.
std::optional<TSkill> FactSkill(int a, int b);
// The fact's two digits, the smaller first; 0 and 0 for a step skill.
struct TFactDigits {
    int A = 0;
    int B = 0;
};
TFactDigits FactOf(TSkill skill);

// "Carry in a row", "Times table fact 7 x 8", ...
std::string SkillName(TSkill skill);
// The skill of such a name; nothing for any other text.
std::optional<TSkill> SkillFromName(std::string_view name);
// The words a teacher says about it in a sentence: "carrying in a row", "7 x 8".
std::string SkillWords(TSkill skill);

}  // namespace quillsum
