#pragma once
// A double's decimal digits worked out exactly, for a standard library without the floating
// point std::to_chars (the browser's): the same text as std::to_chars with
// std::chars_format::scientific and 16 digits after the point.

#include <cstddef>

namespace quillsum {

// Writes "d.dddddddddddddddde+XX" (17 significant digits rounded half to even on the exact
// value; the exponent's sign always, at least two digits) for a finite value >= 0; returns the
// end of the text, or nullptr when it does not fit.
char* ScientificText17(char* first, char* last, double value);

}  // namespace quillsum
