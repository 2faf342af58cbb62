/*
 * Converts numbers to text and typed text to integers without the C locale, so results depend only
 * on the arguments and one process-wide separator. LoadDecimalSeparator sets that separator; until
 * it runs, a point is used. NumberToText rounds to 15 digits through RoundTo15 and then lays them
 * out by exponent. TextToInteger reads strictly from left to right and throws at the first thing
 * it cannot accept.
 */
#include "number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "decimal_separator.h"
#ifdef __EMSCRIPTEN__
#include "exact_digits.h"
#endif

namespace quillsum {
namespace {

// A plain variable without locking: LoadDecimalSeparator must not run while another thread formats
// numbers.
char g_separator = '.';

constexpr int kDigits = 15;

// The magnitude as 15 significant digits d[0..14] (d[0] != '0') and its decimal exponent.
// Rounds the way the platform does: first to 17 digits (ties to even on the exact value),
// then to 15 by the 16th digit alone, so that 8234.11499999999978 becomes 8234.115.
struct Digits {
    std::array<char, kDigits> d;
    int exponent;
};

// The magnitude must be finite and not zero, which NumberToText ensures. For 0.3 the 17 digits are
// 2.9999999999999999e-01; the 16th is 9, so the carry runs up to the 2 and leaves 3 with exponent
// -1.
Digits RoundTo15(double magnitude) {
    // "d.dddddddddddddddde+XX": 17 significant digits.
    std::array<char, 40> buf;
#ifdef __EMSCRIPTEN__
    // The browser's standard library has no floating point to_chars.
    struct {
        char* ptr;
    } res{ScientificText17(buf.data(), buf.data() + buf.size(), magnitude)};
#else
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                   std::chars_format::scientific, 16);
#endif
    // One digit, the point and 16 more digits fill places 0 to 17.
    const char* e = buf.data() + 18;  // the 'e'
    Digits out{};
    out.d[0] = buf[0];
    for (int i = 1; i < kDigits; ++i) {
        out.d[i] = buf[i + 1];
    }
    const char* exp = e + 1;
    // The sign is read by hand because from_chars does not accept a leading plus.
    const bool negative = *exp == '-';
    ++exp;
    int x = 0;
    std::from_chars(exp, res.ptr, x);
    out.exponent = negative ? -x : x;

    // The point sits at place 1, so the 16th digit is at place 16. The 17th is not looked at.
    if (buf[kDigits + 1] >= '5') {  // the 16th digit
        int i = kDigits - 1;
        while (i >= 0 && out.d[i] == '9') {
            out.d[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++out.d[i];
        } else {
            // All 15 digits were nines and are now zeros, so the value becomes 1 with the next
            // higher exponent.
            out.d[0] = '1';
            ++out.exponent;
        }
    }
    return out;
}

}  // namespace

std::string NumberToText(double x) {
    return NumberToText(x, g_separator);
}

std::string NumberToText(double x, char separator) {
    // Also catches negative zero, which therefore gets no minus sign.
    if (x == 0) {
        return "0";
    }
    if (std::isnan(x)) {
        return "NAN";
    }
    if (std::isinf(x)) {
        return x < 0 ? "-INF" : "INF";
    }
    const Digits r = RoundTo15(std::fabs(x));
    int used = kDigits;
    // Drops trailing zeros but keeps at least one digit.
    while (used > 1 && r.d[used - 1] == '0') {
        --used;
    }

    std::string text;
    text.reserve(24);
    if (std::signbit(x)) {
        text += '-';
    }
    const int X = r.exponent;
    if (X >= -5 && X <= 14) {
        if (X >= 0) {
            // Takes X + 1 digits even when fewer are used, since the trimmed zeros are still in
            // the array: 1200 has used = 2 and X = 3, and all four digits are written.
            text.append(r.d.data(), X + 1);
            if (used > X + 1) {
                text += separator;
                text.append(r.d.data() + X + 1, used - (X + 1));
            }
        } else {
            text += '0';
            text += separator;
            // Zeros between the separator and the first digit: 0.0012 has X = -3 and gets two.
            text.append(-X - 1, '0');
            text.append(r.d.data(), used);
        }
    } else {
        // Too large or small for positional form: 1.5 times ten to the 20th becomes "1.5E20", with
        // no plus sign.
        text += r.d[0];
        if (used > 1) {
            text += separator;
            text.append(r.d.data() + 1, used - 1);
        }
        text += 'E';
        if (X < 0) {
            text += '-';
        }
        std::array<char, 8> e;
        const auto res = std::to_chars(e.data(), e.data() + e.size(), X < 0 ? -X : X);
        text.append(e.data(), res.ptr);
    }
    return text;
}

char GetDecimalSeparator() {
    return NumberToText(1.2)[1];
}

std::string IntegerToText(std::int32_t n) {
    std::array<char, 16> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), n);
    return std::string(buf.data(), res.ptr);
}

std::int32_t TextToInteger(std::string_view s) {
    // Quotes the whole text as given, including leading blanks. It throws, so nothing after a call
    // to it runs.
    const auto fail = [s]() {
        throw EConvertError("\"" + std::string(s) + "\" is an invalid integer");
    };
    if (s.size() > 255) {
        fail();
    }
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    // The sign comes before the base prefix: "-$10" is -16, while "$-10" fails.
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < n) {
        if (s[i] == '$' || s[i] == 'x' || s[i] == 'X') {
            base = 16;
            ++i;
        } else if (s[i] == '%') {
            base = 2;
            ++i;
        } else if (s[i] == '&') {
            base = 8;
            ++i;
        } else if (s[i] == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
            base = 16;
            i += 2;
        }
    }
    // Nothing is left to read, as with an empty text, a lone sign or a bare "0x".
    if (i >= n) {
        fail();
    }
    // The magnitude of INT32_MIN is the largest any accepted text can have.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const char c = s[i];
        // 16 is not below any base, so a character that is no digit fails the test below, trailing
        // blanks included.
        unsigned digit = 16;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        }
        if (digit >= base) {
            fail();
        }
        value = value * base + digit;
        // Checked after each digit, so value stays far below the 64-bit limit however long the
        // text is.
        if (value > kLimit) {
            fail();
        }
    }
    // 2147483648 is accepted only with a minus sign.
    if (!negative && value == kLimit) {
        fail();
    }
    // Negated in 64 bits, where the magnitude of INT32_MIN still fits.
    const auto magnitude = static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

void LoadDecimalSeparator() {
    const auto radix = ReadUserRadix();
    // When the platform gives no separator text, this resets to a point rather than keeping the
    // earlier one.
    g_separator = radix ? ReduceDecimalSeparator(*radix) : '.';
}

}  // namespace quillsum
