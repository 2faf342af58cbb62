#pragma once
// The level of a skill, a rule a teacher can explain: over its last 20 opportunities, "not seen"
// with none, "too few" with 1 to 9, "secure" with 10 or more and at most 1 slip, else
// "practising".

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "mastery_evidence.h"
#include "mastery_skill.h"

namespace quillsum {

enum class TMasteryLevel { mlNotSeen, mlTooFew, mlPractising, mlSecure };

inline constexpr int kRecentOpportunities = 20;
inline constexpr int kFewestForSecure = 10;
inline constexpr int kMostSlipsWhenSecure = 1;

// "not seen", "too few", "practising", "secure".
std::string_view MasteryLevelName(TMasteryLevel level);
// The level of `recent` opportunities (at most 20) of which `slips` slipped.
TMasteryLevel LevelOf(int recent, int slips);

// One skill's record: every opportunity counted, the last 20 kept in order.
class TSkillRecord {
public:
    void Add(bool slipped);
    // `count` opportunities in a row, none slipped.
    void AddKept(int count);
    int Opportunities() const { return opportunities_; }
    int Slips() const { return slips_; }
    int Recent() const { return recent_; }
    int RecentSlips() const { return recentSlips_; }
    TMasteryLevel Level() const { return LevelOf(recent_, recentSlips_); }

private:
    std::uint32_t last_ = 0;  // the last 20, one bit each (set: slipped), the newest lowest
    int recent_ = 0;
    int recentSlips_ = 0;
    int opportunities_ = 0;
    int slips_ = 0;
};

// A pupil's record of every skill, fed answer by answer in time order.
class TMastery {
public:
    void Add(const TEvidence& evidence);
    // Opportunities of one skill: `count` kept, or one that slipped.
    void AddKept(TSkill skill, int count);
    void AddSlip(TSkill skill);
    const TSkillRecord& Of(TSkill skill) const {
        return skills_[static_cast<std::size_t>(skill.Index)];
    }

private:
    std::array<TSkillRecord, kSkillCount> skills_{};
};

// What to practise next: the "practising" skill with the most slips among its last 20 (the
// first in the skills' order on a tie); nothing when no skill is practising.
std::optional<TSkill> NextSkillToPractise(const TMastery& mastery);

}  // namespace quillsum
