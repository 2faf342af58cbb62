/*
 * Produces the 17-digit scientific text of a double using whole-number arithmetic alone. The bits
 * are split into a mantissa and a power of two, which TBigDecimal multiplies out into the full
 * decimal digits. Those digits are then rounded to 17, and the decimal exponent is followed
 * separately through scaling and rounding. The text is built in a string first and copied to the
 * caller's buffer only if it fits.
 */
#include "exact_digits.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quillsum {
namespace {

// A whole number in base 10^9, least significant limb first.
class TBigDecimal {
public:
    explicit TBigDecimal(std::uint64_t n) {
        // The loop runs at least once, so zero still has one limb and Digits can rely on
        // limbs_.back().
        do {
            limbs_.push_back(static_cast<std::uint32_t>(n % kBase));
            n /= kBase;
        } while (n != 0);
    }

    void Multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            // A limb below 10^9 times a 32-bit factor, plus a carry smaller than the factor, stays
            // under 2^64.
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        // The carry can exceed 10^9, as a factor may be as large as 2^32 - 1, so it may need more
        // than one new limb.
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }

    // Times base^count, by the largest powers that keep a limb's product in 64 bits.
    void MultiplyByPower(std::uint32_t base, int count, std::uint32_t chunk, int perChunk) {
        // chunk must equal base^perChunk. 5^30 is done as two multiplications by 5^13 and one by
        // 5^4 = 625; the remainder stays below chunk, so it fits 32 bits.
        for (; count >= perChunk; count -= perChunk) {
            Multiply(chunk);
        }
        std::uint32_t rest = 1;
        for (; count > 0; --count) {
            rest *= base;
        }
        Multiply(rest);
    }

    std::string Digits() const {
        std::string text = std::to_string(limbs_.back());
        for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
            const std::string limb = std::to_string(*it);
            // Limbs below the top one keep their leading zeros: 42 stands for 000000042.
            text.append(9 - limb.size(), '0');
            text += limb;
        }
        return text;
    }

private:
    static constexpr std::uint32_t kBase = 1000000000u;
    std::vector<std::uint32_t> limbs_;
};

}  // namespace

char* ScientificText17(char* first, char* last, double value) {
    // value = mantissa * 2^exponent exactly; with a negative exponent that is
    // mantissa * 5^-exponent * 10^exponent, so the digits are those of a whole number either way.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    // Subnormals and zero have no implicit leading bit and share this fixed exponent.
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        // 1075 is the bias 1023 plus the 52 fraction bits: 1.0 has biased exponent 1023, which
        // gives 2^52 * 2^-52.
        exponent = biased - 1075;
    }
    std::string digits;
    int decimalShift = 0;  // value = digits * 10^decimalShift
    if (mantissa == 0) {
        digits.assign(1, '0');  // g++ 12 warns of overlap wrongly for = "0" under the sanitizers
    } else {
        TBigDecimal whole(mantissa);
        if (exponent >= 0) {
            whole.MultiplyByPower(2, exponent, 1u << 29, 29);
        } else {
            // For 0.5 the mantissa is 2^52 and the exponent -53: 2^52 * 5^53 is a 5 with 52 zeros,
            // and the shift of -53 leads to a scientific exponent of -1.
            whole.MultiplyByPower(5, -exponent, 1220703125u, 13);
            decimalShift = exponent;
        }
        digits = whole.Digits();
    }
    int scientific = static_cast<int>(digits.size()) - 1 + decimalShift;

    constexpr std::size_t kShown = 17;
    if (digits.size() > kShown) {
        const char next = digits[kShown];
        const bool restZero = digits.find_first_not_of('0', kShown + 1) == std::string::npos;
        const bool odd = (digits[kShown - 1] - '0') % 2 != 0;
        // An exact tie goes up only when the last kept digit is odd; any nonzero digit after the 5
        // makes it more than a tie.
        const bool up = next > '5' || (next == '5' && (!restZero || odd));
        digits.resize(kShown);
        if (up) {
            std::size_t i = kShown;
            while (i > 0 && digits[i - 1] == '9') {
                digits[--i] = '0';
            }
            // Seventeen nines have all turned to 0: a 1 goes in front, the length returns to 17
            // and the exponent rises by one.
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                digits.resize(kShown);
                ++scientific;
            } else {
                ++digits[i - 1];
            }
        }
    }
    // Short numbers are filled up: 4503599627370496 has 16 digits and gains one zero.
    digits.resize(kShown, '0');
    if (mantissa == 0) {
        scientific = 0;
    }

    std::string text(1, digits[0]);
    text += '.';
    text.append(digits, 1, std::string::npos);
    text += 'e';
    text += scientific < 0 ? '-' : '+';
    const int magnitude = scientific < 0 ? -scientific : scientific;
    if (magnitude < 10) {
        text += '0';
    }
    text += std::to_string(magnitude);
    // Checked before copying, so a buffer that is too small is left untouched. No final NUL is
    // written; the returned pointer marks the end.
    if (static_cast<std::size_t>(last - first) < text.size()) {
        return nullptr;
    }
    return text.copy(first, text.size()) + first;
}

}  // namespace quillsum
