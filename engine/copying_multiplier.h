#pragma once
// Multipliers that teach nothing to work: each row of theirs is the multiplicand copied or a
// row of zeros (4323 x 1, x 10, x 101).

namespace quillsum {

// The multiplier's digits, as the question writes it, are all 0 or 1.
bool OnlyCopiesRows(double multiplier);

}  // namespace quillsum
