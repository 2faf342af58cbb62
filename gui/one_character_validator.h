#pragma once
// Lets an edit box hold at most one character (one Unicode code point, whatever its UTF-16 size).

#include <QValidator>

namespace quillsum {

class TOneCharacterValidator final : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    // Invalid for two or more characters, so the box keeps its old text.
    State validate(QString& input, int& pos) const override;
};

}  // namespace quillsum
