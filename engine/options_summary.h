#pragma once
// The Options menu's choices for questions, spelled out in one line.

#include <string>

namespace quillsum {

struct TTestState;

// "multiplicand up to 9999, multiplier up to 99, whole numbers", ending in "whole and decimal
// numbers" when decimal numbers are on.
std::string OptionsSummary(const TTestState& state);

}  // namespace quillsum
