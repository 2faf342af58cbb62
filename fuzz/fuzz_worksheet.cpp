// Any text as a script of worksheet steps, one step a line: the first byte picks the step, the
// next ones its row and column, the rest is the text to write. Invalid UTF-8 is welcome.
//   T r c text   Table(r, c).SetText        R c text   ResultRow(c).SetText
//   C c text     CarryRow(c).SetText         P r text   PlaceRightAligned(r, text), r 1 or 2
//   A            ReadAnswer                  K          ClearCarries
//   E            FillExample                 Z          ClearAll
//   L x          LoadDecimalSeparator under de_DE.UTF-8 ("L," ) or C (anything else)
//   O r c        cell access with r, c = byte - '0', out of range must throw
//   B T r c, B R c, B C c   binds that cell to a new, empty outside cell
// Other first bytes pick a step by their value. After every step each cell holds at most one
// character and the whole sheet matches a shadow copy that follows each step's rules.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "number_text.h"
#include "utf8_text.h"
#include "worksheet.h"

namespace {

using quillsum::TWorksheet;

constexpr int kCells = TWorksheet::kColumns * (TWorksheet::kRows + 2);

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz_worksheet: %s [%.*s]\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// What every cell should hold: table rows first, then the result row, then the carry row.
using Shadow = std::array<std::string, kCells>;

std::size_t TableIndex(int row, int column) {
    return static_cast<std::size_t>((row - 1) * TWorksheet::kColumns + column - 1);
}
std::size_t ResultIndex(int column) {
    return TableIndex(TWorksheet::kRows + 1, column);
}
std::size_t CarryIndex(int column) {
    return TableIndex(TWorksheet::kRows + 2, column);
}

quillsum::TCell& CellAt(const TWorksheet& sheet, std::size_t index) {
    const int row = static_cast<int>(index) / TWorksheet::kColumns + 1;
    const int column = static_cast<int>(index) % TWorksheet::kColumns + 1;
    if (row <= TWorksheet::kRows) {
        return sheet.Table(row, column);
    }
    return row == TWorksheet::kRows + 1 ? sheet.ResultRow(column) : sheet.CarryRow(column);
}

void CheckSheet(const TWorksheet& sheet, const Shadow& shadow) {
    for (std::size_t i = 0; i < shadow.size(); ++i) {
        const std::string text = CellAt(sheet, i).Text();
        if (quillsum::CountCharacters(text) > 1) {
            Fail("a cell holds more than one character", text);
        }
        if (text != shadow[i]) {
            Fail("a cell changed that the step must not touch, or holds the wrong text", text);
        }
    }
}

// The answer as the pupil's result row reads: from the first cell whose first byte is a digit,
// every cell up to column 8, an empty one as "X".
std::string ReferenceAnswer(const Shadow& shadow) {
    std::string answer;
    bool begun = false;
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        const std::string& cell = shadow[ResultIndex(c)];
        begun = begun || (!cell.empty() && cell[0] >= '0' && cell[0] <= '9');
        if (begun) {
            answer += cell.empty() ? "X" : cell;
        }
    }
    return answer;
}

// A cell written with text holds its first character: a non-empty prefix of one character.
void CheckWritten(const std::string& held, std::string_view text) {
    if (text.empty() != held.empty() || !text.starts_with(held) ||
        (!held.empty() && quillsum::CountCharacters(held) != 1)) {
        Fail("a written cell does not hold the text's first character", held);
    }
}

// The separator is process-wide; each input starts from the C locale's so that a finding
// reproduces on its own.
bool g_locale_changed = false;

void UseLocale(const char* name) {
    setenv("LC_ALL", name, 1);
    quillsum::LoadDecimalSeparator();
    g_locale_changed = std::string_view(name) != "C";
}

int Pick(std::string_view line, std::size_t at, int count) {
    const int b = at < line.size() ? static_cast<unsigned char>(line[at]) : '1';
    return ((b - '1') % count + count) % count + 1;
}

// Outside cells live as long as the input's worksheet, as the GUI's boxes outlive theirs.
using OutsideCells = std::deque<quillsum::TMemoryCell>;

void Step(TWorksheet& sheet, Shadow& shadow, OutsideCells& outside, std::string_view line) {
    static constexpr std::string_view kSteps = "TRCPAKEZLOB";
    char op = line.empty() ? 'A' : line[0];
    if (kSteps.find(op) == kSteps.npos) {
        op = kSteps[static_cast<unsigned char>(op) % kSteps.size()];
    }
    switch (op) {
        case 'T': {
            const int r = Pick(line, 1, TWorksheet::kRows);
            const int c = Pick(line, 2, TWorksheet::kColumns);
            const std::string_view text = line.size() > 3 ? line.substr(3) : std::string_view();
            sheet.Table(r, c).SetText(text);
            shadow[TableIndex(r, c)] = sheet.Table(r, c).Text();
            CheckWritten(shadow[TableIndex(r, c)], text);
            break;
        }
        case 'R':
        case 'C': {
            const int c = Pick(line, 1, TWorksheet::kColumns);
            const std::string_view text = line.size() > 2 ? line.substr(2) : std::string_view();
            quillsum::TCell& cell = op == 'R' ? sheet.ResultRow(c) : sheet.CarryRow(c);
            cell.SetText(text);
            std::string& held = shadow[op == 'R' ? ResultIndex(c) : CarryIndex(c)];
            held = cell.Text();
            CheckWritten(held, text);
            break;
        }
        case 'P': {
            const int r = Pick(line, 1, 2);
            const std::string_view text = line.size() > 2 ? line.substr(2) : std::string_view();
            sheet.PlaceRightAligned(r, text);
            // The last min(n, 8) characters land in the rightmost columns, the rest is dropped
            // and the columns left of the text keep what they held.
            const int n = static_cast<int>(quillsum::CountCharacters(text));
            const int first = n >= TWorksheet::kColumns ? 1 : TWorksheet::kColumns - n + 1;
            std::string placed;
            for (int c = first; c <= TWorksheet::kColumns; ++c) {
                std::string& held = shadow[TableIndex(r, c)];
                held = sheet.Table(r, c).Text();
                if (held.empty()) {
                    Fail("a placed character left its cell empty", text);
                }
                placed += held;
            }
            if (!text.ends_with(placed)) {
                Fail("the placed cells are not the end of the text", text);
            }
            if (n <= TWorksheet::kColumns && placed != text) {
                Fail("a text that fits was not placed whole", text);
            }
            break;
        }
        case 'A': {
            const std::string answer = sheet.ReadAnswer();
            if (answer != ReferenceAnswer(shadow)) {
                Fail("ReadAnswer differs from the rule", answer);
            }
            break;
        }
        case 'K':
            sheet.ClearCarries();
            for (int c = 1; c <= TWorksheet::kColumns; ++c) {
                shadow[CarryIndex(c)].clear();
            }
            break;
        case 'E': {
            const char separator = quillsum::GetDecimalSeparator();
            const std::string line_text = sheet.FillExample();
            const std::string point =
                std::string("123") + separator + "45 x 66" + separator + "7 = ? ";
            if (line_text != point) {
                Fail("wrong question line of the example", line_text);
            }
            static constexpr std::array<std::string_view, TWorksheet::kRows + 1> kRows = {
                "  123.45", "    66.7", "   86415", "  74070 ", " 74070  ", "        ", "8234.115",
            };
            for (int r = 1; r <= TWorksheet::kRows + 1; ++r) {
                for (int c = 1; c <= TWorksheet::kColumns; ++c) {
                    char ch =
                        kRows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
                    shadow[TableIndex(r, c)] = std::string(1, ch == '.' ? separator : ch);
                }
            }
            break;
        }
        case 'Z':
            sheet.ClearAll();
            for (std::string& held : shadow) {
                held.clear();
            }
            break;
        case 'L': {
            const bool comma = line.size() > 1 && line[1] == ',';
            UseLocale(comma ? "de_DE.UTF-8" : "C");
            const char separator = quillsum::GetDecimalSeparator();
            if (separator != '.' && separator != ',') {
                Fail("unexpected separator");
            }
            if (!comma && separator != '.') {
                Fail("the C locale must give '.'");
            }
            break;
        }
        case 'B': {
            // Kind by its letter, any other byte by its value.
            const char k = line.size() > 1 ? line[1] : 'T';
            const int kind = k == 'T' ? 0 : k == 'R' ? 1 : k == 'C' ? 2 : Pick(line, 1, 3) - 1;
            quillsum::TCell& cell = outside.emplace_back();
            if (kind == 0) {
                const int r = Pick(line, 2, TWorksheet::kRows);
                const int c = Pick(line, 3, TWorksheet::kColumns);
                sheet.BindTable(r, c, cell);
                shadow[TableIndex(r, c)].clear();
            } else {
                const int c = Pick(line, 2, TWorksheet::kColumns);
                if (kind == 1) {
                    sheet.BindResult(c, cell);
                } else {
                    sheet.BindCarry(c, cell);
                }
                shadow[kind == 1 ? ResultIndex(c) : CarryIndex(c)].clear();
            }
            break;
        }
        case 'O': {
            const int r = line.size() > 1 ? static_cast<signed char>(line[1]) - '0' : 0;
            const int c = line.size() > 2 ? static_cast<signed char>(line[2]) - '0' : 0;
            const bool row_ok = r >= 1 && r <= TWorksheet::kRows;
            const bool column_ok = c >= 1 && c <= TWorksheet::kColumns;
            const auto throws = [](auto&& access) {
                try {
                    access();
                } catch (const std::out_of_range&) {
                    return true;
                }
                return false;
            };
            if (throws([&] { sheet.Table(r, c); }) == (row_ok && column_ok) ||
                throws([&] { sheet.ResultRow(c); }) == column_ok ||
                throws([&] { sheet.CarryRow(c); }) == column_ok) {
                Fail("cell access out of range must throw, in range must not");
            }
            break;
        }
    }
    CheckSheet(sheet, shadow);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view script(reinterpret_cast<const char*>(data), size);
    if (g_locale_changed) {
        UseLocale("C");
    }
    OutsideCells outside;
    TWorksheet sheet;
    Shadow shadow;
    int steps = 0;
    // A cap keeps one input from running for long; the interesting sheets are short scripts.
    while (!script.empty() && steps++ < 200) {
        const std::size_t end = script.find('\n');
        Step(sheet, shadow, outside, script.substr(0, end));
        script.remove_prefix(end == script.npos ? script.size() : end + 1);
    }
    Step(sheet, shadow, outside, "A");
    return 0;
}
