#pragma once
// The few UTF-8 facts the worksheet needs; malformed bytes count as one character each.

#include <cstddef>
#include <string_view>

namespace quillsum {

// The first character of text (a lead byte and its continuation bytes); empty for empty text.
std::string_view FirstCharacter(std::string_view text);

// Number of characters in text.
std::size_t CountCharacters(std::string_view text);

}  // namespace quillsum
