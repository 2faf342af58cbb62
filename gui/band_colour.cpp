/*
 * Turns a success band into a fixed opaque colour through one switch; sbNone leaves the switch and
 * gets a default-constructed QColor.
 */
#include "band_colour.h"

namespace quillsum {

QColor BandColour(TSuccessBand band) {
    switch (band) {
        case TSuccessBand::sbHigh:
            return QColor(0, 255, 0);
        case TSuccessBand::sbMiddle:
            return QColor(255, 255, 0);
        case TSuccessBand::sbLow:
            return QColor(255, 0, 0);
        case TSuccessBand::sbNone:
            break;
    }
    return QColor();
}

}  // namespace quillsum
