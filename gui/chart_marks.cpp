/*
 * Turns samples in time order into the points a chart draws, thinned to a few per pixel column.
 * ChartFrame chooses the time range and PlotPosition scales a time and a percent into the plot.
 * ChartMarks takes each x from there, lets SpreadApart move crowded ones, and collects the points
 * of the current column in one TColumnLine and three TColumnExtremes, which are emptied into the
 * result when the column changes. This relies on x never falling from one sample to the next, so
 * that a closed column does not come up again.
 */
#include "chart_marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace quillsum {
namespace {

constexpr qint64 kHourMs = 60 * 60 * 1000;
// Keeps the frame's span above zero even for a single sample; PlotPosition divides by it.
constexpr qint64 kLeastSpanMs = 2 * kHourMs;
constexpr qint64 kEndRoomPerMille = 40;

// The lowest and highest point of one kind within a pixel column.
class TColumnExtremes {
public:
    void Add(const QPointF& at) {
        if (!any_) {
            low_ = high_ = at;
            any_ = true;
        } else if (at.y() > low_.y()) {
            low_ = at;
        } else if (at.y() < high_.y()) {
            high_ = at;
        }
    }
    void MoveTo(std::vector<QPointF>& out) {
        if (!any_) {
            return;
        }
        // A lone point, or several at one height, leaves low_ and high_ equal and gives a single
        // mark.
        out.push_back(low_);
        if (high_ != low_) {
            out.push_back(high_);
        }
        any_ = false;
    }

private:
    bool any_ = false;
    QPointF low_;  // screen y grows downwards: the lowest success has the largest y
    QPointF high_;
};

// The line's first, extreme and last corners within a pixel column, in time order.
class TColumnLine {
public:
    void Add(const QPointF& at, std::size_t index) {
        if (count_ == 0) {
            first_ = low_ = high_ = {at, index};
        } else if (at.y() > low_.At.y()) {
            low_ = {at, index};
        } else if (at.y() < high_.At.y()) {
            high_ = {at, index};
        }
        last_ = {at, index};
        ++count_;
    }
    void MoveTo(std::vector<QPointF>& out) {
        if (count_ == 0) {
            return;
        }
        // One sample can hold several of the four roles. Successes of 50, 90 and 60 give first 0,
        // low 0, high 1 and last 2 by index; sorting and dropping equal indices leaves corners 0,
        // 1, 2.
        std::array corners{first_, low_, high_, last_};
        std::sort(corners.begin(), corners.end(),
                  [](const TCorner& a, const TCorner& b) { return a.Index < b.Index; });
        const auto end =
            std::unique(corners.begin(), corners.end(),
                        [](const TCorner& a, const TCorner& b) { return a.Index == b.Index; });
        for (auto corner = corners.begin(); corner != end; ++corner) {
            out.push_back(corner->At);
        }
        // Resetting the count is enough, because the next Add then overwrites all four corners.
        count_ = 0;
    }

private:
    struct TCorner {
        QPointF At;
        std::size_t Index = 0;
    };
    std::size_t count_ = 0;
    TCorner first_, low_, high_, last_;
};

}  // namespace

TChartFrame ChartFrame(const QRectF& plot, const std::vector<TChartSample>& samples, qint64 nowMs) {
    TChartFrame frame{plot, nowMs - 12 * kHourMs, nowMs + 12 * kHourMs};
    if (samples.empty()) {
        return frame;
    }
    const auto [first, last] = std::minmax_element(
        samples.begin(), samples.end(),
        [](const TChartSample& a, const TChartSample& b) { return a.AtMs < b.AtMs; });
    qint64 from = first->AtMs;
    qint64 to = last->AtMs;
    // A single sample at time T gives T - 1 h to T + 1 h; the room added below is 4% of two hours,
    // 4 min 48 s at each end.
    if (to - from < kLeastSpanMs) {
        const qint64 middle = from + (to - from) / 2;
        from = middle - kLeastSpanMs / 2;
        to = middle + kLeastSpanMs / 2;
    }
    // Room for the first and last point's marks inside the plot.
    const qint64 room = (to - from) * kEndRoomPerMille / 1000;
    frame.FirstMs = from - room;
    frame.LastMs = to + room;
    return frame;
}

QPointF PlotPosition(const TChartFrame& frame, qint64 atMs, int percent) {
    const double share = static_cast<double>(atMs - frame.FirstMs) /
                         static_cast<double>(frame.LastMs - frame.FirstMs);
    // Screen y grows downwards, so 0 percent lies on the bottom edge and 100 percent on the top
    // edge.
    return {frame.Plot.left() + share * frame.Plot.width(),
            frame.Plot.bottom() - percent / 100.0 * frame.Plot.height()};
}

std::vector<double> SpreadApart(std::vector<double> xs, double spread, double left, double right) {
    // The positions must be in ascending order. A spread of 0, the default of ChartMarks, changes
    // nothing, and neither does a set whose gaps alone are wider than the plot.
    if (xs.size() < 2 || spread <= 0 ||
        static_cast<double>(xs.size() - 1) * spread > right - left) {
        return xs;
    }
    // Runs of points that crowd each other, each placed at the least-squares best start.
    struct TRun {
        std::size_t First;
        std::size_t Count;
        double Shifted;  // sum of each point's x less its place in the run times spread
        double Start() const { return Shifted / static_cast<double>(Count); }
    };
    std::vector<TRun> runs;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        runs.push_back({i, 1, xs[i]});
        // A merged run can start further left than before and so crowd the run before it, hence
        // the loop.
        while (runs.size() > 1) {
            TRun& before = runs[runs.size() - 2];
            const TRun& last = runs.back();
            const double beforeEnd =
                before.Start() + static_cast<double>(before.Count - 1) * spread;
            if (beforeEnd + spread <= last.Start()) {
                break;
            }
            // The last run's points move up by before.Count places, so each contributes that many
            // spreads less. With x of 10 and 12 and a spread of 8, Shifted is 10 + 12 - 8 = 14 and
            // the start 7, giving 7 and 15, still centred on 11.
            before.Shifted +=
                last.Shifted - static_cast<double>(last.Count * before.Count) * spread;
            before.Count += last.Count;
            runs.pop_back();
        }
    }
    for (const TRun& run : runs) {
        for (std::size_t k = 0; k < run.Count; ++k) {
            xs[run.First + k] = run.Start() + static_cast<double>(k) * spread;
        }
    }
    // Inside the plot: pushed in from the right end, then from the left.
    xs.back() = std::min(xs.back(), right);
    for (std::size_t i = xs.size() - 1; i-- > 0;) {
        xs[i] = std::min(xs[i], xs[i + 1] - spread);
    }
    // This pass cannot push a point beyond the right end, because the check at the top made sure
    // that all the gaps fit.
    xs.front() = std::max(xs.front(), left);
    for (std::size_t i = 1; i < xs.size(); ++i) {
        xs[i] = std::max(xs[i], xs[i - 1] + spread);
    }
    return xs;
}

TChartMarks ChartMarks(const TChartFrame& frame, const std::vector<TChartSample>& samples,
                       double spread) {
    std::vector<double> xs;
    xs.reserve(samples.size());
    for (const TChartSample& sample : samples) {
        xs.push_back(PlotPosition(frame, sample.AtMs, sample.Percent).x());
    }
    xs = SpreadApart(std::move(xs), spread, frame.Plot.left(), frame.Plot.right());
    TChartMarks marks;
    TColumnLine line;
    TColumnExtremes tests;
    TColumnExtremes practice;
    TColumnExtremes unfinished;
    // Empty at first, so the first sample always opens a column; closing the empty collectors
    // before it adds nothing.
    std::optional<long long> column;
    const auto closeColumn = [&] {
        line.MoveTo(marks.Line);
        tests.MoveTo(marks.Tests);
        practice.MoveTo(marks.Practice);
        unfinished.MoveTo(marks.Unfinished);
    };
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const QPointF at(xs[i], PlotPosition(frame, samples[i].AtMs, samples[i].Percent).y());
        const auto here = static_cast<long long>(std::floor(at.x()));
        if (column != here) {
            closeColumn();
            column = here;
        }
        // An unfinished sample joins neither the line nor the other two kinds, even when it is
        // practice.
        if (samples[i].Unfinished) {
            unfinished.Add(at);
            continue;
        }
        line.Add(at, i);
        (samples[i].Practice ? practice : tests).Add(at);
    }
    // The loop closes a column only on meeting the next one, so the last is still open here.
    closeColumn();
    return marks;
}

}  // namespace quillsum
