#include <emscripten.h>

#include <array>
#include <cmath>

#include "platform.h"

namespace {

// The browser's own number format for its language (Intl.NumberFormat with no locale named):
// its decimal part, as UTF-8 into out; the byte count, or -1 when the browser gives none.
// clang-format off
EM_JS(int, QuillsumBrowserRadix, (char* out, int size), {
    try {
        const parts = new Intl.NumberFormat().formatToParts(1.5);
        for (const part of parts) {
            if (part.type === "decimal") {
                return stringToUTF8(part.value, out, size);
            }
        }
    } catch (e) {
    }
    return -1;
});
// clang-format on

}  // namespace

namespace quillsum {

std::optional<std::string> ReadUserRadix() {
    std::array<char, 32> text{};
    const int length = QuillsumBrowserRadix(text.data(), static_cast<int>(text.size()));
    if (length < 0) {
        return std::nullopt;
    }
    return std::string(text.data(), static_cast<std::size_t>(length));
}

std::uint32_t TickCount() {
    // Milliseconds since the page was opened: the browser shows no time since the system started.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(emscripten_get_now())));
}

}  // namespace quillsum
