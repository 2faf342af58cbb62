/*
 * Converts a worksheet to its stored JSON text and back, and splits a question line into its
 * factors. Boxes fixes one order of cells that writing and both ways of reading share, so changing
 * it would misplace the boxes of workings already stored. ReadWorking tries the quick reader first
 * and turns to Qt's JSON parser when that declines. QuestionFactors stands apart and uses only
 * Factor.
 */
#include "answer_working.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace quillsum {
namespace {

// The two extra rows are the carry row and the result row: 8 * (6 + 2) = 64.
constexpr int kBoxes = TWorksheet::kColumns * (TWorksheet::kRows + 2);

// Every box in the stored order.
std::vector<std::reference_wrapper<TCell>> Boxes(const TWorksheet& sheet) {
    // These refer to the sheet's own cells: the readers fill the sheet through them, and the list
    // must not outlive it.
    std::vector<std::reference_wrapper<TCell>> boxes;
    boxes.reserve(kBoxes);
    for (int row = 1; row <= TWorksheet::kRows; ++row) {
        for (int column = 1; column <= TWorksheet::kColumns; ++column) {
            boxes.emplace_back(sheet.Table(row, column));
        }
    }
    for (int column = 1; column <= TWorksheet::kColumns; ++column) {
        boxes.emplace_back(sheet.CarryRow(column));
    }
    for (int column = 1; column <= TWorksheet::kColumns; ++column) {
        boxes.emplace_back(sheet.ResultRow(column));
    }
    return boxes;
}

// A factor's digits around at most one separator; the separator found, or 0 for none.
std::optional<double> Factor(const QString& text, char& separator) {
    // separator is both input and output: once a factor has set it, a later one must use the same.
    // "1,5 x 2.5" is refused, while "12 x 0,5" sets the comma in its second factor.
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QString plain;
    bool digits = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            plain += c;
            digits = true;
        } else if (c.unicode() < 0x80 && c.isPunct() && separator == 0 && !plain.contains(u'.')) {
            // Whatever the separator, plain gets a point, since the C locale below reads "12.5"
            // and not "12,5".
            separator = static_cast<char>(c.unicode());
            plain += u'.';
        } else if (c.unicode() < 0x80 && c == QChar::fromLatin1(separator) &&
                   !plain.contains(u'.')) {
            plain += u'.';
        } else {
            return std::nullopt;
        }
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!digits || !ok) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

QString WorkingText(const TWorksheet& sheet) {
    QJsonArray boxes;
    for (const TCell& cell : Boxes(sheet)) {
        boxes.append(QString::fromStdString(cell.Text()));
    }
    // Compact output has no spaces between the texts, which is the form ReadPlainWorking accepts.
    return QString::fromUtf8(QJsonDocument(boxes).toJson(QJsonDocument::Compact));
}

namespace {

// The text as WorkingText writes it for boxes that are empty or hold one printable ASCII
// character, read without a JSON parser: the records hold many of them. Anything else (an
// escape, another character, spaces) is left to the parser; false then, with the sheet as it was.
bool ReadPlainWorking(QStringView text, TWorksheet& sheet) {
    // Characters are collected here first, 0 meaning an empty box, so a mismatch at a late box
    // leaves the sheet untouched.
    std::array<char, kBoxes> chars{};
    qsizetype at = 0;
    // Steps forward only on a match; a failed try consumes nothing.
    const auto next = [&text, &at](char16_t c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    };
    if (!next(u'[')) {
        return false;
    }
    for (int i = 0; i < kBoxes; ++i) {
        // A comma is required before each box except the first.
        if ((i > 0 && !next(u',')) || !next(u'"')) {
            return false;
        }
        if (next(u'"')) {
            continue;  // an empty box
        }
        if (at >= text.size()) {
            return false;
        }
        const char16_t c = text[at].unicode();
        if (c < 0x20 || c > 0x7e || c == u'"' || c == u'\\') {
            return false;
        }
        chars[static_cast<std::size_t>(i)] = static_cast<char>(c);
        ++at;
        if (!next(u'"')) {
            return false;
        }
    }
    // Text after the closing bracket also counts as a mismatch.
    if (!next(u']') || at != text.size()) {
        return false;
    }
    const auto boxes = Boxes(sheet);
    for (int i = 0; i < kBoxes; ++i) {
        const char c = chars[static_cast<std::size_t>(i)];
        boxes[static_cast<std::size_t>(i)].get().SetText(c == 0 ? std::string_view()
                                                                : std::string_view(&c, 1));
    }
    return true;
}

}  // namespace

bool ReadWorking(const QString& text, TWorksheet& sheet) {
    // Clearing comes first so that both failure returns below leave an empty sheet.
    sheet.ClearAll();
    if (ReadPlainWorking(text, sheet)) {
        return true;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != kBoxes) {
        return false;
    }
    const QJsonArray stored = document.array();
    for (const QJsonValue& box : stored) {
        // Counted in code points, so a character that takes two UTF-16 units is still one. All
        // boxes are checked before the first is written.
        if (!box.isString() || box.toString().toUcs4().size() > 1) {
            return false;
        }
    }
    const auto boxes = Boxes(sheet);
    for (int i = 0; i < kBoxes; ++i) {
        boxes[static_cast<std::size_t>(i)].get().SetText(stored[i].toString().toStdString());
    }
    return true;
}

std::optional<TQuestionFactors> QuestionFactors(const QString& question) {
    const QStringList parts = question.split(QStringLiteral(" x "));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    // Shared by both calls, so the second factor is held to the first one's separator.
    char separator = 0;
    const std::optional<double> multiplicand = Factor(parts[0], separator);
    const std::optional<double> multiplier =
        multiplicand ? Factor(parts[1], separator) : std::nullopt;
    if (!multiplier) {
        return std::nullopt;
    }
    // Whole numbers such as "12 x 4" set no separator and report a point.
    return TQuestionFactors{*multiplicand, *multiplier, separator == 0 ? '.' : separator};
}

}  // namespace quillsum
