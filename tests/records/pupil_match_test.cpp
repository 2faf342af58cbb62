// The pupil a merge proposes: the closest name, the same class among equals.

#include <gtest/gtest.h>

#include "pupil_match.h"

namespace quillsum::testing {
namespace {

// The expected value is an index into others, not the pupil's own number: case_only expects 2,
// which is the entry numbered 4. nullopt means there is nobody to propose.
struct TMatchCase {
    const char* row;
    TPupil pupil;
    std::vector<TPupil> others;
    std::optional<std::size_t> proposed;
};

class ClosestPupilTest : public ::testing::TestWithParam<TMatchCase> {};

TEST_P(ClosestPupilTest, ProposesTheLikeliestPupil) {
    const TMatchCase& c = GetParam();
    EXPECT_EQ(ClosestPupil(c.pupil, c.others), c.proposed);
}

// Noah of 3c beats Nora of 4a, so the class decides only between equally close names. Bea and Ken
// are each one letter away from Ben, so the earlier one, index 0, wins. The row text becomes part
// of the test's name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosestPupilTest,
    ::testing::Values(
        // Listed first are pupils of the same letters: the list's order is no match.
        TMatchCase{"case_only",
                   {1, "tom baker", "4b"},
                   {{2, "Anna Berg", "4a"}, {3, "Tom Baker", "4a"}, {4, "Tom Baker", "4b"}},
                   2},
        TMatchCase{"spaces",
                   {1, " Tom  Baker", "4b"},
                   {{2, "Tim Baker", "4b"}, {3, "Tom Baker", "4b"}},
                   1},
        TMatchCase{"typing_slip",
                   {1, "Mia Schroder", "4a"},
                   {{2, "Mia Meier", "4a"}, {3, "Mia Schr\u00f6der", "4a"}},
                   1},
        TMatchCase{"class_breaks_tie", {1, "Ada", "4a"}, {{2, "Ada", ""}, {3, "Ada", "4A"}}, 1},
        TMatchCase{
            "name_before_class", {1, "Noah", "4a"}, {{2, "Nora", "4a"}, {3, "Noah", "3c"}}, 1},
        TMatchCase{"first_of_equals", {1, "Ben", ""}, {{2, "Bea", ""}, {3, "Ken", ""}}, 0},
        TMatchCase{"none", {1, "Ben", ""}, {}, std::nullopt}),
    [](const ::testing::TestParamInfo<TMatchCase>& info) { return info.param.row; });

}  // namespace
}  // namespace quillsum::testing
