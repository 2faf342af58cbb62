// Any cell contents into ReviewWorking. It never crashes; with the separator NumberToText writes,
// ResultRight is exactly what JudgeAnswer makes of ReadAnswer; every finding names a cell that
// exists; and the correct working, in either row order and with zeros in the shifted places,
// gets no finding at all.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "column_working.h"
#include "fuzz_input.h"
#include "number_text.h"
#include "test_state.h"
#include "working_review.h"
#include "worksheet.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& question) {
    std::fprintf(stderr, "fuzz_review: %s [%s]\n", what, question.c_str());
    std::abort();
}

using quillsum::fuzz::Take;

// Cells 0..31 are rows 3..6, 32..39 the result row, 40..47 the carry row.
quillsum::TCell& CellAt(quillsum::TWorksheet& sheet, int index) {
    if (index < 32) {
        return sheet.Table(3 + index / 8, 1 + index % 8);
    }
    if (index < 40) {
        return sheet.ResultRow(1 + index - 32);
    }
    return sheet.CarryRow(1 + index - 40);
}

void WriteRow(quillsum::TWorksheet& sheet, int first, const std::string& text) {
    for (int c = 0; c < 8; ++c) {
        const char ch = text[static_cast<std::size_t>(c)];
        CellAt(sheet, first + c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
    }
}

// The correct working in rows 3.., either row order, shifted places blank or 0.
void WriteCorrect(quillsum::TWorksheet& sheet, const quillsum::TColumnWorking& w, bool reversed,
                  bool zeros) {
    sheet.ClearAll();
    for (int k = 0; k < w.PartialRows; ++k) {
        std::string row = w.Table[static_cast<std::size_t>(2 + k)];
        if (zeros) {
            for (std::size_t i = row.find_last_not_of(' ') + 1; i < row.size(); ++i) {
                row[i] = '0';
            }
        }
        WriteRow(sheet, 8 * (reversed ? w.PartialRows - 1 - k : k), row);
    }
    WriteRow(sheet, 32, w.ResultRow);
    WriteRow(sheet, 40, w.CarryRow);
}

void CheckFindings(const quillsum::TWorkingReview& review, const std::string& question) {
    for (const quillsum::TFinding& f : review.Findings) {
        const bool table = f.Area == quillsum::TArea::arTable;
        if ((table && (f.Row < 1 || f.Row > 6)) || (!table && f.Row != 0) || f.Column < 0 ||
            f.Column > 8 || f.Text.empty()) {
            Fail("a finding names no cell of the worksheet", question);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const quillsum::fuzz::TFuzzQuestion q = quillsum::fuzz::TakeQuestion(data, size);
    const double a = q.Multiplicand;
    const double b = q.Multiplier;
    const char separator = q.Separator;
    // Its top bit, unused by the question, keeps the correct working under the written cells.
    const std::uint8_t mode = Take<std::uint8_t>(data, size, 0);
    const std::string question =
        quillsum::NumberToText(a, separator) + " x " + quillsum::NumberToText(b, separator);

    quillsum::TWorksheet sheet;
    bool haveWorking = false;
    quillsum::TColumnWorking w;
    try {
        w = quillsum::MakeColumnWorking(a, b, separator);
        haveWorking = true;
    } catch (const std::invalid_argument&) {
    }
    if (haveWorking) {
        for (const bool reversed : {false, true}) {
            for (const bool zeros : {false, true}) {
                WriteCorrect(sheet, w, reversed, zeros);
                const quillsum::TWorkingReview review =
                    quillsum::ReviewWorking(sheet, a, b, separator);
                if (!review.Findings.empty()) {
                    Fail("the correct working got a finding", question);
                }
            }
        }
    }
    // From the correct working (or a blank sheet) on, each pair of bytes writes one cell: its
    // index, then what it holds (a digit, nothing, a separator, a letter or raw UTF-8 bytes).
    if (!haveWorking || (mode & 0x80) == 0) {
        sheet.ClearAll();
    }
    std::size_t at = 18;
    while (at + 1 < size) {
        const int index = data[at] % 48;
        const std::uint8_t what = data[at + 1];
        at += 2;
        std::string text;
        switch (what >> 6) {
            case 0:
                text = std::string(1, static_cast<char>('0' + what % 10));
                break;
            case 1:
                break;
            case 2:
                text = std::string(1, ".,X a-"[what % 6]);
                break;
            default:
                for (int n = 1 + what % 4; n > 0 && at < size; --n) {
                    text += static_cast<char>(data[at++]);
                }
                break;
        }
        CellAt(sheet, index).SetText(text);
    }

    const quillsum::TWorkingReview review = quillsum::ReviewWorking(sheet, a, b, separator);
    CheckFindings(review, question);
    if (review.ResultRight != (sheet.ReadAnswer() == quillsum::NumberToText(a * b, separator))) {
        Fail("ResultRight differs from the judged text", question);
    }
    // The two-argument form against the judge itself.
    quillsum::TTestState state;
    state.Product = a * b;
    const quillsum::TWorkingReview current = quillsum::ReviewWorking(sheet, a, b);
    CheckFindings(current, question);
    if (current.ResultRight != state.JudgeAnswer(sheet.ReadAnswer())) {
        Fail("ResultRight differs from JudgeAnswer of ReadAnswer", question);
    }
    return 0;
}
