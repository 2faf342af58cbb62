#include "review_grid.h"

#include <QPainter>

#include "review_cell.h"
#include "worksheet_layout.h"

namespace quillsum {
namespace {

using namespace layout;

// The grid starts with row 1, a little below the widget's top.
constexpr int kTopMargin = 8;
constexpr int kOffset = kTableTops[1] - kTopMargin;
constexpr int kWidth = kSignLeft + kBoxWidth + kColumnLeft;
constexpr int kHeight = kResultTop + kBoxHeight - kOffset + kTopMargin;

QString Place(TArea area, int row, int column) {
    switch (area) {
        case TArea::arTable:
            return QStringLiteral("Row %1, column %2").arg(row).arg(column);
        case TArea::arResult:
            return QStringLiteral("Result, column %1").arg(column);
        case TArea::arCarry:
            break;
    }
    return QStringLiteral("Carry, column %1").arg(column);
}

QString Shown(const std::string& text) {
    return QString::fromStdString(text);
}

// "you wrote 3, it should be 8" and the like; what the correct working holds is `want`.
QString Describe(const QString& wrote, TMark mark, const QString& want) {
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
    if (row.size() < static_cast<std::size_t>(column)) {
        return {};
    }
    const char c = row[static_cast<std::size_t>(column - 1)];
    return c == ' ' ? QString() : QString(QChar(c));
}

}  // namespace

TReviewGrid::TReviewGrid(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
    setMinimumSize(kWidth, kHeight);
    const auto make = [this](int column, int top, int height) {
        auto* cell = new TReviewCell(this);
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

void TReviewGrid::ShowMarked(const TWorksheet& sheet, const TWorkingReview& review,
                             const std::array<std::string, TWorksheet::kRows>& key) {
    const TColumnWorking& working = review.Expected;
    const auto show = [this](TReviewCell* cell, TArea area, int row, int column,
                             const std::string& text, TMark mark, const QString& want) {
        const QString wrote = Shown(text);
        cell->Show(wrote, mark, title_ + QStringLiteral(", ") + Place(area, row, column),
                   Describe(wrote, mark, want));
    };
    for (int r = 1; r <= TWorksheet::kRows; ++r) {
        for (int c = 1; c <= TWorksheet::kColumns; ++c) {
            const TMark mark =
                review.Table[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
            show(Cell(TArea::arTable, r, c), TArea::arTable, r, c, sheet.Table(r, c).Text(), mark,
                 Want(key[static_cast<std::size_t>(r - 1)], c));
        }
    }
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        show(Cell(TArea::arResult, 0, c), TArea::arResult, 0, c, sheet.ResultRow(c).Text(),
             review.Result[static_cast<std::size_t>(c - 1)], Want(working.ResultRow, c));
        show(Cell(TArea::arCarry, 0, c), TArea::arCarry, 0, c, sheet.CarryRow(c).Text(),
             review.Carry[static_cast<std::size_t>(c - 1)], Want(working.CarryRow, c));
    }
}

void TReviewGrid::ShowWorking(const TColumnWorking& working) {
    const auto show = [this](TReviewCell* cell, TArea area, int row, int column,
                             const std::string& rowText) {
        const QString text = Want(rowText, column);
        cell->Show(text, TMark::mkNone, title_ + QStringLiteral(", ") + Place(area, row, column),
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
}

void TReviewGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(kColumnLeft, kThinRuleTop - kOffset, kRuleWidth, kThinRuleHeight,
               palette().color(QPalette::WindowText));
    p.fillRect(kColumnLeft, kThickRuleTop - kOffset, kRuleWidth, kThickRuleHeight,
               palette().color(QPalette::WindowText));
    p.setPen(palette().color(QPalette::WindowText));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRect(kSignLeft, kTableTops[1] - kOffset, kBoxWidth, kBoxHeight), Qt::AlignCenter,
               QStringLiteral("x"));
}

}  // namespace quillsum
