#pragma once
// The review's finding kinds for the answer in the worksheet, as the records store them.

#include <QString>

#include "worksheet.h"

namespace quillsum {

// The kinds the review finds, each named once in the order found, joined by ","
// ("fkShift,fkAdditionCarry"); empty when the working is right.
QString AnswerFindings(const TWorksheet& worksheet, double multiplicand, double multiplier);

}  // namespace quillsum
