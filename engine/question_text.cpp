/*
 * Composes the question's wording from the number texts, the line form building on the plain one.
 * The overloads without a separator ask for the current one at each call, so they follow any
 * change of it.
 */
#include "question_text.h"

#include "number_text.h"

namespace quillsum {
namespace {

// The trailing space belongs to the line.
constexpr const char* kAsked = " = ? ";

}  // namespace

std::string QuestionText(double multiplicand, double multiplier, char separator) {
    return NumberToText(multiplicand, separator) + " x " + NumberToText(multiplier, separator);
}

std::string QuestionText(double multiplicand, double multiplier) {
    return QuestionText(multiplicand, multiplier, GetDecimalSeparator());
}

std::string QuestionLine(double multiplicand, double multiplier, char separator) {
    return QuestionText(multiplicand, multiplier, separator) + kAsked;
}

std::string QuestionLine(double multiplicand, double multiplier) {
    return QuestionLine(multiplicand, multiplier, GetDecimalSeparator());
}

}  // namespace quillsum
