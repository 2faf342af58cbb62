#include "one_character_validator.h"

namespace quillsum {

qsizetype CountCodePoints(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return count;
}

QValidator::State TOneCharacterValidator::validate(QString& input, int& /*pos*/) const {
    return CountCodePoints(input) <= 1 ? Acceptable : Invalid;
}

}  // namespace quillsum
