/*
 * Turns a worksheet into one compact JSON array and back, and splits a question line into its two
 * factors. Boxes fixes the order for both directions: WorkingText writes along it and ReadWorking
 * fills along it, so a text's position alone says which cell it belongs to. QuestionFactors runs
 * Factor on the left part and then on the right one with a shared separator, so a sign found in
 * the first binds the second.
 */
#include "answer_working.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStringList>
#include <functional>
#include <vector>

namespace quillsum {
namespace {

// The two extra rows are the carry row and the result row. ReadWorking indexes up to this number,
// so it must match what Boxes collects.
constexpr int kBoxes = TWorksheet::kColumns * (TWorksheet::kRows + 2);

// Every box in the stored order.
std::vector<std::reference_wrapper<TCell>> Boxes(const TWorksheet& sheet) {
    // References to the sheet's cells, not copies: ReadWorking fills the sheet through them, and
    // they must not outlive it.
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
            // The first ASCII punctuation sign becomes the separator, and plain gets a point in
            // its place for the C locale: "12,5" is read as "12.5". A second sign is refused
            // because plain already holds a point.
            separator = static_cast<char>(c.unicode());
            plain += u'.';
        } else if (c.unicode() < 0x80 && c == QChar::fromLatin1(separator) &&
                   !plain.contains(u'.')) {
            // Reached when the left factor has set the separator: after "12,5" the right factor
            // "0,4" reads as 0.4, while "0.4" is refused.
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
    return QString::fromUtf8(QJsonDocument(boxes).toJson(QJsonDocument::Compact));
}

bool ReadWorking(const QString& text, TWorksheet& sheet) {
    sheet.ClearAll();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != kBoxes) {
        return false;
    }
    const QJsonArray stored = document.array();
    for (const QJsonValue& box : stored) {
        // Counted in UCS-4, so a character that takes two UTF-16 units is still one. Every text is
        // checked before the first box is set, which keeps a bad array from filling half the
        // sheet.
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
    char separator = 0;
    const std::optional<double> multiplicand = Factor(parts[0], separator);
    const std::optional<double> multiplier =
        multiplicand ? Factor(parts[1], separator) : std::nullopt;
    // Also catches a bad left factor, for which the right one is not tried.
    if (!multiplier) {
        return std::nullopt;
    }
    return TQuestionFactors{*multiplicand, *multiplier, separator == 0 ? '.' : separator};
}

}  // namespace quillsum
