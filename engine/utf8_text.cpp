#include "utf8_text.h"

namespace quillsum {
namespace {

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Length of the well-formed character at the start of text, or 1 when it is malformed
// (stray continuation byte, bad lead byte, truncated, overlong, surrogate, beyond U+10FFFF).
std::size_t WellFormedLength(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    std::size_t want = 1;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        want = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        want = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        want = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (want == 1 || text.size() < want || at(1) < low || at(1) > high) {
        return 1;
    }
    for (std::size_t i = 2; i < want; ++i) {
        if (!IsContinuation(at(i))) {
            return 1;
        }
    }
    return want;
}

}  // namespace

std::string_view FirstCharacter(std::string_view text) {
    if (text.empty()) {
        return text;
    }
    return text.substr(0, WellFormedLength(text));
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
