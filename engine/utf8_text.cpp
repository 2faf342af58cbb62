#include "utf8_text.h"

namespace quillsum {
namespace {

// Length of the character that starts with byte b, as its lead byte announces it.
std::size_t AnnouncedLength(unsigned char b) {
    if (b >= 0xF0 && b <= 0xF4) {
        return 4;
    }
    if (b >= 0xE0 && b < 0xF0) {
        return 3;
    }
    if (b >= 0xC2 && b < 0xE0) {
        return 2;
    }
    return 1;  // ASCII, a stray continuation byte or an invalid lead byte
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::string_view FirstCharacter(std::string_view text) {
    if (text.empty()) {
        return text;
    }
    const std::size_t want = AnnouncedLength(static_cast<unsigned char>(text[0]));
    std::size_t len = 1;
    while (len < want && len < text.size() && IsContinuation(static_cast<unsigned char>(text[len]))) {
        ++len;
    }
    return text.substr(0, len);
}

std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    while (!text.empty()) {
        text.remove_prefix(FirstCharacter(text).size());
        ++count;
    }
    return count;
}

}  // namespace quillsum
