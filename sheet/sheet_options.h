#pragma once
// The sheet tool's command line: what it asks for, read and checked in one pass.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "practice_focus.h"
#include "question_limits.h"

namespace quillsum {

// The most copies one run draws (the questions' limits are the engine's).
inline constexpr std::int32_t kSheetMostCopies = 100;

enum class TSheetPaper { spA4, spLetter };

// Where the answer key goes among the pupils' sheets: the full working after all sheets or after
// each, none, or only the answers, one compact list for all sheets after them.
enum class TSheetKey { skAfterAll, skAfterEach, skNone, skAnswers };

struct TSheetOptions {
    std::int32_t Questions = 10;          // kFewestSheetQuestions..kMostDrawnQuestions
    std::int32_t MultiplicandMax = 9999;  // 99, 999 or 9999
    std::int32_t MultiplierMax = 99;      // 99, 999 or 9999
    bool Decimals = false;
    std::optional<std::uint32_t> Seed;  // none: the caller seeds from the tick count
    std::optional<char> Separator;      // none: the user's decimal separator
    std::string Output;                 // never empty once parsed; "-" is standard output
    TSheetPaper Paper = TSheetPaper::spA4;
    bool LargeBoxes = false;                 // boxes half again as big, fewer a page
    std::optional<TPracticeFocus> Practice;  // none: the normal draw
    std::string Title;                       // empty: the sheet's own title
    TSheetKey Key = TSheetKey::skAfterAll;
    std::int32_t Copies = 1;       // pupil copies, 1..kSheetMostCopies
    bool DifferentCopies = false;  // each copy its own questions, seed and sheet number
};

enum class TSheetCommand { scRun, scHelp, scVersion, scFail };

struct TSheetArguments {
    TSheetCommand Command = TSheetCommand::scFail;
    TSheetOptions Options;  // meaningful for Run
    std::string Error;      // one line without the program name, for Fail
};

// args without the program name. "--help" anywhere wins, then "--version"; values go as
// "--opt V" or "--opt=V".
TSheetArguments ParseSheetArguments(const std::vector<std::string>& args);

// The usage text printed by --help, ending in a newline.
std::string SheetUsage();

}  // namespace quillsum
