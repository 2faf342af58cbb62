/*
 * Judges a multiplier by its written characters, with '.' fixed as separator: 10.1 passes, 12 does
 * not.
 */
#include "copying_multiplier.h"

#include <algorithm>
#include <string>

#include "number_text.h"

namespace quillsum {

bool OnlyCopiesRows(double multiplier) {
    const std::string text = NumberToText(multiplier, '.');
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '0' || c == '1' || c == '.' || c == '-'; });
}

}  // namespace quillsum
