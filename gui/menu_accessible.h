#pragma once
// How assistive technology sees a menu item that can carry a check mark: its name says "not
// checked" while the mark is off, so a screen reader says the option's state either way.

namespace quillsum {

// Installs the accessibility factory for checkable items of the program's menus; safe to call
// again.
void InstallMenuAccessibility();

}  // namespace quillsum
