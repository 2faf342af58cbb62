#pragma once
// The boxes a review finding is about, in the pupil's working and in the correct one beside it.

#include <vector>

#include "review_key.h"
#include "working_review.h"

namespace quillsum {

struct TBox {
    TArea Area = TArea::arTable;
    int Row = 0;     // 1..6 for arTable, 0 otherwise
    int Column = 0;  // 1..8
};

struct TFindingBoxes {
    std::vector<TBox> Pupil;
    std::vector<TBox> Correct;
};

// The partial product (0: the multiplier's last digit) the pupil's table row 3..6 was read as;
// -1 for a row read as none, or outside rows 3..6.
int PartialOfRow(const TKeyedReview& review, int row);

// A finding about one box names that box (and its OtherColumn; in the correct working, at its
// CorrectColumn where it has one); one about a whole row names the
// boxes of it that are marked or hold a digit (all of the row where none does). In the correct
// working: the same boxes of the row the pupil's row was read as.
TFindingBoxes FindingBoxes(const TFinding& finding, const TKeyedReview& review);

}  // namespace quillsum
