#include "decimal_separator.h"

#include "utf8_text.h"

namespace quillsum {
namespace {

// Code point of one UTF-8 character, or -1 when it is malformed.
long Decode(std::string_view ch) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(ch[i]); };
    if (ch.size() == 1 && b(0) < 0x80) {
        return b(0);
    }
    if (ch.size() == 2 && (b(0) & 0xE0) == 0xC0) {
        return ((b(0) & 0x1FL) << 6) | (b(1) & 0x3F);
    }
    if (ch.size() == 3 && (b(0) & 0xF0) == 0xE0) {
        return ((b(0) & 0x0FL) << 12) | ((b(1) & 0x3FL) << 6) | (b(2) & 0x3F);
    }
    if (ch.size() == 4 && (b(0) & 0xF8) == 0xF0) {
        return ((b(0) & 0x07L) << 18) | ((b(1) & 0x3FL) << 12) | ((b(2) & 0x3FL) << 6) |
               (b(3) & 0x3F);
    }
    return -1;
}

bool IsTypographicSpace(long cp) {
    return cp == 0x20 || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200B) || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

}  // namespace

char ReduceDecimalSeparator(std::string_view radix) {
    if (radix.size() == 1) {
        const auto c = static_cast<unsigned char>(radix[0]);
        return c < 0x80 ? static_cast<char>(c) : '.';
    }
    // Typographic spaces in front are passed over; what is left must be one character.
    std::string_view ch = FirstCharacter(radix);
    while (!ch.empty() && IsTypographicSpace(Decode(ch))) {
        radix.remove_prefix(ch.size());
        ch = FirstCharacter(radix);
    }
    if (ch.empty() || ch.size() != radix.size()) {
        return '.';
    }
    const long cp = Decode(ch);
    if (cp >= 0 && cp < 0x80) {
        return static_cast<char>(cp);
    }
    if (cp == 0x066B) {
        return ',';
    }
    return '.';  // U+00B7 and everything unusable alike
}

}  // namespace quillsum
