/*
 * Maps a mastery level to one fixed fill colour; a level not seen, or outside the enumeration,
 * leaves the switch and gets white.
 */
#include "mastery_colour.h"

namespace quillsum {

QColor MasteryFill(TMasteryLevel level) {
    switch (level) {
        case TMasteryLevel::mlSecure:
            return {0xb7, 0xe4, 0xb0};
        case TMasteryLevel::mlPractising:
            return {0xf8, 0xc9, 0x8a};
        case TMasteryLevel::mlTooFew:
            return {0xdd, 0xe8, 0xf4};
        case TMasteryLevel::mlNotSeen:
            break;
    }
    return {0xff, 0xff, 0xff};
}

}  // namespace quillsum
