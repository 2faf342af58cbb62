/*
 * Limits a memory cell's content to what FirstCharacter keeps of a text.
 */
#include "cell.h"

#include "utf8_text.h"

namespace quillsum {

void TMemoryCell::SetText(std::string_view text) {
    text_ = FirstCharacter(text);
}

}  // namespace quillsum
