// The review's fixed sentences around the findings, as the pupil reads them in the window.

#include <gtest/gtest.h>

#include "review_sentences.h"

namespace quillsum::reviewing {
namespace {

// With an empty practice name, the flag picks between the plain sentence and the one that names
// the separator; a character other than a point or comma is shown in double quotes.
TEST(ReviewSentences, AroundTheFindings) {
    const struct {
        const char* row;
        // Filled by the call in each entry while the table is built; row only labels a failed
        // comparison.
        std::string said;
        const char* expected;
    } cases[] = {
        {"all right", NoFindingsText(true), "Every step is right."},
        {"nothing to compare", NoFindingsText(false),
         "This question has no column working to compare with."},
        {"a practice", PractiseTip("Carrying", false, '.'), "Practice: Carrying"},
        {"no practice", PractiseTip("", false, '.'), "No practice for this finding"},
        {"separator, point", PractiseTip("", true, '.'),
         "No practice for this: write the separator the question uses, a point"},
        {"separator, comma", PractiseTip("", true, ','),
         "No practice for this: write the separator the question uses, a comma"},
        {"separator, other", PractiseTip("", true, '\''),
         "No practice for this: write the separator the question uses, \"'\""},
    };
    for (const auto& c : cases) {
        // said is a std::string, so == compares the characters, not two addresses.
        EXPECT_EQ(c.said, c.expected) << c.row;
    }
}

}  // namespace
}  // namespace quillsum::reviewing
