#include "one_character_validator.h"

#include "utf8_text.h"

namespace quillsum {

QValidator::State TOneCharacterValidator::validate(QString& input, int& /*pos*/) const {
    // Counted as the worksheet counts a cell's text, so box and cell agree on "one character".
    return CountCharacters(input.toStdString()) <= 1 ? Acceptable : Invalid;
}

}  // namespace quillsum
