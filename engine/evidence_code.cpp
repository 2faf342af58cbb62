/*
 * Turns one answer's evidence into a compact text and back into a mastery. Encoding gathers a
 * separate run text for each skill, then joins them in skill order behind the rule prefix.
 * Decoding checks that prefix, parses the whole text into a local array and touches the mastery
 * only once the parse has succeeded. Both directions share the letter table and the slip mark, so
 * a change to either alters the stored format.
 */
#include "evidence_code.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace quillsum {
namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq";
// 26 capitals and 17 small letters make 43; a change in the number of skills stops the build here
// until the letters, and SkillOfLetter with them, follow. The slip mark 'x' lies beyond 'q', so it
// cannot be read as a skill.
static_assert(kLetters.size() == kSkillCount);
constexpr char kSlip = 'x';

std::string_view RulePrefix() {
    static const std::string prefix = std::to_string(kEvidenceRule) + ':';
    return prefix;
}

// The skill of a letter, -1 for any other character.
int SkillOfLetter(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'q') {
        return 26 + (c - 'a');
    }
    return -1;
}

void AppendRun(std::string& out, int kept) {
    std::array<char, 12> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), kept).ptr;
    out.append(digits.data(), end);
}

// One skill's run: so many kept, or one slip.
struct TRun {
    int Skill = 0;
    int Kept = 0;  // 0 for a slip
};

}  // namespace

// kept[i] counts the opportunities since the skill's last slip and is written out only when a slip
// or the end closes the run. Kept, kept, slipped, kept for skill 0 becomes "A2x1".
std::string EncodeEvidence(const TEvidence& evidence) {
    std::array<std::string, kSkillCount> runs;
    std::array<int, kSkillCount> kept{};
    for (const TOpportunity& o : evidence) {
        // A skill outside the table has no letter and would index past both arrays.
        if (o.Skill.Index < 0 || o.Skill.Index >= kSkillCount) {
            continue;
        }
        const std::size_t i = static_cast<std::size_t>(o.Skill.Index);
        if (runs[i].empty()) {
            runs[i] += kLetters[i];
        }
        if (o.Slipped) {
            if (kept[i] > 0) {
                AppendRun(runs[i], kept[i]);
                kept[i] = 0;
            }
            runs[i] += kSlip;
        } else {
            ++kept[i];
        }
    }
    std::string out(RulePrefix());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (kept[i] > 0) {
            AppendRun(runs[i], kept[i]);
        }
        out += runs[i];
    }
    return out;
}

bool AddEncodedEvidence(TMastery& mastery, std::string_view encoded) {
    const std::string_view prefix = RulePrefix();
    // The prefix includes the colon, so rule 1 does not accept a text that starts with "12:".
    if (encoded.substr(0, prefix.size()) != prefix) {
        return false;
    }
    // Read whole before anything is added, so that a damaged text adds nothing.
    constexpr std::size_t kMostRuns = 256;
    std::array<TRun, kMostRuns> runs;
    std::size_t count = 0;
    int skill = -1;
    // True at the start lets the first letter in; a text of the prefix alone is therefore valid
    // and adds nothing.
    bool runAfterLetter = true;
    const char* at = encoded.data() + prefix.size();
    const char* const end = encoded.data() + encoded.size();
    while (at < end) {
        const char c = *at;
        if (const int next = SkillOfLetter(c); next >= 0) {
            // Each skill once, in the skills' order, with at least one run.
            if (next <= skill || !runAfterLetter) {
                return false;
            }
            skill = next;
            runAfterLetter = false;
            ++at;
            continue;
        }
        if (skill < 0 || count == kMostRuns) {
            return false;
        }
        if (c == kSlip) {
            runs[count++] = {skill, 0};
            ++at;
        } else {
            int kept = 0;
            const auto read = std::from_chars(at, end, kept);
            // from_chars also reads "-2" and "03", which the encoder never writes; both are
            // refused, as is a number too large for int.
            if (read.ec != std::errc() || kept <= 0 || *at == '0') {
                return false;
            }
            runs[count++] = {skill, kept};
            at = read.ptr;
        }
        runAfterLetter = true;
    }
    // Catches a last letter with no run after it, as in "1:A".
    if (!runAfterLetter) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (runs[i].Kept == 0) {
            mastery.AddSlip(TSkill{runs[i].Skill});
        } else {
            mastery.AddKept(TSkill{runs[i].Skill}, runs[i].Kept);
        }
    }
    return true;
}

bool IsCurrentEvidence(std::string_view encoded) {
    TMastery unused;
    return AddEncodedEvidence(unused, encoded);
}

}  // namespace quillsum
