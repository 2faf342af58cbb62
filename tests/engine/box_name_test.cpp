#include "box_name.h"

#include <gtest/gtest.h>

#include <string>

#include "column_working.h"

namespace quillsum {
namespace {

struct TBoxNameCase {
    int Row;  // 1..6; 0 for the result row
    int Column;
    const char* Name;
};

class BoxNames : public ::testing::TestWithParam<TBoxNameCase> {};

// The main window's boxes, named as a pupil says them; the grid's numbers appear nowhere.
TEST_P(BoxNames, NameTheRowByWhatItHoldsAndTheBoxByItsPlace) {
    const TBoxNameCase& c = GetParam();
    const std::string row = c.Row == 0 ? std::string("Result") : TableRowName(c.Row);
    EXPECT_EQ(BoxName(row, c.Column), c.Name);
}

INSTANTIATE_TEST_SUITE_P(
    Places, BoxNames,
    ::testing::Values(TBoxNameCase{1, 1, "Multiplicand, ten millions"},
                      TBoxNameCase{2, 2, "Multiplier, millions"},
                      TBoxNameCase{3, 3, "Partial product 1, hundred thousands"},
                      TBoxNameCase{4, 4, "Partial product 2, ten thousands"},
                      TBoxNameCase{5, 5, "Partial product 3, thousands"},
                      TBoxNameCase{6, 6, "Partial product 4, hundreds"},
                      TBoxNameCase{0, 7, "Result, tens"}, TBoxNameCase{0, 8, "Result, units"}));

TEST(BoxNames, NoPlaceOutsideTheColumns) {
    EXPECT_EQ(PlaceName(0), "");
    EXPECT_EQ(PlaceName(9), "");
}

// A digit the multiplier holds more than once is told apart by its order, from the left.
TEST(BoxNames, RowsAreNamedByTheirMultiplierDigit) {
    const TColumnWorking w = MakeColumnWorking(123.45, 66.7, ',');
    EXPECT_EQ(PartialRowName(w, 0), "row for the 7");
    EXPECT_EQ(PartialRowName(w, 1), "row for the second 6");
    EXPECT_EQ(PartialRowName(w, 2), "row for the first 6");
    EXPECT_EQ(PartialRowName(w, 3), "");
    EXPECT_EQ(MultiplierDigitName(MakeColumnWorking(6262, 0.05, '.'), 0), "the 5");
}

}  // namespace
}  // namespace quillsum
