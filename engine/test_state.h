#pragma once
// The exercise's memory: options, the running test and the current question, with scoring.

#include <cstdint>
#include <string_view>

namespace quillsum {

// Colour band of the success box; sbNone is the look before a test's first answer.
enum class TSuccessBand { sbNone, sbHigh, sbMiddle, sbLow };

struct TScore {
    std::int32_t QuestionCount = 0;
    std::int32_t CorrectCount = 0;
    std::int32_t FalseCount = 0;
    std::int32_t SuccessPercent = 0;
    TSuccessBand Band = TSuccessBand::sbNone;
};

struct TTestState {
    std::int32_t MultiplicandMax = 0;  // 99, 999 or 9999
    std::int32_t MultiplierMax = 0;    // 99, 999 or 9999
    std::int32_t QuestionsOption = 0;  // questions of the next test, at least 5
    std::int32_t TestQuestions = 0;    // questions of the running test
    std::int32_t QuestionNumber = 0;   // questions counted so far, the open one included
    std::int32_t CorrectAnswers = 0;
    double Multiplicand = 0;
    double Multiplier = 0;
    double Product = 0;
    bool DecimalNumbers = false;

    // Options to 10 questions, maxima 9999 and 99, no decimals; nothing else.
    void SetDefaults();
    // New test of QuestionsOption questions with both counters at 0; question fields kept.
    void StartTest();
    void SetMultiplicandMax(std::int32_t value);
    void SetMultiplierMax(std::int32_t value);
    void SetDecimalNumbers(bool on);
    // Stores 5 for any count below 5; no upper limit.
    void SetQuestionsOption(std::int32_t count);
    void CountQuestion();
    // True when answer equals NumberToText(Product) exactly; counts a correct answer.
    bool JudgeAnswer(std::string_view answer);
    // Percent rounds ties to even; never sbNone. Before any question: 0% and sbLow.
    TScore GetScore() const;
    // True exactly when QuestionNumber == TestQuestions.
    bool IsTestOver() const;
};

// The score of `answered` answers of which `correct` were right, by GetScore's rule: for
// recorded tests, which have counts and no running state.
TScore ScoreAnswers(std::int32_t answered, std::int32_t correct);

}  // namespace quillsum
