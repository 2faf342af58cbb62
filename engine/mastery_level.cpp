#include "mastery_level.h"

namespace quillsum {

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
    bool& slot = last_[static_cast<std::size_t>(next_)];
    if (recent_ == kRecentOpportunities) {
        recentSlips_ -= slot ? 1 : 0;
    } else {
        ++recent_;
    }
    slot = slipped;
    recentSlips_ += slipped ? 1 : 0;
    next_ = (next_ + 1) % kRecentOpportunities;
}

void TSkillRecord::AddKept(int count) {
    if (count < kRecentOpportunities) {
        for (int i = 0; i < count; ++i) {
            Add(false);
        }
        return;
    }
    // The last 20 are all kept ones.
    opportunities_ += count;
    last_.fill(false);
    next_ = 0;
    recent_ = kRecentOpportunities;
    recentSlips_ = 0;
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
        if (r.Level() == TMasteryLevel::mlPractising && r.RecentSlips() > most) {
            most = r.RecentSlips();
            best = TSkill{i};
        }
    }
    return best;
}

}  // namespace quillsum
