/*
 * Checks that finding kinds and their stored names map to each other exactly, in both directions.
 */
#include "finding_kind_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quillsum {
namespace {

// Listed by hand: a kind added to the enum is tested here once it is added to this list too.
constexpr TFindingKind kEveryKind[] = {
    TFindingKind::fkFact,          TFindingKind::fkCarry,     TFindingKind::fkShift,
    TFindingKind::fkRowMissing,    TFindingKind::fkRowWrong,  TFindingKind::fkAddition,
    TFindingKind::fkAdditionCarry, TFindingKind::fkSeparator, TFindingKind::fkPoint,
    TFindingKind::fkTrailingZero,  TFindingKind::fkAlignment, TFindingKind::fkNoAnswer,
    TFindingKind::fkNoWorking};

// Records store the names: each kind must come back as itself, and no two kinds share a name.
TEST(FindingKindName, EveryKindRoundTripsUnderANameOfItsOwn) {
    std::set<std::string> names;
    for (const TFindingKind kind : kEveryKind) {
        const std::string name(FindingKindName(kind));
        EXPECT_EQ(FindingKindFromName(name), kind) << name;
        // insert reports false for a name already in the set, which catches two kinds sharing one.
        EXPECT_TRUE(names.insert(name).second) << name << " names two kinds";
        EXPECT_EQ(name.rfind("fk", 0), 0u) << name;
    }
    EXPECT_EQ(names.size(), std::size(kEveryKind));
    EXPECT_EQ(names.count("fkUnknown"), 0u);
}

TEST(FindingKindName, OtherTextsAreNoKind) {
    for (const char* text :
         {"", "fk", "fkunknown", "FKFACT", "fkFact ", " fkFact", "fkFact,fkShift"}) {
        // Matching is exact: other case, a space at either end, a bare prefix or two joined names
        // give no kind.
        EXPECT_FALSE(FindingKindFromName(text).has_value()) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace quillsum
