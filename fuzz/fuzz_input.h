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

}  // namespace quillsum::fuzz
