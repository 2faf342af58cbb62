// Stand-ins for the review and the practice until their branches are merged here; CMake leaves
// each out as soon as the engine has the real one.

#include "practice.h"
#include "working_review.h"

namespace quillsum {

#ifndef QUILLSUM_ENGINE_HAS_REVIEW
TWorkingReview ReviewWorking(const TWorksheet&, double, double) {
    return {};
}
#endif

#ifndef QUILLSUM_ENGINE_HAS_PRACTICE
std::optional<TPracticeFocus> PracticeFocusForFinding(TFindingKind) {
    return std::nullopt;
}
#endif

}  // namespace quillsum
