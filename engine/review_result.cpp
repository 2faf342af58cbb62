/*
 * Judges the pupil's result row and adds what it finds to the review. ReviewResult compares the
 * row's text with the correct product first, so that slips of separator, trailing zeros, decimal
 * point or placing are named before any addition is checked. Only a value that is still
 * unexplained goes on to ReviewDigits, which compares it with the sum Add made from digit rows.
 * Places count from 0 at the units, while columns count from 1 at the left.
 */
#include "review_result.h"

#include <string_view>

#include "review_sentences.h"

namespace quillsum::reviewing {
namespace {

std::string WithSeparator(std::string text, char separator) {
    for (char& c : text) {
        if (c == '.' || c == ',') {
            c = separator;
        }
    }
    return text;
}

// Expects the separator already mended. "3.50" gives "3.5" and "3.00" gives "3", but "350" keeps
// its zero because without a separator that zero carries value.
std::string DropDecimalZeros(std::string text, char separator) {
    if (text.find(separator) == std::string::npos) {
        return text;
    }
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == separator) {
        text.pop_back();
    }
    return text;
}

// The same digits once non-digits and the zeros in front and at the end are dropped: "0.350"
// and "35" read alike.
bool SameCore(std::string_view a, std::string_view b) {
    // Cuts from the first to the last nonzero digit. A text without one gives an empty core, so
    // "0" and "0.0" agree; zeros inside, as in "1.05", still count.
    const auto core = [](std::string_view text) {
        const std::size_t first = text.find_first_of("123456789");
        if (first == std::string_view::npos) {
            return std::string_view();
        }
        return text.substr(first, text.find_last_of("123456789") - first + 1);
    };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const std::string_view x = core(a);
    const std::string_view y = core(b);
    std::size_t i = 0;
    std::size_t k = 0;
    while (true) {
        while (i < x.size() && !isDigit(x[i])) {
            ++i;
        }
        while (k < y.size() && !isDigit(y[k])) {
            ++k;
        }
        if (i == x.size() || k == y.size()) {
            return i == x.size() && k == y.size();
        }
        if (x[i++] != y[k++]) {
            return false;
        }
    }
}

// The place of the pupil's digits (alignment a: their last digit stands for place a) to a cell.
int CellOfPlace(const TResultRead& r, int place, int alignment) {
    // DigitColumns starts with the last digit, so the index counts leftwards from it. With digits
    // in columns 6 to 8 and alignment 0, place 1 is column 7. The result 0 means no cell.
    const int index = place - alignment;
    if (index < 0 || r.DigitColumns.empty()) {
        return 0;
    }
    if (index < static_cast<int>(r.DigitColumns.size())) {
        return r.DigitColumns[static_cast<std::size_t>(index)];
    }
    // Places in front of the pupil's first digit go on leftwards: with digits in columns 6 to 8,
    // place 3 is column 5.
    const int column =
        r.DigitColumns.back() - (index - static_cast<int>(r.DigitColumns.size()) + 1);
    return column >= 1 ? column : 0;
}

// The pupil's digits equal value when read at alignment 0 or at the product text's dropped zeros.
int Alignment(std::uint64_t digits, std::uint64_t value, int dropped) {
    // The sum keeps zeros that the product's text drops: digits 125 against a sum of 1250 with one
    // dropped zero match at alignment 1. The result -1 means neither reading fits.
    if (digits == value) {
        return 0;
    }
    if (dropped > 0 && digits * Power10(dropped) == value) {
        return dropped;
    }
    return -1;
}

void ReviewDigits(const TResultRead& r, const TAddition& a, const TResultContext& x,
                  TWorkingReview& review) {
    if (Alignment(r.Digits, a.Sum, x.DroppedZeros) >= 0) {
        return;  // the addition of what the pupil wrote is right: the rows hold the slip
    }
    // Tries leaving out one carry at a time, from the right. For 96 + 240 = 336 the carry 1 enters
    // place 2, so a pupil who forgot it has 336 - 100 = 236. The first fit is reported and ends
    // the search.
    for (int p = 1; p <= kPlaces; ++p) {
        const int carry = a.CarryIn[static_cast<std::size_t>(p)];
        if (carry == 0) {
            continue;
        }
        const std::uint64_t dropped = a.Sum - static_cast<std::uint64_t>(carry) * Power10(p);
        const int alignment = Alignment(r.Digits, dropped, x.DroppedZeros);
        if (alignment >= 0) {
            review.Findings.push_back({TFindingKind::fkAdditionCarry, TArea::arResult, 0,
                                       CellOfPlace(r, p, alignment), AdditionCarryText(a, p)});
            return;
        }
    }
    // The rightmost place where the pupil's digits and the sum part, at the better alignment.
    int bestPlace = -1;
    int bestAlignment = 0;
    for (const int alignment : {0, x.DroppedZeros}) {
        const std::uint64_t mine = r.Digits * Power10(alignment);
        int place = 0;
        std::uint64_t m = mine;
        std::uint64_t s = a.Sum;
        // For 346 against 336 the units agree and the loop stops at place 1. The bound on places
        // ends it where both numbers have run down to 0.
        while ((m % 10) == (s % 10) && place < kPlaces) {
            m /= 10;
            s /= 10;
            ++place;
        }
        // The strict comparison keeps alignment 0 when both readings agree equally far.
        if (place > bestPlace) {
            bestPlace = place;
            bestAlignment = alignment;
        }
    }
    review.Findings.push_back({TFindingKind::fkAddition, TArea::arResult, 0,
                               CellOfPlace(r, bestPlace, bestAlignment),
                               AdditionText(a, bestPlace)});
}

}  // namespace

std::uint64_t Power10(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) {
        p *= 10;
    }
    return p;
}

// Adds the rows column by column as on paper, keeping the terms, total and incoming carry of each
// place for the findings to quote. A negative entry is a cell without a digit and is skipped. For
// 96 + 240, place 1 has total 13: it adds digit 3 to the sum and passes carry 1 to place 2.
TAddition Add(const TDigitRows& rows) {
    TAddition a;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i] >= 0) {
                a.Terms[i][static_cast<std::size_t>(a.TermCount[i]++)] = row[i];
            }
        }
    }
    std::uint64_t power = 1;
    for (int p = 0; p < kPlaces; ++p, power *= 10) {
        int total = a.CarryIn[static_cast<std::size_t>(p)];
        // Places left of the first column have no terms and take only the carry.
        if (p < kColumns) {
            const std::size_t i = static_cast<std::size_t>(kColumns - 1 - p);
            for (int t = 0; t < a.TermCount[i]; ++t) {
                total += a.Terms[i][static_cast<std::size_t>(t)];
            }
        }
        a.Total[static_cast<std::size_t>(p)] = total;
        a.CarryIn[static_cast<std::size_t>(p + 1)] = total / 10;
        a.Sum += static_cast<std::uint64_t>(total % 10) * power;
    }
    return a;
}

// The sum of the correct partial products, each at its shift.
std::uint64_t PartialsSum(const std::vector<TPartial>& partials) {
    std::uint64_t sum = 0;
    for (const TPartial& p : partials) {
        std::uint64_t value = 0;
        for (const char c : p.Text) {
            // Text must hold digits only, as any other character would be counted as a value.
            // Partials 96 at shift 0 and 24 at shift 1 give 96 + 240 = 336.
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        sum += value * Power10(p.Shift);
    }
    return sum;
}

// A cell against the character the correct working has there (blank: nothing needed).
TMark MarkCell(const TTextCellRead& cell, char expected) {
    if (expected == ' ') {
        return cell.Blank ? TMark::mkNone : TMark::mkExtra;
    }
    if (cell.Blank) {
        return TMark::mkMissing;
    }
    // The whole text must be the expected character, so a cell with a second character beside the
    // right digit is wrong.
    return cell.Text.size() == 1 && cell.Text[0] == expected ? TMark::mkRight : TMark::mkWrong;
}

void ReviewResult(const TTextRowRead& row, const TAddition& a, bool additionReadable,
                  const TResultContext& x, TWorkingReview& review) {
    const TWords& w = *x.Words;
    const TResultRead r = ReadResult(row, w.Separator);
    if (r.DigitColumns.empty()) {
        // Goes in front of the findings already made; the others here are appended.
        review.Findings.insert(review.Findings.begin(),
                               {TFindingKind::fkNoAnswer, TArea::arResult, 0, 0, NoAnswerText()});
        return;
    }
    // Called only where the value has been accepted, so bad placing is not reported on top of a
    // wrong number.
    const auto alignment = [&](std::string_view what) {
        if (!r.Placed) {
            review.Findings.push_back(
                {TFindingKind::fkAlignment, TArea::arResult, 0, 0, AlignmentText(what)});
        }
    };
    if (r.Plain) {
        // Mending swaps characters one for one, so an index into mended also fits r.Text and
        // r.Columns.
        const std::string mended = WithSeparator(r.Text, w.Separator);
        const std::string trimmed = DropDecimalZeros(mended, w.Separator);
        if (r.Text == x.Product) {
            alignment(Cat({x.Product, " is right. "}));
            return;
        }
        const bool decimals = x.Product.find(w.Separator) != std::string::npos;
        // With a whole product such as 35, "35,0" needs no separator at all, so only the trailing
        // zero is reported. For 3.5, "3,50" gets both findings.
        if (mended != r.Text && (mended == x.Product || (trimmed == x.Product && decimals))) {
            std::size_t i = 0;
            // Ends inside the text, because the two have equal length and are known to differ.
            while (r.Text[i] == mended[i]) {
                ++i;
            }
            review.Findings.push_back({TFindingKind::fkSeparator, TArea::arResult, 0, r.Columns[i],
                                       SeparatorText(w, r.Text[i], x.Product)});
        }
        if (mended != x.Product && trimmed == x.Product) {
            // The first character past the trimmed text: the extra zero in "3.50", the separator
            // in "35.0".
            review.Findings.push_back({TFindingKind::fkTrailingZero, TArea::arResult, 0,
                                       r.Columns[trimmed.size()], TrailingZeroText(x.Product)});
        }
        if (mended == x.Product || trimmed == x.Product) {
            alignment("");
            return;
        }
        const bool hasSeparator = mended.find(w.Separator) != std::string::npos;
        // The digits are right but the point is not, as in 12.5 for 1.25. Without any decimals in
        // play, "350" for 35 is no slip of the point and goes on to the addition.
        if (SameCore(r.Text, x.Product) &&
            (hasSeparator || w.Top.Decimals + w.Bottom.Decimals > 0)) {
            review.Findings.push_back({TFindingKind::fkPoint, TArea::arResult, 0, 0, PointText(x)});
            return;
        }
    }
    if (!r.Plain) {
        for (std::size_t i = 0; i < r.Columns.size(); ++i) {
            const std::string& text = At(row, r.Columns[i]).Text;
            // A cell holding more than one digit has Digit -1 as well, so it is reported here. The
            // first such cell ends the review of the row, as its number cannot be compared.
            if (At(row, r.Columns[i]).Digit < 0 && !IsSeparatorLike(text, w.Separator)) {
                review.Findings.push_back({TFindingKind::fkAddition, TArea::arResult, 0,
                                           r.Columns[i], NotInResultText(w, r.Columns[i], text)});
                return;
            }
        }
    }
    if (!x.Worked) {
        // No rows to add: a one-digit product may stand in the result row itself; otherwise
        // there is no step to name.
        TFinding f{};
        // The null test must come before *x.Only is read, and f is used only when the reading
        // succeeds.
        if (r.Plain && x.Only != nullptr && ReadResultAsRow(r, x.DroppedZeros, *x.Only, w, &f)) {
            review.Findings.push_back(std::move(f));
        } else {
            review.Findings.push_back({TFindingKind::fkNoWorking, TArea::arResult, 0, 0,
                                       NoWorkingText(w, x.Product, r.Text)});
        }
        return;
    }
    // Without readable rows the sum says nothing about the pupil's adding, so no finding is made.
    if (additionReadable) {
        ReviewDigits(r, a, x, review);
    }
}

}  // namespace quillsum::reviewing
