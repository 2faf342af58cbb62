#pragma once
// What the libFuzzer targets share: reading typed values out of the input bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quillsum::fuzz {

// The bytes after `at`, zero-filled where the input ends.
template <typename T>
T Take(const std::uint8_t* data, std::size_t size, std::size_t at) {
    unsigned char bytes[sizeof(T)] = {};
    if (at < size) {
        std::memcpy(bytes, data + at, size - at < sizeof(T) ? size - at : sizeof(T));
    }
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// A question read from the input's first bytes, as both the working and the review targets take
// it: byte 0 chooses the separator, drawable or raw factors and their powers of ten.
struct TFuzzQuestion {
    double Multiplicand = 0;
    double Multiplier = 0;
    char Separator = '.';
    bool Drawable = false;  // whole numbers up to 9999 divided by 1, 10, 100 or 1000
};

inline TFuzzQuestion TakeQuestion(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t mode = Take<std::uint8_t>(data, size, 0);
    const char separators[] = {'.', ',',
                               static_cast<char>(Take<std::uint8_t>(data, size, 1) & 0x7F)};
    TFuzzQuestion q;
    q.Separator = separators[(mode >> 1) % 3];
    q.Drawable = (mode & 1) == 0;
    if (q.Drawable) {
        static constexpr double kPowers[] = {1, 10, 100, 1000};
        q.Multiplicand = (Take<std::uint16_t>(data, size, 2) % 10000) / kPowers[(mode >> 3) & 3];
        q.Multiplier = (Take<std::uint16_t>(data, size, 4) % 10000) / kPowers[(mode >> 5) & 3];
    } else {
        q.Multiplicand = Take<double>(data, size, 2);
        q.Multiplier = Take<double>(data, size, 10);
    }
    return q;
}

}  // namespace quillsum::fuzz
