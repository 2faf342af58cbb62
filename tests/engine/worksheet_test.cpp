/*
 * Exercises the worksheet model, a grid of six table rows, one result row and one carry row with
 * eight columns each. Small helpers turn a row into an array of cell texts so that it compares in
 * one expectation, or fill and count all 64 cells, so a test can show what a call wrote as well as
 * what it left alone. Two parameterised suites cover placing text right-aligned and reading the
 * answer back. The last tests replace the cells by outside ones and send drawn questions along the
 * whole path from placing the factors to judging the typed product.
 */
#include "worksheet.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "locale_scope.h"
#include "number_text.h"
#include "question_generator.h"
#include "test_state.h"
#include "utf8_text.h"

namespace quillsum {
namespace {

using RowTexts = std::array<std::string, 8>;

// Worksheet columns count from 1 and array slots from 0, so column c lands in slot c - 1.
RowTexts TableRow(const TWorksheet& sheet, int row) {
    RowTexts out;
    for (int c = 1; c <= 8; ++c) {
        out[static_cast<std::size_t>(c - 1)] = sheet.Table(row, c).Text();
    }
    return out;
}

RowTexts ResultTexts(const TWorksheet& sheet) {
    RowTexts out;
    for (int c = 1; c <= 8; ++c) {
        out[static_cast<std::size_t>(c - 1)] = sheet.ResultRow(c).Text();
    }
    return out;
}

// An 8-character ASCII row as cell texts, one character each.
RowTexts Cells(const std::string& eight) {
    // Needs exactly eight single-byte characters. A text of seven would quietly give an empty last
    // cell, because substr accepts a start equal to the length, and a multi-byte character would
    // be split. Rows with empty cells or UTF-8 text are therefore spelled out as RowTexts.
    RowTexts out;
    for (std::size_t c = 0; c < 8; ++c) {
        out[c] = eight.substr(c, 1);
    }
    return out;
}

void FillEverything(TWorksheet& sheet, const char* text) {
    for (int c = 1; c <= 8; ++c) {
        for (int r = 1; r <= 6; ++r) {
            sheet.Table(r, c).SetText(text);
        }
        sheet.ResultRow(c).SetText(text);
        sheet.CarryRow(c).SetText(text);
    }
}

// Counts over 8 columns of 6 table cells, 1 result cell and 1 carry cell, so 64 means an empty
// sheet.
int CountEmpty(const TWorksheet& sheet) {
    int empty = 0;
    for (int c = 1; c <= 8; ++c) {
        for (int r = 1; r <= 6; ++r) {
            empty += sheet.Table(r, c).Text().empty() ? 1 : 0;
        }
        empty += sheet.ResultRow(c).Text().empty() ? 1 : 0;
        empty += sheet.CarryRow(c).Text().empty() ? 1 : 0;
    }
    return empty;
}

TEST(Worksheet, StartsWithSixtyFourEmptyCells) {
    const TWorksheet sheet;
    EXPECT_EQ(CountEmpty(sheet), 64);
}

TEST(Worksheet, CellsHoldAtMostOneCharacter) {
    TWorksheet sheet;
    // The euro sign is three bytes but one character, so the 5 after it is dropped. Its literal is
    // split because a hex escape takes every hex digit that follows, and the 5 would otherwise
    // join the last byte.
    const struct {
        std::string written;
        std::string held;
    } cases[] = {{"7", "7"},
                 {"12", "1"},
                 {" ", " "},
                 {"\xE2\x82\xAC"
                  "5",
                  "\xE2\x82\xAC"},
                 {"\xC3\xA9", "\xC3\xA9"},
                 {"", ""}};
    for (const auto& c : cases) {
        // One cell serves all the cases in turn, so each also shows that the former content is
        // replaced. The last case replaces a character by nothing.
        sheet.ResultRow(3).SetText(c.written);
        EXPECT_EQ(sheet.ResultRow(3).Text(), c.held) << '"' << c.written << '"';
    }
}

TEST(Worksheet, IndexesOutsideTheGridThrow) {
    TWorksheet sheet;
    TMemoryCell outside;
    // Valid rows are 1 to 6 and valid columns 1 to 8, so 0, 7 and 9 are the nearest values
    // outside.
    EXPECT_THROW(sheet.Table(0, 1), std::out_of_range);
    EXPECT_THROW(sheet.Table(7, 1), std::out_of_range);
    EXPECT_THROW(sheet.Table(1, 0), std::out_of_range);
    EXPECT_THROW(sheet.Table(1, 9), std::out_of_range);
    EXPECT_THROW(sheet.ResultRow(0), std::out_of_range);
    EXPECT_THROW(sheet.CarryRow(9), std::out_of_range);
    EXPECT_THROW(sheet.BindTable(7, 1, outside), std::out_of_range);
    EXPECT_THROW(sheet.BindResult(9, outside), std::out_of_range);
    EXPECT_THROW(sheet.BindCarry(0, outside), std::out_of_range);
    EXPECT_THROW(sheet.PlaceRightAligned(7, "1"), std::out_of_range);
    EXPECT_EQ(CountEmpty(sheet), 64) << "a refused call writes nothing";
}

struct PlaceCase {
    const char* what;
    int row;
    std::string text;
    RowTexts cells;  // "x" marks a cell left as it was
};

// GoogleTest prints a parameter through this operator. Without it a failing case would show up as
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const PlaceCase& c) {
    return os << c.what;
}

class PlaceRightAlignedTable : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceRightAlignedTable, WritesOneCharacterPerColumnEndingInColumnEight) {
    const PlaceCase& c = GetParam();
    TWorksheet sheet;
    // The x in each cell tells an untouched cell from one written as empty or blank: "7" must
    // leave seven of them standing in its row.
    FillEverything(sheet, "x");
    sheet.PlaceRightAligned(c.row, c.text);
    EXPECT_EQ(TableRow(sheet, c.row), c.cells) << c.what;
    // Any row but the asked one would do; row 1 is compared with row 2, and a higher row with row
    // 1.
    const int other = c.row == 1 ? 2 : 1;
    EXPECT_EQ(TableRow(sheet, other), Cells("xxxxxxxx")) << c.what << ": other row untouched";
    EXPECT_EQ(ResultTexts(sheet), Cells("xxxxxxxx")) << c.what;
}

// A text of n characters begins in column 9 - n. "123.45" has six and begins in column 3, so two x
// remain, while "123456789" has nine and its 1 would fall into column 0, so it is dropped.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlaceRightAlignedTable,
    testing::Values(PlaceCase{"decimal factor", 1, "123.45", Cells("xx123.45")},
                    PlaceCase{"comma factor", 2, "66,7", Cells("xxxx66,7")},
                    PlaceCase{"four digits", 2, "9999", Cells("xxxx9999")},
                    PlaceCase{"one digit", 1, "7", Cells("xxxxxxx7")},
                    PlaceCase{"empty text writes nothing", 1, "", Cells("xxxxxxxx")},
                    PlaceCase{"eight characters fill the row", 2, "8234.115", Cells("8234.115")},
                    PlaceCase{"over eight drops the leftmost", 1, "123456789", Cells("23456789")},
                    PlaceCase{"UTF-8 characters take one cell each", 1,
                              "1\xE2\x82\xAC"
                              "5",
                              RowTexts{"x", "x", "x", "x", "x", "1", "\xE2\x82\xAC", "5"}},
                    PlaceCase{"eight UTF-8 characters", 2,
                              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                              "\xC3\xA9\xC3\xA9",
                              RowTexts{"\xC3\xA9", "\xC3\xA9", "\xC3\xA9", "\xC3\xA9", "\xC3\xA9",
                                       "\xC3\xA9", "\xC3\xA9", "\xC3\xA9"}},
                    PlaceCase{"blanks are characters", 1, " 1 ", Cells("xxxxx 1 ")}));

struct ReadCase {
    const char* what;
    RowTexts cells;
    std::string answer;
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c) {
    return os << c.what;
}

class ReadAnswerTable : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadAnswerTable, BeginsAtTheFirstDigit) {
    const ReadCase& c = GetParam();
    TWorksheet sheet;
    for (int col = 1; col <= 8; ++col) {
        sheet.ResultRow(col).SetText(c.cells[static_cast<std::size_t>(col - 1)]);
    }
    EXPECT_EQ(sheet.ReadAnswer(), c.answer) << c.what;
}

// Cells before the first ASCII digit are dropped, whatever they hold. From that digit on,
// characters are kept and an empty cell reads as X, so 2, 5, gap, 5, 7, 6 gives "25X576" and
// cannot pass for 25576. A blank is a character, not a gap, which is why "1" with seven blanks
// keeps them while 4, 2 and six empty cells give "42XXXXXX".
INSTANTIATE_TEST_SUITE_P(
    Rows, ReadAnswerTable,
    testing::Values(
        ReadCase{"empty row", RowTexts{}, ""},
        ReadCase{"right-aligned integer", RowTexts{"", "", "2", "5", "3", "5", "7", "6"}, "253576"},
        ReadCase{"full row", Cells("8234.115"), "8234.115"},
        ReadCase{"comma answer", RowTexts{"", "", "", "0", ",", "0", "3", "5"}, "0,035"},
        ReadCase{"gap inside", RowTexts{"", "", "2", "5", "", "5", "7", "6"}, "25X576"},
        ReadCase{"empty units column", RowTexts{"", "", "2", "5", "3", "5", "7", ""}, "25357X"},
        ReadCase{"only blanks and signs", Cells("  -.,a  "), ""},
        ReadCase{"leading blank, sign and separator dropped",
                 RowTexts{" ", "-", ".", "", "", "", "1", "2"}, "12"},
        ReadCase{"blank after the first digit kept", Cells("   12 34"), "12 34"},
        ReadCase{"letter after the first digit kept", RowTexts{"", "", "", "", "", "1", "a", "2"},
                 "1a2"},
        ReadCase{"digit in column 1", Cells("1       "), "1       "},
        ReadCase{"trailing empty cells", RowTexts{"4", "2", "", "", "", "", "", ""}, "42XXXXXX"},
        ReadCase{"non-ASCII after the digit kept as is",
                 RowTexts{"", "", "", "", "", "3", "\xC2\xB7", "5"},
                 "3\xC2\xB7"
                 "5"},
        ReadCase{"full-width digit does not begin the answer",
                 RowTexts{"", "", "", "", "", "\xEF\xBC\x91", "2", "3"}, "23"}));

TEST(Worksheet, ClearAllEmptiesEveryCellClearCarriesOnlyTheCarryRow) {
    TWorksheet sheet;
    FillEverything(sheet, "5");
    sheet.ClearCarries();
    // Eight empty cells are exactly one row. The loop below shows that it is the carry row, so
    // checking table row 6 alone is enough for the table.
    EXPECT_EQ(CountEmpty(sheet), 8);
    for (int c = 1; c <= 8; ++c) {
        EXPECT_EQ(sheet.CarryRow(c).Text(), "") << "carry column " << c;
        EXPECT_EQ(sheet.ResultRow(c).Text(), "5") << "result column " << c;
        EXPECT_EQ(sheet.Table(6, c).Text(), "5") << "table column " << c;
    }
    sheet.ClearAll();
    EXPECT_EQ(CountEmpty(sheet), 64);
}

TEST(Worksheet, FillExampleUsesTheLocaleSeparator) {
    const struct {
        const char* locale;
        char sep;
        const char* line;
    } cases[] = {{"C", '.', "123.45 x 66.7 = ? "}, {test::kCommaLocale, ',', "123,45 x 66,7 = ? "}};
    for (const auto& c : cases) {
        // A locale that cannot be used here is passed over, not failed, so the test may run with
        // "C" alone.
        if (!test::RunsIn(c.locale)) {
            continue;
        }
        // Lives until the end of the iteration, so filling, reading back and NumberToText all use
        // the same separator.
        const test::ScopedLocaleEnv env(c.locale);
        TWorksheet sheet;
        for (int col = 1; col <= 8; ++col) {
            sheet.CarryRow(col).SetText("c");
        }
        EXPECT_EQ(sheet.FillExample(), c.line) << c.locale;
        const std::string s(1, c.sep);
        // The long multiplication without separators: 12345 x 7 = 86415, then 12345 x 6 = 74070
        // twice, each one column further left. Added up, 86415 + 740700 + 7407000 = 8234115, which
        // with three decimals is 8234.115. Unused table cells hold a blank, not an empty text, and
        // row 6 is all blanks.
        const std::string rows[] = {"  123" + s + "45", "    66" + s + "7", "   86415",
                                    "  74070 ",         " 74070  ",         "        "};
        for (int r = 1; r <= 6; ++r) {
            EXPECT_EQ(TableRow(sheet, r), Cells(rows[r - 1])) << c.locale << " row " << r;
        }
        EXPECT_EQ(ResultTexts(sheet), Cells("8234" + s + "115")) << c.locale;
        EXPECT_EQ(sheet.ReadAnswer(), NumberToText(123.45 * 66.7)) << c.locale;
        for (int col = 1; col <= 8; ++col) {
            EXPECT_EQ(sheet.CarryRow(col).Text(), "c") << c.locale << ": carry row not written";
        }
    }
}

// An outside box as the GUI binds one: keeps its own text and counts what it is given.
class BoxCell final : public TCell {
public:
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override {
        // Keeps one character at most, the same rule the worksheet's own cells follow.
        text_ = std::string(FirstCharacter(text));
        // Counts calls, including those that leave the text as it was.
        ++writes_;
    }
    int writes() const { return writes_; }

private:
    std::string text_;
    int writes_ = 0;
};

TEST(Worksheet, BoundCellsAreWrittenAndReadInPlaceOfItsOwn) {
    TWorksheet sheet;
    std::array<BoxCell, 64> boxes;
    // Runs from 0 to 63 in binding order, and the three lookups below repeat that order as
    // arithmetic. Table cell (1, 5) is box 4 * 8 + 0 = 32 and the carry of column 3 is box 2 * 8 +
    // 7 = 23. A change to the binding loop must be made in the lookups too.
    std::size_t next = 0;
    for (int c = 1; c <= 8; ++c) {
        for (int r = 1; r <= 6; ++r) {
            sheet.BindTable(r, c, boxes[next++]);
        }
        sheet.BindResult(c, boxes[next++]);
        sheet.BindCarry(c, boxes[next++]);
    }
    // Layout: column c holds table rows 1..6, then result, then carry.
    const auto table = [&](int r, int c) -> BoxCell& {
        return boxes[static_cast<std::size_t>((c - 1) * 8 + (r - 1))];
    };
    const auto result = [&](int c) -> BoxCell& {
        return boxes[static_cast<std::size_t>((c - 1) * 8 + 6)];
    };
    const auto carry = [&](int c) -> BoxCell& {
        return boxes[static_cast<std::size_t>((c - 1) * 8 + 7)];
    };

    // Four characters fill columns 5 to 8.
    sheet.PlaceRightAligned(1, "12.5");
    EXPECT_EQ(table(1, 5).Text(), "1");
    EXPECT_EQ(table(1, 7).Text(), ".");
    EXPECT_EQ(table(1, 8).Text(), "5");
    EXPECT_EQ(table(1, 4).writes(), 0) << "cells left of the text are not written";
    // Comparing addresses shows that the worksheet hands out the bound box itself and not a copy.
    EXPECT_EQ(&sheet.Table(1, 8), &table(1, 8));

    // The pupil types into the boxes; the worksheet reads them.
    result(6).SetText("4");
    result(7).SetText("2");
    result(8).SetText("7");
    EXPECT_EQ(sheet.ReadAnswer(), "427");
    carry(3).SetText("1");
    sheet.ClearCarries();
    EXPECT_EQ(carry(3).Text(), "");
    EXPECT_EQ(result(8).Text(), "7");

    sheet.ClearAll();
    for (const BoxCell& box : boxes) {
        EXPECT_EQ(box.Text(), "");
    }
    EXPECT_EQ(CountEmpty(sheet), 64);
}

TEST(Worksheet, EveryDrawnQuestionFitsAndItsTypedProductIsJudgedCorrect) {
    for (const char* locale : {"C", test::kCommaLocale}) {
        if (!test::RunsIn(locale)) {
            continue;
        }
        const test::ScopedLocaleEnv env(locale);
        TTestState state;
        state.SetDefaults();
        state.SetMultiplicandMax(9999);
        state.SetMultiplierMax(9999);
        state.SetDecimalNumbers(true);
        state.StartTest();
        // Seeded anew for each locale, so both runs start from the same point of the random
        // sequence and a failure repeats.
        SeedRandom(4242u);
        TWorksheet sheet;
        for (int i = 0; i < 2000; ++i) {
            state.CountQuestion();
            MakeQuestion(state);
            // Needed before each question: placing a text leaves the cells to its left alone, so
            // digits of a longer former number would stay and be read as part of the answer.
            sheet.ClearAll();
            sheet.PlaceRightAligned(1, NumberToText(state.Multiplicand));
            sheet.PlaceRightAligned(2, NumberToText(state.Multiplier));
            const std::string product = NumberToText(state.Product);
            // Also guards the subtraction below, which is unsigned and would wrap around for a
            // product of more than eight characters.
            ASSERT_LE(product.size(), 8u) << locale << ": " << product;
            // The pupil writes the product right-aligned into the result row.
            const std::size_t offset = 8 - product.size();
            for (std::size_t k = 0; k < product.size(); ++k) {
                sheet.ResultRow(static_cast<int>(offset + k + 1)).SetText(product.substr(k, 1));
            }
            ASSERT_TRUE(state.JudgeAnswer(sheet.ReadAnswer())) << locale << ": " << product;
        }
        EXPECT_EQ(state.GetScore().SuccessPercent, 100) << locale;
    }
}

}  // namespace
}  // namespace quillsum
