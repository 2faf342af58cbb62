/*
 * Turns the cells of a worksheet row into values the review can compare: single digits, whole
 * runs, a factor's digits and decimals, or the result with the column of each character. Blank
 * cells, gaps and foreign characters are recorded or reported as an empty run, so that the caller
 * decides what they mean.
 */
#include "review_cells.h"

namespace quillsum::reviewing {

void ReadCell(const TCell& cell, TTextCellRead& out) {
    out.Text = cell.Text();
    // Assigns the base part only, leaving the Text just stored untouched.
    static_cast<TCellRead&>(out) = Classify(out.Text);
}

bool IsEmpty(const TRowRead& row) {
    for (const TCellRead& cell : row) {
        if (!cell.Blank) {
            return false;
        }
    }
    return true;
}

// The row as one run of digits without gaps: its text and last column; empty when it is not.
std::string DigitRun(const TRowRead& row, int* end) {
    std::string run;
    int first = 0;
    int last = 0;
    for (int c = 1; c <= kColumns; ++c) {
        if (!At(row, c).Blank) {
            first = first == 0 ? c : first;
            last = c;
        }
    }
    // first is still 0 for a blank row, so the loop is skipped and the run stays empty with *end
    // at 0.
    for (int c = first; c >= 1 && c <= last; ++c) {
        const TCellRead& cell = At(row, c);
        if (cell.Digit < 0) {
            // A gap or a foreign character inside the run; *end is left as the caller had it.
            return {};
        }
        run += static_cast<char>('0' + cell.Digit);
    }
    *end = last;
    return run;
}

// row: the factor's row of the correct working, its number text right-aligned.
TFactor ReadFactor(const std::string& row, char separator) {
    TFactor f;
    // For an all-blank row the search gives npos; min caps it at the size, so substr yields an
    // empty text instead of throwing.
    f.Text = row.substr(std::min(row.size(), row.find_first_not_of(' ')));
    bool after = false;
    for (const char c : f.Text) {
        if (c >= '0' && c <= '9') {
            if (!(f.Digits.empty() && c == '0')) {
                f.Digits += c;
            }
            // Counts dropped zeros too: "0.05" gives Digits "5" but Decimals 2.
            if (after) {
                ++f.Decimals;
            }
        } else if (c == separator) {
            after = true;
        }
    }
    // Zero keeps one digit, so Digits is never empty.
    if (f.Digits.empty()) {
        f.Digits.push_back('0');
    }
    return f;
}

bool IsSeparatorLike(const std::string& text, char separator) {
    return text.size() == 1 && (text[0] == '.' || text[0] == ',' || text[0] == separator);
}

TResultRead ReadResult(const TTextRowRead& row, char separator) {
    TResultRead out;
    int last = 0;
    for (int c = 1; c <= kColumns; ++c) {
        const TTextCellRead& cell = At(row, c);
        if (cell.Blank) {
            continue;
        }
        if (out.Text.empty() && cell.Digit < 0 && !IsSeparatorLike(cell.Text, separator)) {
            continue;  // the judge skips what stands before the first digit
        }
        // A skipped column is a gap; the text is still joined across it.
        if (last != 0 && c != last + 1) {
            out.Placed = false;
        }
        last = c;
        out.Text += cell.Text;
        out.Columns.push_back(c);
        if (cell.Digit >= 0) {
            // At most 8 digits are gathered, far below the 64-bit limit.
            out.Digits = out.Digits * 10 + static_cast<std::uint64_t>(cell.Digit);
            out.DigitColumns.push_back(c);
        } else if (!IsSeparatorLike(cell.Text, separator)) {
            out.Plain = false;
        }
    }
    // Last digit first, so the index into the list is the decimal place counted from the pupil's
    // last digit.
    out.DigitColumns.Reverse();
    out.Placed = out.Placed && last == kColumns;
    return out;
}

}  // namespace quillsum::reviewing
