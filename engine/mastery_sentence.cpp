/*
 * Puts a mastery record into words for a teacher. MasterySentence sums up the skills that have
 * reached a verdict, while SkillInWords describes one skill through SlipsInWords. Both take the
 * level from the record, so the wording cannot disagree with it.
 */
#include "mastery_sentence.h"

#include <algorithm>
#include <vector>

#include "number_text.h"

namespace quillsum {
namespace {

std::string Joined(const std::vector<TSkill>& skills) {
    std::string out;
    for (const TSkill skill : skills) {
        out += (out.empty() ? "" : ", ") + SkillWords(skill);
    }
    return out;
}

}  // namespace

std::string MasterySentence(const TMastery& mastery) {
    std::vector<TSkill> secure;
    std::vector<TSkill> practising;
    for (int i = 0; i < kSkillCount; ++i) {
        const TSkill skill{i};
        const TMasteryLevel level = mastery.Of(skill).Level();
        if (level == TMasteryLevel::mlSecure) {
            secure.push_back(skill);
        } else if (level == TMasteryLevel::mlPractising) {
            practising.push_back(skill);
        }
    }
    // Skills were gathered in index order, and the stable sort keeps that order among equal slip
    // counts.
    std::stable_sort(practising.begin(), practising.end(), [&](TSkill a, TSkill b) {
        return mastery.Of(a).RecentSlips() > mastery.Of(b).RecentSlips();
    });
    if (secure.empty() && practising.empty()) {
        return "Too few answers yet to tell.";
    }
    std::string out;
    if (!secure.empty()) {
        out = "Secure: " + Joined(secure);
    }
    if (!practising.empty()) {
        // The practising part opens the sentence with a capital, or follows the secure part after
        // a semicolon.
        out += out.empty() ? "Still practising: " : "; still practising: ";
        out += Joined(practising);
    }
    return out;
}

std::string SlipsInWords(int slips, int opportunities) {
    if (opportunities <= 0) {
        return "not seen";
    }
    const std::string in = " in " + IntegerToText(opportunities);
    if (slips == 0) {
        return "no slips" + in;
    }
    return IntegerToText(slips) + (slips == 1 ? " slip" : " slips") + in;
}

std::string SkillInWords(TSkill skill, const TSkillRecord& record) {
    std::string out = SkillWords(skill) + ": " + std::string(MasteryLevelName(record.Level()));
    // Stops here because SlipsInWords would say "not seen" a second time.
    if (record.Opportunities() == 0) {
        return out;
    }
    out += ", " + SlipsInWords(record.RecentSlips(), record.Recent());
    // Lifetime totals are added once the window is full: 3 recent slips and 5 in 42 overall give
    // "3 slips in 20 (the last 20; 5 slips in 42 in all)".
    if (record.Recent() == kRecentOpportunities) {
        out += " (the last " + IntegerToText(kRecentOpportunities) + "; " +
               SlipsInWords(record.Slips(), record.Opportunities()) + " in all)";
    }
    return out;
}

}  // namespace quillsum
