#pragma once
// A pupil's working written into a worksheet from rows of text, as the engine's tests give it.

#include <array>
#include <string>

#include "number_text.h"
#include "worksheet.h"

namespace quillsum::test {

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
inline void Write(TWorksheet& sheet, double a, double b, char separator, const Rows& rows,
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

}  // namespace quillsum::test
