/*
 * Counts a pupil's slips per skill and turns the latest ones into a level. Evidence goes through
 * TMastery to one TSkillRecord, which keeps lifetime totals beside a sliding window of bits.
 * Levels and the choice of the next skill read the window only, so old slips stop counting.
 */
#include "mastery_level.h"

#include <algorithm>
#include <bit>

namespace quillsum {
namespace {

// The low 20 bits; whatever is shifted past them leaves the window.
constexpr std::uint32_t kRecentMask = (1u << kRecentOpportunities) - 1;

}  // namespace

std::string_view MasteryLevelName(TMasteryLevel level) {
    switch (level) {
        case TMasteryLevel::mlNotSeen:
            return "not seen";
        case TMasteryLevel::mlTooFew:
            return "too few";
        case TMasteryLevel::mlPractising:
            return "practising";
        case TMasteryLevel::mlSecure:
            return "secure";
    }
    return "not seen";
}

// The count is tested before the slips: 9 without a slip is still too few, 10 with 1 slip is
// secure, 10 with 2 is practising.
TMasteryLevel LevelOf(int recent, int slips) {
    if (recent <= 0) {
        return TMasteryLevel::mlNotSeen;
    }
    if (recent < kFewestForSecure) {
        return TMasteryLevel::mlTooFew;
    }
    return slips <= kMostSlipsWhenSecure ? TMasteryLevel::mlSecure : TMasteryLevel::mlPractising;
}

void TSkillRecord::Add(bool slipped) {
    ++opportunities_;
    slips_ += slipped ? 1 : 0;
    last_ = ((last_ << 1) | (slipped ? 1u : 0u)) & kRecentMask;
    recent_ = std::min(recent_ + 1, kRecentOpportunities);
    // Recounted from the bits, so a slip pushed out of the window is taken off too.
    recentSlips_ = std::popcount(last_);
}

void TSkillRecord::AddKept(int count) {
    if (count <= 0) {
        return;
    }
    opportunities_ += count;
    // Kept answers shift in zeros: binary 1 with a count of 3 becomes 1000. A full window is
    // cleared outright, because shifting 32 bits by 32 or more is undefined.
    last_ = count < kRecentOpportunities ? (last_ << count) & kRecentMask : 0;
    recent_ = std::min(recent_ + count, kRecentOpportunities);
    recentSlips_ = std::popcount(last_);
}

void TMastery::AddKept(TSkill skill, int count) {
    if (skill.Index >= 0 && skill.Index < kSkillCount) {
        skills_[static_cast<std::size_t>(skill.Index)].AddKept(count);
    }
}

void TMastery::AddSlip(TSkill skill) {
    if (skill.Index >= 0 && skill.Index < kSkillCount) {
        skills_[static_cast<std::size_t>(skill.Index)].Add(true);
    }
}

void TMastery::Add(const TEvidence& evidence) {
    for (const TOpportunity& o : evidence) {
        if (o.Skill.Index >= 0 && o.Skill.Index < kSkillCount) {
            skills_[static_cast<std::size_t>(o.Skill.Index)].Add(o.Slipped);
        }
    }
}

std::optional<TSkill> NextSkillToPractise(const TMastery& mastery) {
    std::optional<TSkill> best;
    int most = -1;
    for (int i = 0; i < kSkillCount; ++i) {
        const TSkillRecord& r = mastery.Of(TSkill{i});
        // The strict comparison leaves a tie with the earlier skill.
        if (r.Level() == TMasteryLevel::mlPractising && r.RecentSlips() > most) {
            most = r.RecentSlips();
            best = TSkill{i};
        }
    }
    return best;
}

}  // namespace quillsum
