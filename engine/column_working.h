#pragma once
// The full column working of a question, laid out in the worksheet's rows.

#include <array>
#include <string>

namespace quillsum {

// Every row is exactly 8 characters, column 1 first, a blank where a cell stays empty.
struct TColumnWorking {
    // Rows 1..6 as Table[0..5]: the two factors right-aligned, then one partial product per
    // meaningful multiplier digit from its last digit on, each one column further left;
    // unused rows are blank.
    std::array<std::string, 6> Table;
    // The product's number text, right-aligned.
    std::string ResultRow;
    // The carries of the final addition, each above the partial-product column it goes to.
    std::string CarryRow;
    // The question line as the window writes it: "a x b = ? ".
    std::string Question;
    // Partial-product rows in use, 1..4.
    int PartialRows = 0;
};

// The working of multiplicand x multiplier written with the given separator (7-bit).
// The factors are taken by their number texts: the meaningful digits of 0.05 are those of 5.
// Throws std::invalid_argument for factors no worksheet can hold: negative, exponent texts,
// a multiplier of more than 4 meaningful digits, or any row wider than 8 columns.
TColumnWorking MakeColumnWorking(double multiplicand, double multiplier, char separator);

// The same with the separator NumberToText writes now.
TColumnWorking MakeColumnWorking(double multiplicand, double multiplier);

}  // namespace quillsum
