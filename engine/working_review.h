#pragma once
// A review of the pupil's whole working against the correct one: every cell marked, each slip
// named in a sentence a pupil can read.

#include <array>
#include <string>
#include <vector>

#include "column_working.h"
#include "worksheet.h"

namespace quillsum {

enum class TMark { mkNone, mkRight, mkWrong, mkMissing, mkExtra };
enum class TArea { arTable, arCarry, arResult };
enum class TFindingKind {
    fkFact, fkCarry, fkShift, fkRowMissing, fkRowWrong,             // partial products
    fkAddition, fkAdditionCarry,                                   // the final addition
    fkSeparator, fkPoint, fkTrailingZero, fkAlignment, fkNoAnswer,  // the result row
    fkNoWorking  // a wrong answer with no working to find the slip in
};

struct TFinding {
    TFindingKind Kind;
    TArea Area;
    int Row;           // 1..6 for arTable, 0 otherwise
    int Column;        // 1..8, or 0 when the finding is about a whole row
    std::string Text;  // one short English sentence for a pupil of 8 to 11
    int OtherColumn = 0;     // a second box the sentence fills: both digits of "write 14"
    int CorrectColumn = 0;   // the box in the correct working, where it is not Column (a
                             // wrong digit in a shifted row)
    bool ZeroDigit = false;  // fkShift: the row left out the place a 0 of the multiplier moves it
};

struct TWorkingReview {
    bool ResultRight = false;                     // ReadAnswer() == NumberToText(product, separator)
    std::array<std::array<TMark, 8>, 6> Table{};  // [row - 1][column - 1]
    std::array<TMark, 8> Carry{};
    std::array<TMark, 8> Result{};
    std::vector<TFinding> Findings;               // the most useful first; empty when all is right
    TColumnWorking Expected;                      // the correct working (column_working.h)
};

// Never throws for any cell content; for a question MakeColumnWorking refuses, only ResultRight
// is set and Findings stays empty.
TWorkingReview ReviewWorking(const TWorksheet& pupil, double multiplicand, double multiplier,
                             char separator);
// The same with the separator NumberToText writes now.
TWorkingReview ReviewWorking(const TWorksheet& pupil, double multiplicand, double multiplier);

}  // namespace quillsum
