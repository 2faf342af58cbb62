#pragma once
// The colour of a success band, as the Success box and the results chart show it.

#include <QColor>

#include "test_state.h"

namespace quillsum {

// Green, yellow or red; an invalid colour for sbNone.
QColor BandColour(TSuccessBand band);

}  // namespace quillsum
