/*
 * Carries a cell's text between UTF-8 and a line edit it does not own; once the box is destroyed,
 * reads give empty text and writes do nothing.
 */
#include "edit_cell.h"

#include "utf8_text.h"

namespace quillsum {

std::string TEditCell::Text() const {
    return box_ ? box_->text().toStdString() : std::string();
}

void TEditCell::SetText(std::string_view text) {
    if (!box_) {
        return;
    }
    const std::string_view first = FirstCharacter(text);
    box_->setText(QString::fromUtf8(first.data(), static_cast<qsizetype>(first.size())));
}

}  // namespace quillsum
