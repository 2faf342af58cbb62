#pragma once
// What one read of the records gives: the value, or the problem that kept it from being read.

#include <optional>

#include "records_problem.h"

namespace quillsum {

template <typename T>
struct TRecordsRead {
    std::optional<T> Value;   // nothing when the read failed (or found nothing, where so said)
    TRecordsProblem Problem;  // pkFailed and why when the read failed
};

}  // namespace quillsum
