#pragma once
// The sheet of paper: a 6 x 8 table, a result row and a carry row of one-character cells.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "cell.h"

namespace quillsum {

class TWorksheet {
public:
    static constexpr int kRows = 6;
    static constexpr int kColumns = 8;

    // Every cell starts as an empty memory cell.
    TWorksheet();

    // Rows 1..6 and columns 1..8 (8 is the units side); out of range throws std::out_of_range.
    TCell& Table(int row, int column) const;
    TCell& ResultRow(int column) const;
    TCell& CarryRow(int column) const;

    // Points a cell at an outside box (the GUI's); the cell must outlive the worksheet's use.
    void BindTable(int row, int column, TCell& cell);
    void BindResult(int column, TCell& cell);
    void BindCarry(int column, TCell& cell);

    // Empties all 64 cells.
    void ClearAll();
    // Empties the carry row only.
    void ClearCarries();
    // Writes text (UTF-8) into table row 1 or 2, its last character in column 8; the cells left
    // of it are not written. Characters that would fall left of column 1 are dropped.
    void PlaceRightAligned(int row, std::string_view text);
    // The result row from its first digit on, an empty cell read as "X"; empty if no digit.
    std::string ReadAnswer() const;
    // Writes the worked example 123.45 x 66.7 and returns its question line.
    std::string FillExample();

private:
    using Row = std::array<TCell*, kColumns>;
    static TCell& At(const Row& row, int column);

    std::array<std::unique_ptr<TMemoryCell>, kColumns*(kRows + 2)> own_;
    std::array<Row, kRows> table_{};
    Row result_{};
    Row carry_{};
};

}  // namespace quillsum
