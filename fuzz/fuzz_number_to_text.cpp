// Any finite double into NumberToText under both separators: only the characters a number text
// may hold, no trailing zeros, at most 15 significant digits, and it reads back to within one
// unit of the value's 15th significant digit (in fact within the half unit rounding allows).

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "number_text.h"

namespace {

[[noreturn]] void Fail(const char* what, double x, std::string_view text) {
    std::fprintf(stderr, "fuzz_number_to_text: %s: %.17g gave \"%.*s\"\n", what, x,
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

// Decimal exponent of |x| from its exact 17-digit scientific form.
int DecimalExponent(double x) {
    std::array<char, 40> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x),
                                   std::chars_format::scientific, 16);
    const char* e = static_cast<const char*>(std::memchr(buf.data(), 'e', res.ptr - buf.data()));
    int exponent = 0;
    const char* p = e + 1;
    if (*p == '+') {
        ++p;
    }
    std::from_chars(p, res.ptr, exponent);
    return exponent;
}

void Check(double x, char separator) {
    const std::string text = quillsum::NumberToText(x, separator);
    const std::string_view t = text;
    if (t.empty()) {
        Fail("empty text", x, t);
    }
    const std::size_t e_pos = t.find('E');
    const std::string_view mantissa = t.substr(0, e_pos);
    const std::string_view exponent = e_pos == t.npos ? std::string_view() : t.substr(e_pos + 1);

    // Mantissa: optional minus, digits, at most one separator with digits on both sides.
    std::string_view m = mantissa;
    if (m.starts_with('-')) {
        m.remove_prefix(1);
    }
    if (m.empty()) {
        Fail("no digits", x, t);
    }
    const std::size_t sep = m.find(separator);
    if (sep != m.npos) {
        if (sep == 0 || sep + 1 == m.size() || m.find(separator, sep + 1) != m.npos) {
            Fail("misplaced separator", x, t);
        }
        if (m.back() == '0') {
            Fail("trailing zero after the separator", x, t);
        }
    }
    int significant = 0;
    bool leading = true;
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (i == sep) {
            continue;
        }
        if (m[i] < '0' || m[i] > '9') {
            Fail("a character that is no digit", x, t);
        }
        if (m[i] != '0') {
            leading = false;
        }
        if (!leading) {
            ++significant;
        }
    }
    if (significant > 15) {
        Fail("more than 15 significant digits", x, t);
    }
    if (m.size() > 1 && m[0] == '0' && (sep != 1)) {
        Fail("leading zero", x, t);
    }
    if (e_pos != t.npos) {
        std::string_view digits = exponent;
        if (digits.starts_with('-')) {
            digits.remove_prefix(1);
        }
        if (digits.empty() || digits.front() == '0' ||
            digits.find_first_not_of("0123456789") != digits.npos) {
            Fail("malformed exponent", x, t);
        }
        if (m[0] == '0' || (sep != m.npos && sep != 1)) {
            Fail("exponent form without one leading non-zero digit", x, t);
        }
    }

    // Reading back: the separator as '.', then the standard parser. Long double, because
    // rounding the largest doubles to 15 digits goes beyond the double range.
    std::string plain = text;
    for (char& c : plain) {
        if (c == separator) {
            c = '.';
        }
    }
    long double y = 0;
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), y);
    if (res.ec != std::errc() || res.ptr != plain.data() + plain.size()) {
        Fail("does not read back as a number", x, t);
    }
    if (x == 0) {
        if (text != "0") {
            Fail("zero is not \"0\"", x, t);
        }
        return;
    }
    if (std::signbit(x) != std::signbit(y)) {
        Fail("sign lost", x, t);
    }
    // The unit needs long double's range for subnormals.
    const long double diff = std::fabs(static_cast<long double>(x) - y);
    const long double unit = std::pow(10.0L, DecimalExponent(x) - 14);
    if (diff > unit) {
        Fail("reads back further than one unit of the 15th digit", x, t);
    }
    // Rounding to 17 digits and then by the 16th alone misses by at most half a unit plus half
    // a unit of the 17th digit; more means digits were cut or rounded the wrong way.
    if (diff > unit * 0.5051L) {
        Fail("reads back further than rounding to 15 digits allows", x, t);
    }
    // The notation follows the exponent after rounding, which is the input's or one more.
    int shown = 0;
    if (e_pos != t.npos) {
        std::from_chars(exponent.data(), exponent.data() + exponent.size(), shown);
        if (shown >= -5 && shown <= 14) {
            Fail("exponent form for an exponent in -5..14", x, t);
        }
    } else {
        const std::size_t int_digits = sep == m.npos ? m.size() : sep;
        if (m[0] != '0') {
            shown = static_cast<int>(int_digits) - 1;
        } else {
            shown = -static_cast<int>(m.find_first_not_of('0', sep + 1) - sep);
        }
        if (shown < -5 || shown > 14) {
            Fail("positional form for an exponent outside -5..14", x, t);
        }
    }
    const int own = DecimalExponent(x);
    if (shown != own && shown != own + 1) {
        Fail("shown exponent is neither the value's nor one above it", x, t);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::array<unsigned char, sizeof(double)> bytes{};
    std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
    double x = 0;
    std::memcpy(&x, bytes.data(), sizeof x);
    if (!std::isfinite(x)) {
        return 0;
    }
    Check(x, '.');
    Check(x, ',');
    const std::string point = quillsum::NumberToText(x, '.');
    std::string comma = quillsum::NumberToText(x, ',');
    for (char& c : comma) {
        if (c == ',') {
            c = '.';
        }
    }
    if (comma != point) {
        Fail("the two separators give different texts", x, point);
    }
    return 0;
}
