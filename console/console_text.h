#pragma once
// Text written by a command-line tool, readable wherever it goes.

#include <cstdio>
#include <string_view>

namespace quillsum {

// Writes UTF-8 text to stream. A Windows console gets it as UTF-16 (WriteConsoleW), which it
// shows whatever its code page; files, pipes and every other system get the UTF-8 bytes. False
// when not all of it was written.
bool WriteText(std::FILE* stream, std::string_view utf8);

}  // namespace quillsum
