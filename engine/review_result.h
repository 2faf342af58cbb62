#pragma once
// The final addition of the pupil's rows and the review of the result row.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "review_cells.h"
#include "review_rows.h"
#include "working_review.h"

namespace quillsum::reviewing {

// Places of the final addition looked at; 8 columns and the carries out of them fit easily.
constexpr int kPlaces = 12;

struct TWords;

// The final addition of rows 3 to 6 as they stand: column sums and carries, place 0 = column 8.
struct TAddition {
    std::uint64_t Sum = 0;
    std::array<int, kPlaces + 1> CarryIn{};
    std::array<int, kPlaces> Total{};
    std::array<std::array<int, kPartialRows>, kColumns> Terms{};  // [column - 1]: digits there
    std::array<int, kColumns> TermCount{};
};

// Rows 3..6 as their digits, [column - 1], -1 where a cell holds none.
using TDigitRows = std::array<std::array<int, kColumns>, kPartialRows>;

// What the result row is judged against.
struct TResultContext {
    std::string Product;      // the right text
    std::uint64_t Value = 0;  // the product's digits as the partial products add up to them
    int DroppedZeros = 0;     // zeros of Value the product text leaves out
    const TWords* Words = nullptr;
    bool Worked = true;              // some row of partial products holds something
    const TPartial* Only = nullptr;  // the one partial product of a one-digit multiplier
};

// 10 to the n.
std::uint64_t Power10(int n);
// Column sums and carries of the rows as they stand.
TAddition Add(const TDigitRows& rows);
// The sum of the correct partial products, each at its shift.
std::uint64_t PartialsSum(const std::vector<TPartial>& partials);
// A cell against the character the correct working has there (blank: nothing needed).
TMark MarkCell(const TTextCellRead& cell, char expected);
// The findings of a false result row; additionReadable: the rows hold digits only.
void ReviewResult(const TTextRowRead& row, const TAddition& a, bool additionReadable,
                  const TResultContext& x, TWorkingReview& review);

}  // namespace quillsum::reviewing
