#pragma once
// The chart of a pupil's success per test over time, drawn over the success bands' colours.

#include <QChart>
#include <memory>
#include <vector>

#include "records_types.h"

namespace quillsum {

// The success percent of every answered test by its start, with the bands behind the line.
std::unique_ptr<QChart> MakeResultsChart(const std::vector<TTestSummary>& tests);

}  // namespace quillsum
