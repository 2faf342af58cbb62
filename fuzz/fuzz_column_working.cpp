// Factors into MakeColumnWorking, the sheet tool's answer key. Any doubles and separators: it
// either refuses with std::invalid_argument or gives rows of 8 columns whose partial products add
// up to the product of the factors' digits. Factors the question generator can draw (0..9999
// divided by 1, 10, 100 or 1000): it refuses exactly when the product's text does not fit the
// result row, and otherwise writes that very text, the one the pupil's answer is judged against.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "column_working.h"
#include "fuzz_input.h"
#include "number_text.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& question) {
    std::fprintf(stderr, "fuzz_column_working: %s [%s]\n", what, question.c_str());
    std::abort();
}

std::string RightAligned(const std::string& text) {
    return text.size() >= 8 ? text : std::string(8 - text.size(), ' ') + text;
}

std::string Trimmed(const std::string& row) {
    const std::size_t first = row.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : row.substr(first);
}

// The digits of a factor's text as one whole number; the separator and nothing else skipped.
std::uint64_t DigitsOf(const std::string& text) {
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    return value;
}

// Digits after the first character that is no digit.
int DecimalsOf(const std::string& text) {
    const std::size_t separator = text.find_first_not_of("0123456789");
    return separator == std::string::npos ? 0 : static_cast<int>(text.size() - separator - 1);
}

std::uint64_t RowValue(const std::string& row, const std::string& question) {
    const std::string rest = Trimmed(row);
    const std::string digits = rest.substr(0, rest.find_last_not_of(' ') + 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        Fail("a partial product row is not one run of digits", question);
    }
    return DigitsOf(digits);
}

void CheckWorking(const quillsum::TColumnWorking& w, double a, double b, char separator) {
    const std::string ta = quillsum::NumberToText(a, separator);
    const std::string tb = quillsum::NumberToText(b, separator);
    const std::string question = ta + " x " + tb;
    if (w.Question != question + " = ? ") {
        Fail("wrong question line", question);
    }
    for (const std::string* row : {&w.Table[0], &w.Table[1], &w.Table[2], &w.Table[3], &w.Table[4],
                                   &w.Table[5], &w.ResultRow, &w.CarryRow}) {
        if (row->size() != 8) {
            Fail("a row is not 8 columns wide", question);
        }
    }
    if (w.Table[0] != RightAligned(ta) || w.Table[1] != RightAligned(tb)) {
        Fail("the factors are not right-aligned in rows 1 and 2", question);
    }
    if (w.PartialRows < 1 || w.PartialRows > 4) {
        Fail("partial rows outside 1..4", question);
    }
    // Row 3 + k ends in column 8 - k and holds the multiplicand's digits times one digit of the
    // multiplier, from its last digit on; together they make the product of the digits.
    const std::uint64_t top = DigitsOf(ta);
    std::uint64_t bottom = DigitsOf(tb);
    std::uint64_t sum = 0;
    std::uint64_t shift = 1;
    for (int k = 0; k < 4; ++k) {
        const std::string& row = w.Table[static_cast<std::size_t>(2 + k)];
        if (k >= w.PartialRows) {
            if (row != std::string(8, ' ')) {
                Fail("an unused partial row is not blank", question);
            }
            continue;
        }
        if (row.find_last_not_of(' ') != static_cast<std::size_t>(7 - k)) {
            Fail("a partial product does not end in its column", question);
        }
        const std::uint64_t partial = RowValue(row, question);
        if (partial != top * (bottom % 10)) {
            Fail("a partial product is not the multiplicand times its digit", question);
        }
        sum += partial * shift;
        shift *= 10;
        bottom /= 10;
    }
    if (bottom != 0 || sum != top * DigitsOf(tb)) {
        Fail("the partial products do not add up to the product", question);
    }
    if (w.CarryRow.find_first_not_of(" 123") != std::string::npos) {
        Fail("a carry that four rows of digits cannot give", question);
    }
    // The result is that sum with the factors' decimals together, trailing zeros dropped.
    const std::string result = Trimmed(w.ResultRow);
    const int decimals = DecimalsOf(ta) + DecimalsOf(tb);
    const int shown = DecimalsOf(result);
    std::uint64_t value = DigitsOf(result);
    for (int i = shown; i < decimals; ++i) {
        value *= 10;
    }
    if (w.ResultRow != RightAligned(result) || shown > decimals || value != sum ||
        (shown > 0 && result.back() == '0')) {
        Fail("the result row is not the sum of the partial products", question);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const quillsum::fuzz::TFuzzQuestion q = quillsum::fuzz::TakeQuestion(data, size);
    const double a = q.Multiplicand;
    const double b = q.Multiplier;
    const char separator = q.Separator;
    const bool drawable = q.Drawable;
    const std::string product = quillsum::NumberToText(a * b, separator);
    const bool fits = product.size() <= 8 && product.find('E') == std::string::npos;
    // A digit or "E" as separator makes texts ambiguous; only the plain checks apply then.
    const bool odd_separator = (separator >= '0' && separator <= '9') || separator == 'E';
    try {
        const quillsum::TColumnWorking w = quillsum::MakeColumnWorking(a, b, separator);
        CheckWorking(w, a, b, separator);
        if (drawable && !odd_separator && Trimmed(w.ResultRow) != product) {
            Fail("the answer key differs from the text answers are judged against",
                 w.Question + product);
        }
        if (drawable && !odd_separator && !fits) {
            Fail("accepted a product that does not fit the result row", w.Question + product);
        }
    } catch (const std::invalid_argument&) {
        if (drawable && fits && !odd_separator) {
            Fail("refused a question whose product fits", quillsum::NumberToText(a, separator) +
                                                              " x " +
                                                              quillsum::NumberToText(b, separator));
        }
    }
    return 0;
}
