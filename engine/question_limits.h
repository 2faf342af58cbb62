#pragma once
// How many questions a test, a practice and a worksheet may have: one set of limits for the
// windows, the dialogs and the sheet tool.

#include <cstdint>

namespace quillsum {

// A test has at least this many questions (SetQuestionsOption raises fewer to it), and so has a
// practice, which is a test.
inline constexpr std::int32_t kFewestTestQuestions = 5;
// A worksheet has at least one question.
inline constexpr std::int32_t kFewestSheetQuestions = 1;
// The most a practice or a worksheet is drawn with; the questions option itself has no upper
// limit.
inline constexpr std::int32_t kMostDrawnQuestions = 1000;

}  // namespace quillsum
