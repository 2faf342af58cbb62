/*
 * Reads a password as raw bytes, from standard input or from the terminal with its echo switched
 * off. Both ways tell an empty line, which gives an empty password, from input that ended before
 * anything was typed, which gives nothing.
 */
#include "password_prompt.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace quillsum {
namespace {

// The readers stop at '\n', so what is left to drop is mainly the '\r' of a Windows line end:
// "abc\r" becomes "abc".
void DropLineEnd(QByteArray& line) {
    while (line.endsWith('\n') || line.endsWith('\r')) {
        line.chop(1);
    }
}

}  // namespace

std::optional<QByteArray> ReadPasswordLine() {
    QByteArray line;
    for (int c = std::fgetc(stdin); c != EOF; c = std::fgetc(stdin)) {
        if (c == '\n') {
            DropLineEnd(line);
            return line;
        }
        line += static_cast<char>(c);
    }
    // A last line without '\n' still counts; only an end of input with no bytes at all gives
    // nothing.
    if (line.isEmpty()) {
        return std::nullopt;
    }
    DropLineEnd(line);
    return line;
}

#ifdef _WIN32

std::optional<QByteArray> AskPasswordOnTerminal(const QString& prompt) {
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    // The mode is kept so that the echo can be restored exactly as it was after the reading.
    DWORD mode = 0;
    GetConsoleMode(in, &mode);
    SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    const std::wstring text = prompt.toStdWString();
    DWORD written = 0;
    WriteConsoleW(out, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
    std::wstring typed;
    wchar_t c = 0;
    DWORD read = 0;
    bool ended = false;
    while (ReadConsoleW(in, &c, 1, &read, nullptr) && read == 1) {
        if (c == L'\n') {
            ended = true;
            break;
        }
        if (c != L'\r') {
            typed += c;
        }
    }
    SetConsoleMode(in, mode);
    // With the echo off, the user's Enter did not move the cursor to a new line.
    WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
    CloseHandle(in);
    CloseHandle(out);
    if (!ended && typed.empty()) {
        return std::nullopt;
    }
    return QString::fromStdWString(typed).toUtf8();
}

#else

std::optional<QByteArray> AskPasswordOnTerminal(const QString& prompt) {
    // O_NOCTTY keeps the opened terminal from becoming the process's controlling one.
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        return std::nullopt;
    }
    termios saved{};
    const bool terminal = tcgetattr(tty, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still echoes the newline, so later output starts on its own line.
        quiet.c_lflag |= ECHONL;
        tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    // Asked only once the echo is off: what is typed after the prompt is neither shown nor
    // thrown away with the typeahead.
    const QByteArray text = prompt.toUtf8();
    [[maybe_unused]] ssize_t ignored = write(tty, text.constData(), text.size());
    QByteArray line;
    bool ended = false;
    char c = 0;
    while (read(tty, &c, 1) == 1) {
        if (c == '\n') {
            ended = true;
            break;
        }
        line += c;
    }
    if (terminal) {
        tcsetattr(tty, TCSAFLUSH, &saved);
    }
    close(tty);
    if (!ended && line.isEmpty()) {
        return std::nullopt;
    }
    DropLineEnd(line);
    return line;
}

#endif

}  // namespace quillsum
