#include "options_summary.h"

#include "number_text.h"
#include "test_state.h"

namespace quillsum {

std::string OptionsSummary(const TTestState& state) {
    // With decimal numbers on, two questions in five still have whole factors.
    return "multiplicand up to " + IntegerToText(state.MultiplicandMax) + ", multiplier up to " +
           IntegerToText(state.MultiplierMax) +
           (state.DecimalNumbers ? ", whole and decimal numbers" : ", whole numbers");
}

}  // namespace quillsum
