#pragma once
// What the page can read of the program's windows: Qt 6.4 gives a web page no accessibility
// tree, so the page gets the shown windows' controls as text instead (JSON), through
// quillsumWindows() on the program's module.

#include <string>

namespace quillsum {

// The visible windows, the active modal one last, each with its title and its visible controls:
// object name, class, text, accessible name, focus, enabled, and place on the page in pixels.
std::string BrowserPageState();

}  // namespace quillsum
