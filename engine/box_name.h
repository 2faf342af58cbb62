#pragma once
// How a box of the worksheet is named for a pupil: by what its row holds and by its place,
// never by the grid's numbering.

#include <string>
#include <string_view>

#include "column_working.h"

namespace quillsum {

// "units", "tens", "hundreds", ... "ten millions" for columns 8 down to 1; empty outside 1..8.
std::string_view PlaceName(int column);
// "Partial product 1, units": the row's name, then the place of the column.
std::string BoxName(std::string_view row, int column);
// The main window's names of table rows 1..6: "Multiplicand", "Multiplier", "Partial product 1"
// to "Partial product 4".
std::string TableRowName(int row);
// "the 6", or "the first 6" where the multiplier holds that digit more than once: the digit
// that partial product k (0: the multiplier's last meaningful digit) is for.
std::string MultiplierDigitName(const TColumnWorking& working, int k);
// "row for the 6": the name of partial product k's row in a review; empty where the working
// has no such row.
std::string PartialRowName(const TColumnWorking& working, int k);

}  // namespace quillsum
