#pragma once
// How assistive technology sees the help window: a window of its own (not a filler) whose text
// is a read-only document.

namespace quillsum {

// Installs the accessibility factory for the help window and its text; safe to call again.
void InstallHelpAccessibility();

}  // namespace quillsum
