#include "working_review.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "finding_kind_name.h"
#include "number_text.h"
#include "question_generator.h"
#include "review_key.h"
#include "test_state.h"

namespace quillsum {
namespace {

using Rows = std::array<std::string, 4>;  // rows 3..6, 8 characters each or empty

// Writes one 8-character row; a blank leaves the cell empty.
template <typename Cell>
void WriteRow(const std::string& text, Cell cell) {
    for (int c = 1; c <= 8; ++c) {
        const std::size_t i = static_cast<std::size_t>(c - 1);
        const char ch = i < text.size() ? text[i] : ' ';
        cell(c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
    }
}

// The pupil's sheet as the main window leaves it: factors in rows 1 and 2, then the working.
void Write(TWorksheet& sheet, double a, double b, char separator, const Rows& rows,
           const std::string& result, const std::string& carries = {}) {
    sheet.ClearAll();
    sheet.PlaceRightAligned(1, NumberToText(a, separator));
    sheet.PlaceRightAligned(2, NumberToText(b, separator));
    for (int r = 0; r < 4; ++r) {
        WriteRow(rows[static_cast<std::size_t>(r)],
                 [&](int c) -> TCell& { return sheet.Table(3 + r, c); });
    }
    WriteRow(result, [&](int c) -> TCell& { return sheet.ResultRow(c); });
    WriteRow(carries, [&](int c) -> TCell& { return sheet.CarryRow(c); });
}

std::string Describe(const TWorkingReview& review) {
    std::string out;
    for (const TFinding& f : review.Findings) {
        out += std::string(FindingKindName(f.Kind)) + " row " + std::to_string(f.Row) + " column " +
               std::to_string(f.Column) + ": " + f.Text + "\n";
    }
    return out.empty() ? "no findings" : out;
}

struct ReviewCase {
    const char* name;
    double multiplicand;
    double multiplier;
    char separator;
    Rows rows;
    const char* result;
    bool resultRight;
    std::optional<TFindingKind> kind = std::nullopt;  // the one finding; none when accepted
    TArea area = TArea::arTable;
    int row = 0;
    int column = 0;
    const char* text = nullptr;  // the finding's sentence; nullptr checks only the place
};

void PrintTo(const ReviewCase& c, std::ostream* os) {
    *os << c.name;
}

class ReviewTable : public ::testing::TestWithParam<ReviewCase> {};

TEST_P(ReviewTable, NamesTheSlipAtItsPlace) {
    const ReviewCase& c = GetParam();
    TWorksheet sheet;
    Write(sheet, c.multiplicand, c.multiplier, c.separator, c.rows, c.result);
    const TWorkingReview review = ReviewWorking(sheet, c.multiplicand, c.multiplier, c.separator);
    EXPECT_EQ(review.ResultRight, c.resultRight);
    if (!c.kind) {
        EXPECT_TRUE(review.Findings.empty()) << Describe(review);
        return;
    }
    ASSERT_EQ(review.Findings.size(), 1u) << Describe(review);
    const TFinding& f = review.Findings[0];
    EXPECT_EQ(FindingKindName(f.Kind), FindingKindName(*c.kind)) << Describe(review);
    EXPECT_EQ(f.Area, c.area);
    EXPECT_EQ(f.Row, c.row);
    EXPECT_EQ(f.Column, c.column) << Describe(review);
    if (c.text != nullptr) {
        EXPECT_EQ(f.Text, c.text);
    }
}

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
                   "Row 4 is one column too far right: it must end under the 1 of 16."},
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
                   "Row 4 is one column too far right: it must end in column 7, for the second "
                   "6 of 66.7."},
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
                   "Row 4 is two columns too far left: it must end under the 1 of 16."},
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
                   "Row 3 leaves out the carries. In column 7: 3 x 7 = 21, and 21 + 2 carried "
                   "= 23, so the 3 belongs here."},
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
                   "Row 3, column 7: 4 x 7 = 28, and 28 + 3 carried = 31, so the 1 belongs here."},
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
                   "Row 5, column 6: 5 x 6 = 30, so the 0 belongs here."},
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
                   "The row for the 1 of 16 is missing: 5461 x 1 = 5461 belongs in row 4, "
                   "ending in column 7."},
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
                   "Add column 7 again: 6 + 1 = 7, so the 7 belongs here in the result."},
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
                   "Column 6 adds up to 13, so 1 is carried to column 5: that carry was left out "
                   "here."},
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

TEST(ReviewWorking, MarksEveryCellOfTheWorking) {
    TWorksheet sheet;
    // Row 3 right, row 4 one column too far right, a carry of the correct addition left out.
    Write(sheet, 5461, 16, '.', {"   32766", "    5461"}, "  38227 ", "  1     ");
    const TWorkingReview r = ReviewWorking(sheet, 5461, 16, '.');
    using M = TMark;
    const std::array<M, 8> right3{M::mkNone,  M::mkNone,  M::mkNone,  M::mkRight,
                                  M::mkRight, M::mkRight, M::mkRight, M::mkRight};
    const std::array<M, 8> row4{M::mkNone,  M::mkNone,  M::mkNone,  M::mkMissing,
                                M::mkWrong, M::mkWrong, M::mkWrong, M::mkExtra};
    const std::array<M, 8> result{M::mkNone,  M::mkNone,  M::mkExtra, M::mkRight,
                                  M::mkWrong, M::mkWrong, M::mkRight, M::mkMissing};
    EXPECT_EQ(r.Table[2], right3);
    EXPECT_EQ(r.Table[3], row4);
    EXPECT_EQ(r.Table[4], (std::array<M, 8>{}));
    EXPECT_EQ(r.Result, result);
    // The correct addition carries 1 into column 5 only; the pupil's 1 stands over column 3.
    EXPECT_EQ(r.Carry[2], M::mkExtra);
    EXPECT_EQ(r.Carry[4], M::mkMissing);
    EXPECT_EQ(r.Expected.Table[3], "   5461 ");
    // The row is named first, then what the result row shows.
    ASSERT_FALSE(r.Findings.empty());
    EXPECT_EQ(r.Findings[0].Kind, TFindingKind::fkShift) << Describe(r);
}

TEST(ReviewKeyRows, FollowTheOrderThePupilWroteTheRowsIn) {
    TWorksheet sheet;
    // Highest digit first, the units row with a slip, the tens row missing.
    Write(sheet, 5461, 126, '.', {"  5461  ", "   32767"}, "  688086");
    const std::array<std::string, 6> key = ReviewKeyRows(sheet, 5461, 126, '.');
    EXPECT_EQ(key[0], "    5461");
    EXPECT_EQ(key[1], "     126");
    EXPECT_EQ(key[2], "  5461  ");
    EXPECT_EQ(key[3], "   32766");
    EXPECT_EQ(key[4], "  10922 ");
    EXPECT_EQ(key[5], "        ");
    EXPECT_TRUE(ReviewKeyRows(sheet, 3, 12345, '.')[0].empty());
}

TEST(ReviewWorking, MissingCarriesAreMarkedButNeverAFinding) {
    TWorksheet sheet;
    Write(sheet, 123.45, 66.7, '.', {"   86415", "  74070 ", " 74070  "}, "8234.115");
    const TWorkingReview r = ReviewWorking(sheet, 123.45, 66.7, '.');
    EXPECT_TRUE(r.Findings.empty()) << Describe(r);
    for (int c = 2; c <= 5; ++c) {
        EXPECT_EQ(r.Carry[static_cast<std::size_t>(c - 1)], TMark::mkMissing) << c;
    }
}

TEST(ReviewWorking, AnyCellContentNeverThrows) {
    const std::vector<std::string> contents = {
        "a", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", " ", ".", ",", "-", "X",
        "0", "9"};
    TWorksheet sheet;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        for (int r = 3; r <= 6; ++r) {
            for (int c = 1; c <= 8; ++c) {
                sheet.Table(r, c).SetText(
                    contents[(i + static_cast<std::size_t>(r * c)) % contents.size()]);
                sheet.ResultRow(c).SetText(
                    contents[(i + static_cast<std::size_t>(c)) % contents.size()]);
                sheet.CarryRow(c).SetText(
                    contents[(i * 7 + static_cast<std::size_t>(c)) % contents.size()]);
            }
        }
        const TWorkingReview review = ReviewWorking(sheet, 5461, 16, '.');
        EXPECT_FALSE(review.ResultRight);
        EXPECT_FALSE(review.Findings.empty());
    }
}

TEST(ReviewWorking, RefusedQuestionGivesOnlyTheVerdict) {
    TWorksheet sheet;
    Write(sheet, 3, 12345, '.', {}, "   37035");
    TWorkingReview review = ReviewWorking(sheet, 3, 12345, '.');
    EXPECT_TRUE(review.ResultRight);
    EXPECT_TRUE(review.Findings.empty());
    Write(sheet, 3, 12345, '.', {}, "   37036");
    review = ReviewWorking(sheet, 3, 12345, '.');
    EXPECT_FALSE(review.ResultRight);
    EXPECT_TRUE(review.Findings.empty());
    EXPECT_EQ(review.Expected.PartialRows, 0);
}

TEST(ReviewWorking, TwoArgumentFormUsesTheCurrentSeparator) {
    TWorksheet sheet;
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
    DrawnQuestion(double a, double b, char separator)
        : a_(a), b_(b), separator_(separator), w_(MakeColumnWorking(a, b, separator)) {
        for (int k = 0; k < w_.PartialRows; ++k) {
            partials_.push_back(w_.Table[static_cast<std::size_t>(2 + k)]);
        }
        result_ = w_.ResultRow;
        const std::size_t first = result_.find_first_not_of(' ');
        product_ = result_.substr(first);
    }

    const TColumnWorking& Working() const { return w_; }
    char Separator() const { return separator_; }
    Rows UnitsFirst() const { return Layout(partials_); }
    Rows HighestFirst() const {
        std::vector<std::string> rows(partials_.rbegin(), partials_.rend());
        return Layout(rows);
    }
    Rows ZerosInShiftedPlaces() const {
        std::vector<std::string> rows = partials_;
        for (std::string& row : rows) {
            const std::size_t last = row.find_last_not_of(' ');
            for (std::size_t i = last + 1; i < row.size(); ++i) {
                row[i] = '0';
            }
        }
        return Layout(rows);
    }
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
        const std::string digits = Core(NumberToText(a_, separator_));
        const std::string bottom = Core(NumberToText(b_, separator_));
        const int d = bottom[bottom.size() - 1 - static_cast<std::size_t>(k)] - '0';
        std::string row(8, ' ');
        const std::size_t end = Partial(k).find_last_not_of(' ');
        for (std::size_t i = 0; i < digits.size(); ++i) {
            row[end - i] = static_cast<char>('0' + (digits[digits.size() - 1 - i] - '0') * d % 10);
        }
        return row;
    }

    TWorkingReview Review(const Rows& rows, const std::string& result) const {
        TWorksheet sheet;
        Write(sheet, a_, b_, separator_, rows, result);
        return ReviewWorking(sheet, a_, b_, separator_);
    }

    std::string Name() const { return w_.Question + " with '" + std::string(1, separator_) + "'"; }

private:
    static std::string Core(const std::string& text) {
        std::string digits;
        for (const char c : text) {
            if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) {
                digits += c;
            }
        }
        return digits.empty() ? "0" : digits;
    }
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
    std::vector<std::string> partials_;
    std::string result_;
    std::string product_;
};

std::string RightAligned(const std::string& text) {
    return std::string(8 - std::min<std::size_t>(8, text.size()), ' ') + text;
}

struct Expect {
    TFindingKind kind;
    int row;
    int column;
};

void ExpectOnly(const DrawnQuestion& q, const char* what, const Rows& rows,
                const std::string& result, const Expect& e) {
    const TWorkingReview review = q.Review(rows, result);
    ASSERT_FALSE(review.Findings.empty()) << q.Name() << ", " << what;
    const TFinding& f = review.Findings[0];
    EXPECT_EQ(FindingKindName(f.Kind), FindingKindName(e.kind)) << q.Name() << ", " << what << "\n"
                                                                << Describe(review);
    EXPECT_EQ(f.Row, e.row) << q.Name() << ", " << what << "\n" << Describe(review);
    EXPECT_EQ(f.Column, e.column) << q.Name() << ", " << what << "\n" << Describe(review);
    EXPECT_EQ(review.Findings.size(), 1u) << q.Name() << ", " << what << "\n" << Describe(review);
}

// The rows of a correct working; a slip is put into one of them.
void InjectRowSlips(const DrawnQuestion& q, std::uint32_t pick) {
    const Rows right = q.UnitsFirst();
    std::vector<int> nonzero;
    for (int k = 0; k < q.Count(); ++k) {
        if (!q.IsZeroRow(k)) {
            nonzero.push_back(k);
        }
    }
    if (nonzero.empty()) {
        return;
    }
    const int k = nonzero[pick % nonzero.size()];
    const std::size_t r = static_cast<std::size_t>(k);
    const std::string& row = q.Partial(k);
    const std::size_t first = row.find_first_not_of(' ');
    const std::size_t last = row.find_last_not_of(' ');

    // One column too far left, unless another row of the same digits ends there.
    if (first > 0) {
        std::string moved = row.substr(1) + " ";
        const bool twin = k + 1 < q.Count() && q.Partial(k + 1) == moved;
        if (!twin) {
            Rows rows = right;
            rows[r] = moved;
            ExpectOnly(q, "shift", rows, q.Result(), {TFindingKind::fkShift, 3 + k, 0});
        }
    }
    // Every carry of the row left out.
    const std::string noCarry = q.NoCarry(k);
    if (RightAligned(noCarry.substr(noCarry.find_first_not_of(' '))) != row && noCarry != row) {
        int column = 0;
        for (int c = 8; c >= 1 && column == 0; --c) {
            const std::size_t i = static_cast<std::size_t>(c - 1);
            column = row[i] != noCarry[i] ? c : 0;
        }
        Rows rows = right;
        rows[r] = noCarry;
        ExpectOnly(q, "carry", rows, q.Result(), {TFindingKind::fkCarry, 3 + k, column});
    }
    // One digit of the row wrong, neither the right one nor the one without its carry.
    {
        const std::size_t i = first + pick % (last - first + 1);
        char digit = row[i];
        do {
            digit = static_cast<char>('0' + (digit - '0' + 1) % 10);
        } while (digit == noCarry[i]);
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
        rows[r].clear();
        ExpectOnly(q, "row missing", rows, q.Result(), {TFindingKind::fkRowMissing, 3 + k, 0});
    }
    // A row of other digits.
    if (last > first) {
        char filler = '1';
        while (row.find(filler) != std::string::npos || noCarry.find(filler) != std::string::npos) {
            ++filler;
        }
        if (filler <= '9') {
            Rows rows = right;
            for (std::size_t i = first; i <= last; ++i) {
                rows[r][i] = filler;
            }
            ExpectOnly(q, "row wrong", rows, q.Result(), {TFindingKind::fkRowWrong, 3 + k, 0});
        }
    }
}

void InjectResultSlips(const DrawnQuestion& q, std::uint32_t pick) {
    const Rows rows = q.UnitsFirst();
    const std::string& product = q.Product();
    const char separator = q.Separator();
    const std::size_t sep = product.find_first_of(".,");
    const std::size_t offset = 8 - product.size();

    ExpectOnly(q, "no answer", rows, "", {TFindingKind::fkNoAnswer, 0, 0});
    // One digit of the result one more (9 becomes 0): never what a dropped carry gives.
    {
        std::string result = q.Result();
        std::size_t i = 0;
        do {
            i = offset + (pick++ % product.size());
        } while (result[i] < '0' || result[i] > '9');
        result[i] = static_cast<char>('0' + (result[i] - '0' + 1) % 10);
        ExpectOnly(q, "addition", rows, result,
                   {TFindingKind::fkAddition, 0, static_cast<int>(i) + 1});
    }
    // One carry of the addition left out: the sum less that carry at its place.
    {
        std::uint64_t sum = 0;
        std::uint64_t place = 1;
        std::vector<std::pair<int, std::uint64_t>> carries;  // place, value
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
        for (std::uint64_t s = sum; s < full; s *= 10) {
            ++dropped;
        }
        if (!carries.empty()) {
            const auto [p, v] = carries[pick % carries.size()];
            std::uint64_t pow = 1;
            for (int i = 0; i < p; ++i) {
                pow *= 10;
            }
            if (p >= dropped) {
                std::uint64_t less = sum - v * (pow / [&] {
                                               std::uint64_t d = 1;
                                               for (int i = 0; i < dropped; ++i) {
                                                   d *= 10;
                                               }
                                               return d;
                                           }());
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
        std::string swapped = product;
        swapped[sep] = product[sep] == '.' ? ',' : '.';
        ExpectOnly(q, "separator", rows, RightAligned(swapped),
                   {TFindingKind::fkSeparator, 0, static_cast<int>(offset + sep) + 1});
        std::string without = product;
        without.erase(sep, 1);
        ExpectOnly(q, "point left out", rows, RightAligned(without), {TFindingKind::fkPoint, 0, 0});
        if (product.size() < 8) {
            ExpectOnly(q, "trailing zero", rows, RightAligned(product + "0"),
                       {TFindingKind::fkTrailingZero, 0, 8});
        }
    } else if (product.size() >= 2 && product.size() < 8) {
        std::string pointed = product;
        pointed.insert(product.size() - 1, 1, separator);
        ExpectOnly(q, "point in a whole product", rows, RightAligned(pointed),
                   {TFindingKind::fkPoint, 0, 0});
        if (product.size() <= 6) {
            ExpectOnly(q, "trailing zero", rows, RightAligned(product + separator + "0"),
                       {TFindingKind::fkTrailingZero, 0, 7});
        }
    }
    if (product.size() < 8) {
        ExpectOnly(q, "alignment", rows, RightAligned(product + " ").substr(0, 8),
                   {TFindingKind::fkAlignment, 0, 0});
    }
}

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
    SeedRandom(static_cast<std::uint32_t>(o.multiplicandMax * 7 + o.multiplierMax + o.decimals));
    for (int draw = 0; draw < 24; ++draw) {
        MakeQuestion(state);
        for (const char separator : {'.', ','}) {
            const DrawnQuestion q(state.Multiplicand, state.Multiplier, separator);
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
