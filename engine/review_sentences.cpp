/*
 * Turns the facts of a reviewed multiplication into the sentences shown for it. Small helpers join
 * pieces and spell counts, TWords phrases a digit, a row, its end and a worked step, and the free
 * functions combine those phrases into whole findings. The row sentences rest on StepOf, which
 * replays the multiplication, so their numbers are those of the right working and not what the
 * pupil wrote. Columns count from 1 at the left, while steps and places count from 0 at the right,
 * so many functions begin by converting one into the other.
 */
#include "review_sentences.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "box_name.h"

namespace quillsum::reviewing {

// The parts joined with a single allocation: the findings' sentences are built from many pieces.
std::string Cat(std::initializer_list<std::string_view> parts) {
    // The first pass fixes the length and the second fills it, so both must walk the same parts.
    // No spaces are added between parts; callers put them in the pieces.
    std::size_t size = 0;
    for (const std::string_view part : parts) {
        size += part.size();
    }
    std::string out(size, '\0');
    char* at = out.data();
    for (const std::string_view part : parts) {
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!part.empty()) {
            std::memcpy(at, part.data(), part.size());
            at += part.size();
        }
    }
    return out;
}

std::string Num(std::uint64_t n) {
    // The largest 64-bit value has 20 digits, so 24 characters cannot run out and res.ec needs no
    // test. to_chars writes no terminating zero, hence the explicit end at res.ptr.
    std::array<char, 24> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), n);
    return std::string(buf.data(), res.ptr);
}

// Negative numbers print as 0; a plain cast would turn -1 into a number of 20 digits.
std::string Num(int n) {
    return Num(static_cast<std::uint64_t>(n < 0 ? 0 : n));
}

std::string Quoted(const std::string& text) {
    return Cat({"\"", text, "\""});
}

// Gives "no rows" for 0, "one row" for 1 and "9 rows" for 9, where the words run out. A negative n
// fails the range test and comes back from Num as "0".
std::string CountWord(int n, const char* one, const char* many) {
    static constexpr std::array<const char*, 9> kWords = {"no",   "one", "two",   "three", "four",
                                                          "five", "six", "seven", "eight"};
    const std::string word = n >= 0 && n < static_cast<int>(kWords.size()) ? kWords[n] : Num(n);
    return Cat({word, " ", n == 1 ? one : many});
}

// Counts Shift places back from the last digit, then looks for equal digits to see whether an
// ordinal is needed. With digits 667, Shift 2 gives at 0, same 2 and before 0, so "the first 6";
// Shift 0 gives plain "the 7". Shift must be below the number of digits, as the unsigned
// subtraction would wrap.
std::string TWords::DigitName(const TPartial& p) const {
    static constexpr std::array<const char*, 4> kOrdinals = {"first", "second", "third", "fourth"};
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
        // The equal digits to the left give the index of the ordinal. Four entries serve up to
        // four equal digits, as in 6666.
        name += kOrdinals[static_cast<std::size_t>(before)];
        name += ' ';
    }
    name += static_cast<char>('0' + p.Digit);
    return name;
}

std::string TWords::DigitOf(const TPartial& p) const {
    return Cat({DigitName(p), " of ", Bottom.Text});
}

// InResult is tested before Rows, so work done straight in the result row is never called a row.
// The digit is named when several rows have to be told apart.
std::string TWords::RowOf(const TPartial& p, bool capital) const {
    if (InResult) {
        return capital ? "Your result" : "your result";
    }
    if (Rows <= 1) {
        return capital ? "Your row" : "your row";
    }
    return Cat({capital ? "The row for " : "the row for ", DigitName(p), " of ", Bottom.Text});
}

// A phrase to follow "ending", without a full stop; EndOf builds the whole clause. Pointing at a
// digit needs the digits to stand over their own columns, so otherwise the place name is used.
std::string TWords::EndPlace(const TPartial& p) const {
    if (DigitsAbove()) {
        return Cat({"under ", DigitName(p)});
    }
    return Cat({"in the ", PlaceName(p.End)});
}

std::string TWords::EndOf(const TPartial& p, const TPartial* before) const {
    if (DigitsAbove()) {
        return Cat({"it must end under ", DigitName(p), "."});
    }
    if (before == nullptr) {
        return Cat({"it must end in the ", PlaceName(p.End), ", in the box on the far right."});
    }
    return Cat({"it must end in the ", PlaceName(p.End), ", one place left of the row for ",
                DigitName(*before), "."});
}

// Takes Top.Digits, as a partial product is worked without the separator: 4.8 times 4 is shown as
// 48 x 4 = 192.
std::string TWords::Product(const TPartial& p) const {
    return Cat({Top.Digits, " x ", Num(p.Digit), " = ", p.Text});
}

// Replays the multiplication from the last digit. For 48 x 4, index 0 gives digit 8 and carry 0,
// and index 1 gives digit 4 and carry 3, the carry coming in. Index 2 is past the front digit:
// digit stays -1 and carry is 1, the part still to be written in front. Step relies on that -1.
void TWords::StepOf(const TPartial& p, int index, int* digit, int* carry) const {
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

std::string TWords::Step(const TPartial& p, int column) const {
    int a = 0;
    int carry = 0;
    StepOf(p, p.End - column, &a, &carry);
    // No digit is left over this column, so it holds what the last step carried, such as the 1 of
    // 48 x 4 = 192. It is a single digit, since even 9 x 9 + 8 = 89 carries just 8.
    if (a < 0) {
        const std::string last = Num(carry);
        return Cat({"the last carry is ", last, ", so the ", last, " belongs here."});
    }
    const int product = a * p.Digit;
    const int total = product + carry;
    const std::string times = Num(product);
    if (carry > 0) {
        return Cat({Num(a), " x ", Num(p.Digit), " = ", times, ", and ", times, " + ", Num(carry),
                    " carried = ", Num(total), ", so the ", Num(total % 10), " belongs here."});
    }
    return Cat({Num(a), " x ", Num(p.Digit), " = ", times, ", so the ", Num(total % 10),
                " belongs here."});
}

// Step explains one box; this also tells which carry goes on, as in "8 x 4 = 32, so write 2 and
// carry 3". The index must name a digit of Top, because the -1 StepOf gives past the front would
// be multiplied like a digit.
std::string TWords::Worked(const TPartial& p, int index) const {
    int a = 0;
    int carry = 0;
    StepOf(p, index, &a, &carry);
    const int product = a * p.Digit;
    const int total = product + carry;
    const bool carried = carry > 0;
    // At the front digit there is no further product to carry to, so the total is written whole:
    // in 48 x 4 the second step ends with "so write 19".
    const bool carries = index + 1 < static_cast<int>(Top.Digits.size()) && total >= 10;
    const std::string times = Num(product);
    const std::string sum = Num(total);
    // The views refer to times and sum, which outlive the call. The Num temporaries last until the
    // end of the statement, after Cat has copied them.
    return Cat({Num(a), " x ", Num(p.Digit), " = ", times, carried ? ", " : "",
                carried ? std::string_view(times) : "", carried ? " + " : "",
                carried ? Num(carry) : "", carried ? " = " : "",
                carried ? std::string_view(sum) : "", ", so write ",
                carries ? Num(total % 10) : sum, carries ? " and carry " : "",
                carries ? Num(total / 10) : ""});
}

std::string SeparatorName(char c) {
    if (c == '.') {
        return "a point";
    }
    if (c == ',') {
        return "a comma";
    }
    return Quoted(std::string(1, c));
}

std::string TWords::SeparatorWord(char c) const {
    return SeparatorName(c);
}

// "your first row" for the pupil's rows 3..6 of the worksheet; capital: "Your first row".
std::string YourRow(int row, bool capital) {
    static constexpr std::array<const char*, 4> kOrdinals = {"first", "second", "third", "fourth"};
    // Clamping keeps the index inside kOrdinals; a row outside the range is named as the first or
    // the fourth.
    const int i = std::clamp(row - kFirstPartialRow, 0, 3);
    return Cat({capital ? "Your " : "your ", kOrdinals[static_cast<std::size_t>(i)], " row"});
}

std::string ShiftText(const TWords& words, const TPartial& p, const TPartial* before, int offset) {
    // The sign of offset gives the direction, above 0 for right and below 0 for left, and its size
    // is spoken as a count.
    const int n = offset < 0 ? -offset : offset;
    return Cat({words.RowOf(p, true), " is ", CountWord(n, "column", "columns"), " too far ",
                offset > 0 ? "right" : "left", ": ", words.EndOf(p, before)});
}

std::string ZeroShiftText(const TWords& words, const TPartial& p, const TPartial& zero, int zeros,
                          int offset) {
    // A single 0 is named through DigitOf; several are counted, as in "the two 0s of 1005 move the
    // next row two more places". Unlike in ShiftText, offset must be positive here: CountWord
    // would show a negative one as 0.
    const std::string why =
        zeros == 1 ? Cat({words.DigitOf(zero), " moves the next row one more place"})
                   : Cat({"the ", CountWord(zeros, "0", "0s"), " of ", words.Bottom.Text,
                          " move the next row ", CountWord(zeros, "more place", "more places")});
    const std::string end = words.DigitsAbove()
                                ? Cat({"it must end under ", words.DigitName(p), "."})
                                : Cat({"it must end in the ", PlaceName(p.End), "."});
    return Cat({words.RowOf(p, true), " is ", CountWord(offset, "column", "columns"),
                " too far right: ", why, ", so ", end});
}

std::string FactText(const TWords& words, const TPartial& p, int column) {
    const std::string place = Cat({"In the ", PlaceName(column), " of ", words.RowOf(p)});
    // The column of the product's first digit. For 192 ending in column 8 it is 6, so columns 6 to
    // 8 go to Step and those on either side should hold no digit of the product.
    const int start = p.End - static_cast<int>(p.Text.size()) + 1;
    // Must be ruled out before Step, where a column right of p.End gives a negative index and
    // would be explained as the last carry.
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

// The column must lie under a digit of the multiplicand, counted back from p.End, as Worked has no
// case for the box that holds the last carry.
std::string FactCarriedText(const TWords& words, const TPartial& p, int column) {
    return Cat({"In the ", PlaceName(column), " of ", words.RowOf(p), ": ",
                words.Worked(p, p.End - column), "."});
}

// "You forgot to add the 6 you carried: 9 x 9 = 81, 81 + 6 = 87, so write 7 and carry 8."
std::string CarryText(const TWords& words, const TPartial& p, TCarrySlip slip, int column) {
    const int index = p.End - column;
    // Beyond the multiplicand's digits a box has no multiplication of its own, so the step before
    // it is shown. For 48 x 4 the third box from the right has index 2 and shows the step that
    // writes 19.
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
    // In this case the carried number stands between two pieces of text; for the other slips
    // carried is empty and what already ends in a colon.
    const bool forgot = slip == TCarrySlip::csForgotOne;
    return Cat({lead ? "In " : "", row, lead ? ", " : "", what, carried,
                forgot ? " you carried: " : "", worked, "."});
}

std::string WrongText(const TWords& words, const TPartial& p, int row) {
    // A row for a 0 may be left empty, so it gets a sentence that allows both, with no product or
    // end to name.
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

// "Add the tens again: 4 + 7 + 1 carried = 12, so the 2 belongs here."
std::string AdditionText(const TAddition& a, int place) {
    // Place 0 is column kColumns. CarryIn and Total are indexed by place, but TermCount and Terms
    // by column - 1. A place equal to kColumns lies in front of the leftmost box, and CarryIn and
    // Total are read there too, so they need a slot for it.
    const int column = kColumns - place;
    const int carry = a.CarryIn[static_cast<std::size_t>(place)];
    const int total = a.Total[static_cast<std::size_t>(place)];
    if (column < 1) {
        return Cat({"The last carry, ", Num(carry), ", belongs at the front of the result."});
    }
    std::string sum;
    const std::size_t i = static_cast<std::size_t>(column - 1);
    for (int t = 0; t < a.TermCount[i]; ++t) {
        sum = Cat({sum, sum.empty() ? "" : " + ", Num(a.Terms[i][static_cast<std::size_t>(t)])});
    }
    if (carry > 0) {
        sum = Cat({sum, sum.empty() ? "" : " + ", Num(carry), " carried"});
    }
    const std::string_view where = PlaceName(column);
    // A carry alone already makes a sum, so this is reached when the column has neither digits nor
    // a carry.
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
    // The carry is missing at place, and from is the column to its right that produced it. So
    // place must be at least 1, or Total would be read before its start.
    const int from = kColumns - place + 1;
    const std::string to =
        from - 1 >= 1 ? Cat({"the ", PlaceName(from - 1)}) : std::string("the front of the result");
    return Cat({"The ", PlaceName(from), " add up to ",
                Num(a.Total[static_cast<std::size_t>(place - 1)]), ", so ",
                Num(a.CarryIn[static_cast<std::size_t>(place)]), " is carried to ", to,
                ": that carry was left out here."});
}

std::string PointText(const TResultContext& x) {
    const TWords& w = *x.Words;
    const int n = w.Top.Decimals + w.Bottom.Decimals;
    if (n == 0) {
        return Cat({w.Top.Text, " and ", w.Bottom.Text,
                    " have no decimals, so the product has none either: ", x.Product, "."});
    }
    // Value is the product without its separator, which goes back in n digits from the right. For
    // 2.5 x 0.4, Value 100 and n 2 give 1.00; Product is 1, so ", written 1" is added.
    std::string full = Num(x.Value);
    // Pads to n + 1 digits, so that one stands before the separator and the insert position stays
    // in range: for 0.2 x 0.3, 6 becomes 006 and then 0.06.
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

namespace {

std::string Whose(std::string_view pupil) {
    return pupil.empty() ? std::string("Your") : Cat({pupil, "'s"});
}

}  // namespace

std::string VerdictText(std::string_view answer, bool correct, std::string_view pupil) {
    // Kind words for the child; a teacher reading a stored answer gets the plain verdict.
    const bool child = pupil.empty();
    // Tested before correct is looked at, as there is no answer to quote.
    if (answer.empty()) {
        return child ? "No answer was given yet." : "No answer was given: false.";
    }
    return Cat({Whose(pupil), " answer ", answer,
                correct ? " is right." : (child ? " is not right yet." : " is false.")});
}

std::string WorkingTitle(std::string_view pupil) {
    return Cat({Whose(pupil), " working"});
}

std::string NoAnswerText() {
    return "The result row has no digits yet: write the product there, ending in the box on the "
           "far right.";
}

std::string AlignmentText(std::string_view prefix) {
    // The prefix is joined as it stands, so it must be empty or end in its own space.
    return Cat({prefix,
                "The result must end in the box on the far right, with no gaps between its "
                "digits."});
}

std::string SeparatorText(const TWords& words, char written, const std::string& product) {
    return Cat({"Write the decimals with ", words.SeparatorWord(words.Separator), ", not with ",
                words.SeparatorWord(written), ": ", product, "."});
}

std::string TrailingZeroText(const std::string& product) {
    return Cat({"Leave out the zeros at the end of the decimals: write ", product, "."});
}

std::string NotInResultText(const TWords& words, int column, const std::string& text) {
    return Cat({"Only digits and ", words.SeparatorWord(words.Separator),
                " belong in the result row: the box in the ", PlaceName(column), " holds ",
                Quoted(text), "."});
}

std::string NoWorkingText(const TWords& words, const std::string& product,
                          const std::string& written) {
    return Cat({words.Top.Text, " x ", words.Bottom.Text, " = ", product, ", not ", written,
                ". Write the working in the rows above the result to see where it went wrong."});
}

std::string MustReadText(const TWords& words, const std::string& product) {
    return Cat({"The result must read ", product,
                ", ending in the box on the far right, with nothing but digits and ",
                words.SeparatorWord(words.Separator), "."});
}

std::string NoFindingsText(bool reviewed) {
    return reviewed ? "Every step is right."
                    : "This question has no column working to compare with.";
}

std::string PractiseTip(std::string_view practiceCaption, bool separator, char questionSeparator) {
    // A caption wins over separator, which matters just when there is no practice to offer.
    if (!practiceCaption.empty()) {
        return Cat({"Practice: ", practiceCaption});
    }
    if (separator) {
        return Cat({"No practice for this: write the separator the question uses, ",
                    SeparatorName(questionSeparator)});
    }
    return "No practice for this finding";
}

}  // namespace quillsum::reviewing
