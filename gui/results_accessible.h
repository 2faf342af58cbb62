#pragma once
// How assistive technology sees the results window: a window of its own, named by its title
// (a plain widget would reach screen readers as a filler).

namespace quillsum {

// Installs the accessibility factory for the results window; safe to call again.
void InstallResultsAccessibility();

}  // namespace quillsum
