#pragma once
// What a screen reader says at the moments of a test where the screen shows a picture or a
// change of numbers: the question asked, the verdict with the score, the end of the test.

#include <QString>

#include "test_state.h"

namespace quillsum {

// "Question 3 of 10: 4596 x 97", from the two factors as the question line shows them.
QString SpokenQuestion(int number, int questions, const QString& multiplicand,
                       const QString& multiplier);
// "Correct. Questions 1, correct 1, false 0, success 100%" (or "False. ...").
QString SpokenVerdict(bool correct, const TScore& score);
// "5 questions from the next test": the count typed into the Options dialog as the option
// takes it (too few count as the fewest); empty for a text that is no whole number.
QString QuestionsFromNextTest(const QString& typed);
// "End of test. Questions 10, correct 8, false 2, success 80%".
QString SpokenFinalScore(const TScore& score);

}  // namespace quillsum
