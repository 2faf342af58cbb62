#pragma once
// Runs a test under a chosen locale and puts the caller's settings back after.
// POSIX switches LC_ALL / LC_NUMERIC / LANG inside the process. On Windows the user's locale is
// fixed when a process starts (Wine takes it from LC_ALL), so a test there can use only the
// locale its process was started in; under Wine the suite runs once per locale. The browser's
// language is fixed in the same way: under node it is node's, taken from LC_ALL at its start.

#include <gtest/gtest.h>
#include <locale.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "number_text.h"

namespace quillsum::test {

inline constexpr const char* kCommaLocale = "de_DE.UTF-8";
inline constexpr const char* kMissingCommaLocale =
    "the de_DE.UTF-8 locale is not generated on this machine; run scripts/setup";

#if defined(_WIN32) || defined(__EMSCRIPTEN__)

#ifdef __EMSCRIPTEN__
// clang-format off
// The LC_ALL node was started with (its programs' own environment is emscripten's, not node's).
EM_JS(int, QuillsumNodeLcAllIs, (const char* name), {
    return typeof process === "object" && process.env.LC_ALL === UTF8ToString(name) ? 1 : 0;
});
// clang-format on
#endif

// True when the process was started with LC_ALL naming this locale.
inline bool HasLocale(const char* name) {
#ifdef __EMSCRIPTEN__
    return QuillsumNodeLcAllIs(name) != 0;
#else
    const char* lc_all = std::getenv("LC_ALL");
    return lc_all != nullptr && std::string_view(lc_all) == name;
#endif
}

// Whether a case under this locale belongs to this process's run; the other run covers it.
inline bool RunsIn(const char* name) {
    return HasLocale(name);
}

// Ends the test unless this process runs under the locale: the run in that locale covers it.
#define QUILLSUM_REQUIRE_LOCALE(name)                                             \
    do {                                                                          \
        if (!::quillsum::test::HasLocale(name)) {                                 \
            GTEST_SKIP() << "runs in the process started with LC_ALL=" << (name); \
        }                                                                         \
    } while (false)

class ScopedLocaleEnv {
public:
    // The user's locale cannot change inside a process: this reloads the separator only, so a
    // test sees the one its locale gives even after another test part changed it.
    explicit ScopedLocaleEnv(const char* /*lc_all*/) { LoadDecimalSeparator(); }
    ~ScopedLocaleEnv() { LoadDecimalSeparator(); }

    ScopedLocaleEnv(const ScopedLocaleEnv&) = delete;
    ScopedLocaleEnv& operator=(const ScopedLocaleEnv&) = delete;
};

#else

// True when the C library can open the named locale.
inline bool HasLocale(const char* name) {
    const locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) {
        return false;
    }
    freelocale(loc);
    return true;
}

// Whether a case under this locale can run here; a missing locale fails the test.
inline bool RunsIn(const char* name) {
    const bool has = HasLocale(name);
    EXPECT_TRUE(has) << name << ": " << kMissingCommaLocale;
    return has;
}

// Ends the test with a failure when the locale is missing: a setup fault, not a reason to skip.
#define QUILLSUM_REQUIRE_LOCALE(name)              \
    ASSERT_TRUE(::quillsum::test::HasLocale(name)) \
        << (name) << ": " << ::quillsum::test::kMissingCommaLocale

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

#endif

}  // namespace quillsum::test
