#include "review_rows.h"

#include <algorithm>
#include <utility>

#include "review_sentences.h"

namespace quillsum::reviewing {
namespace {

// Costs of reading a pupil's row as one partial product; the cheapest reading of all rows wins.
// Every row not read as right costs far more than anything else, so a right row is never taken
// for a slip in another one.
constexpr int kCostNotRight = 100;
constexpr int kCostShift = kCostNotRight + 1;
constexpr int kCostCarry = kCostNotRight + 2;
constexpr int kCostFact = kCostNotRight + 2;
constexpr int kCostShiftAndFact = kCostNotRight + 4;
constexpr int kCostWrong = kCostNotRight + 6;
constexpr int kCostMissing = 5;
constexpr int kCostSurplus = kCostNotRight + 10;

// The row as a pupil writes top x digit with the carries read as `slip` (`dropped`: the step,
// 0 for the last digit of top, whose carry csForgotOne leaves out); false when it is too wide.
bool WriteWithCarries(std::string_view top, int digit, TCarrySlip slip, int dropped,
                      TDigitText& out) {
    std::array<char, 2 * kColumns> reversed{};
    std::size_t n = 0;
    int carry = 0;
    const std::size_t steps = top.size();
    for (std::size_t i = 0; i < steps && n < kColumns; ++i) {
        const int a = top[steps - 1 - i] - '0';
        int total = a * digit;
        if (slip == TCarrySlip::csBeforeMultiplying) {
            total = (a + carry) * digit;
        } else if (slip == TCarrySlip::csForgotOne && static_cast<int>(i) != dropped) {
            total += carry;
        }
        const bool last = i + 1 == steps;
        if (!last || slip == TCarrySlip::csLeftOutCut) {
            reversed[n++] = static_cast<char>('0' + total % 10);
            carry = total / 10;
            continue;
        }
        do {
            reversed[n++] = static_cast<char>('0' + total % 10);
            total /= 10;
        } while (total > 0 && n < reversed.size());
    }
    if (n > kColumns) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        out.Chars[i] = reversed[n - 1 - i];
    }
    out.Size = n;
    return true;
}

// step: the multiplicand digit (0 for its last) whose carry the reading first gets wrong.
void AddCarryReading(const TPartial& p, std::string_view top, TCarrySlip slip, int step) {
    TCarryReading reading;
    reading.Slip = slip;
    reading.Step = step;
    if (!WriteWithCarries(top, p.Digit, slip, step, reading.Text) ||
        static_cast<int>(reading.Text.Size) > p.End || reading.Text == p.Right) {
        return;
    }
    for (std::size_t i = 0; i < p.CarryCount; ++i) {
        if (p.Carries[i].Text == reading.Text) {
            return;
        }
    }
    p.Carries[p.CarryCount++] = reading;
}

// The carry readings of p, made the first time a row could match one of them.
void MakeCarryReadings(const TPartial& p) {
    if (p.CarriesMade) {
        return;
    }
    p.CarriesMade = true;
    const std::string_view top = p.Top;
    // One carry forgotten first: where it is the row's only carry, naming it says more.
    int carry = 0;
    int firstCarried = -1;
    const std::size_t steps = top.size();
    for (std::size_t i = 0; i < steps; ++i) {
        if (carry > 0) {
            firstCarried = firstCarried < 0 ? static_cast<int>(i) : firstCarried;
            AddCarryReading(p, top, TCarrySlip::csForgotOne, static_cast<int>(i));
        }
        carry = ((top[steps - 1 - i] - '0') * p.Digit + carry) / 10;
    }
    if (firstCarried < 0) {
        // No step carries: only the product's front digit can be left out.
        AddCarryReading(p, top, TCarrySlip::csLeftOutCut, static_cast<int>(steps));
    } else {
        for (const TCarrySlip slip : {TCarrySlip::csLeftOutCut, TCarrySlip::csLeftOutWhole,
                                      TCarrySlip::csBeforeMultiplying}) {
            AddCarryReading(p, top, slip, firstCarried);
        }
    }
}

// Columns of row that do not fit `text` ending in column `end` (shifted places right of it may
// hold 0), counted up to `limit`: the readings only ask for none or exactly one. The rightmost
// such column in *last.
int Differences(const TRowRead& row, std::string_view text, int end, int limit, int* last) {
    const int start = end - static_cast<int>(text.size()) + 1;
    int count = 0;
    for (int c = kColumns; c >= 1 && count < limit; --c) {
        const TCellRead& cell = At(row, c);
        bool fits = false;
        if (c > end) {
            fits = cell.Blank || cell.Digit == 0;
        } else if (c >= start) {
            fits = cell.Digit == text[static_cast<std::size_t>(c - start)] - '0';
        } else {
            fits = cell.Blank;
        }
        if (!fits) {
            *last = count == 0 ? c : *last;
            ++count;
        }
    }
    return count;
}

// A row of zeros only, reaching at least to column `end`.
bool ZerosReaching(const TRowRead& row, int end, int* rightmost) {
    *rightmost = 0;
    for (int c = 1; c <= kColumns; ++c) {
        const TCellRead& cell = At(row, c);
        if (cell.Blank) {
            continue;
        }
        if (cell.Digit != 0) {
            return false;
        }
        *rightmost = c;
    }
    return *rightmost >= end;
}

struct TReading {
    TFindingKind Kind = TFindingKind::fkRowWrong;
    bool Right = false;
    int Column = 0;          // the cell of fkFact and fkCarry
    int Offset = 0;          // fkShift: columns too far right (negative: left)
    int Carry = -1;          // fkCarry: the partial product's carry reading the row matches
    bool CarriedOn = false;  // fkFact: its carry went on into the next step
    int FactColumn = 0;      // fkShift: the pupil's cell of a fact slip in the shifted row
    int Cost = kCostWrong;
};

// The facts a pupil takes for a x d: a neighbour in the tables (7 x 9 taken as 72 = 8 x 9) or
// one a little off.
bool IsLikelyFactFor(int v, int a, int d) {
    const int right = a * d;
    return v == (a - 1) * d || v == (a + 1) * d || v == a * (d - 1) || v == a * (d + 1) ||
           (v - right <= 2 && right - v <= 2);
}

// A wrong times-table fact at the step of column `slip`, the rest worked on rightly from what it
// gave: most wrong facts change their carry too, so several digits differ from the right row.
bool FactCarriedOn(const TRowRead& row, const TPartial& p, int slip) {
    const std::string_view top = p.Top;
    const int steps = static_cast<int>(top.size());
    const int step = p.End - slip;
    if (step < 0 || step >= steps || At(row, slip).Digit < 0) {
        return false;
    }
    int carry = 0;
    for (int i = 0; i < step; ++i) {
        carry = ((top[static_cast<std::size_t>(steps - 1 - i)] - '0') * p.Digit + carry) / 10;
    }
    const int a = top[static_cast<std::size_t>(steps - 1 - step)] - '0';
    const int right = a * p.Digit;
    for (int v = 0; v <= 99; ++v) {
        if (v == right || !IsLikelyFactFor(v, a, p.Digit) ||
            (v + carry) % 10 != At(row, slip).Digit) {
            continue;
        }
        std::array<char, 2 * kColumns> reversed{};
        std::size_t n = 0;
        int c = 0;
        for (int i = 0; i < steps && n < kColumns; ++i) {
            const int digit = top[static_cast<std::size_t>(steps - 1 - i)] - '0';
            int total = (i == step ? v : digit * p.Digit) + c;
            if (i + 1 < steps) {
                reversed[n++] = static_cast<char>('0' + total % 10);
                c = total / 10;
                continue;
            }
            do {
                reversed[n++] = static_cast<char>('0' + total % 10);
                total /= 10;
            } while (total > 0 && n < reversed.size());
        }
        if (n > static_cast<std::size_t>(p.End)) {
            continue;
        }
        std::string text(n, ' ');
        for (std::size_t i = 0; i < n; ++i) {
            text[i] = reversed[n - 1 - i];
        }
        int unused = 0;
        if (text != p.Text && Differences(row, text, p.End, 1, &unused) == 0) {
            return true;
        }
    }
    return false;
}

// The one place where run and the partial product of the same length differ; -1 for none or more.
int OneDifference(std::string_view run, std::string_view text) {
    if (run.size() != text.size()) {
        return -1;
    }
    int at = -1;
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (run[i] != text[i]) {
            if (at >= 0) {
                return -1;
            }
            at = static_cast<int>(i);
        }
    }
    return at;
}

// run/runEnd: the row's DigitRun, read once per row.
TReading Read(const TRowRead& row, std::string_view run, int runEnd, const TPartial& p) {
    TReading r;
    // The row against the partial product, counted once for the right and the fact readings.
    int last = 0;
    const int differences = Differences(row, p.Text, p.End, 2, &last);
    if (p.Zeros) {
        int rightmost = 0;
        if (ZerosReaching(row, p.End, &rightmost)) {
            r.Right = true;
            r.Cost = 0;
            return r;
        }
        if (rightmost > 0) {
            r.Kind = TFindingKind::fkShift;
            r.Offset = rightmost - p.End;
            r.Cost = kCostShift;
            return r;
        }
    } else if (differences == 0) {
        r.Right = true;
        r.Cost = 0;
        return r;
    }
    // The right digits in the wrong place; zeros behind them may fill the shifted places.
    const int end = runEnd;
    const std::string_view whole = run;
    for (int dropped = 0; !p.Zeros && !run.empty(); ++dropped) {
        if (run == p.Text) {
            if (end - dropped != p.End) {
                r.Kind = TFindingKind::fkShift;
                r.Offset = end - dropped - p.End;
                r.Cost = kCostShift;
                return r;
            }
            break;
        }
        if (run.back() != '0') {
            break;
        }
        run.remove_suffix(1);
    }
    // Every carry reading ends in the right product's last digit.
    if (!p.Zeros && At(row, p.End).Digit == p.Text.back() - '0') {
        MakeCarryReadings(p);
    }
    for (std::size_t i = 0; p.CarriesMade && i < p.CarryCount; ++i) {
        const std::string_view carried = p.Carries[i].Text.View();
        int unused = 0;
        if (Differences(row, carried, p.End, 1, &unused) != 0) {
            continue;
        }
        r.Column = p.End - p.Carries[i].Step;
        r.Kind = TFindingKind::fkCarry;
        r.Carry = static_cast<int>(i);
        r.Cost = kCostCarry;
        return r;
    }
    if (differences == 1) {
        r.Kind = TFindingKind::fkFact;
        r.Column = last;
        r.Cost = kCostFact;
        return r;
    }
    if (!p.Zeros && FactCarriedOn(row, p, last)) {
        r.Kind = TFindingKind::fkFact;
        r.Column = last;
        r.CarriedOn = true;
        r.Cost = kCostFact;
        return r;
    }
    // A shifted row with one digit wrong as well: both are named.
    run = whole;
    for (int dropped = 0; !p.Zeros && !run.empty(); ++dropped) {
        const int at = OneDifference(run, p.Text);
        if (at >= 0 && end - dropped != p.End) {
            const int fromEnd = static_cast<int>(run.size()) - 1 - at;
            r.Kind = TFindingKind::fkShift;
            r.Offset = end - dropped - p.End;
            r.FactColumn = end - dropped - fromEnd;
            r.Column = p.End - fromEnd;
            r.Cost = kCostShiftAndFact;
            return r;
        }
        if (run.back() != '0') {
            break;
        }
        run.remove_suffix(1);
    }
    return r;
}

// The best reading of all pupil rows at once: each row one partial product or none.
struct TAssignment {
    std::array<int, kPartialRows> PartialOf{-1, -1, -1, -1};  // per pupil row 3..6
    int Cost = 0;
};

using TReadings = std::array<std::array<TReading, kPartialRows>, kPartialRows>;
// [row]: the least the pupil rows from that one on can still add to an assignment's cost.
using TCostFloor = std::array<int, kPartialRows + 1>;

TCostFloor CostFloor(const TReadings& readings, const std::array<bool, kPartialRows>& filled,
                     std::size_t partials) {
    TCostFloor floor{};
    for (std::size_t r = kPartialRows; r-- > 0;) {
        int least = 0;
        if (filled[r]) {
            least = kCostSurplus;
            for (std::size_t k = 0; k < partials; ++k) {
                least = std::min(least, readings[r][k].Cost);
            }
        }
        floor[r] = floor[r + 1] + least;
    }
    return floor;
}

// Depth first over the rows; the first cheapest assignment in this order wins.
void Search(const TReadings& readings, const std::array<bool, kPartialRows>& filled,
            const std::vector<TPartial>& partials, const TCostFloor& floor, int row,
            std::array<bool, kPartialRows>& used, TAssignment& current, TAssignment& best) {
    if (current.Cost + floor[static_cast<std::size_t>(row)] >= best.Cost) {
        return;  // nothing further down can be cheaper than the best so far
    }
    if (row == kPartialRows) {
        int cost = current.Cost;
        for (std::size_t k = 0; k < partials.size(); ++k) {
            if (!used[k] && !partials[k].Zeros) {
                cost += kCostMissing;
            }
        }
        if (cost < best.Cost) {
            best = current;
            best.Cost = cost;
        }
        return;
    }
    const std::size_t r = static_cast<std::size_t>(row);
    if (!filled[r]) {
        Search(readings, filled, partials, floor, row + 1, used, current, best);
        return;
    }
    // A branch is entered only when it could still beat the best so far.
    const int floorBelow = floor[r + 1];
    for (std::size_t k = 0; k < partials.size(); ++k) {
        if (used[k] || current.Cost + readings[r][k].Cost + floorBelow >= best.Cost) {
            continue;
        }
        used[k] = true;
        current.PartialOf[r] = static_cast<int>(k);
        current.Cost += readings[r][k].Cost;
        Search(readings, filled, partials, floor, row + 1, used, current, best);
        current.Cost -= readings[r][k].Cost;
        current.PartialOf[r] = -1;
        used[k] = false;
    }
    if (current.Cost + kCostSurplus + floorBelow >= best.Cost) {
        return;
    }
    current.Cost += kCostSurplus;
    Search(readings, filled, partials, floor, row + 1, used, current, best);
    current.Cost -= kCostSurplus;
}

TMark MarkAgainst(const TCellRead& cell, const std::string& text, int end, int column) {
    const int start = end - static_cast<int>(text.size()) + 1;
    if (column > end || column < start) {
        if (cell.Blank) {
            return TMark::mkNone;
        }
        return column > end && cell.Digit == 0 ? TMark::mkRight : TMark::mkExtra;
    }
    if (cell.Blank) {
        return TMark::mkMissing;
    }
    return cell.Digit == text[static_cast<std::size_t>(column - start)] - '0' ? TMark::mkRight
                                                                              : TMark::mkWrong;
}

// The other box of a two-digit "so write 14" about the box `column`: the last step writes its
// whole total; 0 where the step writes one digit.
int WrittenPairColumn(const TWords& words, const TPartial& p, int step, int column) {
    const int steps = static_cast<int>(p.Top.size());
    if (step != steps - 1) {
        return 0;
    }
    int a = 0;
    int carry = 0;
    words.StepOf(p, step, &a, &carry);
    const int units = p.End - step;
    if (a * p.Digit + carry < 10 || units < 2) {
        return 0;
    }
    return column == units ? units - 1 : units;
}

// The carry sentence works the step of `column`, or the one before it for the front digit.
int CarryOtherColumn(const TWords& words, const TPartial& p, int column) {
    const int index = p.End - column;
    const bool front = index >= static_cast<int>(p.Top.size());
    return WrittenPairColumn(words, p, front ? index - 1 : index, column);
}

std::string Placed(const std::string& text, int end) {
    std::string row(kColumns, ' ');
    row.replace(static_cast<std::size_t>(end) - text.size(), text.size(), text);
    return row;
}

}  // namespace

std::vector<TPartial> Partials(const TColumnWorking& w, const TFactor& top, const TFactor& bottom) {
    std::vector<TPartial> out;
    out.reserve(static_cast<std::size_t>(w.PartialRows));
    for (int k = 0; k < w.PartialRows; ++k) {
        TPartial& p = out.emplace_back();
        p.Shift = k;
        p.Digit = bottom.Digits[bottom.Digits.size() - 1 - static_cast<std::size_t>(k)] - '0';
        const std::string& row = w.Table[static_cast<std::size_t>(2 + k)];
        const std::size_t first = row.find_first_not_of(' ');
        const std::size_t last = row.find_last_not_of(' ');
        p.Text = row.substr(first, last - first + 1);
        p.End = static_cast<int>(last) + 1;
        p.Zeros = p.Text.find_first_not_of('0') == std::string::npos;
        p.Right.Size = std::min(p.Text.size(), p.Right.Chars.size());
        std::copy_n(p.Text.begin(), p.Right.Size, p.Right.Chars.begin());
        p.Top = top.Digits;
    }
    return out;
}

bool ReadResultAsRow(const TResultRead& result, int zeros, const TPartial& p, const TWords& words,
                     TFinding* out) {
    std::string digits;
    for (const char c : result.Text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    TWords inResult = words;
    inResult.InResult = true;
    // The pupil's cell of a column of the row read; 0 for one the pupil left out.
    const auto cellOf = [&](int column, int shift) {
        const int fromEnd = p.End - shift - column;
        const int size = static_cast<int>(result.DigitColumns.size());
        if (fromEnd < 0) {
            return 0;
        }
        if (fromEnd < size) {
            return result.DigitColumns[static_cast<std::size_t>(fromEnd)];
        }
        // A digit left out in front: the box it belongs in.
        const int at = result.DigitColumns.back() - (fromEnd - size + 1);
        return at >= 1 ? at : 0;
    };
    for (const int shift : {0, zeros}) {
        const int n = static_cast<int>(digits.size()) + shift;
        if (digits.empty() || n > p.End) {
            continue;
        }
        TRowRead row{};
        for (int i = 0; i < n; ++i) {
            TCellRead& cell = row[static_cast<std::size_t>(p.End - 1 - i)];
            cell.Blank = false;
            cell.Digit =
                i < shift ? 0
                          : digits[digits.size() - 1 - static_cast<std::size_t>(i - shift)] - '0';
        }
        int end = 0;
        const std::string run = DigitRun(row, &end);
        const TReading reading = Read(row, run, end, p);
        if (reading.Kind != TFindingKind::fkCarry && reading.Kind != TFindingKind::fkFact) {
            continue;
        }
        TFinding f{reading.Kind, TArea::arResult, 0, cellOf(reading.Column, shift), {}};
        if (reading.Kind == TFindingKind::fkCarry) {
            f.Text = CarryText(inResult, p, p.Carries[static_cast<std::size_t>(reading.Carry)].Slip,
                               reading.Column);
            f.OtherColumn = cellOf(CarryOtherColumn(words, p, reading.Column), shift);
        } else {
            f.Text = reading.CarriedOn ? FactCarriedText(inResult, p, reading.Column)
                                       : FactText(inResult, p, reading.Column);
            f.OtherColumn =
                reading.CarriedOn
                    ? cellOf(WrittenPairColumn(words, p, p.End - reading.Column, reading.Column),
                             shift)
                    : 0;
        }
        *out = std::move(f);
        return true;
    }
    return false;
}

// key: the correct rows as the pupil's rows were read.
void ReviewRows(const std::array<TRowRead, kPartialRows>& rows,
                const std::vector<TPartial>& partials, const TWords& words, TWorkingReview& review,
                TKeyRows& key) {
    std::array<bool, kPartialRows> filled{};
    bool any = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        filled[r] = !IsEmpty(rows[r]);
        any = any || filled[r];
    }
    if (!any) {
        return;  // worked in the head: nothing to mark, nothing missing
    }
    TReadings readings{};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int end = 0;
        const std::string run = filled[r] ? DigitRun(rows[r], &end) : std::string();
        for (std::size_t k = 0; filled[r] && k < partials.size(); ++k) {
            readings[r][k] = Read(rows[r], run, end, partials[k]);
        }
    }
    std::array<bool, kPartialRows> used{};
    TAssignment current;
    TAssignment best;
    best.Cost = 1 << 30;
    Search(readings, filled, partials, CostFloor(readings, filled, partials.size()), 0, used,
           current, best);

    std::array<bool, kPartialRows> placed{};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = kFirstPartialRow + static_cast<int>(r);
        auto& marks = review.Table[static_cast<std::size_t>(row - 1)];
        if (!filled[r]) {
            continue;
        }
        const int k = best.PartialOf[r];
        if (k < 0) {
            for (int c = 1; c <= kColumns; ++c) {
                marks[static_cast<std::size_t>(c - 1)] =
                    At(rows[r], c).Blank ? TMark::mkNone : TMark::mkExtra;
            }
            review.Findings.push_back({TFindingKind::fkRowWrong, TArea::arTable, row, 0,
                                       SurplusText(words, row, static_cast<int>(partials.size()))});
            continue;
        }
        const TPartial& p = partials[static_cast<std::size_t>(k)];
        placed[static_cast<std::size_t>(k)] = true;
        key[static_cast<std::size_t>(row - 1)] = Placed(p.Text, p.End);
        const TReading& reading = readings[r][static_cast<std::size_t>(k)];
        for (int c = 1; c <= kColumns; ++c) {
            const TCellRead& cell = At(rows[r], c);
            TMark mark = MarkAgainst(cell, p.Text, p.End, c);
            if (p.Zeros && reading.Right) {
                mark = cell.Blank ? TMark::mkNone : TMark::mkRight;
            }
            marks[static_cast<std::size_t>(c - 1)] = mark;
        }
        if (reading.Right) {
            continue;
        }
        TFinding f{reading.Kind, TArea::arTable, row, 0, {}};
        switch (reading.Kind) {
            case TFindingKind::fkShift: {
                // Rows of zeros just before this one: each moves it one more place left.
                int zeros = 0;
                while (zeros < k && partials[static_cast<std::size_t>(k - 1 - zeros)].Zeros) {
                    ++zeros;
                }
                f.ZeroDigit = reading.Offset > 0 && reading.Offset <= zeros;
                const TPartial* before =
                    k > 0 ? &partials[static_cast<std::size_t>(k - 1)] : nullptr;
                f.Text = f.ZeroDigit ? ZeroShiftText(words, p, *before, zeros, reading.Offset)
                                     : ShiftText(words, p, before, reading.Offset);
                break;
            }
            case TFindingKind::fkCarry:
                f.Column = reading.Column;
                f.OtherColumn = CarryOtherColumn(words, p, reading.Column);
                f.Text =
                    CarryText(words, p, p.Carries[static_cast<std::size_t>(reading.Carry)].Slip,
                              reading.Column);
                break;
            case TFindingKind::fkFact:
                f.Column = reading.Column;
                f.Text = reading.CarriedOn ? FactCarriedText(words, p, reading.Column)
                                           : FactText(words, p, reading.Column);
                f.OtherColumn =
                    reading.CarriedOn
                        ? WrittenPairColumn(words, p, p.End - reading.Column, reading.Column)
                        : 0;
                break;
            default:
                f.Text = WrongText(words, p, row);
                break;
        }
        review.Findings.push_back(std::move(f));
        if (reading.Kind == TFindingKind::fkShift && reading.FactColumn > 0) {
            TFinding fact{TFindingKind::fkFact, TArea::arTable, row, reading.FactColumn,
                          FactText(words, p, reading.Column)};
            fact.CorrectColumn = reading.Column;
            review.Findings.push_back(std::move(fact));
        }
    }
    std::size_t nextEmpty = 0;
    for (std::size_t k = 0; k < partials.size(); ++k) {
        const TPartial& p = partials[k];
        if (placed[k] || p.Zeros) {
            continue;
        }
        while (nextEmpty < filled.size() && filled[nextEmpty]) {
            ++nextEmpty;
        }
        const int row = nextEmpty < filled.size() ? kFirstPartialRow + static_cast<int>(nextEmpty)
                                                  : kFirstPartialRow + kPartialRows - 1;
        if (nextEmpty < filled.size()) {
            key[static_cast<std::size_t>(row - 1)] = Placed(p.Text, p.End);
            auto& marks = review.Table[static_cast<std::size_t>(row - 1)];
            for (int c = 1; c <= kColumns; ++c) {
                marks[static_cast<std::size_t>(c - 1)] =
                    MarkAgainst(At(rows[nextEmpty], c), p.Text, p.End, c);
            }
            ++nextEmpty;
        }
        review.Findings.push_back(
            {TFindingKind::fkRowMissing, TArea::arTable, row, 0, MissingText(words, p, row)});
    }
}

}  // namespace quillsum::reviewing
