#pragma once
// Every sentence of the review a pupil reads, each joined by Cat from its pieces.

#include <initializer_list>
#include <string>
#include <string_view>

#include "review_cells.h"
#include "review_result.h"
#include "review_rows.h"

namespace quillsum::reviewing {

// The parts joined with a single allocation: the findings' sentences are built from many pieces.
std::string Cat(std::initializer_list<std::string_view> parts);
std::string Num(std::uint64_t n);
std::string Num(int n);
std::string Quoted(const std::string& text);
std::string CountWord(int n, const char* one, const char* many);
// The separator by name: "a point", "a comma", or the character quoted.
std::string SeparatorName(char c);

// The question's words: which digit of the multiplier a row belongs to, what it multiplies.
struct TWords {
    TFactor Top;
    TFactor Bottom;
    char Separator = '.';
    int Rows = 0;  // partial products of the correct working

    // "the 6", "the first 6" (of 66.7).
    std::string DigitName(const TPartial& p) const;

    // "the 6 of 66", "the first 6 of 66.7".
    std::string DigitOf(const TPartial& p) const;

    // The result row read as the one row of a one-digit multiplier: "your result".
    bool InResult = false;

    // "the row for the 6 of 16", or "your row" when there is only one; capital: "The", "Your".
    std::string RowOf(const TPartial& p, bool capital = false) const;

    // The multiplier's digits stand right above the rows they are for.
    bool DigitsAbove() const { return Bottom.Decimals == 0 && Bottom.Text == Bottom.Digits; }

    // Where the row ends: "under the 1", or by its place where a separator stands between.
    std::string EndPlace(const TPartial& p) const;

    // Where the row must end, said against the multiplier when its digits stand right above.
    std::string EndOf(const TPartial& p, const TPartial* before) const;

    std::string Product(const TPartial& p) const;

    // The multiplicand's digit at step `index` (0 for its last) and the carry the right working
    // brings to it.
    void StepOf(const TPartial& p, int index, int* digit, int* carry) const;

    // What the partial product's column c holds and why: "7 x 4 = 28, so the 8".
    std::string Step(const TPartial& p, int column) const;

    // The step worked as it should be: "9 x 9 = 81, 81 + 6 = 87, so write 7 and carry 8".
    std::string Worked(const TPartial& p, int index) const;

    std::string SeparatorWord(char c) const;
};

// "your first row" for the pupil's rows 3..6 of the worksheet; capital: "Your first row".
std::string YourRow(int row, bool capital = false);
std::string ShiftText(const TWords& words, const TPartial& p, const TPartial* before, int offset);
// The row for the digit after a 0 of the multiplier, shifted as if the 0 were not there.
// zero: the row of zeros just before it, one of `zeros` such rows.
std::string ZeroShiftText(const TWords& words, const TPartial& p, const TPartial& zero, int zeros,
                          int offset);
std::string FactText(const TWords& words, const TPartial& p, int column);
// A wrong fact whose carry went on: "In the units of your row: 7 x 9 = 63, so write 3 and
// carry 6."
std::string FactCarriedText(const TWords& words, const TPartial& p, int column);
// "You forgot to add the 6 you carried: 9 x 9 = 81, 81 + 6 = 87, so write 7 and carry 8."
std::string CarryText(const TWords& words, const TPartial& p, TCarrySlip slip, int column);
std::string WrongText(const TWords& words, const TPartial& p, int row);
std::string MissingText(const TWords& words, const TPartial& p, int row);
std::string SurplusText(const TWords& words, int row, int needed);
// "Add column 6 again: 4 + 7 + 1 carried = 12, so the 2 belongs here."
std::string AdditionText(const TAddition& a, int place);
std::string AdditionCarryText(const TAddition& a, int place);
std::string PointText(const TResultContext& x);
// The sentences of the result row.
std::string NoAnswerText();
// The review's verdict line for the pupil (pupil empty: "Your answer 48 is not right yet.") or
// for the teacher reading a pupil's stored answer ("Noah Berg's answer 48 is false.").
std::string VerdictText(std::string_view answer, bool correct, std::string_view pupil = {});
// The title over the working: "Your working", or "Noah Berg's working".
std::string WorkingTitle(std::string_view pupil = {});
// The findings list when there is nothing to find: every step right, or (reviewed false) no
// column working to compare with.
std::string NoFindingsText(bool reviewed);
// What the review's Practise button offers for the chosen finding: the practice's caption, or
// why there is none (separator: the finding is the separator the question uses).
std::string PractiseTip(std::string_view practiceCaption, bool separator, char questionSeparator);
// prefix: what is right about the digits, if anything ("8234.115 is right. ").
std::string AlignmentText(std::string_view prefix);
std::string SeparatorText(const TWords& words, char written, const std::string& product);
std::string TrailingZeroText(const std::string& product);
std::string NotInResultText(const TWords& words, int column, const std::string& text);
std::string MustReadText(const TWords& words, const std::string& product);
// A wrong answer with no working: the product, and where to look for the slip.
std::string NoWorkingText(const TWords& words, const std::string& product,
                          const std::string& written);

}  // namespace quillsum::reviewing
