#pragma once
// The question as the pupil reads it, written once for the window, the records and the sheet.

#include <string>

namespace quillsum {

// "a x b": each factor's number text with the given separator (7-bit).
std::string QuestionText(double multiplicand, double multiplier, char separator);

// The same with the separator NumberToText writes now.
std::string QuestionText(double multiplicand, double multiplier);

// The question line the window shows: "a x b = ? ".
std::string QuestionLine(double multiplicand, double multiplier, char separator);

// The same with the separator NumberToText writes now.
std::string QuestionLine(double multiplicand, double multiplier);

}  // namespace quillsum
