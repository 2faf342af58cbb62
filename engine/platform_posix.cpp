/*
 * Reads the decimal separator of the locale named in the environment and supplies a millisecond
 * counter, keeping no state between calls.
 */
#include "platform.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <cstdlib>

namespace quillsum {

std::optional<std::string> ReadUserRadix() {
    const char* name = nullptr;
    // The first variable that is set and not empty wins, the order of precedence POSIX gives them.
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    if (name == nullptr) {
        return std::nullopt;
    }
    const locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) {
        return std::nullopt;
    }
    // Copied into a string before freelocale, which may end the life of the text pointed to.
    std::string radix = nl_langinfo_l(RADIXCHAR, loc);
    freelocale(loc);
    return radix;
}

std::uint32_t TickCount() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    // Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
    return static_cast<std::uint32_t>(ms);
}

}  // namespace quillsum
