#pragma once
// The row search of the review: each pupil row read as one partial product (right, shifted,
// its carries gone wrong, one fact wrong, or wrong), and the cheapest reading of all rows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "review_cells.h"
#include "working_review.h"

namespace quillsum::reviewing {

struct TWords;

// The ways a pupil commonly gets a row's carries wrong, each read over the whole row.
enum class TCarrySlip {
    csLeftOutCut,         // every carry left out, the last product cut to its units digit
    csLeftOutWhole,       // every carry left out, the last product written whole
    csBeforeMultiplying,  // each carry added to the digit before multiplying: (a + c) x d
    csForgotOne,          // one carry not added, the rest worked on from what was written
};

// A row's digits, at most one per column, kept without allocating.
struct TDigitText {
    std::array<char, kColumns> Chars{};  // 0 after the last digit
    std::size_t Size = 0;
    std::string_view View() const { return {Chars.data(), Size}; }
    // Compared as one word: the readings are many and short.
    bool operator==(const TDigitText& other) const {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        static_assert(sizeof a == kColumns);
        std::memcpy(&a, Chars.data(), sizeof a);
        std::memcpy(&b, other.Chars.data(), sizeof b);
        return a == b && Size == other.Size;
    }
};

struct TCarryReading {
    TCarrySlip Slip = TCarrySlip::csLeftOutCut;
    int Step = 0;     // where the carry belonged: the multiplicand digit, 0 for its last
    TDigitText Text;  // what the pupil writes when the carries are read this way
};

// Three whole-row readings and one per carry that can be forgotten.
constexpr std::size_t kCarryReadings = 3 + kColumns;

// One partial product of the correct working.
struct TPartial {
    int Shift = 0;         // 0 for the multiplier's last digit
    int Digit = 0;         // that digit of the multiplier
    std::string Text;      // its digits, e.g. "74070"
    int End = kColumns;    // the column its last digit stands in
    bool Zeros = false;    // nothing but zeros: a row of zeros or no row at all are right
    TDigitText Right;      // Text once more, to compare readings with
    std::string_view Top;  // the multiplicand's digits
    // Made when first needed (MakeCarryReadings): each one unlike Text and the others.
    mutable std::array<TCarryReading, kCarryReadings> Carries{};
    mutable std::size_t CarryCount = 0;
    mutable bool CarriesMade = false;
};

// The correct rows as the pupil's rows were read, rows 1..6 as [0..5].
using TKeyRows = std::array<std::string, TWorksheet::kRows>;

// The partial products of the correct working, the multiplier's last digit first.
std::vector<TPartial> Partials(const TColumnWorking& w, const TFactor& top, const TFactor& bottom);
// rows: the pupil's rows 3..6. Marks them in review, adds the findings about them and writes
// into key the partial product each was read as.
void ReviewRows(const std::array<TRowRead, kPartialRows>& rows,
                const std::vector<TPartial>& partials, const TWords& words, TWorkingReview& review,
                TKeyRows& key);
// A one-digit product written straight into the result row, read as that row (zeros: the zeros
// the product text leaves out). True with the carry or fact slip in *out.
bool ReadResultAsRow(const TResultRead& result, int zeros, const TPartial& p, const TWords& words,
                     TFinding* out);

}  // namespace quillsum::reviewing
