/*
 * Checks the review of a pupil's written long multiplication in two ways. Tables of fixed workings
 * are written to a sheet, reviewed and compared with the expected findings, some of them also with
 * the boxes to light and the practice to offer. Then questions drawn from a seeded generator are
 * laid out in several correct ways, which must give no finding, and are given one slip at a time,
 * which must give one finding at its place. Sheet rows and columns count from 1, with the partial
 * products in rows 3 to 6, while the review's arrays count from 0.
 */
#include "working_review.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finding_boxes.h"
#include "finding_kind_name.h"
#include "number_text.h"
#include "practice.h"
#include "question_generator.h"
#include "review_key.h"
#include "test_state.h"
#include "written_sheet.h"

namespace quillsum {
namespace {

using test::Rows;
using test::Write;

// Lists the findings one to a line for failure messages, so that a wrong count or place also shows
// what the review said instead. An empty review gets words of its own, since a blank message would
// look like a missing one.
std::string Describe(const TWorkingReview& review) {
    std::string out;
    for (const TFinding& f : review.Findings) {
        out += std::string(FindingKindName(f.Kind)) + " row " + std::to_string(f.Row) + " column " +
               std::to_string(f.Column) + ": " + f.Text + "\n";
    }
    return out.empty() ? "no findings" : out;
}

// A sentence names rows and boxes by what they hold, never by the grid's numbering.
// (A plain scan: std::regex trips GCC 12's uninitialised-use warning under the sanitizers.)
bool HasGridNumber(const std::string& text) {
    // A match is one of the two words, an optional plural s, one space and a digit. The first
    // letter may be a capital, which covers a word that opens a sentence; the rest must be small
    // letters.
    for (const std::string_view word : {"row", "column"}) {
        // The strict bound leaves at least one character after the word. Adding on the left,
        // instead of subtracting from text.size(), keeps a text shorter than the word from
        // wrapping the unsigned value.
        for (std::size_t at = 0; at + word.size() < text.size(); ++at) {
            // A letter before the word rules it out, so the row in Narrow is not taken. The casts
            // to unsigned char are needed because the character functions are undefined for
            // negative values, which bytes outside ASCII have where char is signed.
            const bool wordStart =
                at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
            if (!wordStart || std::tolower(static_cast<unsigned char>(text[at])) != word[0] ||
                text.compare(at + 1, word.size() - 1, word.substr(1)) != 0) {
                continue;
            }
            // next is the index just after the word. In "Rows 3 and 4" it starts at 3, moves to 4
            // over the s, finds the blank there and the digit 3 at index 5, so the text is
            // reported.
            std::size_t next = at + word.size();
            if (next < text.size() && text[next] == 's') {
                ++next;
            }
            // Two characters are read from next on, so next + 1 must still lie inside the text; a
            // sentence that ends in "row " is no match.
            if (next + 1 < text.size() && text[next] == ' ' &&
                std::isdigit(static_cast<unsigned char>(text[next + 1]))) {
                return true;
            }
        }
    }
    return false;
}

// The last three texts guard against a check that is too eager: a number further on in the
// sentence, a row word followed by other words, and a longer word that ends in row.
TEST(GridNumberCheck, SpotsTheGridsNumberingOnly) {
    EXPECT_TRUE(HasGridNumber("Row 3 should hold 17479."));
    EXPECT_TRUE(HasGridNumber("the 7 in column 5, for"));
    EXPECT_TRUE(HasGridNumber("Rows 3 and 4"));
    EXPECT_FALSE(HasGridNumber("Your first row should hold 4272 x 4 = 17088."));
    EXPECT_FALSE(HasGridNumber("the row for the 6 of 16"));
    EXPECT_FALSE(HasGridNumber("Narrow 3"));
}

// where labels the case, since the sentence alone does not tell which working produced it. EXPECT
// lets the loop go on, so one bad sentence does not hide the next.
void ExpectNoGridNumbers(const TWorkingReview& review, const std::string& where) {
    for (const TFinding& f : review.Findings) {
        EXPECT_FALSE(HasGridNumber(f.Text)) << where << ": " << f.Text;
    }
}

// A working with at most one expected finding. Row 0 stands for the result row, and column 0 for a
// finding about a whole row or result instead of one box. The defaults let an accepted case stop
// after resultRight.
struct ReviewCase {
    const char* name;
    double multiplicand;
    double multiplier;
    char separator;
    // Sheet row 3 comes first. The position in the eight-character string is the column, so "
    // 5461 " ends in column 7 and counts as 54610.
    Rows rows;
    const char* result;
    // The verdict on the result row alone. It does not follow from the findings: shift_two_left
    // has a misplaced row beside a right result.
    bool resultRight;
    std::optional<TFindingKind> kind = std::nullopt;  // the one finding; none when accepted
    TArea area = TArea::arTable;
    int row = 0;
    int column = 0;
    const char* text = nullptr;  // the finding's sentence; nullptr checks only the place
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ReviewCase. Without it, a failure would print the bytes of the struct in place of the case's
// name.
void PrintTo(const ReviewCase& c, std::ostream* os) {
    *os << c.name;
}

class ReviewTable : public ::testing::TestWithParam<ReviewCase> {};

// Writes the case to a new sheet, reviews it and compares the finding field by field. The
// separator is handed to both Write and ReviewWorking, so the pupil's sheet and the review speak
// of the same one whatever separator is loaded.
TEST_P(ReviewTable, NamesTheSlipAtItsPlace) {
    const ReviewCase& c = GetParam();
    TWorksheet sheet;
    Write(sheet, c.multiplicand, c.multiplier, c.separator, c.rows, c.result);
    const TWorkingReview review = ReviewWorking(sheet, c.multiplicand, c.multiplier, c.separator);
    EXPECT_EQ(review.ResultRight, c.resultRight);
    // A case without a kind must come back with no findings. Returning here also keeps *c.kind
    // below from reading an empty optional.
    if (!c.kind) {
        EXPECT_TRUE(review.Findings.empty()) << Describe(review);
        return;
    }
    // ASSERT, because Findings[0] is read next and would be out of range for an empty list. The
    // count of one also shows that a slip is not reported again through its effects: in
    // shift_not_moved the result 38227 is 32766 + 5461, the sum of the rows as they stand, so it
    // adds no finding.
    ASSERT_EQ(review.Findings.size(), 1u) << Describe(review);
    ExpectNoGridNumbers(review, c.name);
    const TFinding& f = review.Findings[0];
    // Names are compared in place of enum values so that a failure prints words, not numbers.
    EXPECT_EQ(FindingKindName(f.Kind), FindingKindName(*c.kind)) << Describe(review);
    EXPECT_EQ(f.Area, c.area);
    EXPECT_EQ(f.Row, c.row);
    EXPECT_EQ(f.Column, c.column) << Describe(review);
    if (c.text != nullptr) {
        EXPECT_EQ(f.Text, c.text);
    }
}

// The result of a sheet whose rows are filled but whose answer was not written.
constexpr const char* kNone = "";
using K = TFindingKind;
constexpr TArea kT = TArea::arTable;
constexpr TArea kR = TArea::arResult;

// 5461 x 16: 32766 and 5461 shifted; 123.45 x 66.7: the worked example; 5461 x 105 has a 0.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ReviewTable,
    ::testing::Values(
        ReviewCase{"units_digit_first", 5461, 16, '.', {"   32766", "   5461 "}, "   87376", true},
        ReviewCase{
            "highest_digit_first", 5461, 16, '.', {"   5461 ", "   32766"}, "   87376", true},
        ReviewCase{
            "zero_in_shifted_place", 5461, 16, '.', {"   32766", "   54610"}, "   87376", true},
        ReviewCase{"head_arithmetic", 5461, 16, '.', {}, "   87376", true},
        ReviewCase{"zero_digit_row_of_one_zero",
                   5461,
                   105,
                   '.',
                   {"   27305", "      0 ", "  5461  "},
                   "  573405",
                   true},
        ReviewCase{"zero_digit_row_of_zeros",
                   5461,
                   105,
                   '.',
                   {"   27305", "   0000 ", "  546100"},
                   "  573405",
                   true},
        ReviewCase{
            "zero_digit_without_row", 5461, 105, '.', {"   27305", "  5461  "}, "  573405", true},
        ReviewCase{
            "zero_digit_highest_first", 5461, 105, '.', {"  5461  ", "   27305"}, "  573405", true},
        ReviewCase{"example_point",
                   123.45,
                   66.7,
                   '.',
                   {"   86415", "  74070 ", " 74070  "},
                   "8234.115",
                   true},
        ReviewCase{"example_comma",
                   123.45,
                   66.7,
                   ',',
                   {"   86415", "  74070 ", " 74070  "},
                   "8234,115",
                   true},
        ReviewCase{"example_reversed_with_zeros",
                   123.45,
                   66.7,
                   ',',
                   {" 7407000", "  740700", "   86415"},
                   "8234,115",
                   true}));

// Each case holds one slip. In carry_left_out, 234 x 7, the steps give 28, 21 and 14; writing just
// 8, 1 and 4 leaves 418, and the first digit to suffer is in the tens, column 7. In
// rows_wrong_but_added_right, 32767 + 54610 = 87377, so the result follows from the rows and the
// one finding is the 7 in column 8 of row 3. Rows carry no separator even when the numbers do:
// 6262 x 0.05 is worked as 6262 x 5 = 31310.
INSTANTIATE_TEST_SUITE_P(
    Slips, ReviewTable,
    ::testing::Values(
        ReviewCase{"shift_not_moved",
                   5461,
                   16,
                   '.',
                   {"   32766", "    5461"},
                   "   38227",
                   false,
                   K::fkShift,
                   kT,
                   4,
                   0,
                   "The row for the 1 of 16 is one column too far right: it must end under the 1."},
        ReviewCase{"shift_decimal_multiplier",
                   123.45,
                   66.7,
                   '.',
                   {"   86415", "   74070", " 74070  "},
                   "8234.115",
                   true,
                   K::fkShift,
                   kT,
                   4,
                   0,
                   "The row for the second 6 of 66.7 is one column too far right: it must end in "
                   "the tens, one place left of the row for the 7."},
        ReviewCase{"shift_two_left",
                   5461,
                   16,
                   '.',
                   {"   32766", " 5461   "},
                   "   87376",
                   true,
                   K::fkShift,
                   kT,
                   4,
                   0,
                   "The row for the 1 of 16 is two columns too far left: it must end under the 1."},
        ReviewCase{"carry_left_out",
                   234,
                   7,
                   '.',
                   {"     418"},
                   "     418",
                   false,
                   K::fkCarry,
                   kT,
                   3,
                   7,
                   "You left out the carries. Add each carry to the next product: 3 x 7 = 21, "
                   "21 + 2 = 23, so write 3 and carry 2."},
        ReviewCase{"fact_with_carry",
                   123.45,
                   66.7,
                   ',',
                   {"   86425", "  74070 ", " 74070  "},
                   "8234,115",
                   true,
                   K::fkFact,
                   kT,
                   3,
                   7,
                   "In the tens of the row for the 7 of 66,7: 4 x 7 = 28, and 28 + 3 carried = "
                   "31, so the 1 belongs here."},
        ReviewCase{"fact_first_step",
                   123.45,
                   66.7,
                   '.',
                   {"   86415", "  74070 ", " 74076  "},
                   "8234.115",
                   true,
                   K::fkFact,
                   kT,
                   5,
                   6,
                   "In the hundreds of the row for the first 6 of 66.7: 5 x 6 = 30, so the 0 "
                   "belongs here."},
        ReviewCase{"fact_digit_in_shifted_place",
                   5461,
                   16,
                   '.',
                   {"   32766", "   54613"},
                   "   87376",
                   true,
                   K::fkFact,
                   kT,
                   4,
                   8,
                   nullptr},
        ReviewCase{"row_missing",
                   5461,
                   16,
                   '.',
                   {"   32766"},
                   "   32766",
                   false,
                   K::fkRowMissing,
                   kT,
                   4,
                   0,
                   "The row for the 1 of 16 is missing: 5461 x 1 = 5461 belongs in your second "
                   "row, ending under the 1."},
        ReviewCase{"row_wrong",
                   5461,
                   16,
                   '.',
                   {"   32766", "   1234 "},
                   "   45106",
                   false,
                   K::fkRowWrong,
                   kT,
                   4,
                   0,
                   nullptr},
        ReviewCase{"row_not_needed",
                   5461,
                   16,
                   '.',
                   {"   32766", "   5461 ", "   11111"},
                   "   87376",
                   true,
                   K::fkRowWrong,
                   kT,
                   5,
                   0,
                   nullptr},
        ReviewCase{"addition",
                   5461,
                   16,
                   '.',
                   {"   32766", "   5461 "},
                   "   87366",
                   false,
                   K::fkAddition,
                   kR,
                   0,
                   7,
                   "Add the tens again: 6 + 1 = 7, so the 7 belongs here in the result."},
        ReviewCase{"addition_carry_comma",
                   123.45,
                   66.7,
                   ',',
                   {"   86415", "  74070 ", " 74070  "},
                   "8233,115",
                   false,
                   K::fkAdditionCarry,
                   kR,
                   0,
                   4,
                   nullptr},
        ReviewCase{"addition_carry",
                   5461,
                   16,
                   '.',
                   {"   32766", "   5461 "},
                   "   86376",
                   false,
                   K::fkAdditionCarry,
                   kR,
                   0,
                   5,
                   "The hundreds add up to 13, so 1 is carried to the thousands: that carry was "
                   "left out here."},
        ReviewCase{"rows_wrong_but_added_right",
                   5461,
                   16,
                   '.',
                   {"   32767", "   5461 "},
                   "   87377",
                   false,
                   K::fkFact,
                   kT,
                   3,
                   8,
                   nullptr},
        ReviewCase{"separator_point_for_comma",
                   123.45,
                   66.7,
                   ',',
                   {"   86415", "  74070 ", " 74070  "},
                   "8234.115",
                   false,
                   K::fkSeparator,
                   kR,
                   0,
                   5,
                   "Write the decimals with a comma, not with a point: 8234,115."},
        ReviewCase{"separator_comma_for_point",
                   123.45,
                   66.7,
                   '.',
                   {"   86415", "  74070 ", " 74070  "},
                   "8234,115",
                   false,
                   K::fkSeparator,
                   kR,
                   0,
                   5,
                   "Write the decimals with a point, not with a comma: 8234.115."},
        ReviewCase{"point_missing",
                   6262,
                   0.05,
                   '.',
                   {"   31310"},
                   "   31310",
                   false,
                   K::fkPoint,
                   kR,
                   0,
                   0,
                   "6262 and 0.05 have two decimals together, so the product has two decimals "
                   "too: 313.10, written 313.1."},
        ReviewCase{"point_in_whole_product",
                   5461,
                   16,
                   ',',
                   {"   32766", "   5461 "},
                   "  873,76",
                   false,
                   K::fkPoint,
                   kR,
                   0,
                   0,
                   "5461 and 16 have no decimals, so the product has none either: 87376."},
        ReviewCase{"trailing_zero",
                   6262,
                   0.05,
                   '.',
                   {"   31310"},
                   "  313.10",
                   false,
                   K::fkTrailingZero,
                   kR,
                   0,
                   8,
                   "Leave out the zeros at the end of the decimals: write 313.1."},
        ReviewCase{"trailing_zero_comma",
                   6262,
                   0.05,
                   ',',
                   {"   31310"},
                   "  313,10",
                   false,
                   K::fkTrailingZero,
                   kR,
                   0,
                   8,
                   nullptr},
        ReviewCase{"alignment_left",
                   5461,
                   16,
                   '.',
                   {"   32766", "   5461 "},
                   "  87376 ",
                   false,
                   K::fkAlignment,
                   kR,
                   0,
                   0,
                   nullptr},
        ReviewCase{"alignment_gap",
                   5461,
                   16,
                   '.',
                   {"   32766", "   5461 "},
                   " 87 376",
                   false,
                   K::fkAlignment,
                   kR,
                   0,
                   0,
                   nullptr},
        ReviewCase{"no_answer",
                   5461,
                   16,
                   '.',
                   {"   32766", "   5461 "},
                   kNone,
                   false,
                   K::fkNoAnswer,
                   kR,
                   0,
                   0,
                   nullptr}));

// Each way a row's carries go wrong is a carry slip, never a fact or a wrong row; the sentence
// says which carry and what to do.
INSTANTIATE_TEST_SUITE_P(
    CarrySlips, ReviewTable,
    ::testing::Values(
        ReviewCase{"one_carry_not_added",
                   197,
                   9,
                   '.',
                   {"    1713"},
                   "    1713",
                   false,
                   K::fkCarry,
                   kT,
                   3,
                   7,
                   "You forgot to add the 6 you carried: 9 x 9 = 81, 81 + 6 = 87, so write 7 and "
                   "carry 8."},
        ReviewCase{"one_carry_not_added_decimal_comma",
                   1.97,
                   9,
                   ',',
                   {"    1713"},
                   "   17,13",
                   false,
                   K::fkCarry,
                   kT,
                   3,
                   7,
                   "You forgot to add the 6 you carried: 9 x 9 = 81, 81 + 6 = 87, so write 7 and "
                   "carry 8."},
        ReviewCase{"last_carry_not_added",
                   47,
                   3,
                   '.',
                   {"     121"},
                   "     121",
                   false,
                   K::fkCarry,
                   kT,
                   3,
                   7,
                   "You forgot to add the 2 you carried: 4 x 3 = 12, 12 + 2 = 14, so write 14."},
        ReviewCase{"one_carry_not_added_second_row",
                   197,
                   91,
                   '.',
                   {"     197", "   1713 "},
                   "   17327",
                   false,
                   K::fkCarry,
                   kT,
                   4,
                   6,
                   "In the row for the 9 of 91, you forgot to add the 6 you carried: 9 x 9 = 81, "
                   "81 + 6 = 87, so write 7 and carry 8."},
        ReviewCase{"every_carry_left_out_last_whole",
                   2497,
                   7,
                   '.',
                   {"   14839"},
                   "   14839",
                   false,
                   K::fkCarry,
                   kT,
                   3,
                   7,
                   "You left out the carries. Add each carry to the next product: 9 x 7 = 63, "
                   "63 + 4 = 67, so write 7 and carry 6."},
        ReviewCase{"every_carry_left_out_last_cut",
                   2497,
                   7,
                   '.',
                   {"    4839"},
                   "    4839",
                   false,
                   K::fkCarry,
                   kT,
                   3,
                   7,
                   "You left out the carries. Add each carry to the next product: 9 x 7 = 63, "
                   "63 + 4 = 67, so write 7 and carry 6."},
        ReviewCase{"every_carry_left_out_decimal_point",
                   24.97,
                   0.7,
                   '.',
                   {"   14839"},
                   "  14.839",
                   false,
                   K::fkCarry,
                   kT,
                   3,
                   7,
                   "You left out the carries. Add each carry to the next product: 9 x 7 = 63, "
                   "63 + 4 = 67, so write 7 and carry 6."},
        ReviewCase{"one_carry_not_added_decimal_point",
                   19.7,
                   0.9,
                   '.',
                   {"    1713"},
                   "   17.13",
                   false,
                   K::fkCarry,
                   kT,
                   3,
                   7,
                   "You forgot to add the 6 you carried: 9 x 9 = 81, 81 + 6 = 87, so write 7 and "
                   "carry 8."},
        ReviewCase{"every_carry_left_out_last_cut_decimal_comma",
                   2.497,
                   7,
                   ',',
                   {"    4839"},
                   "   4,839",
                   false,
                   K::fkCarry,
                   kT,
                   3,
                   7,
                   "You left out the carries. Add each carry to the next product: 9 x 7 = 63, "
                   "63 + 4 = 67, so write 7 and carry 6."},
        ReviewCase{"carry_added_before_multiplying",
                   47,
                   6,
                   '.',
                   {"     482"},
                   "     482",
                   false,
                   K::fkCarry,
                   kT,
                   3,
                   7,
                   "Multiply first, then add the carry: 4 x 6 = 24, 24 + 4 = 28, so write 28."},
        ReviewCase{"carry_added_before_multiplying_comma",
                   4.7,
                   0.6,
                   ',',
                   {"     482"},
                   "    4,82",
                   false,
                   K::fkCarry,
                   kT,
                   3,
                   7,
                   "Multiply first, then add the carry: 4 x 6 = 24, 24 + 4 = 28, so write 28."},
        ReviewCase{"carry_added_before_multiplying_second_row",
                   47,
                   66,
                   '.',
                   {"     282", "    482 "},
                   "    5102",
                   false,
                   K::fkCarry,
                   kT,
                   4,
                   6,
                   "In the row for the first 6 of 66, multiply first, then add the carry: 4 x 6 = "
                   "24, 24 + 4 = 28, so write 28."},
        ReviewCase{"front_digit_left_out",
                   51,
                   9,
                   '.',
                   {"      59"},
                   "      59",
                   false,
                   K::fkCarry,
                   kT,
                   3,
                   6,
                   "Write the last product whole: 5 x 9 = 45, so write 45."},
        // A fact slip where the carry brought in takes the step past ten.
        ReviewCase{"fact_where_the_carry_passes_ten",
                   358,
                   7,
                   '.',
                   {"    2706"},
                   "    2706",
                   false,
                   K::fkFact,
                   kT,
                   3,
                   6,
                   "In the hundreds of your row: 3 x 7 = 21, and 21 + 4 carried = 25, so the 5 "
                   "belongs here."}));

// Every finding of a working, in order, with the boxes it is about and the practice it leads to.
struct FoundCase {
    TFindingKind kind;
    TArea area;
    // Counts as in ReviewCase: table rows from 3, and 0 with arResult for the result row.
    int row;
    // Column 0 means that no single box is at fault; the comparison of lit boxes is then skipped.
    int column;
    // The order of the two boxes matters: column is where the slip shows, other completes the
    // number. 47 x 3 written 121 has columns 7 and 6, as the tens digit lacks its carry; 51 x 9
    // written 59 has 6 and 7, as the front 4 is missing.
    int other;  // the second box of a two-digit "so write 14", 0 for none
    const char* text;
};

// Unlike ReviewCase, this lists the findings in full and in order, and every sentence is compared,
// so text must not be null here.
struct WorkingCase {
    const char* name;
    double multiplicand;
    double multiplier;
    char separator;
    Rows rows;
    const char* result;
    std::vector<FoundCase> findings;
    // Empty where no practice follows, as for fkNoWorking, which names the right product but no
    // particular slip.
    std::optional<TPracticeFocus> practice;  // for the first finding
};

void PrintTo(const WorkingCase& c, std::ostream* os) {
    *os << c.name;
}

class WorkingTable : public ::testing::TestWithParam<WorkingCase> {};

// Follows a working from the review to the boxes to light and the practice to offer. It calls
// ReviewWorkingWithKey in place of ReviewWorking because FindingBoxes takes the keyed result along
// with the finding.
TEST_P(WorkingTable, NamesEverySlipTheWorkingHolds) {
    const WorkingCase& c = GetParam();
    TWorksheet sheet;
    Write(sheet, c.multiplicand, c.multiplier, c.separator, c.rows, c.result);
    const TKeyedReview keyed =
        ReviewWorkingWithKey(sheet, c.multiplicand, c.multiplier, c.separator);
    // A reference into keyed, as is each f below, so keyed must live until the end of the test.
    const TWorkingReview& review = keyed.Review;
    // The result row is wrong in every case of these tables, so this is fixed here and not a field
    // of WorkingCase.
    EXPECT_FALSE(review.ResultRight);
    // Stops on a wrong count, because the loop reads both lists with one index.
    ASSERT_EQ(review.Findings.size(), c.findings.size()) << Describe(review);
    ExpectNoGridNumbers(review, c.name);
    for (std::size_t i = 0; i < c.findings.size(); ++i) {
        const TFinding& f = review.Findings[i];
        const FoundCase& e = c.findings[i];
        EXPECT_EQ(FindingKindName(f.Kind), FindingKindName(e.kind)) << Describe(review);
        EXPECT_EQ(f.Area, e.area) << Describe(review);
        EXPECT_EQ(f.Row, e.row) << Describe(review);
        EXPECT_EQ(f.Column, e.column) << Describe(review);
        EXPECT_EQ(f.OtherColumn, e.other) << Describe(review);
        EXPECT_EQ(f.Text, e.text);
        // The boxes lit for the finding are the ones its sentence fills.
        const TFindingBoxes boxes = FindingBoxes(f, keyed);
        // Findings about a whole row or result have column 0 and name no box to compare.
        if (e.column > 0) {
            std::vector<int> columns;
            for (const TBox& b : boxes.Pupil) {
                EXPECT_EQ(b.Area, e.area);
                columns.push_back(b.Column);
            }
            // Vectors compare in order and by length, so the box of the slip must come first and
            // no further box may be lit. For 47 x 3 written 121 that means 7, then 6.
            std::vector<int> expected{e.column};
            if (e.other > 0) {
                expected.push_back(e.other);
            }
            EXPECT_EQ(columns, expected) << f.Text;
        }
    }
    // The practice is asked for the first finding alone, even when there are two:
    // not_moved_and_a_fact_slip leads to shifting, not to the practice for the wrong digit. Index
    // 0 is valid because each case lists at least one finding and the count was asserted above.
    EXPECT_EQ(PracticeFocusForFinding(review.Findings[0]), c.practice) << Describe(review);
}

// In the tables below, this is the practice expected when the first finding is fkFact, and
// kCarries the one when it is fkCarry.
constexpr TPracticeFocus kOneDigit = TPracticeFocus::pfOneDigit;
constexpr TPracticeFocus kCarries = TPracticeFocus::pfCarries;

// A wrong times-table fact changes its carry as often as not; the rest of the row is worked on
// rightly from it. It is a fact slip at its place, whatever step it is at.
INSTANTIATE_TEST_SUITE_P(
    FactsCarriedOn, WorkingTable,
    ::testing::Values(
        WorkingCase{"units_fact_carry_grew",
                    197,
                    9,
                    '.',
                    {"    1782"},
                    "    1782",
                    {{K::fkFact, kT, 3, 8, 0,
                      "In the units of your row: 7 x 9 = 63, so write 3 and carry 6."}},
                    kOneDigit},
        WorkingCase{"middle_fact_carry_grew",
                    4272,
                    4,
                    '.',
                    {"   17128"},
                    "   17128",
                    {{K::fkFact, kT, 3, 7, 0,
                      "In the tens of your row: 7 x 4 = 28, so write 8 and carry 2."}},
                    kOneDigit},
        WorkingCase{"fact_with_a_carry_in_carry_shrank",
                    358,
                    7,
                    '.',
                    {"    2436"},
                    "    2436",
                    {{K::fkFact, kT, 3, 7, 0,
                      "In the tens of your row: 5 x 7 = 35, 35 + 5 = 40, so write 0 and carry 4."}},
                    kOneDigit},
        WorkingCase{"fact_of_the_next_table_row",
                    29,
                    7,
                    '.',
                    {"     196"},
                    "     196",
                    {{K::fkFact, kT, 3, 8, 0,
                      "In the units of your row: 9 x 7 = 63, so write 3 and carry 6."}},
                    kOneDigit},
        WorkingCase{"last_fact_written_whole",
                    197,
                    9,
                    '.',
                    {"    2673"},
                    "    2673",
                    {{K::fkFact, kT, 3, 6, 5,
                      "In the hundreds of your row: 1 x 9 = 9, 9 + 8 = 17, so write 17."}},
                    kOneDigit},
        WorkingCase{"second_row",
                    197,
                    91,
                    '.',
                    {"     197", "   1782 "},
                    "   18017",
                    {{K::fkFact, kT, 4, 7, 0,
                      "In the tens of the row for the 9 of 91: 7 x 9 = 63, so write 3 and carry "
                      "6."}},
                    kOneDigit},
        WorkingCase{"decimal_comma",
                    1.97,
                    9,
                    ',',
                    {"    1782"},
                    "   17,82",
                    {{K::fkFact, kT, 3, 8, 0,
                      "In the units of your row: 7 x 9 = 63, so write 3 and carry 6."}},
                    kOneDigit}));

// With no rows at all: a one-digit product written straight into the result row is read as the
// row; any other wrong answer says what the product is and claims no step it cannot see.
INSTANTIATE_TEST_SUITE_P(
    NoRows, WorkingTable,
    ::testing::Values(
        WorkingCase{"carry_added_before_multiplying",
                    4225,
                    5,
                    '.',
                    {},
                    "   30005",
                    {{K::fkCarry, kR, 0, 7, 0,
                      "Multiply first, then add the carry: 2 x 5 = 10, 10 + 2 = 12, so write 2 "
                      "and carry 1."}},
                    kCarries},
        WorkingCase{"one_carry_forgotten",
                    197,
                    9,
                    '.',
                    {},
                    "    1713",
                    {{K::fkCarry, kR, 0, 7, 0,
                      "You forgot to add the 6 you carried: 9 x 9 = 81, 81 + 6 = 87, so write 7 "
                      "and carry 8."}},
                    kCarries},
        WorkingCase{"every_carry_left_out",
                    2497,
                    7,
                    '.',
                    {},
                    "   14839",
                    {{K::fkCarry, kR, 0, 7, 0,
                      "You left out the carries. Add each carry to the next product: 9 x 7 = 63, "
                      "63 + 4 = 67, so write 7 and carry 6."}},
                    kCarries},
        WorkingCase{"last_carry_forgotten_two_boxes",
                    47,
                    3,
                    '.',
                    {},
                    "     121",
                    {{K::fkCarry, kR, 0, 7, 6,
                      "You forgot to add the 2 you carried: 4 x 3 = 12, 12 + 2 = 14, so write "
                      "14."}},
                    kCarries},
        WorkingCase{
            "front_digit_left_out",
            51,
            9,
            '.',
            {},
            "      59",
            {{K::fkCarry, kR, 0, 6, 7, "Write the last product whole: 5 x 9 = 45, so write 45."}},
            kCarries},
        WorkingCase{"carry_forgotten_decimal_comma",
                    1.97,
                    9,
                    ',',
                    {},
                    "   17,13",
                    {{K::fkCarry, kR, 0, 7, 0,
                      "You forgot to add the 6 you carried: 9 x 9 = 81, 81 + 6 = 87, so write 7 "
                      "and carry 8."}},
                    kCarries},
        WorkingCase{"carry_forgotten_decimal_multiplier",
                    19.7,
                    0.9,
                    '.',
                    {},
                    "   17.13",
                    {{K::fkCarry, kR, 0, 7, 0,
                      "You forgot to add the 6 you carried: 9 x 9 = 81, 81 + 6 = 87, so write 7 "
                      "and carry 8."}},
                    kCarries},
        WorkingCase{"fact_in_the_result",
                    358,
                    7,
                    '.',
                    {},
                    "    2706",
                    {{K::fkFact, kR, 0, 6, 0,
                      "In the hundreds of your result: 3 x 7 = 21, and 21 + 4 carried = 25, so "
                      "the 5 belongs here."}},
                    kOneDigit},
        WorkingCase{"fact_carried_on_in_the_result",
                    197,
                    9,
                    '.',
                    {},
                    "    1782",
                    {{K::fkFact, kR, 0, 8, 0,
                      "In the units of your result: 7 x 9 = 63, so write 3 and carry 6."}},
                    kOneDigit},
        WorkingCase{"one_digit_but_no_slip_to_read",
                    4225,
                    5,
                    '.',
                    {},
                    "   12345",
                    {{K::fkNoWorking, kR, 0, 0, 0,
                      "4225 x 5 = 21125, not 12345. Write the working in the rows above the "
                      "result to see where it went wrong."}},
                    std::nullopt},
        WorkingCase{"two_digit_multiplier",
                    5943,
                    68,
                    '.',
                    {},
                    "  403824",
                    {{K::fkNoWorking, kR, 0, 0, 0,
                      "5943 x 68 = 404124, not 403824. Write the working in the rows above the "
                      "result to see where it went wrong."}},
                    std::nullopt},
        WorkingCase{"two_digit_multiplier_decimals",
                    1.5,
                    2.5,
                    ',',
                    {},
                    "    3,85",
                    {{K::fkNoWorking, kR, 0, 0, 0,
                      "1,5 x 2,5 = 3,75, not 3,85. Write the working in the rows above the "
                      "result to see where it went wrong."}},
                    std::nullopt},
        WorkingCase{"two_digit_multiplier_one_digit_off",
                    5461,
                    16,
                    '.',
                    {},
                    "   87366",
                    {{K::fkNoWorking, kR, 0, 0, 0,
                      "5461 x 16 = 87376, not 87366. Write the working in the rows above the "
                      "result to see where it went wrong."}},
                    std::nullopt}));

// A 0 in the multiplier moves the next row one more place; a row left where it would stand
// without the 0 is told so and led to the zeros' practice. A row both shifted and with a wrong
// digit gets both named.
INSTANTIATE_TEST_SUITE_P(
    ZerosAndShifts, WorkingTable,
    ::testing::Values(
        WorkingCase{"zero_left_out",
                    7139,
                    604,
                    '.',
                    {"   28556", "  42834 "},
                    "  456896",
                    {{K::fkShift, kT, 4, 0, 0,
                      "The row for the 6 of 604 is one column too far right: the 0 of 604 moves "
                      "the next row one more place, so it must end under the 6."}},
                    TPracticeFocus::pfZeros},
        WorkingCase{"zero_row_written_next_row_not_moved",
                    7139,
                    604,
                    '.',
                    {"   28556", "      0 ", "  42834 "},
                    "  456896",
                    {{K::fkShift, kT, 5, 0, 0,
                      "The row for the 6 of 604 is one column too far right: the 0 of 604 moves "
                      "the next row one more place, so it must end under the 6."}},
                    TPracticeFocus::pfZeros},
        WorkingCase{"two_zeros_left_out",
                    7139,
                    6004,
                    '.',
                    {"   28556", "  42834 "},
                    "  456896",
                    {{K::fkShift, kT, 4, 0, 0,
                      "The row for the 6 of 6004 is two columns too far right: the two 0s of 6004 "
                      "move the next row two more places, so it must end under the 6."}},
                    TPracticeFocus::pfZeros},
        WorkingCase{"one_of_two_zeros_left_out",
                    7139,
                    6004,
                    '.',
                    {"   28556", " 42834  "},
                    " 4311956",
                    {{K::fkShift, kT, 4, 0, 0,
                      "The row for the 6 of 6004 is one column too far right: the two 0s of 6004 "
                      "move the next row two more places, so it must end under the 6."}},
                    TPracticeFocus::pfZeros},
        WorkingCase{"zero_decimal_multiplier",
                    71.39,
                    6.04,
                    '.',
                    {"   28556", "  42834 "},
                    "  456896",
                    {{K::fkShift, kT, 4, 0, 0,
                      "The row for the 6 of 6.04 is one column too far right: the 0 of 6.04 moves "
                      "the next row one more place, so it must end in the hundreds."}},
                    TPracticeFocus::pfZeros},
        WorkingCase{"shift_without_a_zero_stays_shifting",
                    7139,
                    64,
                    '.',
                    {"   28556", "   42834"},
                    "   71390",
                    {{K::fkShift, kT, 4, 0, 0,
                      "The row for the 6 of 64 is one column too far right: it must end under the "
                      "6."}},
                    TPracticeFocus::pfShift},
        WorkingCase{"not_moved_and_a_fact_slip",
                    5461,
                    16,
                    '.',
                    {"   32766", "    5462"},
                    "   38228",
                    {{K::fkShift, kT, 4, 0, 0,
                      "The row for the 1 of 16 is one column too far right: it must end under the "
                      "1."},
                     {K::fkFact, kT, 4, 8, 0,
                      "In the tens of the row for the 1 of 16: 1 x 1 = 1, so the 1 belongs here."}},
                    TPracticeFocus::pfShift},
        WorkingCase{"too_far_left_and_a_fact_slip",
                    5461,
                    16,
                    '.',
                    {"   32766", "  5561  "},
                    "  588866",
                    {{K::fkShift, kT, 4, 0, 0,
                      "The row for the 1 of 16 is one column too far left: it must end under the "
                      "1."},
                     {K::fkFact, kT, 4, 4, 0,
                      "In the thousands of the row for the 1 of 16: 4 x 1 = 4, so the 4 belongs "
                      "here."}},
                    TPracticeFocus::pfShift}));

// A wrong digit in a row not shifted is lit where the pupil wrote it and, in the correct
// working, where the correct row has it.
TEST(FindingBoxes, AWrongDigitInAShiftedRowIsLitInBothWorkingsAtItsOwnPlace) {
    TWorksheet sheet;
    // 5462 ends in column 8 where column 7 is right, and its 2 should be a 1. With both slips in
    // one row, the wrong digit has a different column in the pupil's working than in the correct
    // one. The result 38228 is 32766 + 5462, the rows as they stand, so it adds no third finding.
    Write(sheet, 5461, 16, '.', {"   32766", "    5462"}, "   38228");
    const TKeyedReview keyed = ReviewWorkingWithKey(sheet, 5461, 16, '.');
    ASSERT_EQ(keyed.Review.Findings.size(), 2u) << Describe(keyed.Review);
    // The shift is named first and the wrong digit second. The kind is asserted so that the box
    // checks do not run on another finding if that order changes.
    const TFinding& fact = keyed.Review.Findings[1];
    ASSERT_EQ(fact.Kind, TFindingKind::fkFact);
    const TFindingBoxes boxes = FindingBoxes(fact, keyed);
    // Both sizes are asserted because the single box of each list is read by index below.
    ASSERT_EQ(boxes.Pupil.size(), 1u);
    ASSERT_EQ(boxes.Correct.size(), 1u);
    EXPECT_EQ(boxes.Pupil[0].Row, 4);
    // The pupil's 2 stands in the last column, whereas the 1 that belongs there in the correct row
    // "   5461 " stands in column 7.
    EXPECT_EQ(boxes.Pupil[0].Column, 8);
    EXPECT_EQ(boxes.Correct[0].Row, 4);
    EXPECT_EQ(boxes.Correct[0].Column, 7);
    // Row 4 and column 7, counted from 0. It shows that the box lit in the correct working does
    // hold the digit the pupil missed.
    EXPECT_EQ(keyed.Review.Expected.Table[3][6], '1');
}

// A cell is compared with the correct cell at the same place: equal is right, another digit is
// wrong, a filled cell that should be blank is extra, and a blank one that should be filled is
// missing. Blank against blank gets no mark.
TEST(ReviewWorking, MarksEveryCellOfTheWorking) {
    TWorksheet sheet;
    // Row 3 right, row 4 one column too far right, a carry of the correct addition left out.
    Write(sheet, 5461, 16, '.', {"   32766", "    5461"}, "  38227 ", "  1     ");
    const TWorkingReview r = ReviewWorking(sheet, 5461, 16, '.');
    using M = TMark;
    const std::array<M, 8> right3{M::mkNone,  M::mkNone,  M::mkNone,  M::mkRight,
                                  M::mkRight, M::mkRight, M::mkRight, M::mkRight};
    // The pupil wrote "    5461" and "   5461 " is correct. Column 4 lacks its 5, columns 5 to 7
    // hold 5, 4 and 6 where 4, 6 and 1 belong, and column 8 holds a 1 where a blank belongs. The
    // digits themselves are right, but marks go by place.
    const std::array<M, 8> row4{M::mkNone,  M::mkNone,  M::mkNone,  M::mkMissing,
                                M::mkWrong, M::mkWrong, M::mkWrong, M::mkExtra};
    // "  38227 " stands against "   87376". The 3 in column 3 is extra, the 8 in column 4 and the
    // 7 in column 7 match, the two 2s stand where 7 and 3 belong, and column 8 lacks its 6. A
    // right mark here means a match at that place, not a right sum.
    const std::array<M, 8> result{M::mkNone,  M::mkNone,  M::mkExtra, M::mkRight,
                                  M::mkWrong, M::mkWrong, M::mkRight, M::mkMissing};
    EXPECT_EQ(r.Table[2], right3);
    EXPECT_EQ(r.Table[3], row4);
    // Row 5 is neither needed nor written, so its marks keep the enum's zero value.
    EXPECT_EQ(r.Table[4], (std::array<M, 8>{}));
    EXPECT_EQ(r.Result, result);
    // The correct addition carries 1 into column 5 only; the pupil's 1 stands over column 3.
    EXPECT_EQ(r.Carry[2], M::mkExtra);
    // An empty carry box is never a mistake: the carries are notes the pupil may leave out.
    EXPECT_EQ(r.Carry[4], M::mkNone);
    // The key shows the row where it belongs, not where the pupil put it.
    EXPECT_EQ(r.Expected.Table[3], "   5461 ");
    // The row is named first, then what the result row shows.
    ASSERT_FALSE(r.Findings.empty());
    EXPECT_EQ(r.Findings[0].Kind, TFindingKind::fkShift) << Describe(r);
}

TEST(ReviewKeyRows, FollowTheOrderThePupilWroteTheRowsIn) {
    TWorksheet sheet;
    // Highest digit first, the units row with a slip, the tens row missing.
    Write(sheet, 5461, 126, '.', {"  5461  ", "   32767"}, "  688086");
    // The six strings are the two factors, aligned to the right, and then table rows 3 to 6.
    const std::array<std::string, 6> key = ReviewKeyRows(sheet, 5461, 126, '.');
    EXPECT_EQ(key[0], "    5461");
    EXPECT_EQ(key[1], "     126");
    // The pupil's first row is the one for the 1 of 126, which ends in the hundreds, column 6. The
    // key follows and puts that row first instead of the units row.
    EXPECT_EQ(key[2], "  5461  ");
    // 32767 is one digit off 5461 x 6 = 32766 and is still taken as the units row, so the correct
    // row stands beside the pupil's slip.
    EXPECT_EQ(key[3], "   32766");
    // The row the pupil left out, 5461 x 2 = 10922, comes after the written ones and keeps its own
    // place value, ending in column 7.
    EXPECT_EQ(key[4], "  10922 ");
    // A row that is not needed is eight blanks. That differs from the empty string expected next
    // for 3 x 12345, a question refused a column working.
    EXPECT_EQ(key[5], "        ");
    EXPECT_TRUE(ReviewKeyRows(sheet, 3, 12345, '.')[0].empty());
}

// 123.45 x 66.7 carries 1 into columns 2 to 5 of the addition ("1111    " less the blanks).
struct CarryMarkCase {
    const char* name;
    const char* carries;  // the pupil's carry row
    // One mark for each box from column 1 on. A blank box has mkNone even in columns 2 to 5, where
    // a carry belongs.
    std::array<TMark, 8> marks;
};

void PrintTo(const CarryMarkCase& c, std::ostream* os) {
    *os << c.name;
}

class CarryMarks : public ::testing::TestWithParam<CarryMarkCase> {};

// The rows and the result are right in every case, so a finding could come from the carry row
// alone. None is expected, not even for a wrong or an extra carry: such a note is marked in its
// box but does not become a finding.
TEST_P(CarryMarks, AnEmptyCarryBoxIsNeverAMistake) {
    const CarryMarkCase& c = GetParam();
    TWorksheet sheet;
    // Added from the right, column 6 gives 4 + 7 = 11, column 5 gives 6 + 7 + 1 = 14, column 4
    // gives 8 + 4 + 1 = 13 and column 3 gives 7 + 4 + 1 = 12. So a 1 is carried into each of
    // columns 5, 4, 3 and 2.
    Write(sheet, 123.45, 66.7, '.', {"   86415", "  74070 ", " 74070  "}, "8234.115", c.carries);
    const TWorkingReview r = ReviewWorking(sheet, 123.45, 66.7, '.');
    EXPECT_TRUE(r.Findings.empty()) << Describe(r);
    EXPECT_EQ(r.Carry, c.marks);
    // The correct working beside it still shows every carry.
    EXPECT_EQ(r.Expected.CarryRow, " 1111   ");
}

constexpr TMark kN = TMark::mkNone;
constexpr TMark kRt = TMark::mkRight;
// some_noted has the carries of columns 3 and 5 and leaves out those of 2 and 4.
// one_wrong_one_extra has a 2 in column 2, where 1 is right, and a 1 in column 8, the units, into
// which nothing can be carried.
INSTANTIATE_TEST_SUITE_P(
    NotedOrNot, CarryMarks,
    ::testing::Values(CarryMarkCase{"none_noted", "", {kN, kN, kN, kN, kN, kN, kN, kN}},
                      CarryMarkCase{"some_noted", "  1 1   ", {kN, kN, kRt, kN, kRt, kN, kN, kN}},
                      CarryMarkCase{"one_wrong_one_extra",
                                    " 2     1",
                                    {kN, TMark::mkWrong, kN, kN, kN, kN, kN, TMark::mkExtra}}));

// No check for a throw is written out, as GoogleTest reports an exception that leaves the test
// body as a failure. The two expectations in the loop also make sure that the review still reaches
// a verdict and says something.
TEST(ReviewWorking, AnyCellContentNeverThrows) {
    // Strings of one to four bytes, among them bytes outside ASCII, both separators, a blank and
    // two digits.
    const std::vector<std::string> contents = {
        "a", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", " ", ".", ",", "-", "X",
        "0", "9"};
    TWorksheet sheet;
    // i moves the pattern on by a step each round, so that over the rounds every cell is given
    // every string.
    for (std::size_t i = 0; i < contents.size(); ++i) {
        for (int r = 3; r <= 6; ++r) {
            for (int c = 1; c <= 8; ++c) {
                // Neighbouring cells differ, since r * c changes by r or by c, which is less than
                // the number of strings. The review thus meets mixed rows, not rows of one
                // repeated string.
                sheet.Table(r, c).SetText(
                    contents[(i + static_cast<std::size_t>(r * c)) % contents.size()]);
                // Depends on i and c alone, so each pass over r writes the same text again.
                sheet.ResultRow(c).SetText(
                    contents[(i + static_cast<std::size_t>(c)) % contents.size()]);
                // 7 shares no divisor with the twelve strings, so the carry boxes go through all
                // of them too, but in another order than the result row.
                sheet.CarryRow(c).SetText(
                    contents[(i * 7 + static_cast<std::size_t>(c)) % contents.size()]);
            }
        }
        const TWorkingReview review = ReviewWorking(sheet, 5461, 16, '.');
        // The strings offer no digit but 0 and 9, so the result row cannot spell 87376 in any
        // round.
        EXPECT_FALSE(review.ResultRight);
        EXPECT_FALSE(review.Findings.empty());
    }
}

TEST(ReviewWorking, RefusedQuestionGivesOnlyTheVerdict) {
    TWorksheet sheet;
    // 3 x 12345 = 37035, so the answer is right. The multiplier has five digits other than 0, one
    // more than the four table rows for partial products can take.
    Write(sheet, 3, 12345, '.', {}, "   37035");
    TWorkingReview review = ReviewWorking(sheet, 3, 12345, '.');
    EXPECT_TRUE(review.ResultRight);
    EXPECT_TRUE(review.Findings.empty());
    // The same sheet with an answer that is one too high. The verdict must turn, but there is no
    // column working to compare with, so still nothing is named.
    Write(sheet, 3, 12345, '.', {}, "   37036");
    review = ReviewWorking(sheet, 3, 12345, '.');
    EXPECT_FALSE(review.ResultRight);
    EXPECT_TRUE(review.Findings.empty());
    // The refusal also shows in the key, which has no partial rows.
    EXPECT_EQ(review.Expected.PartialRows, 0);
}

TEST(ReviewWorking, TwoArgumentFormUsesTheCurrentSeparator) {
    TWorksheet sheet;
    // Read when the test runs, so the test holds under a point as well as a comma. A fixed
    // 8234.115 would be a separator slip wherever the comma is loaded.
    const char separator = GetDecimalSeparator();
    Write(sheet, 123.45, 66.7, separator, {"   86415", "  74070 ", " 74070  "},
          std::string("8234") + separator + "115");
    const TWorkingReview review = ReviewWorking(sheet, 123.45, 66.7);
    EXPECT_TRUE(review.ResultRight);
    EXPECT_TRUE(review.Findings.empty()) << Describe(review);
}

// Drawn questions of every option setting, written correctly in each accepted layout and then
// with one slip of each kind.
class DrawnQuestion {
public:
    // Builds the correct working once; every layout and slip is derived from it. The question must
    // be one that has a column working: with a blank result row, first would be npos and substr
    // would throw.
    DrawnQuestion(double a, double b, char separator)
        : a_(a), b_(b), separator_(separator), w_(MakeColumnWorking(a, b, separator)) {
        for (int k = 0; k < w_.PartialRows; ++k) {
            // Table index 2 is sheet row 3. The units row comes first, so partials_[k] belongs to
            // the multiplier's digit k places from the right.
            partials_.push_back(w_.Table[static_cast<std::size_t>(2 + k)]);
        }
        result_ = w_.ResultRow;
        const std::size_t first = result_.find_first_not_of(' ');
        // The result ends in column 8, so cutting off the leading blanks leaves the bare product
        // text. InjectResultSlips relies on this when it takes 8 less the length as the product's
        // offset.
        product_ = result_.substr(first);
    }

    const TColumnWorking& Working() const { return w_; }
    char Separator() const { return separator_; }
    Rows UnitsFirst() const { return Layout(partials_); }
    // Turns the order of the rows round but leaves each row's indentation alone, so the place
    // values stay right.
    Rows HighestFirst() const {
        std::vector<std::string> rows(partials_.rbegin(), partials_.rend());
        return Layout(rows);
    }
    Rows ZerosInShiftedPlaces() const {
        std::vector<std::string> rows = partials_;
        for (std::string& row : rows) {
            const std::size_t last = row.find_last_not_of(' ');
            // Fills the cells behind the last digit: "   5461 " becomes "   54610", the same value
            // written out.
            for (std::size_t i = last + 1; i < row.size(); ++i) {
                row[i] = '0';
            }
        }
        return Layout(rows);
    }
    // A row of zeros adds nothing, so it may be left out. Layout then closes the gap: for 5461 x
    // 105 the row for the 1 moves up to row 4 but still ends in column 6, which is where its value
    // comes from.
    Rows WithoutZeroRows() const {
        std::vector<std::string> rows;
        for (const std::string& row : partials_) {
            if (row.find_first_not_of(" 0") != std::string::npos) {
                rows.push_back(row);
            }
        }
        return Layout(rows);
    }
    const std::string& Result() const { return result_; }
    const std::string& Product() const { return product_; }
    int Count() const { return static_cast<int>(partials_.size()); }
    const std::string& Partial(int k) const { return partials_[static_cast<std::size_t>(k)]; }
    bool IsZeroRow(int k) const { return Partial(k).find_first_not_of(" 0") == std::string::npos; }
    // Each digit of the multiplicand times the digit, carries left out, ending where row k does.
    std::string NoCarry(int k) const {
        // Core drops the separator and leading zeros, because the rows are worked on whole digits:
        // 0.05 is worked as 5.
        const std::string digits = Core(NumberToText(a_, separator_));
        const std::string bottom = Core(NumberToText(b_, separator_));
        // The digit k places from the right, the one row k belongs to. k must be less than the
        // number of digits, or the unsigned index wraps.
        const int d = bottom[bottom.size() - 1 - static_cast<std::size_t>(k)] - '0';
        std::string row(8, ' ');
        // Ending where the correct row ends keeps the shift right, so the carries are the one
        // thing wrong with the row.
        const std::size_t end = Partial(k).find_last_not_of(' ');
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // * and % group from the left, so the product is taken first and then cut to its units
            // digit. 234 x 7 writes 8 of 28, 1 of 21 and 4 of 14: 418. The last product is cut as
            // well.
            row[end - i] = static_cast<char>('0' + (digits[digits.size() - 1 - i] - '0') * d % 10);
        }
        return row;
    }

    // The row k as a pupil writes it who gets the carries wrong in one of the usual ways, each
    // with the column where the carry belonged: one carry forgotten (the rest worked on from
    // there), every carry left out (the last product whole or cut to its units digit), each
    // carry added before multiplying. Only rows unlike the right one and unlike those before.
    std::vector<std::pair<std::string, int>> CarryRows(int k) const {
        const std::string digits = Core(NumberToText(a_, separator_));
        const std::string bottom = Core(NumberToText(b_, separator_));
        const int d = bottom[bottom.size() - 1 - static_cast<std::size_t>(k)] - '0';
        const std::size_t end = Partial(k).find_last_not_of(' ');
        const int n = static_cast<int>(digits.size());
        // Steps count from the units, step 0, while the string begins with the highest digit.
        const auto digit = [&](int step) {
            return digits[static_cast<std::size_t>(n - 1 - step)] - '0';
        };
        // kind 0: forgot the carry into `step`; 1: left out, cut; 2: left out, whole; 3: before.
        const auto write = [&](int kind, int step) {
            // The digits are gathered from the units up and turned round at the end, because the
            // length is not known before the last product.
            std::string reversed;
            int carry = 0;
            for (int i = 0; i < n; ++i) {
                // Kind 3 adds the carry to the digit and multiplies both. For 47 x 6, 42 writes 2
                // and carries 4, and then (4 + 4) x 6 = 48, which gives 482 where 282 is right.
                int total = kind == 3 ? (digit(i) + carry) * d : digit(i) * d;
                // Kind 0 drops a single carry, and the steps after it work on from the wrong
                // total. For 197 x 9 and step 1: 63 writes 3, 81 without the 6 writes 1 and
                // carries 8, and 9 + 8 = 17, which gives 1713. Kinds 1 and 2 add no carry at any
                // step.
                if (kind == 0 && i != step) {
                    total += carry;
                }
                // Each step but the last writes one digit. The last has no next step to carry to,
                // so its product is written whole, except in kind 1. For 2497 x 7 without carries
                // the last product is 14: kind 2 gives 14839 and kind 1 gives 4839.
                if (i + 1 < n || kind == 1) {
                    reversed += static_cast<char>('0' + total % 10);
                    carry = total / 10;
                } else {
                    const std::string whole = std::to_string(total);
                    // Appended back to front, as the whole text is turned round afterwards.
                    reversed.append(whole.rbegin(), whole.rend());
                }
            }
            std::string text(reversed.rbegin(), reversed.rend());
            // A wrong row can need more cells than there are up to the row's end. The empty string
            // tells add to leave that reading out; without this check the position in the replace
            // below would wrap.
            if (text.size() > end + 1) {
                return std::string();
            }
            std::string row(8, ' ');
            // Puts the last digit on index end, where the correct row ends, with blanks on both
            // sides.
            row.replace(end + 1 - text.size(), text.size(), text);
            return row;
        };
        std::vector<int> carried;
        // Goes through the correct steps to find those that receive a carry. For 197 x 9, 63
        // carries 6 into step 1 and 87 carries 8 into step 2, so carried holds 1 and 2. The carry
        // out of the last step is not listed, as it is written down and not added to anything.
        for (int i = 0, carry = 0; i < n; ++i) {
            if (carry > 0) {
                carried.push_back(i);
            }
            carry = (digit(i) * d + carry) / 10;
        }
        std::vector<std::pair<std::string, int>> out;
        // Two readings can give one row: 47 x 3 becomes 121 both by forgetting its one carry and
        // by leaving out all carries with the last product whole. The first to be added stays,
        // with its column. A reading that happens to give the correct row is no slip and is
        // dropped.
        const auto add = [&](const std::string& row, int step) {
            const bool seen =
                std::any_of(out.begin(), out.end(), [&](const auto& o) { return o.first == row; });
            if (!row.empty() && row != Partial(k) && !seen) {
                // end counts from 0 and columns from 1, so step 0 is column end + 1 and each
                // further step lies one to the left. For 1713 in row 3, end is 7 and step 1 gives
                // column 7.
                out.push_back({row, static_cast<int>(end) + 1 - step});
            }
        };
        for (const int step : carried) {
            add(write(0, step), step);
        }
        // These kinds take no step, so 0 is only a filler. They are blamed on the first step that
        // receives a carry. A row without carries has no such step, and front() on its empty list
        // would be undefined.
        for (int kind = 1; kind <= 3 && !carried.empty(); ++kind) {
            add(write(kind, 0), carried.front());
        }
        return out;
    }

    TWorkingReview Review(const Rows& rows, const std::string& result) const {
        // A new sheet for each call, so that nothing from one slip is left over for the next.
        TWorksheet sheet;
        Write(sheet, a_, b_, separator_, rows, result);
        return ReviewWorking(sheet, a_, b_, separator_);
    }

    std::string Name() const { return w_.Question + " with '" + std::string(1, separator_) + "'"; }

private:
    // Skips zeros until the first other digit, so 0.05 gives 5 and 6.04 gives 604. A text of zeros
    // alone gives "0", which leaves the callers at least one digit to index.
    static std::string Core(const std::string& text) {
        std::string digits;
        for (const char c : text) {
            if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) {
                digits += c;
            }
        }
        return digits.empty() ? "0" : digits;
    }
    // Fills the sheet's rows from the top; those not given stay empty. The second bound keeps the
    // copy inside the fixed size of Rows.
    static Rows Layout(const std::vector<std::string>& rows) {
        Rows out;
        for (std::size_t i = 0; i < rows.size() && i < out.size(); ++i) {
            out[i] = rows[i];
        }
        return out;
    }

    double a_;
    double b_;
    char separator_;
    TColumnWorking w_;
    // Eight characters each, with the blanks that give the row its shift; the units row is first.
    std::vector<std::string> partials_;
    std::string result_;
    // result_ without its leading blanks, separator included.
    std::string product_;
};

// Pads on the left to eight cells, so "313.1" becomes "   313.1". Capping the length at 8 keeps
// the unsigned subtraction from wrapping; a longer text comes back as it is.
std::string RightAligned(const std::string& text) {
    return std::string(8 - std::min<std::size_t>(8, text.size()), ' ') + text;
}

// The one finding a slip must give, with row 0 for the result row and column 0 for no single box.
struct Expect {
    TFindingKind kind;
    int row;
    int column;
};

// Reviews a working with one slip in it and expects that slip to be the one thing named. ASSERT
// leaves just this helper, so the caller goes on to its next slip even when the review found
// nothing.
void ExpectOnly(const DrawnQuestion& q, const char* what, const Rows& rows,
                const std::string& result, const Expect& e) {
    const TWorkingReview review = q.Review(rows, result);
    ASSERT_FALSE(review.Findings.empty()) << q.Name() << ", " << what;
    ExpectNoGridNumbers(review, q.Name() + ", " + what);
    const TFinding& f = review.Findings[0];
    EXPECT_EQ(FindingKindName(f.Kind), FindingKindName(e.kind)) << q.Name() << ", " << what << "\n"
                                                                << Describe(review);
    EXPECT_EQ(f.Row, e.row) << q.Name() << ", " << what << "\n" << Describe(review);
    EXPECT_EQ(f.Column, e.column) << q.Name() << ", " << what << "\n" << Describe(review);
    EXPECT_EQ(review.Findings.size(), 1u) << q.Name() << ", " << what << "\n" << Describe(review);
}

// The rows of a correct working; a slip is put into one of them.
void InjectRowSlips(const DrawnQuestion& q, std::uint32_t pick) {
    // With the units row first and zero rows kept, partial k stands in sheet row 3 + k. The
    // expected rows below all rest on this.
    const Rows right = q.UnitsFirst();
    std::vector<int> nonzero;
    for (int k = 0; k < q.Count(); ++k) {
        // Rows for a 0 are passed over: leaving one out is accepted, so they are no place for a
        // slip.
        if (!q.IsZeroRow(k)) {
            nonzero.push_back(k);
        }
    }
    // Without a row to choose, the remainder below would divide by zero.
    if (nonzero.empty()) {
        return;
    }
    // pick is the number of the draw, so successive draws put their slips into different rows.
    const int k = nonzero[pick % nonzero.size()];
    const std::size_t r = static_cast<std::size_t>(k);
    const std::string& row = q.Partial(k);
    const std::size_t first = row.find_first_not_of(' ');
    const std::size_t last = row.find_last_not_of(' ');

    // One column too far left, unless another row of the same digits ends there.
    if (first > 0) {
        // Drops one leading blank and adds one at the end, which moves the digits one column left
        // within eight cells.
        std::string moved = row.substr(1) + " ";
        // With equal neighbouring digits in the multiplier, as in 5461 x 11, the moved row is the
        // same as the correct next row. It would then read as that row and not as a shifted one.
        const bool twin = k + 1 < q.Count() && q.Partial(k + 1) == moved;
        if (!twin) {
            Rows rows = right;
            rows[r] = moved;
            // The correct result stays on the sheet for this and the other row slips, and the
            // review must name the row without also blaming the addition.
            ExpectOnly(q, "shift", rows, q.Result(), {TFindingKind::fkShift, 3 + k, 0});
        }
    }
    // Every carry of the row left out.
    const std::string noCarry = q.NoCarry(k);
    // When no step carries and the last product has one digit, the row without carries is the
    // correct row, and there is no slip to write.
    if (RightAligned(noCarry.substr(noCarry.find_first_not_of(' '))) != row && noCarry != row) {
        int column = 0;
        // Looks from the units for the first cell that differs. For 234 x 7, 1638 against 418,
        // that is the tens in column 7. For 51 x 9, 459 against 59, it is column 6, where the
        // front 4 is missing.
        for (int c = 8; c >= 1 && column == 0; --c) {
            const std::size_t i = static_cast<std::size_t>(c - 1);
            column = row[i] != noCarry[i] ? c : 0;
        }
        Rows rows = right;
        rows[r] = noCarry;
        ExpectOnly(q, "carry", rows, q.Result(), {TFindingKind::fkCarry, 3 + k, column});
    }
    // Each usual reading of the carries, named at the box where the carry belonged.
    const std::vector<std::pair<std::string, int>> carryRows = q.CarryRows(k);
    // CarryRows has already left out the correct row and repeats, so each entry is a slip of its
    // own, with its expected column.
    for (const auto& [carried, column] : carryRows) {
        Rows rows = right;
        rows[r] = carried;
        ExpectOnly(q, ("carries read as " + carried).c_str(), rows, q.Result(),
                   {TFindingKind::fkCarry, 3 + k, column});
    }
    const auto isCarryRow = [&](const std::string& text) {
        return std::any_of(carryRows.begin(), carryRows.end(),
                           [&](const auto& c) { return c.first == text; });
    };
    // One digit of the row wrong, neither the right one nor one a reading of the carries gives.
    {
        // Stays between the row's first and last digit, so the slip changes a digit and does not
        // fill a blank.
        const std::size_t i = first + pick % (last - first + 1);
        char digit = row[i];
        std::string slipped = row;
        // Counts up from the right digit, with 0 after 9. It passes over the digit the row without
        // carries has here and any digit that makes the whole row one of the carry readings, as
        // those must be named fkCarry, not fkFact. Coming back to the right digit means that no
        // other is left, and the slip is skipped.
        do {
            digit = static_cast<char>('0' + (digit - '0' + 1) % 10);
            slipped[i] = digit;
        } while (digit != row[i] && (digit == noCarry[i] || isCarryRow(slipped)));
        if (digit != row[i]) {
            Rows rows = right;
            rows[r][i] = digit;
            ExpectOnly(q, "fact", rows, q.Result(),
                       {TFindingKind::fkFact, 3 + k, static_cast<int>(i) + 1});
        }
    }
    // The row left out while others stand.
    if (nonzero.size() >= 2) {
        Rows rows = right;
        // Empties the row but keeps its slot, so the gap is in row 3 + k, where the missing row is
        // expected to be named.
        rows[r].clear();
        ExpectOnly(q, "row missing", rows, q.Result(), {TFindingKind::fkRowMissing, 3 + k, 0});
    }
    // A row of other digits.
    if (last > first) {
        char filler = '1';
        // Looks for a digit found neither in the correct row nor in the one without carries, so
        // that no cell agrees with either. For 32766 and 0466, from 5461 x 6, 1 is free and the
        // row becomes 11111. If 1 to 9 all occur, filler moves past 9, the loop ends there, and
        // the check below skips the case.
        while (row.find(filler) != std::string::npos || noCarry.find(filler) != std::string::npos) {
            ++filler;
        }
        std::string filled = row;
        for (std::size_t i = first; i <= last; ++i) {
            filled[i] = filler;
        }
        if (filler <= '9' && !isCarryRow(filled)) {
            Rows rows = right;
            rows[r] = filled;
            ExpectOnly(q, "row wrong", rows, q.Result(), {TFindingKind::fkRowWrong, 3 + k, 0});
        }
    }
}

void InjectResultSlips(const DrawnQuestion& q, std::uint32_t pick) {
    // The rows are right throughout, so each finding must come from the result row.
    const Rows rows = q.UnitsFirst();
    const std::string& product = q.Product();
    const char separator = q.Separator();
    // The separator's index in the product, or npos for a whole product, which later selects the
    // slips that fit.
    const std::size_t sep = product.find_first_of(".,");
    // The index of the product's first character among the eight cells; offset plus a position
    // plus 1 is its column.
    const std::size_t offset = 8 - product.size();

    ExpectOnly(q, "no answer", rows, "", {TFindingKind::fkNoAnswer, 0, 0});
    // One digit of the result one more (9 becomes 0): never what a dropped carry gives.
    {
        std::string result = q.Result();
        std::size_t i = 0;
        do {
            // Goes on until it meets a digit, passing over the separator. pick is this function's
            // own copy, and its advance also moves the choice of the carry below.
            i = offset + (pick++ % product.size());
        } while (result[i] < '0' || result[i] > '9');
        // For 87376 and pick 1 the index is 3 + 1 = 4: the 7 becomes 8, the result reads 88376,
        // and the finding is expected in column 5.
        result[i] = static_cast<char>('0' + (result[i] - '0' + 1) % 10);
        ExpectOnly(q, "addition", rows, result,
                   {TFindingKind::fkAddition, 0, static_cast<int>(i) + 1});
    }
    // One carry of the addition left out: the sum less that carry at its place.
    {
        // Becomes the product's digits read as one whole number: 8234.115 gives 8234115.
        std::uint64_t sum = 0;
        std::uint64_t place = 1;
        std::vector<std::pair<int, std::uint64_t>> carries;  // place, value
        // Column 8 is place 0, so a carry in column c adds its digit times 10 to the power 8 - c
        // to the sum of the rows.
        for (int c = 8; c >= 1; --c) {
            const char carry = q.Working().CarryRow[static_cast<std::size_t>(c - 1)];
            if (carry != ' ') {
                carries.push_back({8 - c, static_cast<std::uint64_t>(carry - '0')});
            }
        }
        std::string digits;
        for (const char c : product) {
            if (c >= '0' && c <= '9') {
                digits += c;
            }
        }
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            sum += static_cast<std::uint64_t>(*it - '0') * place;
            place *= 10;
        }
        // The product text may drop zeros of the sum; only carries left of them are used.
        std::uint64_t full = 0;
        // Adds up the rows as they stand. A blank counts as 0, so "   5461 " is 54610 and a blank
        // row adds nothing.
        for (std::size_t k = 0; k < 4; ++k) {
            const std::string& row = q.Working().Table[2 + k];
            std::uint64_t value = 0;
            for (const char c : row) {
                value =
                    value * 10 + (c >= '0' && c <= '9' ? static_cast<std::uint64_t>(c - '0') : 0);
            }
            full += value;
        }
        int dropped = 0;
        // Counts the zeros cut from the end of the product. For 6262 x 0.05 the rows add up to
        // 31310, but the product 313.1 gives 3131, so one zero was dropped.
        for (std::uint64_t s = sum; s < full; s *= 10) {
            ++dropped;
        }
        if (!carries.empty()) {
            const auto [p, v] = carries[pick % carries.size()];
            std::uint64_t pow = 1;
            for (int i = 0; i < p; ++i) {
                pow *= 10;
            }
            // A carry into one of the dropped places has no digit of its own in the product text,
            // so leaving it out could not be written there.
            if (p >= dropped) {
                // Takes the carry away at its place, less the dropped zeros. For 5461 x 16 the
                // carry 1 stands in column 5, place 3, and no zero was dropped: 87376 - 1000 =
                // 86376. The inner function gives 10 to the power dropped, which divides pow
                // exactly because p is at least dropped.
                std::uint64_t less = sum - v * (pow / [&] {
                                               std::uint64_t d = 1;
                                               for (int i = 0; i < dropped; ++i) {
                                                   d *= 10;
                                               }
                                               return d;
                                           }());
                // Has as many digits as the product, with zeros in front where the smaller number
                // is shorter, so the separator can go back in at its old index.
                std::string text(digits.size(), '0');
                for (std::size_t i = text.size(); i-- > 0;) {
                    text[i] = static_cast<char>('0' + less % 10);
                    less /= 10;
                }
                if (sep != std::string::npos) {
                    text.insert(sep, 1, product[sep]);
                }
                // The cell of place p - dropped counted over the result's digits from the right.
                int column = 0;
                int seen = 0;
                // Counts the digits from the right and passes over the separator. For 123.45 x
                // 66.7 with the carry of place 3 left out, the text is 8233.115: the digits 5, 1
                // and 1 are 0 to 2, the point is not counted, and the 3 in column 4 is the one
                // looked for.
                for (int c = 8; c >= 1 && column == 0; --c) {
                    const char ch = RightAligned(text)[static_cast<std::size_t>(c - 1)];
                    if (ch >= '0' && ch <= '9') {
                        column = seen == p - dropped ? c : 0;
                        ++seen;
                    }
                }
                ExpectOnly(q, "addition carry", rows, RightAligned(text),
                           {TFindingKind::fkAdditionCarry, 0, column});
            }
        }
    }
    if (sep != std::string::npos) {
        // The digits stay right and the question's separator is exchanged for the other one. The
        // finding is expected at that box: for 8234.115 it is column 5.
        std::string swapped = product;
        swapped[sep] = product[sep] == '.' ? ',' : '.';
        ExpectOnly(q, "separator", rows, RightAligned(swapped),
                   {TFindingKind::fkSeparator, 0, static_cast<int>(offset + sep) + 1});
        std::string without = product;
        without.erase(sep, 1);
        // Without the separator no single box is wrong, so the finding is about the whole result
        // and has column 0.
        ExpectOnly(q, "point left out", rows, RightAligned(without), {TFindingKind::fkPoint, 0, 0});
        // The added zero needs a free cell. Aligned to the right, it lands in column 8.
        if (product.size() < 8) {
            ExpectOnly(q, "trailing zero", rows, RightAligned(product + "0"),
                       {TFindingKind::fkTrailingZero, 0, 8});
        }
    } else if (product.size() >= 2 && product.size() < 8) {
        std::string pointed = product;
        // Cuts one decimal off a whole product, so 87376 becomes 8737.6. The size limits leave at
        // least one digit in front of the separator and a cell for it.
        pointed.insert(product.size() - 1, 1, separator);
        ExpectOnly(q, "point in a whole product", rows, RightAligned(pointed),
                   {TFindingKind::fkPoint, 0, 0});
        // The separator and the zero need two free cells. 87376.0 fills columns 2 to 8, and the
        // finding is expected at the separator in column 7, not at the zero.
        if (product.size() <= 6) {
            ExpectOnly(q, "trailing zero", rows, RightAligned(product + separator + "0"),
                       {TFindingKind::fkTrailingZero, 0, 7});
        }
    }
    if (product.size() < 8) {
        // A blank at the end moves the product one column left, 87376 from columns 4 to 8 into
        // columns 3 to 7. A product of eight characters has no room to move.
        ExpectOnly(q, "alignment", rows, RightAligned(product + " ").substr(0, 8),
                   {TFindingKind::fkAlignment, 0, 0});
    }
}

// The bounds and the flag go to the question generator and also make up the seed.
struct OptionSetting {
    std::int32_t multiplicandMax;
    std::int32_t multiplierMax;
    bool decimals;
};

class ReviewDrawn : public ::testing::TestWithParam<OptionSetting> {};

TEST_P(ReviewDrawn, CorrectLayoutsPassAndEachSlipIsNamed) {
    const OptionSetting& o = GetParam();
    TTestState state;
    state.SetDefaults();
    state.SetMultiplicandMax(o.multiplicandMax);
    state.SetMultiplierMax(o.multiplierMax);
    state.SetDecimalNumbers(o.decimals);
    // The seed comes from the setting alone, so a setting draws the same questions whichever other
    // tests have run, and a failure can be repeated. For 99 and 99 without decimals it is 99 x 7 +
    // 99 + 0 = 792.
    SeedRandom(static_cast<std::uint32_t>(o.multiplicandMax * 7 + o.multiplierMax + o.decimals));
    for (int draw = 0; draw < 24; ++draw) {
        // Puts the drawn numbers into state, where they are read just below.
        MakeQuestion(state);
        // The same numbers are worked with a point and with a comma, so every layout and slip is
        // tried with both separators.
        for (const char separator : {'.', ','}) {
            const DrawnQuestion q(state.Multiplicand, state.Multiplier, separator);
            // The last entry, an empty Rows, is a right answer with no working at all, which must
            // pass like the written layouts.
            for (const Rows& rows : {q.UnitsFirst(), q.HighestFirst(), q.ZerosInShiftedPlaces(),
                                     q.WithoutZeroRows(), Rows{}}) {
                const TWorkingReview review = q.Review(rows, q.Result());
                EXPECT_TRUE(review.ResultRight) << q.Name();
                EXPECT_TRUE(review.Findings.empty()) << q.Name() << "\n" << Describe(review);
            }
            InjectRowSlips(q, static_cast<std::uint32_t>(draw));
            InjectResultSlips(q, static_cast<std::uint32_t>(draw));
        }
    }
}

// Three bounds for each factor, with and without decimals, make 18 settings. With 24 draws and two
// separators each, that is 864 workings, each reviewed in five correct layouts before the slips
// are put in.
INSTANTIATE_TEST_SUITE_P(
    EveryOption, ReviewDrawn,
    ::testing::Values(OptionSetting{99, 99, false}, OptionSetting{999, 99, false},
                      OptionSetting{9999, 99, false}, OptionSetting{99, 999, false},
                      OptionSetting{999, 999, false}, OptionSetting{9999, 999, false},
                      OptionSetting{99, 9999, false}, OptionSetting{999, 9999, false},
                      OptionSetting{9999, 9999, false}, OptionSetting{99, 99, true},
                      OptionSetting{999, 99, true}, OptionSetting{9999, 99, true},
                      OptionSetting{99, 999, true}, OptionSetting{999, 999, true},
                      OptionSetting{9999, 999, true}, OptionSetting{99, 9999, true},
                      OptionSetting{999, 9999, true}, OptionSetting{9999, 9999, true}));

}  // namespace
}  // namespace quillsum
