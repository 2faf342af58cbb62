#include "mastery_sentence.h"

#include <algorithm>
#include <vector>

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
        out += out.empty() ? "Still practising: " : "; still practising: ";
        out += Joined(practising);
    }
    return out;
}

}  // namespace quillsum
