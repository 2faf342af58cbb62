#pragma once
// Runs a test under chosen LC_ALL / LC_NUMERIC / LANG and puts the caller's values back after.

#include <locale.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "number_text.h"

namespace quillsum::test {

inline constexpr const char* kCommaLocale = "de_DE.UTF-8";
inline constexpr const char* kMissingCommaLocale =
    "the de_DE.UTF-8 locale is not generated on this machine; run scripts/setup";

// True when the C library can open the named locale.
inline bool HasLocale(const char* name) {
    const locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) {
        return false;
    }
    freelocale(loc);
    return true;
}

class ScopedLocaleEnv {
public:
    // nullptr unsets a variable. Reloads the separator from the new settings.
    ScopedLocaleEnv(const char* lc_all, const char* lc_numeric, const char* lang) {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (const char* old = std::getenv(kNames[i])) {
                saved_[i] = old;
            }
        }
        Set(kNames[0], lc_all);
        Set(kNames[1], lc_numeric);
        Set(kNames[2], lang);
        LoadDecimalSeparator();
    }
    // Shorthand for LC_ALL alone.
    explicit ScopedLocaleEnv(const char* lc_all) : ScopedLocaleEnv(lc_all, nullptr, nullptr) {}

    ~ScopedLocaleEnv() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        }
        LoadDecimalSeparator();
    }

    ScopedLocaleEnv(const ScopedLocaleEnv&) = delete;
    ScopedLocaleEnv& operator=(const ScopedLocaleEnv&) = delete;

private:
    static void Set(const char* name, const char* value) {
        if (value == nullptr) {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    }

    static constexpr std::array<const char*, 3> kNames = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::array<std::optional<std::string>, 3> saved_;
};

}  // namespace quillsum::test
