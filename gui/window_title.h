#pragma once
// The main window's title: the program, then the recorded pupil, then the practice.

#include <QString>
#include <optional>

#include "practice_focus.h"

namespace quillsum {

// "Arithmetic trainer", "... - NAME", "... - practice: Carrying", "... - NAME - practice:
// Carrying".
QString WindowTitle(const std::optional<QString>& pupil, std::optional<TPracticeFocus> practice);

}  // namespace quillsum
