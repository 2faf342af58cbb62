/*
 * Lays out a worksheet as a grid of review cells and fills it either with a pupil's sheet and its
 * marks or with the correct working. The constructor makes the cells once, and the two Show
 * methods only give them new contents. Each Show method first works out what the table rows hold
 * and keeps those names, which go into the cells' accessible names and are used again by RowName.
 * Both end by clearing the highlight, so Highlight has to be called after them. The grid itself
 * paints just the two rules and the sign.
 */
#include "review_grid.h"

#include <QPainter>

#include "box_name.h"
#include "review_cell.h"
#include "worksheet_layout.h"

namespace quillsum {
namespace {

using namespace layout;

// The grid starts with row 1, a little below the widget's top.
constexpr int kTopMargin = 8;
// The layout gives positions in the main window. Taking kOffset from a top turns it into one in
// this widget, so row 1 lands at kTopMargin, 8. kTableTops is indexed by the row number itself.
constexpr int kOffset = kTableTops[1] - kTopMargin;
// The left margin is repeated to the right of the sign, and the top margin below the result row.
constexpr int kWidth = kSignLeft + kBoxWidth + kColumnLeft;
constexpr int kHeight = kResultTop + kBoxHeight - kOffset + kTopMargin;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// "row for the 6, tens", "result, units": the box by its row's meaning and its place.
// rowNames: what each table row 1..6 holds.
QString Place(TArea area, int row, int column, const std::array<std::string, 6>& rowNames) {
    switch (area) {
        case TArea::arTable:
            // Only this case uses the row, which must be 1 to 6 here; the other areas pass 0.
            return Q(BoxName(rowNames[static_cast<std::size_t>(row - 1)], column));
        case TArea::arResult:
            return Q(BoxName("result", column));
        case TArea::arCarry:
            break;
    }
    return Q(BoxName("carry", column));
}

// The names of table rows 1..6; partialOf(r) gives the partial product row r holds, or -1.
template <class PartialOf>
std::array<std::string, 6> RowNames(const TColumnWorking& working, PartialOf partialOf) {
    std::array<std::string, 6> names{"multiplicand", "multiplier"};
    for (int r = 3; r <= TWorksheet::kRows; ++r) {
        const int k = partialOf(r);
        // A row without a partial product, or one whose product has no name, falls back to its
        // plain row name.
        std::string name = k >= 0 ? PartialRowName(working, k) : std::string();
        if (name.empty()) {
            name = TableRowName(r);
            // Overwrites the first letter, so TableRowName must return a text that is not empty
            // for rows 3 to 6.
            name[0] = 'p';  // "partial product 3", inside the name
        }
        names[static_cast<std::size_t>(r - 1)] = std::move(name);
    }
    return names;
}

// "you wrote 3, it should be 8" and the like; what the correct working holds is `want`.
QString Describe(const QString& wrote, TMark mark, const QString& want) {
    // An empty `want` means that the correct digit is not known for this box, so the sentence
    // leaves it out. An extra character never mentions it.
    switch (mark) {
        case TMark::mkRight:
            return QStringLiteral("you wrote %1, right").arg(wrote);
        case TMark::mkWrong:
            return want.isEmpty()
                       ? QStringLiteral("you wrote %1, it is wrong").arg(wrote)
                       : QStringLiteral("you wrote %1, it should be %2").arg(wrote, want);
        case TMark::mkMissing:
            return want.isEmpty() ? QStringLiteral("empty, a digit is missing")
                                  : QStringLiteral("empty, it should be %1").arg(want);
        case TMark::mkExtra:
            return QStringLiteral("you wrote %1, it should be empty").arg(wrote);
        case TMark::mkNone:
            break;
    }
    return wrote.isEmpty() ? QStringLiteral("empty") : wrote;
}

// What the correct row has in the column; nothing for a blank.
QString Want(const std::string& row, int column) {
    // Columns count from 1, and a row may be shorter than the grid. For "  42", column 3 gives
    // "4", column 2 is a blank and column 5 lies past the end; both of these give an empty string.
    if (row.size() < static_cast<std::size_t>(column)) {
        return {};
    }
    const char c = row[static_cast<std::size_t>(column - 1)];
    return c == ' ' ? QString() : QString(QChar(c));
}

}  // namespace

TReviewGrid::TReviewGrid(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
    setMinimumSize(kWidth, kHeight);
    // The grid owns the cells as their parent. Tab follows the order in which they are made: the
    // table row by row, then the carries, then the result.
    const auto make = [this](int column, int top, int height) {
        auto* cell = new TReviewCell(this);
        // Column 1 starts at kColumnLeft and each further one a pitch to the right, so column 3 is
        // two pitches along.
        cell->setGeometry(kColumnLeft + kColumnPitch * (column - 1), top - kOffset, kBoxWidth,
                          height);
        return cell;
    };
    for (int r = 1; r <= TWorksheet::kRows; ++r) {
        for (int c = 1; c <= TWorksheet::kColumns; ++c) {
            table_[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] =
                make(c, kTableTops[static_cast<std::size_t>(r)], kBoxHeight);
        }
    }
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        carry_[static_cast<std::size_t>(c - 1)] = make(c, kCarryTop, kCarryHeight);
        QFont small = font();
        // Sized in pixels, as the boxes are, so the carry digits keep their proportion to the box
        // whatever the font's point size.
        small.setPixelSize(12);
        carry_[static_cast<std::size_t>(c - 1)]->setFont(small);
    }
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        result_[static_cast<std::size_t>(c - 1)] = make(c, kResultTop, kBoxHeight);
    }
}

QSize TReviewGrid::sizeHint() const {
    return {kWidth, kHeight};
}

// Gives null for a column or table row outside the grid. The row is ignored for the result and the
// carries.
TReviewCell* TReviewGrid::Cell(TArea area, int row, int column) const {
    if (column < 1 || column > TWorksheet::kColumns) {
        return nullptr;
    }
    const std::size_t c = static_cast<std::size_t>(column - 1);
    switch (area) {
        case TArea::arTable:
            return row >= 1 && row <= TWorksheet::kRows
                       ? table_[static_cast<std::size_t>(row - 1)][c]
                       : nullptr;
        case TArea::arResult:
            return result_[c];
        case TArea::arCarry:
            break;
    }
    return carry_[c];
}

void TReviewGrid::ShowMarked(const TWorksheet& sheet, const TKeyedReview& keyed) {
    const TWorkingReview& review = keyed.Review;
    const TColumnWorking& working = review.Expected;
    // Must come before the cells are filled, since Place reads these names for each box.
    names_ = RowNames(working, [&keyed](int row) { return PartialOfRow(keyed, row); });
    const std::array<std::string, 6>& names = names_;
    const auto show = [this, &names](TReviewCell* cell, TArea area, int row, int column,
                                     const std::string& text, TMark mark, const QString& want) {
        const QString wrote = Q(text);
        cell->Show(wrote, mark, title_ + QStringLiteral(", ") + Place(area, row, column, names),
                   Describe(wrote, mark, want));
    };
    for (int r = 1; r <= TWorksheet::kRows; ++r) {
        for (int c = 1; c <= TWorksheet::kColumns; ++c) {
            const TMark mark =
                review.Table[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
            // What a table box should hold comes from the review's key for that row, while the
            // result and the carries below are compared with the expected working.
            show(Cell(TArea::arTable, r, c), TArea::arTable, r, c, sheet.Table(r, c).Text(), mark,
                 Want(keyed.Key[static_cast<std::size_t>(r - 1)], c));
        }
    }
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        show(Cell(TArea::arResult, 0, c), TArea::arResult, 0, c, sheet.ResultRow(c).Text(),
             review.Result[static_cast<std::size_t>(c - 1)], Want(working.ResultRow, c));
        show(Cell(TArea::arCarry, 0, c), TArea::arCarry, 0, c, sheet.CarryRow(c).Text(),
             review.Carry[static_cast<std::size_t>(c - 1)], Want(working.CarryRow, c));
    }
    // Boxes highlighted for an earlier sheet would mean nothing on this one.
    Highlight({});
}

void TReviewGrid::ShowWorking(const TColumnWorking& working) {
    names_ = RowNames(working,
                      [&working](int row) { return row - 3 < working.PartialRows ? row - 3 : -1; });
    const std::array<std::string, 6>& names = names_;
    const auto show = [this, &names](TReviewCell* cell, TArea area, int row, int column,
                                     const std::string& rowText) {
        const QString text = Want(rowText, column);
        // Without a mark a cell is no Tab stop, so the keyboard passes over the correct working.
        cell->Show(text, TMark::mkNone,
                   title_ + QStringLiteral(", ") + Place(area, row, column, names),
                   text.isEmpty() ? QStringLiteral("empty") : text);
    };
    for (int r = 1; r <= TWorksheet::kRows; ++r) {
        for (int c = 1; c <= TWorksheet::kColumns; ++c) {
            show(Cell(TArea::arTable, r, c), TArea::arTable, r, c,
                 working.Table[static_cast<std::size_t>(r - 1)]);
        }
    }
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        show(Cell(TArea::arResult, 0, c), TArea::arResult, 0, c, working.ResultRow);
        show(Cell(TArea::arCarry, 0, c), TArea::arCarry, 0, c, working.CarryRow);
    }
    Highlight({});
}

// The row names are those of the last ShowMarked or ShowWorking, so one of them has to run first.
// A table row out of range gives the title alone.
QString TReviewGrid::RowName(TArea area, int row) const {
    switch (area) {
        case TArea::arTable:
            if (row >= 1 && row <= TWorksheet::kRows) {
                return title_ + QStringLiteral(", ") + Q(names_[static_cast<std::size_t>(row - 1)]);
            }
            return title_;
        case TArea::arResult:
            return title_ + QStringLiteral(", result");
        case TArea::arCarry:
            break;
    }
    return title_ + QStringLiteral(", carries");
}

// Sets every cell on or off, so the boxes of the previous call go dark without a separate step and
// an empty list clears the grid.
void TReviewGrid::Highlight(const std::vector<TBox>& boxes) {
    const auto named = [&boxes](TArea area, int row, int column) {
        for (const TBox& b : boxes) {
            // All three parts must match, so a box in the result or the carries has to carry row 0
            // to be found.
            if (b.Area == area && b.Row == row && b.Column == column) {
                return true;
            }
        }
        return false;
    };
    for (int r = 1; r <= TWorksheet::kRows; ++r) {
        for (int c = 1; c <= TWorksheet::kColumns; ++c) {
            Cell(TArea::arTable, r, c)->SetHighlighted(named(TArea::arTable, r, c));
        }
    }
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        Cell(TArea::arResult, 0, c)->SetHighlighted(named(TArea::arResult, 0, c));
        Cell(TArea::arCarry, 0, c)->SetHighlighted(named(TArea::arCarry, 0, c));
    }
}

void TReviewGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The cells are child widgets and paint themselves on top, so only what lies between and
    // beside them is drawn here. The rules use the layout's positions less kOffset, as the cells
    // do.
    p.fillRect(kColumnLeft, kThinRuleTop - kOffset, kRuleWidth, kThinRuleHeight,
               palette().color(QPalette::WindowText));
    p.fillRect(kColumnLeft, kThickRuleTop - kOffset, kRuleWidth, kThickRuleHeight,
               palette().color(QPalette::WindowText));
    p.setPen(palette().color(QPalette::WindowText));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    // The sign has a box of its own size to the right of the columns, level with row 1.
    p.drawText(QRect(kSignLeft, kTableTops[1] - kOffset, kBoxWidth, kBoxHeight), Qt::AlignCenter,
               QStringLiteral("x"));
}

}  // namespace quillsum
