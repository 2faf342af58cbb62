/*
 * Builds the sentences a screen reader speaks during a test, each a fixed pattern filled with
 * numbers that IntegerToText writes; the verdict and the final score share one wording of the
 * score.
 */
#include "spoken_texts.h"

#include <exception>

#include "number_text.h"

namespace quillsum {
namespace {

QString Count(std::int32_t value) {
    return QString::fromStdString(IntegerToText(value));
}

QString Score(const TScore& score) {
    // All four values go in through one arg call, so text already filled in is not searched for
    // markers again. The percent sign after %4 has no digit behind it and stays as text.
    return QStringLiteral("Questions %1, correct %2, false %3, success %4%")
        .arg(Count(score.QuestionCount), Count(score.CorrectCount), Count(score.FalseCount),
             Count(score.SuccessPercent));
}

}  // namespace

QString SpokenQuestion(int number, int questions, const QString& multiplicand,
                       const QString& multiplier) {
    return QStringLiteral("Question %1 of %2: %3 x %4")
        .arg(Count(number), Count(questions), multiplicand, multiplier);
}

QString SpokenVerdict(bool correct, const TScore& score) {
    return (correct ? QStringLiteral("Correct. ") : QStringLiteral("False. ")) + Score(score);
}

QString QuestionsFromNextTest(const QString& typed) {
    // A throwaway state applies the option's own limits, so no running test is touched and the
    // count spoken is the one the option holds, not the one typed.
    TTestState option;
    try {
        option.SetQuestionsOption(TextToInteger(typed.toStdString()));
    } catch (const std::exception&) {
        return QString();
    }
    return QStringLiteral("%1 %2 from the next test")
        .arg(Count(option.QuestionsOption), option.QuestionsOption == 1
                                                ? QStringLiteral("question")
                                                : QStringLiteral("questions"));
}

QString SpokenFinalScore(const TScore& score) {
    return QStringLiteral("End of test. ") + Score(score);
}

}  // namespace quillsum
