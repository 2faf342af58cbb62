#pragma once
// How assistive technology sees a password field: a password text whose value says only how
// many characters it holds ("password, 7 characters"). It has no text to read and sends no
// text events, so a screen reader never speaks what is typed, letter by letter or at once.

namespace quillsum {

// Installs the accessibility factory for every line edit that hides what is typed; safe to
// call again. Call it before such a field is first shown.
void InstallPasswordAccessibility();

}  // namespace quillsum
