#pragma once
// A worksheet cell that is an edit box: reading gives what the box shows, writing shows at once.

#include <QLineEdit>
#include <QPointer>

#include "cell.h"

namespace quillsum {

class TEditCell final : public TCell {
public:
    explicit TEditCell(QLineEdit& box) : box_(&box) {}
    // The box's text in UTF-8; empty once the box is gone.
    std::string Text() const override;
    // Shows the first character of text (one code point); nothing for the empty text.
    void SetText(std::string_view text) override;

private:
    QPointer<QLineEdit> box_;
};

}  // namespace quillsum
