/*
 * Combines two flags, so even a finished practice is left out.
 */
#include "counted_test.h"

namespace quillsum {

bool CountsInSuccess(bool finished, bool practice) {
    return finished && !practice;
}

}  // namespace quillsum
