#pragma once
// An answer's working as the records keep it: the 64 boxes of the worksheet as a JSON array of
// 64 texts (each empty or one character), table rows 1 to 6, then the carry row, then the result
// row, each from column 1 (left) to column 8; and the factors read back from the question line.

#include <QString>
#include <optional>

#include "worksheet.h"

namespace quillsum {

// The sheet's 64 boxes as stored.
QString WorkingText(const TWorksheet& sheet);
// Fills every box of sheet from a stored working; false (sheet emptied) when the text is not
// 64 texts of at most one character each.
bool ReadWorking(const QString& text, TWorksheet& sheet);

struct TQuestionFactors {
    double Multiplicand = 0;
    double Multiplier = 0;
    char Separator = '.';  // the decimal separator the question was written with
};

// The factors of a question line as the records keep it ("12,5 x 4"); nothing when it is not
// two numbers of digits with at most one separator each, joined by " x ".
std::optional<TQuestionFactors> QuestionFactors(const QString& question);

}  // namespace quillsum
