/*
 * Compares a pupil's worksheet with the correct column working and returns marks for the boxes and
 * findings in words. The public functions lead to ReviewInto, which judges the answer as text
 * first and then stops early if there is no working to compare with. Otherwise Review reads the
 * boxes, has the partial rows reviewed before the result, and fills both the review and the key
 * rows. Findings gather in one list, so its last fallback depends on what the earlier steps found.
 */
#include "working_review.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "number_text.h"
#include "review_cells.h"
#include "review_key.h"
#include "review_result.h"
#include "review_rows.h"
#include "review_sentences.h"

namespace quillsum {
namespace {

using namespace reviewing;

// Marks and findings of a question the correct working exists for.
void Review(const TWorksheet& pupil, const TWords& words, TWorkingReview& review, TKeyRows& key) {
    const TColumnWorking& w = review.Expected;
    const std::vector<TPartial> partials = Partials(w, words.Top, words.Bottom);
    std::array<TRowRead, kPartialRows> rows;
    bool readable = true;
    bool anyRow = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            const TCellRead cell =
                Classify(pupil.Table(kFirstPartialRow + static_cast<int>(r), c).Text());
            // One box that is neither blank nor a digit makes the rows unreadable, yet it still
            // counts as working for anyRow.
            readable = readable && (cell.Blank || cell.Digit >= 0);
            anyRow = anyRow || !cell.Blank;
            rows[r][static_cast<std::size_t>(c - 1)] = cell;
        }
    }
    TTextRowRead result;
    TTextRowRead carries;
    for (int c = 1; c <= kColumns; ++c) {
        ReadCell(pupil.ResultRow(c), result[static_cast<std::size_t>(c - 1)]);
        ReadCell(pupil.CarryRow(c), carries[static_cast<std::size_t>(c - 1)]);
    }

    review.Findings.reserve(kPartialRows + 2);
    // The key gets the two factors and blank rows of full width. This has to come before
    // ReviewRows receives it, or the blanks would wipe out whatever was entered there.
    key[0] = w.Table[0];
    key[1] = w.Table[1];
    for (std::size_t r = 2; r < key.size(); ++r) {
        key[r].assign(kColumns, ' ');
    }
    ReviewRows(rows, partials, words, review, key);

    TDigitRows correct;
    TDigitRows written;
    for (std::size_t r = 0; r < correct.size(); ++r) {
        for (std::size_t i = 0; i < correct[r].size(); ++i) {
            const char ch = w.Table[2 + r][i];
            // A blank becomes -1 so that it is not added as a written 0.
            correct[r][i] = ch == ' ' ? -1 : ch - '0';
            written[r][i] = rows[r][i].Digit;
        }
    }
    // Worked in the head: the addition is taken as the correct rows give it.
    const TAddition addition = Add(anyRow ? written : correct);

    // Words and Only point at words and partials, so both must stay unchanged while x is in use.
    // Only is null unless there is exactly one partial product.
    TResultContext x;
    const std::size_t first = w.ResultRow.find_first_not_of(' ');
    x.Product = w.ResultRow.substr(first == std::string::npos ? w.ResultRow.size() : first);
    x.Value = PartialsSum(partials);
    x.Words = &words;
    x.Worked = anyRow;
    x.Only = partials.size() == 1 ? &partials[0] : nullptr;
    // Reads the product's digits without the separator, then counts the zeros needed to reach
    // Value. For 2.5 x 0.4 the product 1 gives shown 1 against Value 100, so two zeros were
    // dropped. kPlaces bounds the loop.
    std::uint64_t shown = 0;
    for (const char c : x.Product) {
        if (c >= '0' && c <= '9') {
            shown = shown * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    while (x.DroppedZeros < kPlaces && shown * Power10(x.DroppedZeros) < x.Value) {
        ++x.DroppedZeros;
    }

    for (int c = 1; c <= kColumns; ++c) {
        const std::size_t i = static_cast<std::size_t>(c - 1);
        review.Result[i] = MarkCell(result[i], w.ResultRow[i]);
        // The carry row holds notes the pupil may leave out: an empty box is never a mistake.
        review.Carry[i] = carries[i].Blank ? TMark::mkNone : MarkCell(carries[i], w.CarryRow[i]);
    }
    // The boxes are marked for a right result too, but its findings are sought just for a wrong
    // one.
    if (!review.ResultRight) {
        ReviewResult(result, addition, readable, x, review);
        if (review.Findings.empty()) {
            // Nothing above explains it (letters among the digits, zeros in front): say what
            // the result must read.
            int column = 0;
            // Walks from the right and stops at the first box marked wrong, extra or missing;
            // column stays 0 if there is none.
            for (int c = kColumns; c >= 1 && column == 0; --c) {
                const TMark m = review.Result[static_cast<std::size_t>(c - 1)];
                column =
                    m == TMark::mkWrong || m == TMark::mkExtra || m == TMark::mkMissing ? c : 0;
            }
            review.Findings.push_back({TFindingKind::fkAddition, TArea::arResult, 0, column,
                                       MustReadText(words, x.Product)});
        }
    }
}

// The early returns keep ResultRight, leave Expected empty and do not touch key, so the caller
// still gets the verdict.
TWorkingReview ReviewInto(const TWorksheet& pupil, double multiplicand, double multiplier,
                          char separator, TKeyRows& key) {
    TWorkingReview review;
    const std::string product = NumberToText(multiplicand * multiplier, separator);
    review.ResultRight = pupil.ReadAnswer() == product;
    // Texts with an odd separator (a blank, a digit, a letter) cannot be read back apart.
    const bool plainSeparator =
        separator == '.' || separator == ',' ||
        (separator > ' ' && separator < 0x7F && !(separator >= '0' && separator <= '9') &&
         !(separator >= 'A' && separator <= 'Z') && !(separator >= 'a' && separator <= 'z'));
    if (!plainSeparator) {
        return review;
    }
    // Factors that cannot be laid out are no error here. The throw comes before the assignment, so
    // Expected stays as constructed.
    try {
        review.Expected = MakeColumnWorking(multiplicand, multiplier, separator);
    } catch (const std::invalid_argument&) {
        return review;
    }
    const TColumnWorking& working = review.Expected;
    const std::size_t first = working.ResultRow.find_first_not_of(' ');
    // Factors that are not exactly their texts may give a judged text the working does not.
    if (first == std::string::npos ||
        std::string_view(working.ResultRow).substr(first) != product) {
        // Reset so that callers see no working, rather than one whose result differs from the
        // judged product.
        review.Expected = TColumnWorking();
        return review;
    }
    TWords words;
    words.Top = ReadFactor(working.Table[0], separator);
    words.Bottom = ReadFactor(working.Table[1], separator);
    words.Separator = separator;
    words.Rows = working.PartialRows;
    Review(pupil, words, review, key);
    return review;
}

}  // namespace

TWorkingReview ReviewWorking(const TWorksheet& pupil, double multiplicand, double multiplier,
                             char separator) {
    TKeyRows key;
    return ReviewInto(pupil, multiplicand, multiplier, separator, key);
}

std::array<std::string, TWorksheet::kRows> ReviewKeyRows(const TWorksheet& pupil,
                                                         double multiplicand, double multiplier,
                                                         char separator) {
    // The key is filled in the course of the review, so the whole review runs and is then dropped.
    // ReviewWorkingWithKey gives both from one run.
    TKeyRows key;
    ReviewInto(pupil, multiplicand, multiplier, separator, key);
    return key;
}

TKeyedReview ReviewWorkingWithKey(const TWorksheet& pupil, double multiplicand, double multiplier,
                                  char separator) {
    TKeyedReview out;
    out.Review = ReviewInto(pupil, multiplicand, multiplier, separator, out.Key);
    return out;
}

TWorkingReview ReviewWorking(const TWorksheet& pupil, double multiplicand, double multiplier) {
    return ReviewWorking(pupil, multiplicand, multiplier, GetDecimalSeparator());
}

}  // namespace quillsum
