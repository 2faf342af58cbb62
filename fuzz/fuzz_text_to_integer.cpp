// Any bytes into TextToInteger: an accepted text must match an independent reading of the rules
// and survive IntegerToText; a rejected one must name the whole input, unchanged, in its message.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "number_text.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "fuzz_text_to_integer: %s (input of %zu bytes)\n", what, input.size());
    std::abort();
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 99;
}

// A second, deliberately plain reading of the accepted syntax; nothing when the text is bad or
// the value leaves the signed 32-bit range.
std::optional<std::int64_t> Reference(std::string_view s) {
    if (s.size() > 255) {
        return std::nullopt;
    }
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.starts_with("0x") || s.starts_with("0X")) {
        base = 16;
        s.remove_prefix(2);
    } else if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X')) {
        base = 16;
        s.remove_prefix(1);
    } else if (s.starts_with('%')) {
        base = 2;
        s.remove_prefix(1);
    } else if (s.starts_with('&')) {
        base = 8;
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    bool too_big = false;
    for (const char c : s) {
        const int d = DigitValue(c);
        if (d >= base) {
            return std::nullopt;
        }
        if (!too_big) {
            value = value * base + d;
            too_big = value > (std::int64_t{1} << 31);
        }
    }
    if (negative) {
        value = -value;
    }
    if (too_big || value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return value;
}

// Minus for negatives, then digits with no leading zero; "0" alone for zero.
bool IsCanonical(std::string_view text) {
    if (text.starts_with('-')) {
        text.remove_prefix(1);
        if (text == "0") {
            return false;
        }
    }
    if (text.empty() || (text.size() > 1 && text.front() == '0')) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int64_t> expected = Reference(input);
    try {
        const std::int32_t value = quillsum::TextToInteger(input);
        if (!expected) {
            Fail("accepted a text the rules reject", input);
        }
        if (value != *expected) {
            Fail("accepted text read as the wrong value", input);
        }
        const std::string text = quillsum::IntegerToText(value);
        if (!IsCanonical(text)) {
            Fail("IntegerToText wrote a non-canonical text", input);
        }
        if (quillsum::TextToInteger(text) != value) {
            Fail("IntegerToText does not read back to the same value", input);
        }
    } catch (const quillsum::EConvertError& e) {
        if (expected) {
            Fail("rejected a text the rules accept", input);
        }
        // what() is a C string, so a NUL in the input ends what it can carry.
        const std::string message = "\"" + std::string(input) + "\" is an invalid integer";
        if (std::string_view(e.what()) != std::string_view(message.c_str())) {
            Fail("error message does not hold the input unchanged", input);
        }
    }
    return 0;
}
