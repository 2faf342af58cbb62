#pragma once
// Where the results chart puts its tests: one point per test at its own time and success, the
// line through the finished ones, and no more marks than the plot has pixel columns to show them.

#include <QPointF>
#include <QRectF>
#include <vector>

namespace quillsum {

struct TChartSample {
    qint64 AtMs = 0;  // the test's start, ms since the epoch
    int Percent = 0;
    bool Practice = false;
    bool Unfinished = false;  // drawn apart from the line: its success says little
};

// The plot's rectangle and the times at its left and right edges (FirstMs < LastMs).
struct TChartFrame {
    QRectF Plot;
    qint64 FirstMs = 0;
    qint64 LastMs = 0;
};

struct TChartMarks {
    std::vector<QPointF> Line;        // the line's corners, left to right
    std::vector<QPointF> Tests;       // filled points
    std::vector<QPointF> Practice;    // hollow points
    std::vector<QPointF> Unfinished;  // squares off the line, test or practice
};

// The times the chart shows: the samples' with a little room at both ends, at least two hours;
// a day around nowMs when there are none.
TChartFrame ChartFrame(const QRectF& plot, const std::vector<TChartSample>& samples, qint64 nowMs);
// The pixel position of a success percent at that time.
QPointF PlotPosition(const TChartFrame& frame, qint64 atMs, int percent);
// The marks for samples in time order. While every sample fits `spread` pixels from the next,
// neighbours closer than that (two tests on one day) are moved apart, in order, as little as
// they can, inside the plot. Where several still fall in one pixel column, the line keeps the
// column's first, lowest, highest and last and each kind of point its lowest and highest, so
// the picture is the same as with every sample drawn.
TChartMarks ChartMarks(const TChartFrame& frame, const std::vector<TChartSample>& samples,
                       double spread = 0);
// The x of each position (in order) moved so that neighbours stand at least `spread` apart,
// each run of crowded ones centred on where they would be, all within [left, right]; the
// positions as they are when they do not all fit so.
std::vector<double> SpreadApart(std::vector<double> xs, double spread, double left, double right);

}  // namespace quillsum
