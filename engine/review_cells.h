#pragma once
// How the review reads the pupil's cells and the factors of the correct working.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "worksheet.h"

namespace quillsum::reviewing {

constexpr int kColumns = TWorksheet::kColumns;
constexpr int kFirstPartialRow = 3;
constexpr int kPartialRows = 4;

// One pupil cell as the review sees it.
struct TCellRead {
    int Digit = -1;  // 0..9 when the cell holds exactly one digit
    bool Blank = true;
};
// The same with its text, for the rows whose texts the review quotes or compares.
struct TTextCellRead : TCellRead {
    std::string Text;
};
using TRowRead = std::array<TCellRead, kColumns>;          // [column - 1]
using TTextRowRead = std::array<TTextCellRead, kColumns>;  // [column - 1]

// Inline: it runs for every cell of every review.
inline TCellRead Classify(std::string_view text) {
    TCellRead out;
    if (text.size() <= 1) {  // nearly every cell: empty or one byte
        const char c = text.empty() ? ' ' : text[0];
        out.Blank = c == ' ' || c == '\t';
        out.Digit = c >= '0' && c <= '9' ? c - '0' : -1;
        return out;
    }
    out.Blank =
        std::all_of(text.begin(), text.end(), [](const char c) { return c == ' ' || c == '\t'; });
    return out;
}

// The cell of a row read by column 1..8.
template <class Row>
const auto& At(const Row& row, int column) {
    return row[static_cast<std::size_t>(column - 1)];
}

// The digits of a factor's text with leading zeros dropped ("0.05" gives "5"), and its decimals.
struct TFactor {
    std::string Text;
    std::string Digits;
    int Decimals = 0;
};

// Up to one column number per cell of a row, kept without allocating.
class TColumnList {
public:
    void push_back(int column) { items_[size_++] = column; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    int back() const { return items_[size_ - 1]; }
    int operator[](std::size_t i) const { return items_[i]; }
    void Reverse() {
        std::reverse(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(size_));
    }

private:
    std::array<int, kColumns> items_{};
    std::size_t size_ = 0;
};

// The pupil's result row read as text from its first digit or separator on.
struct TResultRead {
    std::string Text;
    TColumnList Columns;       // the column of each character of Text
    TColumnList DigitColumns;  // the columns of its digits, the last digit first
    std::uint64_t Digits = 0;
    bool Plain = true;   // only digits and separators
    bool Placed = true;  // no gap, ending in column 8
};

void ReadCell(const TCell& cell, TTextCellRead& out);
// Every cell blank.
bool IsEmpty(const TRowRead& row);
// The row as one run of digits without gaps: its text and last column; empty when it is not.
std::string DigitRun(const TRowRead& row, int* end);
// row: the factor's row of the correct working, its number text right-aligned.
TFactor ReadFactor(const std::string& row, char separator);
// A point, a comma or the question's own separator.
bool IsSeparatorLike(const std::string& text, char separator);
TResultRead ReadResult(const TTextRowRead& row, char separator);

}  // namespace quillsum::reviewing
