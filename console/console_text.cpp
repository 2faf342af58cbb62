/*
 * Sends UTF-8 text to a stream, choosing the route by whether GetConsoleMode accepts the stream's
 * handle. A console gets UTF-16 straight from WriteConsoleW, past the C runtime's buffer; a file
 * or pipe, like any stream off Windows, gets the bytes through fwrite.
 */
#include "console_text.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <string>
#endif

namespace quillsum {

#ifdef _WIN32

bool WriteText(std::FILE* stream, std::string_view utf8) {
    // MultiByteToWideChar fails on a zero length, so empty text has to succeed before size <= 0 is
    // taken as a failure.
    if (utf8.empty()) {
        return true;
    }
    const int descriptor = _fileno(stream);
    HANDLE handle =
        descriptor >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)) : nullptr;
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
    }
    const int length = static_cast<int>(utf8.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (size <= 0) {
        return false;
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
    // What the C runtime still holds for this stream goes first, so the lines keep their order.
    std::fflush(stream);
    const wchar_t* at = wide.data();
    DWORD left = static_cast<DWORD>(wide.size());
    // WriteConsoleW may take fewer units than offered, so the rest is offered again; a call that
    // writes nothing ends the loop, which would otherwise never finish.
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(handle, at, left, &written, nullptr) || written == 0) {
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

#else

bool WriteText(std::FILE* stream, std::string_view utf8) {
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

#endif

}  // namespace quillsum
