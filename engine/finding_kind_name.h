#pragma once
// The stable names of the review's finding kinds ("fkShift"), as records store them.

#include <optional>
#include <string_view>

#include "working_review.h"

namespace quillsum {

// The enumerator's own name, e.g. "fkAdditionCarry".
std::string_view FindingKindName(TFindingKind kind);
// The kind of such a name; nothing for any other text.
std::optional<TFindingKind> FindingKindFromName(std::string_view name);

}  // namespace quillsum
