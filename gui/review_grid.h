#pragma once
// A worksheet drawn as the main window draws it (worksheet_layout.h), from row 1 down to the
// result row, every box a TReviewCell.

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "finding_boxes.h"
#include "review_key.h"
#include "working_review.h"
#include "worksheet.h"

namespace quillsum {

class TReviewCell;

class TReviewGrid final : public QWidget {
    Q_OBJECT
public:
    // title starts each box's accessible name ("Your working", "Correct working").
    TReviewGrid(const QString& title, QWidget* parent);

    // The pupil's sheet with the marks of its review.
    // The title the boxes' names start with from the next showing on.
    void SetTitle(const QString& title) { title_ = title; }
    void ShowMarked(const TWorksheet& sheet, const TKeyedReview& review);
    // The correct working, unmarked.
    void ShowWorking(const TColumnWorking& working);
    // Exactly these boxes are highlighted.
    void Highlight(const std::vector<TBox>& boxes);
    // "Your working, row for the 6", "Your working, result": a whole row by its name.
    QString RowName(TArea area, int row) const;

    // Rows 1..6 and columns 1..8; area arResult and arCarry take row 0.
    TReviewCell* Cell(TArea area, int row, int column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::array<std::string, TWorksheet::kRows> names_{};  // what each table row holds
    std::array<std::array<TReviewCell*, TWorksheet::kColumns>, TWorksheet::kRows> table_{};
    std::array<TReviewCell*, TWorksheet::kColumns> result_{};
    std::array<TReviewCell*, TWorksheet::kColumns> carry_{};
};

}  // namespace quillsum
