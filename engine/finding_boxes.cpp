/*
 * Translates a review finding into boxes to point at, in the pupil's working and in the correct
 * one. The pupil's row may stand for a partial product that belongs in another row, so
 * PartialOfRow first matches the row's key against the expected rows. A finding with a valid
 * column then yields single boxes, moved by the finding's column correction on the correct side.
 * Any other finding yields a row's boxes, chosen by marks for the pupil and by content for the
 * correct working.
 */
#include "finding_boxes.h"

#include <cstddef>
#include <string>

namespace quillsum {
namespace {

// Table rows 1 and 2 hold the two factors.
constexpr int kFirstPartialRow = 3;

char At(const std::string& row, int column) {
    const std::size_t i = static_cast<std::size_t>(column - 1);
    return i < row.size() ? row[i] : ' ';
}

const std::array<TMark, TWorksheet::kColumns>& Marks(const TWorkingReview& review, TArea area,
                                                     int row) {
    // row is used for the table alone, where it must be 1..6 because it becomes an index.
    switch (area) {
        case TArea::arTable:
            return review.Table[static_cast<std::size_t>(row - 1)];
        case TArea::arResult:
            return review.Result;
        case TArea::arCarry:
            break;
    }
    return review.Carry;
}

const std::string& CorrectRow(const TColumnWorking& working, TArea area, int row) {
    switch (area) {
        case TArea::arTable:
            return working.Table[static_cast<std::size_t>(row - 1)];
        case TArea::arResult:
            return working.ResultRow;
        case TArea::arCarry:
            break;
    }
    return working.CarryRow;
}

// Every box of the row that is marked or, in the correct working, holds something.
std::vector<TBox> RowBoxes(TArea area, int row, const std::array<TMark, 8>* marks,
                           const std::string& text) {
    // marks decides the mode: when given, text is ignored; when null, the nonblank characters of
    // text choose the boxes.
    std::vector<TBox> out;
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        const bool marked =
            marks != nullptr && (*marks)[static_cast<std::size_t>(c - 1)] != TMark::mkNone;
        if (marked || (marks == nullptr && At(text, c) != ' ')) {
            out.push_back({area, row, c});
        }
    }
    if (out.empty()) {
        for (int c = 1; c <= TWorksheet::kColumns; ++c) {
            out.push_back({area, row, c});
        }
    }
    return out;
}

}  // namespace

int PartialOfRow(const TKeyedReview& review, int row) {
    const TColumnWorking& w = review.Review.Expected;
    // Tested before row is used as an index into Key.
    if (row < kFirstPartialRow || row > TWorksheet::kRows) {
        return -1;
    }
    // A blank key means the row was read as no partial product.
    const std::string& key = review.Key[static_cast<std::size_t>(row - 1)];
    if (key.find_first_not_of(' ') == std::string::npos) {
        return -1;
    }
    for (int k = 0; k < w.PartialRows; ++k) {
        if (w.Table[static_cast<std::size_t>(kFirstPartialRow - 1 + k)] == key) {
            return k;
        }
    }
    return -1;
}

TFindingBoxes FindingBoxes(const TFinding& finding, const TKeyedReview& review) {
    TFindingBoxes out;
    const TWorkingReview& r = review.Review;
    const bool table = finding.Area == TArea::arTable;
    // Such a row would index outside the table, so the finding gets no boxes at all.
    if (table && (finding.Row < 1 || finding.Row > TWorksheet::kRows)) {
        return out;
    }
    const int pupilRow = table ? finding.Row : 0;
    int correctRow = pupilRow;
    if (table) {
        const int k = PartialOfRow(review, finding.Row);
        // 0 stands for no counterpart and leaves Correct empty further down. A pupil's row 4 read
        // as partial product 0 leads to correct row 3.
        correctRow = k < 0 ? 0 : kFirstPartialRow + k;
    }
    if (finding.Column >= 1 && finding.Column <= TWorksheet::kColumns) {
        // The same shift serves both columns: Column 6 with CorrectColumn 5 gives -1, so an
        // OtherColumn of 5 is shown at 4 in the correct working.
        const int shift = finding.CorrectColumn > 0 ? finding.CorrectColumn - finding.Column : 0;
        for (const int column : {finding.Column, finding.OtherColumn}) {
            if (column < 1 || column > TWorksheet::kColumns) {
                continue;
            }
            out.Pupil.push_back({finding.Area, pupilRow, column});
            // The shift can carry a box off the grid; the pupil's box is still listed then,
            // without a partner.
            if ((!table || correctRow > 0) && column + shift >= 1 &&
                column + shift <= TWorksheet::kColumns) {
                out.Correct.push_back({finding.Area, correctRow, column + shift});
            }
        }
        return out;
    }
    // Reached when Column is outside 1..8, which makes the finding one about the whole row.
    out.Pupil = RowBoxes(finding.Area, pupilRow, &Marks(r, finding.Area, table ? pupilRow : 1),
                         std::string());
    if (!table || correctRow > 0) {
        out.Correct = RowBoxes(finding.Area, correctRow, nullptr,
                               CorrectRow(r.Expected, finding.Area, table ? correctRow : 1));
    }
    return out;
}

}  // namespace quillsum
