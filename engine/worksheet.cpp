/*
 * Holds the sheet as rows of pointers to cells, so that a cell can be the worksheet's own or an
 * outside box without the other methods noticing. The constructor points every place at a memory
 * cell from own_, and the Bind methods redirect single places later. Reading, clearing and filling
 * all go through these pointers and so reach whichever cell is bound at that moment.
 */
#include "worksheet.h"

#include <stdexcept>
#include <vector>

#include "number_text.h"
#include "question_text.h"
#include "utf8_text.h"

namespace quillsum {
namespace {

void CheckColumn(int column) {
    if (column < 1 || column > TWorksheet::kColumns) {
        throw std::out_of_range("worksheet column out of range");
    }
}

// Each row is exactly eight characters, one per column. 12345 x 7 = 86415 ends in column 8; the
// two rows for the sixes, 74070 each, end in columns 7 and 6.
constexpr const char* kExampleTable[TWorksheet::kRows] = {
    "  123.45", "    66.7", "   86415", "  74070 ", " 74070  ", "        ",
};
constexpr const char* kExampleResult = "8234.115";

// The example row with its first '.' turned into the current separator.
std::string ExampleText(std::string text, char separator) {
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        text[dot] = separator;
    }
    return text;
}

}  // namespace

TWorksheet::TWorksheet() {
    // Hands out own_ in order: 48 table cells, 8 for the result and 8 for the carries use up all
    // 64.
    std::size_t next = 0;
    const auto fresh = [&]() -> TCell* {
        own_[next] = std::make_unique<TMemoryCell>();
        return own_[next++].get();
    };
    for (auto& row : table_) {
        for (auto& cell : row) {
            cell = fresh();
        }
    }
    for (auto& cell : result_) {
        cell = fresh();
    }
    for (auto& cell : carry_) {
        cell = fresh();
    }
}

TCell& TWorksheet::At(const Row& row, int column) {
    CheckColumn(column);
    return *row[static_cast<std::size_t>(column - 1)];
}

TCell& TWorksheet::Table(int row, int column) const {
    if (row < 1 || row > kRows) {
        throw std::out_of_range("worksheet row out of range");
    }
    return At(table_[static_cast<std::size_t>(row - 1)], column);
}

TCell& TWorksheet::ResultRow(int column) const {
    return At(result_, column);
}

TCell& TWorksheet::CarryRow(int column) const {
    return At(carry_, column);
}

void TWorksheet::BindTable(int row, int column, TCell& cell) {
    Table(row, column);  // range check
    // Only the pointer changes: text in the former cell is not carried over, and the caller keeps
    // ownership of the new one.
    table_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = &cell;
}

void TWorksheet::BindResult(int column, TCell& cell) {
    CheckColumn(column);
    result_[static_cast<std::size_t>(column - 1)] = &cell;
}

void TWorksheet::BindCarry(int column, TCell& cell) {
    CheckColumn(column);
    carry_[static_cast<std::size_t>(column - 1)] = &cell;
}

void TWorksheet::ClearAll() {
    for (auto& row : table_) {
        for (TCell* cell : row) {
            cell->SetText({});
        }
    }
    for (TCell* cell : result_) {
        cell->SetText({});
    }
    ClearCarries();
}

void TWorksheet::ClearCarries() {
    for (TCell* cell : carry_) {
        cell->SetText({});
    }
}

void TWorksheet::PlaceRightAligned(int row, std::string_view text) {
    std::vector<std::string_view> chars;
    while (!text.empty()) {
        chars.push_back(FirstCharacter(text));
        text.remove_prefix(chars.back().size());
    }
    const int n = static_cast<int>(chars.size());
    const int offset = kColumns - n;
    // "12.5" has offset 4 and fills columns 8 down to 5. Ten characters have offset -2, so the
    // loop stops after k = 3 in column 1 and the first two are dropped.
    for (int k = n; k >= 1 && offset + k >= 1; --k) {
        Table(row, offset + k).SetText(chars[static_cast<std::size_t>(k - 1)]);
    }
}

std::string TWorksheet::ReadAnswer() const {
    std::string answer;
    bool begun = false;
    for (const TCell* cell : result_) {
        const std::string text = cell->Text();
        if (!begun && !text.empty() && text[0] >= '0' && text[0] <= '9') {
            begun = true;
        }
        if (begun) {
            // The X keeps gaps visible: 1, an empty cell, 5 and three empty cells read as
            // "1X5XXX", so neither a gap nor an answer ending short of column 8 can pass as a
            // number.
            answer += text.empty() ? std::string("X") : text;
        }
    }
    return answer;
}

std::string TWorksheet::FillExample() {
    const char separator = GetDecimalSeparator();
    const auto fill = [](const Row& row, const std::string& text) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Blanks are written too, which replaces older entries in the table and result; the
            // carry row is left as it is.
            row[c]->SetText(std::string_view(text).substr(c, 1));
        }
    };
    for (std::size_t r = 0; r < table_.size(); ++r) {
        fill(table_[r], ExampleText(kExampleTable[r], separator));
    }
    fill(result_, ExampleText(kExampleResult, separator));
    return QuestionLine(123.45, 66.7, separator);
}

}  // namespace quillsum
