/*
 * Checks MakeColumnWorking against fixed tables of accepted and refused questions, against the
 * worksheet's own example, and against random questions whose rows are added up again here. Each
 * row is a string of eight characters in which index 0 is column 1, at the left. Partial row k,
 * from 0, is Table[2 + k] and stands k places further left than the first. The helpers at the end
 * read digits back from such rows, so that the random test can work out sum and carries by itself.
 */
#include "column_working.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "number_text.h"
#include "question_generator.h"
#include "test_state.h"
#include "worksheet.h"

namespace quillsum {
namespace {

// The table holds the two factors and then room for four partial products; partialRows says how
// many of those four are in use.
struct WorkingCase {
    const char* name;
    double multiplicand;
    double multiplier;
    char separator;
    std::array<const char*, 6> table;
    const char* carries;
    const char* result;
    int partialRows;
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a failing case would
// show as the raw bytes of the struct.
void PrintTo(const WorkingCase& c, std::ostream* os) {
    *os << c.name;
}

class ColumnWorkingTable : public ::testing::TestWithParam<WorkingCase> {};

TEST_P(ColumnWorkingTable, RowsCarriesAndResult) {
    const WorkingCase& c = GetParam();
    const TColumnWorking w = MakeColumnWorking(c.multiplicand, c.multiplier, c.separator);
    for (std::size_t r = 0; r < w.Table.size(); ++r) {
        EXPECT_EQ(w.Table[r], c.table[r]) << c.name << ", table row " << r + 1;
    }
    EXPECT_EQ(w.CarryRow, c.carries) << c.name << ", carry row";
    EXPECT_EQ(w.ResultRow, c.result) << c.name << ", result row";
    EXPECT_EQ(w.PartialRows, c.partialRows) << c.name;
    // The expected text ends in a blank after the question mark, which the comparison includes.
    EXPECT_EQ(w.Question, NumberToText(c.multiplicand, c.separator) + " x " +
                              NumberToText(c.multiplier, c.separator) + " = ? ")
        << c.name;
}

// Eight blanks, one a column: an unused row keeps its full width and is not an empty string.
constexpr const char* kBlank = "        ";

// Partial products and carries ignore the decimal point. For 123.45 x 66.7 the rows are 12345
// times 7, 6 and 6, and they sum to 8234115 with carries written over columns 2 to 5. The result
// row then takes one more column for the point. A zero inside the multiplier keeps a row of its
// own holding a single 0, but the zeros in front of 0.07 give none. In 2.5 x 0.4 the partial row
// keeps 100, while the result drops its zeros and reads 1.
INSTANTIATE_TEST_SUITE_P(
    Questions, ColumnWorkingTable,
    ::testing::Values(
        WorkingCase{"worked_example",
                    123.45,
                    66.7,
                    '.',
                    {"  123.45", "    66.7", "   86415", "  74070 ", " 74070  ", kBlank},
                    " 1111   ",
                    "8234.115",
                    3},
        WorkingCase{"whole_numbers",
                    4372,
                    58,
                    '.',
                    {"    4372", "      58", "   34976", "  21860 ", kBlank, kBlank},
                    "   11   ",
                    "  253576",
                    2},
        WorkingCase{"inner_zero_digit_of_the_multiplier",
                    23,
                    105,
                    '.',
                    {"      23", "     105", "     115", "      0 ", "    23  ", kBlank},
                    kBlank,
                    "    2415",
                    3},
        WorkingCase{"one_digit_multiplier_needs_no_addition",
                    4321,
                    5,
                    '.',
                    {"    4321", "       5", "   21605", kBlank, kBlank, kBlank},
                    kBlank,
                    "   21605",
                    1},
        WorkingCase{"leading_zeros_are_no_digits",
                    0.5,
                    0.07,
                    '.',
                    {"     0.5", "    0.07", "      35", kBlank, kBlank, kBlank},
                    kBlank,
                    "   0.035",
                    1},
        WorkingCase{"trailing_zeros_of_the_product_dropped",
                    2.5,
                    0.4,
                    '.',
                    {"     2.5", "     0.4", "     100", kBlank, kBlank, kBlank},
                    kBlank,
                    "       1",
                    1},
        WorkingCase{"largest_whole_fills_all_8_columns",
                    9999,
                    9999,
                    '.',
                    {"    9999", "    9999", "   89991", "  89991 ", " 89991  ", "89991   "},
                    "123321  ",
                    "99980001",
                    4},
        WorkingCase{"largest_decimal_fills_all_8_columns",
                    9.999,
                    0.999,
                    '.',
                    {"   9.999", "   0.999", "   89991", "  89991 ", " 89991  ", kBlank},
                    " 12221  ",
                    "9.989001",
                    3},
        WorkingCase{"comma_separator",
                    12.34,
                    5.6,
                    ',',
                    {"   12,34", "     5,6", "    7404", "   6170 ", kBlank, kBlank},
                    "    1   ",
                    "  69,104",
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's own worked example must be the working of its question.
TEST(ColumnWorking, MatchesTheWorksheetsWorkedExample) {
    TWorksheet sheet;
    const std::string question = sheet.FillExample();
    const TColumnWorking w = MakeColumnWorking(123.45, 66.7);
    EXPECT_EQ(w.Question, question);
    for (int r = 1; r <= TWorksheet::kRows; ++r) {
        std::string row;
        for (int c = 1; c <= TWorksheet::kColumns; ++c) {
            // The cells join to a row of eight characters only if a blank cell reads as one space,
            // so the comparison covers the blanks too. The worksheet counts rows and columns from
            // 1, the working's Table from 0.
            row += sheet.Table(r, c).Text();
        }
        EXPECT_EQ(w.Table[static_cast<std::size_t>(r - 1)], row) << "table row " << r;
    }
    std::string result;
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        result += sheet.ResultRow(c).Text();
    }
    EXPECT_EQ(w.ResultRow, result);
}

struct RefusedCase {
    const char* name;
    double multiplicand;
    double multiplier;
    char separator;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class ColumnWorkingRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ColumnWorkingRefused, ThrowsWithTheQuestionInTheMessage) {
    const RefusedCase& c = GetParam();
    try {
        MakeColumnWorking(c.multiplicand, c.multiplier, c.separator);
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // below and fails the test as well.
        ADD_FAILURE() << c.name << ": no error";
    } catch (const std::invalid_argument& e) {
        const std::string message = e.what();
        // Searches for the question inside the message instead of comparing the whole, so the
        // wording around it may change.
        EXPECT_NE(
            message.find("no column working for " + NumberToText(c.multiplicand, c.separator) +
                         " x " + NumberToText(c.multiplier, c.separator)),
            std::string::npos)
            << c.name << ": " << message;
    }
}

// Each case breaks one limit. 12345 needs five partial rows where four exist. In 99999 x 9999 each
// row is 899991, and the fourth, moved three places left, would need nine columns. In 99999 x 1111
// each row still fits, but the sum 111098889 has nine digits. 0.000001 reads as 1E-6 and the
// product of 0.002 and 0.003 as 6E-6, neither of which can be set out in columns. A digit as
// separator could not be told from the number's own digits.
INSTANTIATE_TEST_SUITE_P(
    OutsideTheWorksheet, ColumnWorkingRefused,
    ::testing::Values(RefusedCase{"multiplier_of_five_digits", 2, 12345, '.'},
                      RefusedCase{"partial_product_past_column_1", 99999, 9999, '.'},
                      RefusedCase{"sum_carries_past_column_1", 99999, 1111, '.'},
                      RefusedCase{"factor_wider_than_8_columns", 123456789, 1, '.'},
                      RefusedCase{"negative_factor", -3, 2, '.'},
                      RefusedCase{"factor_in_exponent_text", 0.000001, 2, '.'},
                      RefusedCase{"product_needs_exponent_text", 0.002, 0.003, '.'},
                      RefusedCase{"digit_as_separator", 1.5, 2, '5'}),
    [](const auto& info) { return std::string(info.param.name); });

// Blanks are skipped wherever they stand, so "  74070 " gives 74070 and the row's shift is lost;
// the caller has to multiply it back in. The row may hold only digits and blanks, as partial rows
// do, since a separator would be counted as a digit.
std::uint64_t DigitsValue(const std::string& row) {
    std::uint64_t value = 0;
    for (const char c : row) {
        if (c != ' ') {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    return value;
}

// The digits of a number text without separator, leading and trailing zeros: what remains of
// the product once the decimal point is forgotten.
std::string SignificantDigits(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        // A zero counts only after another digit has been kept, so 0.035 gives 35.
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) {
            digits += c;
        }
    }
    // Lets a sum of 100 match a product written as 1. The empty check comes first because back()
    // needs a character, and a text of zeros alone leaves none.
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    return digits;
}

// Index c runs from 0 to 7. A blank counts as 0, so a column can be added up without asking which
// rows reach it.
int DigitAt(const std::string& row, int c) {
    const char ch = row[static_cast<std::size_t>(c)];
    return ch >= '0' && ch <= '9' ? ch - '0' : 0;
}

// Thousands of drawn questions over every option combination: the partial rows add up to the
// product, the carries balance every column and the result row is the text JudgeAnswer expects.
TEST(ColumnWorking, AddsUpForDrawnQuestionsInEverySetting) {
    // The loops give 36 combinations with 150 questions each, 5400 in all. Seeds 1 to 36 follow
    // the loop order, so a change to that order or to the lists changes which questions are drawn.
    constexpr std::array<std::int32_t, 3> kMaxima = {99, 999, 9999};
    std::uint32_t seed = 1;
    for (const std::int32_t multiplicandMax : kMaxima) {
        for (const std::int32_t multiplierMax : kMaxima) {
            for (const bool decimals : {false, true}) {
                for (const char separator : {'.', ','}) {
                    TTestState state;
                    state.SetDefaults();
                    state.SetMultiplicandMax(multiplicandMax);
                    state.SetMultiplierMax(multiplierMax);
                    state.SetDecimalNumbers(decimals);
                    SeedRandom(seed++);
                    for (int q = 0; q < 150; ++q) {
                        MakeQuestion(state);
                        const std::string context = NumberToText(state.Multiplicand) + " x " +
                                                    NumberToText(state.Multiplier) + " with '" +
                                                    separator + "'";
                        const TColumnWorking w =
                            MakeColumnWorking(state.Multiplicand, state.Multiplier, separator);
                        for (const std::string& row : w.Table) {
                            // The checks below index these rows up to position 7, so a wrong
                            // length has to end the test here.
                            ASSERT_EQ(row.size(), 8u) << context;
                        }
                        ASSERT_EQ(w.ResultRow.size(), 8u) << context;
                        ASSERT_EQ(w.CarryRow.size(), 8u) << context;

                        const std::string product = NumberToText(state.Product, separator);
                        EXPECT_EQ(w.ResultRow, std::string(8 - product.size(), ' ') + product)
                            << context;

                        std::uint64_t sum = 0;
                        std::uint64_t shift = 1;
                        for (int k = 0; k < w.PartialRows; ++k) {
                            const std::string& row = w.Table[static_cast<std::size_t>(2 + k)];
                            // Row k must end in column 8 - k. This needs its own check because
                            // DigitsValue ignores where the digits stand.
                            EXPECT_NE(row[static_cast<std::size_t>(7 - k)], ' ')
                                << context << ", partial row " << k + 1 << " ends in column "
                                << 8 - k;
                            // For 123.45 x 66.7 this adds 86415, 740700 and 7407000 to 8234115.
                            sum += DigitsValue(row) * shift;
                            shift *= 10;
                        }
                        // The sum has no decimal point and keeps its trailing zeros, while the
                        // product text may have lost them, so both are reduced to the digits they
                        // share.
                        EXPECT_EQ(SignificantDigits(std::to_string(sum)),
                                  SignificantDigits(product))
                            << context;

                        // Without an addition (one partial row) this leaves no carry.
                        const std::string total = std::to_string(sum);
                        // Uses the plain sum and not ResultRow, whose point and dropped zeros
                        // would move digits out of the columns the carries belong to.
                        const std::string sumRow = std::string(8 - total.size(), ' ') + total;
                        for (int c = 7; c >= 0; --c) {
                            int column = DigitAt(w.CarryRow, c);
                            for (int k = 0; k < w.PartialRows; ++k) {
                                column += DigitAt(w.Table[static_cast<std::size_t>(2 + k)], c);
                            }
                            // A carry is written above the column it goes into, so the carry out
                            // of column c stands at c - 1. In 123.45 x 66.7 column 6 adds 4, 7 and
                            // 0 to 11: digit 1 stays and a 1 stands above column 5. Nothing may be
                            // carried out of column 1.
                            const int out = c > 0 ? DigitAt(w.CarryRow, c - 1) : 0;
                            EXPECT_EQ(column, DigitAt(sumRow, c) + 10 * out)
                                << context << ", column " << c + 1;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace quillsum
