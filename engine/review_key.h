#pragma once
// The correct working laid out the way the review read the pupil's rows, so that a marked cell
// can say what belongs in it. Computed with the review (working_review.cpp).

#include <array>
#include <string>

#include "working_review.h"
#include "worksheet.h"

namespace quillsum {

// Rows 1..6 as [0..5], 8 characters each: the factors, then in each of rows 3..6 the partial
// product the review took the pupil's row for (blank where none). All empty for a question the
// review cannot work out.
std::array<std::string, TWorksheet::kRows> ReviewKeyRows(const TWorksheet& pupil,
                                                         double multiplicand, double multiplier,
                                                         char separator);

// The review and its key from one reading of the sheet.
struct TKeyedReview {
    TWorkingReview Review;
    std::array<std::string, TWorksheet::kRows> Key;
};
TKeyedReview ReviewWorkingWithKey(const TWorksheet& pupil, double multiplicand, double multiplier,
                                  char separator);

}  // namespace quillsum
