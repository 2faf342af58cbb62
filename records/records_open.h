#pragma once
// Records opened for reading or writing, wherever they are kept, or why they could not be.

#include <memory>

#include "records_db.h"
#include "records_problem.h"

namespace quillsum {

struct TRecordsOpen {
    std::unique_ptr<TRecordsDb> Db;  // null when the records cannot be used
    TRecordsProblem Problem;         // pkRecovered with Db set; pkNone when all went well
};

}  // namespace quillsum
