/*
 * Moves the focus between the boxes of a grid with the plain arrow keys. The constructor sets one
 * filter on all boxes; eventFilter then looks up the watched box in rows_ and picks its neighbour.
 * Returning true keeps the key from the box, false lets the box handle it. The boxes are not owned
 * here, and editable_ needs one entry for each row.
 */
#include "worksheet_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <utility>

namespace quillsum {

TWorksheetKeys::TWorksheetKeys(std::vector<std::vector<QLineEdit*>> rows,
                               std::vector<bool> editable, QObject* parent)
    : QObject(parent), rows_(std::move(rows)), editable_(std::move(editable)) {
    for (const auto& row : rows_) {
        for (QLineEdit* box : row) {
            box->installEventFilter(this);
        }
    }
}

bool TWorksheetKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift and Ctrl arrows keep their editing meaning inside the box.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    int rowStep = 0;
    int columnStep = 0;
    switch (key->key()) {
        case Qt::Key_Left:
            columnStep = -1;
            break;
        case Qt::Key_Right:
            columnStep = 1;
            break;
        case Qt::Key_Up:
            rowStep = -1;
            break;
        case Qt::Key_Down:
            rowStep = 1;
            break;
        default:
            return false;
    }
    const int rowCount = static_cast<int>(rows_.size());
    for (int r = 0; r < rowCount; ++r) {
        const auto& row = rows_[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (row[c] != watched) {
                continue;
            }
            QLineEdit* target = nullptr;
            if (columnStep != 0) {
                // Signed, so that a step left from column 0 gives -1 and fails the range test
                // instead of wrapping round.
                const auto next = static_cast<std::ptrdiff_t>(c) + columnStep;
                if (next >= 0 && next < static_cast<std::ptrdiff_t>(row.size())) {
                    target = row[static_cast<std::size_t>(next)];
                }
            } else {
                // Passes over rows that are not editable: with only rows 0 and 3 editable, Down in
                // row 0 lands in row 3. The column is kept, so the target row must have a box
                // there.
                for (int to = r + rowStep; to >= 0 && to < rowCount; to += rowStep) {
                    if (editable_[static_cast<std::size_t>(to)]) {
                        target = rows_[static_cast<std::size_t>(to)][c];
                        break;
                    }
                }
            }
            if (target != nullptr) {
                target->setFocus(Qt::OtherFocusReason);
            }
            // At an edge the key does nothing, rather than moving the cursor inside the box.
            return true;
        }
    }
    // The watched object is in none of the rows, so its key is left alone.
    return false;
}

}  // namespace quillsum
