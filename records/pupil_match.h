#pragma once
// Which of the other pupils a pupil most likely is: the one a merge proposes.

#include <optional>
#include <vector>

#include "records_types.h"

namespace quillsum {

// The index in others of the pupil whose name is closest to the pupil's, ignoring case and
// surrounding or doubled spaces (fewest letters to change), the same class first among equally
// close ones, then the first in the list; nothing when others is empty.
std::optional<std::size_t> ClosestPupil(const TPupil& pupil, const std::vector<TPupil>& others);

}  // namespace quillsum
