/*
 * Turns test summaries into a chart of percent over time and paints it. SetTests and UpdateTest
 * keep two parallel vectors, the ids and the samples, in time order and then call Changed, which
 * drops the cached layout, asks for a repaint and rewrites the accessible description. Laid builds
 * the layout again when it is next needed, for painting and for the getters alike, so both work
 * from the same geometry; a new size or font drops it too. Painting goes from back to front:
 * bands, axes, line, marks, legend.
 */
#include "results_chart.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "band_colour.h"

namespace quillsum {
namespace {

constexpr double kBandOpacity = 90 / 255.0;
constexpr double kPointRadius = 3.5;
constexpr double kHollowRadius = 4.0;
constexpr double kLineWidth = 2.0;
constexpr double kSpread = 3 * kHollowRadius;
constexpr int kPercentStep = 20;
constexpr double kTickLength = 4;
constexpr double kSpace = 6;

struct TBandRange {
    TSuccessBand Band;
    int From;  // percent
    int To;
};

// The bands as the engine scores them, read from its own rule percent by percent.
std::vector<TBandRange> BandRanges() {
    // Neighbouring ranges share their border: when the band changes at percent p, the old range
    // ends at p and the new one starts there, so the fills meet without a gap. The last range
    // keeps the To of 100 it was added with.
    std::vector<TBandRange> ranges;
    for (int percent = 0; percent <= 100; ++percent) {
        const TSuccessBand band = ScoreAnswers(100, percent).Band;
        if (ranges.empty() || ranges.back().Band != band) {
            if (!ranges.empty()) {
                ranges.back().To = percent;
            }
            ranges.push_back({band, percent, 100});
        }
    }
    return ranges;
}

// Gives no sample for a test without answers or with a start that does not read as an ISO date;
// such a test gets no point and does not count in the description.
std::optional<TChartSample> SampleOf(const TTestSummary& test) {
    if (test.Answered == 0) {
        return std::nullopt;
    }
    const QDateTime started = QDateTime::fromString(test.Started, Qt::ISODate);
    if (!started.isValid()) {
        return std::nullopt;
    }
    return TChartSample{started.toMSecsSinceEpoch(), test.Percent, test.Practice.has_value(),
                        !test.Finished.has_value()};
}

// A test's filled or a practice test's hollow point, or an unfinished one's square, centred in an
// odd square of pixels.
constexpr double kStampSize = 2 * kHollowRadius + 3;

enum class TMark { mkTest, mkPractice, mkUnfinished };

void DrawMark(QPainter& painter, QPointF at, TMark mark) {
    if (mark == TMark::mkUnfinished) {
        painter.setPen(QPen(Qt::darkGray, 1.5));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(at.x() - kHollowRadius + 0.5, at.y() - kHollowRadius + 0.5,
                                2 * kHollowRadius - 1, 2 * kHollowRadius - 1));
    } else if (mark == TMark::mkPractice) {
        painter.setPen(QPen(Qt::black, 1.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(at, kHollowRadius, kHollowRadius);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(at, kPointRadius, kPointRadius);
    }
}

QPixmap MarkStamp(TMark mark, qreal ratio) {
    // The side is in device pixels: 11 units become 11 pixels at a ratio of 1 and 17 at 1.5,
    // rounded up so that no edge is cut. With the ratio set on the pixmap, the painter still works
    // in units.
    const int side = static_cast<int>(std::ceil(kStampSize * ratio));
    QPixmap stamp(side, side);
    stamp.setDevicePixelRatio(ratio);
    stamp.fill(Qt::transparent);
    QPainter painter(&stamp);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = std::floor(kStampSize / 2) + 0.5;
    DrawMark(painter, QPointF(middle, middle), mark);
    return stamp;
}

bool Earlier(const TChartSample& a, const TChartSample& b) {
    return a.AtMs < b.AtMs;
}

QString PercentText(int percent) {
    return QString::number(percent) + u'%';
}

}  // namespace

TResultsChart::TResultsChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chResults"));
    setAutoFillBackground(true);
    Changed();
}

void TResultsChart::SetTests(const std::vector<TTestSummary>& tests) {
    ids_.clear();
    samples_.clear();
    ids_.reserve(tests.size());
    samples_.reserve(tests.size());
    for (const TTestSummary& test : tests) {
        if (const auto sample = SampleOf(test)) {
            ids_.push_back(test.Id);
            samples_.push_back(*sample);
        }
    }
    // Sorts a list of positions instead of the samples, so that one order can be applied to both
    // vectors and ids_[i] still belongs to samples_[i]. Tests of the same time keep the order they
    // came in.
    if (!std::is_sorted(samples_.begin(), samples_.end(), Earlier)) {
        std::vector<std::size_t> order(samples_.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return Earlier(samples_[a], samples_[b]);
        });
        std::vector<qint64> ids;
        std::vector<TChartSample> samples;
        for (const std::size_t i : order) {
            ids.push_back(ids_[i]);
            samples.push_back(samples_[i]);
        }
        ids_ = std::move(ids);
        samples_ = std::move(samples);
    }
    Changed();
}

void TResultsChart::UpdateTest(const TTestSummary& test) {
    // The test being recorded is the newest: look from the end.
    const auto found = std::find(ids_.rbegin(), ids_.rend(), test.Id);
    if (found != ids_.rend()) {
        // Turns the reverse iterator into a plain index: with three ids and a match on the last,
        // rend() - found is 3 and the index 2.
        const auto index = static_cast<std::size_t>(ids_.rend() - found - 1);
        ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(index));
        samples_.erase(samples_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // The old entry is already gone, so a test that no longer gives a sample leaves the chart.
    // Otherwise it goes in after any samples of the same time.
    if (const auto sample = SampleOf(test)) {
        const auto at = std::upper_bound(samples_.begin(), samples_.end(), *sample, Earlier);
        // ids_ comes first because its position is worked out from at, which the insert into
        // samples_ makes invalid.
        ids_.insert(ids_.begin() + (at - samples_.begin()), test.Id);
        samples_.insert(at, *sample);
    }
    Changed();
}

void TResultsChart::Changed() {
    layout_.reset();
    update();
    // What the picture shows, for a screen reader.
    if (samples_.empty()) {
        setAccessibleDescription(QStringLiteral("No answered test."));
        return;
    }
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const auto day = [&zone](qint64 ms) {
        return QDateTime::fromMSecsSinceEpoch(ms, zone).toString(QStringLiteral("yyyy-MM-dd"));
    };
    const TChartSample& last = samples_.back();
    const QString span = samples_.size() == 1
                             ? QStringLiteral("1 test on %1").arg(day(last.AtMs))
                             : QStringLiteral("%1 tests from %2 to %3")
                                   .arg(samples_.size())
                                   .arg(day(samples_.front().AtMs), day(last.AtMs));
    // The two notes are joined into one argument and may both be empty: an unfinished practice at
    // 85 percent ends in "the last 85%, a practice, unfinished."
    setAccessibleDescription(
        QStringLiteral("%1; the last %2%%3.")
            .arg(span)
            .arg(last.Percent)
            .arg(QStringLiteral("%1%2").arg(
                last.Practice ? QStringLiteral(", a practice") : QString(),
                last.Unfinished ? QStringLiteral(", unfinished") : QString())));
}

QColor TResultsChart::BandFill(TSuccessBand band) {
    const QColor colour = BandColour(band);
    // Mixes the band's colour with white into an opaque one: a channel of 0 becomes 165, one of
    // 255 stays 255.
    const auto mix = [](int channel) {
        return static_cast<int>(std::lround(channel * kBandOpacity + 255 * (1 - kBandOpacity)));
    };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

TChartFrame TResultsChart::Frame() const {
    return Laid().Frame;
}

const TChartMarks& TResultsChart::Marks() const {
    // The reference points into the cached layout, so it must not be kept across a change of
    // tests, size or font.
    return Laid().Marks;
}

std::vector<TDateLabel> TResultsChart::DateLabels() const {
    return Laid().Labels;
}

QSize TResultsChart::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("0000-00-00")) * 3, metrics.height() * 8};
}

QSize TResultsChart::sizeHint() const {
    return minimumSizeHint() * 2;
}

void TResultsChart::resizeEvent(QResizeEvent* event) {
    layout_.reset();
    QWidget::resizeEvent(event);
}

void TResultsChart::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        layout_.reset();
    }
    QWidget::changeEvent(event);
}

const TResultsChart::TLayout& TResultsChart::Laid() const {
    if (layout_) {
        return *layout_;
    }
    const QFontMetricsF metrics(font());
    const double left = metrics.horizontalAdvance(PercentText(100)) + kTickLength + kSpace;
    const double top = metrics.height() + 2 * kSpace;  // the legend's line
    const double bottom = metrics.height() + kTickLength + kSpace;
    const double right = 2 * kSpace;
    // At least 1 by 1, so a widget smaller than its margins still gives a plot of positive size.
    const QRectF plot(left, top, std::max(1.0, width() - left - right),
                      std::max(1.0, height() - top - bottom));
    TLayout laid;
    laid.Frame = ChartFrame(plot, samples_, QDateTime::currentMSecsSinceEpoch());
    // Two tests close in time still show as two points with a line between.
    laid.Marks = ChartMarks(laid.Frame, samples_, kSpread);
    TDateAxis axis;
    axis.FirstMs = laid.Frame.FirstMs;
    axis.LastMs = laid.Frame.LastMs;
    axis.Width = plot.width();
    axis.Slack = std::min(left, right) - 1;
    laid.Labels = DateAxisLabels(
        axis, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); },
        QTimeZone::systemTimeZone());
    layout_ = std::move(laid);
    return *layout_;
}

void TResultsChart::paintEvent(QPaintEvent*) {
    const TLayout& laid = Laid();
    const QRectF plot = laid.Frame.Plot;
    QPainter painter(this);
    const QFontMetricsF metrics(font());
    const QColor text = palette().color(QPalette::WindowText);

    // Widget y grows downwards, so the percent is taken off the bottom: in a plot 200 high, 25
    // percent lies 50 above it. A band's To is therefore its upper edge and From its lower.
    const auto yOf = [&plot](int percent) {
        return plot.bottom() - percent / 100.0 * plot.height();
    };
    for (const TBandRange& range : BandRanges()) {
        painter.fillRect(
            QRectF(QPointF(plot.left(), yOf(range.To)), QPointF(plot.right(), yOf(range.From))),
            BandFill(range.Band));
    }
    painter.setPen(text);
    painter.drawRect(plot);
    for (int percent = 0; percent <= 100; percent += kPercentStep) {
        const double y = yOf(percent);
        painter.drawLine(QPointF(plot.left() - kTickLength, y), QPointF(plot.left(), y));
        const QRectF box(0, y - metrics.height() / 2, plot.left() - kTickLength - kSpace / 2,
                         metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, PercentText(percent));
    }
    for (const TDateLabel& label : laid.Labels) {
        const double x = plot.left() + label.X;
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + kTickLength));
        const double half = metrics.horizontalAdvance(label.Text) / 2;
        painter.drawText(QRectF(x - half, plot.bottom() + kTickLength, 2 * half, metrics.height()),
                         Qt::AlignCenter, label.Text);
    }

    // Set before save(), so it outlasts restore() and also smooths the legend's marks.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    // Marks at 0 % and 100 % and at the ends show whole.
    const double reach = kHollowRadius + kLineWidth;
    painter.setClipRect(plot.adjusted(-reach, -reach, reach, reach));
    QPen line(Qt::black, kLineWidth);
    line.setCapStyle(Qt::RoundCap);
    painter.setPen(line);
    // Segment by segment: one long path that crosses itself at every column is slow to fill.
    std::vector<QLineF> segments;
    segments.reserve(laid.Marks.Line.size());
    // Starts at 1 because each segment joins a point to the one before it; with no point or a
    // single one nothing is drawn.
    for (std::size_t i = 1; i < laid.Marks.Line.size(); ++i) {
        segments.emplace_back(laid.Marks.Line[i - 1], laid.Marks.Line[i]);
    }
    painter.drawLines(segments.data(), static_cast<int>(segments.size()));
    // Each mark stamped from a picture drawn once: far quicker than a path per point.
    for (const auto& [marks, mark] : {std::pair{&laid.Marks.Tests, TMark::mkTest},
                                      std::pair{&laid.Marks.Practice, TMark::mkPractice},
                                      std::pair{&laid.Marks.Unfinished, TMark::mkUnfinished}}) {
        // Made at the widget's own pixel ratio to stay sharp. Where marks overlap, the later kinds
        // cover the earlier ones, unfinished tests on top.
        const QPixmap stamp = MarkStamp(mark, devicePixelRatioF());
        const int half = static_cast<int>(kStampSize / 2);
        for (const QPointF& at : *marks) {
            // The stamp is 11 units wide, so taking off 5 puts its middle pixel on the rounded
            // point.
            painter.drawPixmap(at.toPoint() - QPoint(half, half), stamp);
        }
    }
    // Lifts the clip, which reaches only 6 above the plot and would cut the legend: the legend's
    // box runs from 3 to the text height plus 9, while the plot starts at the text height plus 12.
    painter.restore();

    // The legend above the plot's right end, on white like the plot, whatever the palette.
    const std::pair<TMark, QString> entries[] = {
        {TMark::mkTest, QStringLiteral("Test")},
        {TMark::mkPractice, QStringLiteral("Practice")},
        {TMark::mkUnfinished, QStringLiteral("Unfinished")}};
    const double swatch = 2 * kHollowRadius + kSpace;
    // Each entry takes 14 for the mark, then its caption and a gap of 12. The 6 taken off after
    // the loop trims the last gap to the same padding as on the left.
    double legendWidth = kSpace;
    for (const auto& [mark, caption] : entries) {
        legendWidth += swatch + metrics.horizontalAdvance(caption) + 2 * kSpace;
    }
    legendWidth -= kSpace;
    const QRectF legend(plot.right() - legendWidth, kSpace / 2, legendWidth,
                        metrics.height() + kSpace);
    painter.setPen(text);
    painter.setBrush(Qt::white);
    painter.drawRect(legend);
    const double middle = legend.center().y();
    // drawText at a point takes the baseline, so this goes up half a line from the middle and down
    // again by the ascent to centre the caption.
    const double baseline = middle - metrics.height() / 2 + metrics.ascent();
    double x = legend.left() + kSpace;
    for (const auto& [mark, caption] : entries) {
        DrawMark(painter, QPointF(x + kHollowRadius, middle), mark);
        x += swatch;
        // DrawMark leaves its own pen behind, none at all after a filled point, so the caption
        // must set one.
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x, baseline), caption);
        x += metrics.horizontalAdvance(caption) + 2 * kSpace;
    }
}

}  // namespace quillsum
