#include "results_chart.h"

#include <QAreaSeries>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include "band_colour.h"

namespace quillsum {
namespace {

constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
constexpr int kBandAlpha = 90;

struct TBandRange {
    TSuccessBand Band;
    int From;  // percent
    int To;
};

// The bands as the engine scores them, read from its own rule percent by percent.
std::vector<TBandRange> BandRanges() {
    std::vector<TBandRange> ranges;
    for (int percent = 0; percent <= 100; ++percent) {
        TTestState state;
        state.QuestionNumber = 100;
        state.CorrectAnswers = percent;
        const TSuccessBand band = state.GetScore().Band;
        if (ranges.empty() || ranges.back().Band != band) {
            if (!ranges.empty()) {
                ranges.back().To = percent;
            }
            ranges.push_back({band, percent, 100});
        }
    }
    return ranges;
}

}  // namespace

std::unique_ptr<QChart> MakeResultsChart(const std::vector<TTestSummary>& tests) {
    auto chart = std::make_unique<QChart>();
    chart->setObjectName(QStringLiteral("chartResults"));
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));

    auto* line = new QLineSeries(chart.get());
    line->setName(QStringLiteral("Success"));
    auto* dots = new QScatterSeries(chart.get());
    dots->setMarkerSize(7);
    for (const TTestSummary& test : tests) {
        if (test.Answered == 0) {
            continue;
        }
        const QDateTime started = QDateTime::fromString(test.Started, Qt::ISODate);
        line->append(static_cast<qreal>(started.toMSecsSinceEpoch()), test.Percent);
        dots->append(static_cast<qreal>(started.toMSecsSinceEpoch()), test.Percent);
    }
    qint64 first = QDateTime::currentMSecsSinceEpoch() - kDayMs;
    qint64 last = first + 2 * kDayMs;
    if (line->count() > 0) {
        first = static_cast<qint64>(line->at(0).x());
        last = static_cast<qint64>(line->at(line->count() - 1).x());
    }
    if (last - first < kDayMs) {
        first -= kDayMs / 2;
        last += kDayMs / 2;
    }

    auto* axisX = new QDateTimeAxis(chart.get());
    axisX->setFormat(QStringLiteral("yyyy-MM-dd"));
    axisX->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    axisX->setTickCount(5);
    auto* axisY = new QValueAxis(chart.get());
    axisY->setRange(0, 100);
    axisY->setLabelFormat(QStringLiteral("%d%%"));
    axisY->setTickCount(6);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);

    for (const TBandRange& range : BandRanges()) {
        // The edges belong to the area, which outlives them: it is destroyed before its children.
        auto* band = new QAreaSeries(chart.get());
        auto* lower = new QLineSeries(band);
        auto* upper = new QLineSeries(band);
        lower->append(static_cast<qreal>(first), range.From);
        lower->append(static_cast<qreal>(last), range.From);
        upper->append(static_cast<qreal>(first), range.To);
        upper->append(static_cast<qreal>(last), range.To);
        band->setUpperSeries(upper);
        band->setLowerSeries(lower);
        QColor colour = BandColour(range.Band);
        colour.setAlpha(kBandAlpha);
        band->setBrush(colour);
        band->setPen(Qt::NoPen);
        chart->addSeries(band);
        band->attachAxis(axisX);
        band->attachAxis(axisY);
    }
    QPen pen(Qt::black);
    pen.setWidth(2);
    line->setPen(pen);
    dots->setColor(Qt::black);
    dots->setBorderColor(Qt::black);
    chart->addSeries(line);
    chart->addSeries(dots);
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(line), static_cast<QAbstractSeries*>(dots)}) {
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    return chart;
}

}  // namespace quillsum
