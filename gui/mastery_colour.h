#pragma once
// The colour behind a skill's level in the windows and the report; the level is always written
// beside it as well.

#include <QColor>

#include "mastery_level.h"

namespace quillsum {

// Green for secure, orange for practising, pale blue for too few, white for not seen.
QColor MasteryFill(TMasteryLevel level);

}  // namespace quillsum
