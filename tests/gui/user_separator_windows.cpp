/*
 * Swaps the Windows user's decimal separator for the object's lifetime: the constructor saves the
 * current one before writing its own, and the destructor writes the saved one back.
 */
#include "user_separator_windows.h"

#include <windows.h>

#include <QtGlobal>

namespace quillsum::testing {

TUserSeparator::TUserSeparator(wchar_t separator) {
    wchar_t current[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, current, 8) > 0) {
        saved_ = current;
    }
    const wchar_t wanted[2] = {separator, L'\0'};
    if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, wanted)) {
        qWarning("cannot change the user's decimal separator");
    }
}

TUserSeparator::~TUserSeparator() {
    // Empty after a failed read, when there is nothing to restore.
    if (!saved_.empty()) {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str());
    }
}

}  // namespace quillsum::testing
