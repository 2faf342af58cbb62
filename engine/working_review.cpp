#include "working_review.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "box_name.h"
#include "number_text.h"
#include "review_key.h"

namespace quillsum {
namespace {

constexpr int kColumns = TWorksheet::kColumns;
constexpr int kFirstPartialRow = 3;
constexpr int kPartialRows = 4;
// Places of the final addition looked at; 8 columns and the carries out of them fit easily.
constexpr int kPlaces = 12;

// Costs of reading a pupil's row as one partial product; the cheapest reading of all rows wins.
// Every row not read as right costs far more than anything else, so a right row is never taken
// for a slip in another one.
constexpr int kCostNotRight = 100;
constexpr int kCostShift = kCostNotRight + 1;
constexpr int kCostCarry = kCostNotRight + 2;
constexpr int kCostFact = kCostNotRight + 2;
constexpr int kCostWrong = kCostNotRight + 6;
constexpr int kCostMissing = 5;
constexpr int kCostSurplus = kCostNotRight + 10;

// The parts joined with a single allocation: the findings' sentences are built from many pieces.
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (const std::string_view part : parts) {
        size += part.size();
    }
    std::string out(size, '\0');
    char* at = out.data();
    for (const std::string_view part : parts) {
        if (!part.empty()) {
            std::memcpy(at, part.data(), part.size());
            at += part.size();
        }
    }
    return out;
}

std::string Num(std::uint64_t n) {
    std::array<char, 24> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), n);
    return std::string(buf.data(), res.ptr);
}

std::string Num(int n) {
    return Num(static_cast<std::uint64_t>(n < 0 ? 0 : n));
}

std::uint64_t Power10(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) {
        p *= 10;
    }
    return p;
}

std::string Quoted(const std::string& text) {
    return Cat({"\"", text, "\""});
}

std::string CountWord(int n, const char* one, const char* many) {
    static constexpr std::array<const char*, 9> kWords = {"no",   "one", "two",   "three", "four",
                                                          "five", "six", "seven", "eight"};
    const std::string word = n >= 0 && n < static_cast<int>(kWords.size()) ? kWords[n] : Num(n);
    return Cat({word, " ", n == 1 ? one : many});
}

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

TCellRead Classify(std::string_view text) {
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

void ReadCell(const TCell& cell, TTextCellRead& out) {
    out.Text = cell.Text();
    static_cast<TCellRead&>(out) = Classify(out.Text);
}

template <class Row>
const auto& At(const Row& row, int column) {
    return row[static_cast<std::size_t>(column - 1)];
}

bool IsEmpty(const TRowRead& row) {
    for (const TCellRead& cell : row) {
        if (!cell.Blank) {
            return false;
        }
    }
    return true;
}

// The digits of a factor's text with leading zeros dropped ("0.05" gives "5"), and its decimals.
struct TFactor {
    std::string Text;
    std::string Digits;
    int Decimals = 0;
};

// row: the factor's row of the correct working, its number text right-aligned.
TFactor ReadFactor(const std::string& row, char separator) {
    TFactor f;
    f.Text = row.substr(std::min(row.size(), row.find_first_not_of(' ')));
    bool after = false;
    for (const char c : f.Text) {
        if (c >= '0' && c <= '9') {
            if (!(f.Digits.empty() && c == '0')) {
                f.Digits += c;
            }
            if (after) {
                ++f.Decimals;
            }
        } else if (c == separator) {
            after = true;
        }
    }
    if (f.Digits.empty()) {
        f.Digits.push_back('0');
    }
    return f;
}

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
    for (int c = first; c >= 1 && c <= last; ++c) {
        const TCellRead& cell = At(row, c);
        if (cell.Digit < 0) {
            return {};
        }
        run += static_cast<char>('0' + cell.Digit);
    }
    *end = last;
    return run;
}

struct TReading {
    TFindingKind Kind = TFindingKind::fkRowWrong;
    bool Right = false;
    int Column = 0;  // the cell of fkFact and fkCarry
    int Offset = 0;  // fkShift: columns too far right (negative: left)
    int Carry = -1;  // fkCarry: the partial product's carry reading the row matches
    int Cost = kCostWrong;
};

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
    return r;
}

// The question's words: which digit of the multiplier a row belongs to, what it multiplies.
struct TWords {
    TFactor Top;
    TFactor Bottom;
    char Separator = '.';
    int Rows = 0;  // partial products of the correct working

    // "the 6", "the first 6" (of 66.7).
    std::string DigitName(const TPartial& p) const {
        static constexpr std::array<const char*, 4> kOrdinals = {"first", "second", "third",
                                                                 "fourth"};
        const std::size_t at = Bottom.Digits.size() - 1 - static_cast<std::size_t>(p.Shift);
        int same = 0;
        int before = 0;
        for (std::size_t i = 0; i < Bottom.Digits.size(); ++i) {
            if (Bottom.Digits[i] == Bottom.Digits[at]) {
                ++same;
                before += i < at ? 1 : 0;
            }
        }
        // Short enough to stay within the string's own buffer.
        std::string name = "the ";
        if (same > 1) {
            name += kOrdinals[static_cast<std::size_t>(before)];
            name += ' ';
        }
        name += static_cast<char>('0' + p.Digit);
        return name;
    }

    // "the 6 of 66", "the first 6 of 66.7".
    std::string DigitOf(const TPartial& p) const {
        return Cat({DigitName(p), " of ", Bottom.Text});
    }

    // "the row for the 6 of 16", or "your row" when there is only one; capital: "The", "Your".
    std::string RowOf(const TPartial& p, bool capital = false) const {
        if (Rows <= 1) {
            return capital ? "Your row" : "your row";
        }
        return Cat({capital ? "The row for " : "the row for ", DigitName(p), " of ", Bottom.Text});
    }

    // The multiplier's digits stand right above the rows they are for.
    bool DigitsAbove() const { return Bottom.Decimals == 0 && Bottom.Text == Bottom.Digits; }

    // Where the row ends: "under the 1", or by its place where a separator stands between.
    std::string EndPlace(const TPartial& p) const {
        if (DigitsAbove()) {
            return Cat({"under ", DigitName(p)});
        }
        return Cat({"in the ", PlaceName(p.End)});
    }

    // Where the row must end, said against the multiplier when its digits stand right above.
    std::string EndOf(const TPartial& p, const TPartial* before) const {
        if (DigitsAbove()) {
            return Cat({"it must end under ", DigitName(p), "."});
        }
        if (before == nullptr) {
            return Cat({"it must end in the ", PlaceName(p.End), ", in the box on the far right."});
        }
        return Cat({"it must end in the ", PlaceName(p.End), ", one place left of the row for ",
                    DigitName(*before), "."});
    }

    std::string Product(const TPartial& p) const {
        return Cat({Top.Digits, " x ", Num(p.Digit), " = ", p.Text});
    }

    // The multiplicand's digit at step `index` (0 for its last) and the carry the right working
    // brings to it.
    void StepOf(const TPartial& p, int index, int* digit, int* carry) const {
        const int steps = static_cast<int>(Top.Digits.size());
        *carry = 0;
        *digit = -1;
        for (int i = 0; i < steps; ++i) {
            const int a = Top.Digits[static_cast<std::size_t>(steps - 1 - i)] - '0';
            if (i == index) {
                *digit = a;
                return;
            }
            *carry = (a * p.Digit + *carry) / 10;
        }
    }

    // What the partial product's column c holds and why: "7 x 4 = 28, so the 8".
    std::string Step(const TPartial& p, int column) const {
        int a = 0;
        int carry = 0;
        StepOf(p, p.End - column, &a, &carry);
        if (a < 0) {
            const std::string last = Num(carry);
            return Cat({"the last carry is ", last, ", so the ", last, " belongs here."});
        }
        const int product = a * p.Digit;
        const int total = product + carry;
        const std::string times = Num(product);
        if (carry > 0) {
            return Cat({Num(a), " x ", Num(p.Digit), " = ", times, ", and ", times, " + ",
                        Num(carry), " carried = ", Num(total), ", so the ", Num(total % 10),
                        " belongs here."});
        }
        return Cat({Num(a), " x ", Num(p.Digit), " = ", times, ", so the ", Num(total % 10),
                    " belongs here."});
    }

    // The step worked as it should be: "9 x 9 = 81, 81 + 6 = 87, so write 7 and carry 8".
    std::string Worked(const TPartial& p, int index) const {
        int a = 0;
        int carry = 0;
        StepOf(p, index, &a, &carry);
        const int product = a * p.Digit;
        const int total = product + carry;
        const bool carried = carry > 0;
        const bool carries = index + 1 < static_cast<int>(Top.Digits.size()) && total >= 10;
        const std::string times = Num(product);
        const std::string sum = Num(total);
        return Cat({Num(a), " x ", Num(p.Digit), " = ", times, carried ? ", " : "",
                    carried ? std::string_view(times) : "", carried ? " + " : "",
                    carried ? Num(carry) : "", carried ? " = " : "",
                    carried ? std::string_view(sum) : "", ", so write ",
                    carries ? Num(total % 10) : sum, carries ? " and carry " : "",
                    carries ? Num(total / 10) : ""});
    }

    std::string SeparatorWord(char c) const {
        if (c == '.') {
            return "a point";
        }
        if (c == ',') {
            return "a comma";
        }
        return Quoted(std::string(1, c));
    }
};

// "your first row" for the pupil's rows 3..6 of the worksheet; capital: "Your first row".
std::string YourRow(int row, bool capital = false) {
    static constexpr std::array<const char*, 4> kOrdinals = {"first", "second", "third", "fourth"};
    const int i = std::clamp(row - kFirstPartialRow, 0, 3);
    return Cat({capital ? "Your " : "your ", kOrdinals[static_cast<std::size_t>(i)], " row"});
}

std::string ShiftText(const TWords& words, const TPartial& p, const TPartial* before, int offset) {
    const int n = offset < 0 ? -offset : offset;
    return Cat({words.RowOf(p, true), " is ", CountWord(n, "column", "columns"), " too far ",
                offset > 0 ? "right" : "left", ": ", words.EndOf(p, before)});
}

std::string FactText(const TWords& words, const TPartial& p, int column) {
    const std::string place = Cat({"In the ", PlaceName(column), " of ", words.RowOf(p)});
    const int start = p.End - static_cast<int>(p.Text.size()) + 1;
    if (column > p.End) {
        return Cat({place, ": leave the box empty or write 0, as the row ends in the ",
                    PlaceName(p.End), "."});
    }
    if (column < start) {
        return Cat({place, ": leave the box empty, as ", words.Product(p), " has ",
                    CountWord(static_cast<int>(p.Text.size()), "digit", "digits"), "."});
    }
    return Cat({place, ": ", words.Step(p, column)});
}

// "You forgot to add the 6 you carried: 9 x 9 = 81, 81 + 6 = 87, so write 7 and carry 8."
std::string CarryText(const TWords& words, const TPartial& p, TCarrySlip slip, int column) {
    const int index = p.End - column;
    const bool front = index >= static_cast<int>(words.Top.Digits.size());
    const std::string worked = words.Worked(p, front ? index - 1 : index);
    // Where there are several rows the sentence starts with the one it is about.
    const std::string row = words.Rows > 1 ? words.RowOf(p) : std::string();
    const bool lead = !row.empty();
    std::string_view what;
    std::string carried;
    switch (slip) {
        case TCarrySlip::csForgotOne: {
            int a = 0;
            int carry = 0;
            words.StepOf(p, index, &a, &carry);
            carried = Num(carry);
            what = lead ? "you forgot to add the " : "You forgot to add the ";
            break;
        }
        case TCarrySlip::csBeforeMultiplying:
            what = lead ? "multiply first, then add the carry: "
                        : "Multiply first, then add the carry: ";
            break;
        case TCarrySlip::csLeftOutCut:
        case TCarrySlip::csLeftOutWhole:
            if (front) {
                what = lead ? "write the last product whole: " : "Write the last product whole: ";
            } else {
                what = lead ? "you left out the carries. Add each carry to the next product: "
                            : "You left out the carries. Add each carry to the next product: ";
            }
            break;
    }
    const bool forgot = slip == TCarrySlip::csForgotOne;
    return Cat({lead ? "In " : "", row, lead ? ", " : "", what, carried,
                forgot ? " you carried: " : "", worked, "."});
}

std::string WrongText(const TWords& words, const TPartial& p, int row) {
    if (p.Zeros) {
        return Cat({YourRow(row, true), " should hold only zeros, for ", words.DigitOf(p),
                    ", or stay empty."});
    }
    return Cat({YourRow(row, true), " should hold ", words.Product(p), ", for ", words.DigitOf(p),
                ", ending ", words.EndPlace(p), "."});
}

std::string MissingText(const TWords& words, const TPartial& p, int row) {
    return Cat({"The row for ", words.DigitOf(p), " is missing: ", words.Product(p), " belongs in ",
                YourRow(row), ", ending ", words.EndPlace(p), "."});
}

std::string SurplusText(const TWords& words, int row, int needed) {
    return Cat({YourRow(row, true), " is not needed: ", words.Bottom.Text, " needs only ",
                CountWord(needed, "row", "rows"), " of partial products."});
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

// A cell against the character the correct working has there (blank: nothing needed).
TMark MarkCell(const TTextCellRead& cell, char expected) {
    if (expected == ' ') {
        return cell.Blank ? TMark::mkNone : TMark::mkExtra;
    }
    if (cell.Blank) {
        return TMark::mkMissing;
    }
    return cell.Text.size() == 1 && cell.Text[0] == expected ? TMark::mkRight : TMark::mkWrong;
}

using TKeyRows = std::array<std::string, TWorksheet::kRows>;

std::string Placed(const std::string& text, int end) {
    std::string row(kColumns, ' ');
    row.replace(static_cast<std::size_t>(end) - text.size(), text.size(), text);
    return row;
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
            case TFindingKind::fkShift:
                f.Text = ShiftText(words, p,
                                   k > 0 ? &partials[static_cast<std::size_t>(k - 1)] : nullptr,
                                   reading.Offset);
                break;
            case TFindingKind::fkCarry:
                f.Column = reading.Column;
                f.Text =
                    CarryText(words, p, p.Carries[static_cast<std::size_t>(reading.Carry)].Slip,
                              reading.Column);
                break;
            case TFindingKind::fkFact:
                f.Column = reading.Column;
                f.Text = FactText(words, p, reading.Column);
                break;
            default:
                f.Text = WrongText(words, p, row);
                break;
        }
        review.Findings.push_back(std::move(f));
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
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        sum += value * Power10(p.Shift);
    }
    return sum;
}

// "Add column 6 again: 4 + 7 + 1 carried = 12, so the 2 belongs here."
std::string AdditionText(const TAddition& a, int place) {
    const int column = kColumns - place;
    const int carry = a.CarryIn[static_cast<std::size_t>(place)];
    const int total = a.Total[static_cast<std::size_t>(place)];
    if (column < 1) {
        return "The last carry, " + Num(carry) + ", belongs at the front of the result.";
    }
    std::string sum;
    const std::size_t i = static_cast<std::size_t>(column - 1);
    for (int t = 0; t < a.TermCount[i]; ++t) {
        sum += (sum.empty() ? "" : " + ") + Num(a.Terms[i][static_cast<std::size_t>(t)]);
    }
    if (carry > 0) {
        sum += (sum.empty() ? "" : " + ") + Num(carry) + " carried";
    }
    const std::string_view where = PlaceName(column);
    if (sum.empty()) {
        return Cat({"Your rows hold no digit in the ", where, ", so the result has a 0 here."});
    }
    if (carry == 0 && a.TermCount[i] == 1) {
        return Cat({"The ", where, " of your rows hold only ", Num(total), ", so the ",
                    Num(total % 10), " belongs here in the result."});
    }
    return Cat({"Add the ", where, " again: ", sum, " = ", Num(total), ", so the ", Num(total % 10),
                " belongs here in the result."});
}

std::string AdditionCarryText(const TAddition& a, int place) {
    const int from = kColumns - place + 1;
    const std::string to =
        from - 1 >= 1 ? Cat({"the ", PlaceName(from - 1)}) : std::string("the front of the result");
    return Cat({"The ", PlaceName(from), " add up to ",
                Num(a.Total[static_cast<std::size_t>(place - 1)]), ", so ",
                Num(a.CarryIn[static_cast<std::size_t>(place)]), " is carried to ", to,
                ": that carry was left out here."});
}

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
        if (last != 0 && c != last + 1) {
            out.Placed = false;
        }
        last = c;
        out.Text += cell.Text;
        out.Columns.push_back(c);
        if (cell.Digit >= 0) {
            out.Digits = out.Digits * 10 + static_cast<std::uint64_t>(cell.Digit);
            out.DigitColumns.push_back(c);
        } else if (!IsSeparatorLike(cell.Text, separator)) {
            out.Plain = false;
        }
    }
    out.DigitColumns.Reverse();
    out.Placed = out.Placed && last == kColumns;
    return out;
}

std::string WithSeparator(std::string text, char separator) {
    for (char& c : text) {
        if (c == '.' || c == ',') {
            c = separator;
        }
    }
    return text;
}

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

struct TResultContext {
    std::string Product;      // the right text
    std::uint64_t Value = 0;  // the product's digits as the partial products add up to them
    int DroppedZeros = 0;     // zeros of Value the product text leaves out
    const TWords* Words = nullptr;
};

std::string PointText(const TResultContext& x) {
    const TWords& w = *x.Words;
    const int n = w.Top.Decimals + w.Bottom.Decimals;
    if (n == 0) {
        return Cat({w.Top.Text, " and ", w.Bottom.Text,
                    " have no decimals, so the product has none either: ", x.Product, "."});
    }
    std::string full = Num(x.Value);
    if (static_cast<int>(full.size()) <= n) {
        full.insert(0, static_cast<std::size_t>(n + 1) - full.size(), '0');
    }
    full.insert(full.size() - static_cast<std::size_t>(n), 1, w.Separator);
    const std::string decimals = CountWord(n, "decimal", "decimals");
    const bool written = full != x.Product;
    return Cat({w.Top.Text, " and ", w.Bottom.Text, " have ", decimals,
                " together, so the product has ", decimals, " too: ", full,
                written ? ", written " : "", written ? std::string_view(x.Product) : "", "."});
}

// The place of the pupil's digits (alignment a: their last digit stands for place a) to a cell.
int CellOfPlace(const TResultRead& r, int place, int alignment) {
    const int index = place - alignment;
    if (index < 0 || r.DigitColumns.empty()) {
        return 0;
    }
    if (index < static_cast<int>(r.DigitColumns.size())) {
        return r.DigitColumns[static_cast<std::size_t>(index)];
    }
    const int column =
        r.DigitColumns.back() - (index - static_cast<int>(r.DigitColumns.size()) + 1);
    return column >= 1 ? column : 0;
}

// The pupil's digits equal value when read at alignment 0 or at the product text's dropped zeros.
int Alignment(std::uint64_t digits, std::uint64_t value, int dropped) {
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
        while ((m % 10) == (s % 10) && place < kPlaces) {
            m /= 10;
            s /= 10;
            ++place;
        }
        if (place > bestPlace) {
            bestPlace = place;
            bestAlignment = alignment;
        }
    }
    review.Findings.push_back({TFindingKind::fkAddition, TArea::arResult, 0,
                               CellOfPlace(r, bestPlace, bestAlignment),
                               AdditionText(a, bestPlace)});
}

void ReviewResult(const TTextRowRead& row, const TAddition& a, bool additionReadable,
                  const TResultContext& x, TWorkingReview& review) {
    const TWords& w = *x.Words;
    const TResultRead r = ReadResult(row, w.Separator);
    if (r.DigitColumns.empty()) {
        review.Findings.insert(review.Findings.begin(),
                               {TFindingKind::fkNoAnswer, TArea::arResult, 0, 0,
                                "The result row has no digits yet: write the product there, "
                                "ending in the box on the far right."});
        return;
    }
    const auto alignment = [&](const std::string& what) {
        if (!r.Placed) {
            review.Findings.push_back(
                {TFindingKind::fkAlignment, TArea::arResult, 0, 0,
                 what + "The result must end in the box on the far right, with no gaps between "
                        "its digits."});
        }
    };
    if (r.Plain) {
        const std::string mended = WithSeparator(r.Text, w.Separator);
        const std::string trimmed = DropDecimalZeros(mended, w.Separator);
        if (r.Text == x.Product) {
            alignment(x.Product + " is right. ");
            return;
        }
        const bool decimals = x.Product.find(w.Separator) != std::string::npos;
        if (mended != r.Text && (mended == x.Product || (trimmed == x.Product && decimals))) {
            std::size_t i = 0;
            while (r.Text[i] == mended[i]) {
                ++i;
            }
            review.Findings.push_back({TFindingKind::fkSeparator, TArea::arResult, 0, r.Columns[i],
                                       "Write the decimals with " + w.SeparatorWord(w.Separator) +
                                           ", not with " + w.SeparatorWord(r.Text[i]) + ": " +
                                           x.Product + "."});
        }
        if (mended != x.Product && trimmed == x.Product) {
            review.Findings.push_back(
                {TFindingKind::fkTrailingZero, TArea::arResult, 0, r.Columns[trimmed.size()],
                 "Leave out the zeros at the end of the decimals: write " + x.Product + "."});
        }
        if (mended == x.Product || trimmed == x.Product) {
            alignment("");
            return;
        }
        const bool hasSeparator = mended.find(w.Separator) != std::string::npos;
        if (SameCore(r.Text, x.Product) &&
            (hasSeparator || w.Top.Decimals + w.Bottom.Decimals > 0)) {
            review.Findings.push_back({TFindingKind::fkPoint, TArea::arResult, 0, 0, PointText(x)});
            return;
        }
    }
    if (!r.Plain) {
        for (std::size_t i = 0; i < r.Columns.size(); ++i) {
            const std::string& text = At(row, r.Columns[i]).Text;
            if (At(row, r.Columns[i]).Digit < 0 && !IsSeparatorLike(text, w.Separator)) {
                review.Findings.push_back(
                    {TFindingKind::fkAddition, TArea::arResult, 0, r.Columns[i],
                     "Only digits and " + w.SeparatorWord(w.Separator) +
                         " belong in the result row: the box in the " +
                         std::string(PlaceName(r.Columns[i])) + " holds " + Quoted(text) + "."});
                return;
            }
        }
    }
    if (additionReadable) {
        ReviewDigits(r, a, x, review);
    }
}

// Marks and findings of a question the correct working exists for.
void Review(const TWorksheet& pupil, const TWords& words, TWorkingReview& review, TKeyRows& key) {
    const TColumnWorking& w = review.Expected;
    const std::vector<TPartial> partials = Partials(w, words.Top, words.Bottom);
    std::array<TRowRead, kPartialRows> rows;
    bool readable = true;
    bool anyRow = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            const TCellRead cell =
                Classify(pupil.Table(kFirstPartialRow + static_cast<int>(r), c).Text());
            readable = readable && (cell.Blank || cell.Digit >= 0);
            anyRow = anyRow || !cell.Blank;
            rows[r][static_cast<std::size_t>(c - 1)] = cell;
        }
    }
    TTextRowRead result;
    TTextRowRead carries;
    for (int c = 1; c <= kColumns; ++c) {
        ReadCell(pupil.ResultRow(c), result[static_cast<std::size_t>(c - 1)]);
        ReadCell(pupil.CarryRow(c), carries[static_cast<std::size_t>(c - 1)]);
    }

    review.Findings.reserve(kPartialRows + 2);
    key[0] = w.Table[0];
    key[1] = w.Table[1];
    for (std::size_t r = 2; r < key.size(); ++r) {
        key[r].assign(kColumns, ' ');
    }
    ReviewRows(rows, partials, words, review, key);

    TDigitRows correct;
    TDigitRows written;
    for (std::size_t r = 0; r < correct.size(); ++r) {
        for (std::size_t i = 0; i < correct[r].size(); ++i) {
            const char ch = w.Table[2 + r][i];
            correct[r][i] = ch == ' ' ? -1 : ch - '0';
            written[r][i] = rows[r][i].Digit;
        }
    }
    // Worked in the head: the addition is taken as the correct rows give it.
    const TAddition addition = Add(anyRow ? written : correct);

    TResultContext x;
    const std::size_t first = w.ResultRow.find_first_not_of(' ');
    x.Product = w.ResultRow.substr(first == std::string::npos ? w.ResultRow.size() : first);
    x.Value = PartialsSum(partials);
    x.Words = &words;
    std::uint64_t shown = 0;
    for (const char c : x.Product) {
        if (c >= '0' && c <= '9') {
            shown = shown * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    while (x.DroppedZeros < kPlaces && shown * Power10(x.DroppedZeros) < x.Value) {
        ++x.DroppedZeros;
    }

    for (int c = 1; c <= kColumns; ++c) {
        const std::size_t i = static_cast<std::size_t>(c - 1);
        review.Result[i] = MarkCell(result[i], w.ResultRow[i]);
        // The carry row holds notes the pupil may leave out: an empty box is never a mistake.
        review.Carry[i] = carries[i].Blank ? TMark::mkNone : MarkCell(carries[i], w.CarryRow[i]);
    }
    if (!review.ResultRight) {
        ReviewResult(result, addition, readable, x, review);
        if (review.Findings.empty()) {
            // Nothing above explains it (letters among the digits, zeros in front): say what
            // the result must read.
            int column = 0;
            for (int c = kColumns; c >= 1 && column == 0; --c) {
                const TMark m = review.Result[static_cast<std::size_t>(c - 1)];
                column =
                    m == TMark::mkWrong || m == TMark::mkExtra || m == TMark::mkMissing ? c : 0;
            }
            review.Findings.push_back({TFindingKind::fkAddition, TArea::arResult, 0, column,
                                       "The result must read " + x.Product +
                                           ", ending in the box on the far right, with nothing "
                                           "but digits and " +
                                           words.SeparatorWord(words.Separator) + "."});
        }
    }
}

TWorkingReview ReviewInto(const TWorksheet& pupil, double multiplicand, double multiplier,
                          char separator, TKeyRows& key) {
    TWorkingReview review;
    const std::string product = NumberToText(multiplicand * multiplier, separator);
    review.ResultRight = pupil.ReadAnswer() == product;
    // Texts with an odd separator (a blank, a digit, a letter) cannot be read back apart.
    const bool plainSeparator =
        separator == '.' || separator == ',' ||
        (separator > ' ' && separator < 0x7F && !(separator >= '0' && separator <= '9') &&
         !(separator >= 'A' && separator <= 'Z') && !(separator >= 'a' && separator <= 'z'));
    if (!plainSeparator) {
        return review;
    }
    try {
        review.Expected = MakeColumnWorking(multiplicand, multiplier, separator);
    } catch (const std::invalid_argument&) {
        return review;
    }
    const TColumnWorking& working = review.Expected;
    const std::size_t first = working.ResultRow.find_first_not_of(' ');
    // Factors that are not exactly their texts may give a judged text the working does not.
    if (first == std::string::npos ||
        std::string_view(working.ResultRow).substr(first) != product) {
        review.Expected = TColumnWorking();
        return review;
    }
    TWords words;
    words.Top = ReadFactor(working.Table[0], separator);
    words.Bottom = ReadFactor(working.Table[1], separator);
    words.Separator = separator;
    words.Rows = working.PartialRows;
    Review(pupil, words, review, key);
    return review;
}

}  // namespace

TWorkingReview ReviewWorking(const TWorksheet& pupil, double multiplicand, double multiplier,
                             char separator) {
    TKeyRows key;
    return ReviewInto(pupil, multiplicand, multiplier, separator, key);
}

std::array<std::string, TWorksheet::kRows> ReviewKeyRows(const TWorksheet& pupil,
                                                         double multiplicand, double multiplier,
                                                         char separator) {
    TKeyRows key;
    ReviewInto(pupil, multiplicand, multiplier, separator, key);
    return key;
}

TKeyedReview ReviewWorkingWithKey(const TWorksheet& pupil, double multiplicand, double multiplier,
                                  char separator) {
    TKeyedReview out;
    out.Review = ReviewInto(pupil, multiplicand, multiplier, separator, out.Key);
    return out;
}

TWorkingReview ReviewWorking(const TWorksheet& pupil, double multiplicand, double multiplier) {
    return ReviewWorking(pupil, multiplicand, multiplier, GetDecimalSeparator());
}

}  // namespace quillsum
