/*
 * Keeps the counters of a running test and turns them into a percentage and a colour band.
 * StartTest fixes the length and clears the counters, CountQuestion moves on by one question,
 * JudgeAnswer compares a text with Product, and IsTestOver compares count and length. GetScore
 * hands both counters to ScoreAnswers, which uses no stored state.
 */
#include "test_state.h"

#include <cmath>

#include "number_text.h"
#include "question_limits.h"

namespace quillsum {

void TTestState::SetDefaults() {
    QuestionsOption = 10;
    MultiplicandMax = 9999;
    MultiplierMax = 99;
    DecimalNumbers = false;
}

void TTestState::StartTest() {
    // Copied, so that changing the option during a test leaves the running test's length alone.
    TestQuestions = QuestionsOption;
    QuestionNumber = 0;
    CorrectAnswers = 0;
}

void TTestState::SetMultiplicandMax(std::int32_t value) {
    MultiplicandMax = value;
}

void TTestState::SetMultiplierMax(std::int32_t value) {
    MultiplierMax = value;
}

void TTestState::SetDecimalNumbers(bool on) {
    DecimalNumbers = on;
}

void TTestState::SetQuestionsOption(std::int32_t count) {
    QuestionsOption = count < kFewestTestQuestions ? kFewestTestQuestions : count;
}

void TTestState::CountQuestion() {
    ++QuestionNumber;
}

bool TTestState::JudgeAnswer(std::string_view answer) {
    const bool correct = answer == NumberToText(Product);
    if (correct) {
        // Counts per call: judging the same right answer twice adds two.
        ++CorrectAnswers;
    }
    return correct;
}

TScore TTestState::GetScore() const {
    return ScoreAnswers(QuestionNumber, CorrectAnswers);
}

TScore ScoreAnswers(std::int32_t answered, std::int32_t correct) {
    TScore score;
    score.QuestionCount = answered;
    score.CorrectCount = correct;
    score.FalseCount = answered - correct;
    if (answered <= 0) {
        // Nothing asked yet: 0/0 would be NaN, and converting NaN to an integer is undefined.
        score.Band = TSuccessBand::sbLow;
        return score;
    }
    // Divide first, then scale: 23 of 40 is 57.49999999999999 and must give 57.
    const double share = static_cast<double>(correct) / static_cast<double>(answered);
    score.SuccessPercent = static_cast<std::int32_t>(std::nearbyint(share * 100.0));
    // The band follows the rounded percentage: 25 of 42 is 59.52, becomes 60 and earns sbHigh.
    if (score.SuccessPercent >= 60) {
        score.Band = TSuccessBand::sbHigh;
    } else if (score.SuccessPercent >= 50) {
        score.Band = TSuccessBand::sbMiddle;
    } else {
        score.Band = TSuccessBand::sbLow;
    }
    return score;
}

bool TTestState::IsTestOver() const {
    return QuestionNumber == TestQuestions;
}

}  // namespace quillsum
