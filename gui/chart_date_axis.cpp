/*
 * Picks the labels by trying the steps in kSteps from finest to coarsest and returning the first
 * set that fits. For each step a cheap estimate from NominalMs rules out hopeless cases, then
 * Ticks makes the real calendar times in the given zone, and DateAxisLabels places and measures
 * their texts one after another. A clash drops the whole step and the next coarser one is tried.
 * The order of kSteps therefore decides the result.
 */
#include "chart_date_axis.h"

#include <QDateTime>
#include <QSet>
#include <array>
#include <limits>
#include <optional>

namespace quillsum {
namespace {

enum class TUnit { unMinutes, unDays, unWeeks, unMonths };

struct TStep {
    TUnit Unit;
    int Count;
    const char* Format;  // fine enough that two ticks of this step never read the same
};

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kDayMs = 24 * 60 * kMinuteMs;
constexpr int kMinutesPerDay = 24 * 60;

// Finest first.
constexpr std::array kSteps{
    TStep{TUnit::unMinutes, 15, "MM-dd HH:mm"},  TStep{TUnit::unMinutes, 30, "MM-dd HH:mm"},
    TStep{TUnit::unMinutes, 60, "MM-dd HH:mm"},  TStep{TUnit::unMinutes, 120, "MM-dd HH:mm"},
    TStep{TUnit::unMinutes, 180, "MM-dd HH:mm"}, TStep{TUnit::unMinutes, 360, "MM-dd HH:mm"},
    TStep{TUnit::unMinutes, 720, "MM-dd HH:mm"}, TStep{TUnit::unDays, 1, "yyyy-MM-dd"},
    TStep{TUnit::unDays, 2, "yyyy-MM-dd"},       TStep{TUnit::unWeeks, 1, "yyyy-MM-dd"},
    TStep{TUnit::unMonths, 1, "yyyy-MM"},        TStep{TUnit::unMonths, 3, "yyyy-MM"},
    TStep{TUnit::unMonths, 6, "yyyy-MM"},        TStep{TUnit::unMonths, 12, "yyyy"},
    TStep{TUnit::unMonths, 24, "yyyy"},          TStep{TUnit::unMonths, 60, "yyyy"},
    TStep{TUnit::unMonths, 120, "yyyy"},         TStep{TUnit::unMonths, 300, "yyyy"},
    TStep{TUnit::unMonths, 600, "yyyy"},         TStep{TUnit::unMonths, 1200, "yyyy"},
};

// Serves only the estimate in DateAxisLabels; the real ticks follow the calendar in Ticks. A month
// counts as 30 days, a little under its average, so twelve months count as 360 days and the
// estimate leans towards too many ticks.
qint64 NominalMs(const TStep& step) {
    switch (step.Unit) {
        case TUnit::unMinutes:
            return step.Count * kMinuteMs;
        case TUnit::unDays:
            return step.Count * kDayMs;
        case TUnit::unWeeks:
            return step.Count * 7 * kDayMs;
        case TUnit::unMonths:
            break;
    }
    return step.Count * 30 * kDayMs;
}

// A wall-clock time of that zone, or nothing where the zone skips it (a clock put forward).
std::optional<QDateTime> WallTime(QDate date, int minuteOfDay, const QTimeZone& zone) {
    const QTime time(minuteOfDay / 60, minuteOfDay % 60);
    const QDateTime at(date, time, zone);
    // For a skipped time Qt may return a valid but shifted one, so the date and time are read back
    // and compared with what was asked for.
    if (!at.isValid() || at.date() != date || at.time() != time) {
        return std::nullopt;
    }
    return at;
}

// The step's ticks from the first at or after firstMs up to lastMs, in time order.
std::vector<QDateTime> Ticks(const TStep& step, qint64 firstMs, qint64 lastMs,
                             const QTimeZone& zone) {
    std::vector<QDateTime> ticks;
    const QDate firstDay = QDateTime::fromMSecsSinceEpoch(firstMs, zone).date();
    const QDate lastDay = QDateTime::fromMSecsSinceEpoch(lastMs, zone).date();
    // The loops below start at the beginning of the first day or month, which can lie before
    // firstMs, so each tick is checked against both ends.
    const auto keep = [&](const QDateTime& at) {
        const qint64 ms = at.toMSecsSinceEpoch();
        if (ms >= firstMs && ms <= lastMs) {
            ticks.push_back(at);
        }
    };
    switch (step.Unit) {
        case TUnit::unMinutes:
            for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
                for (int minute = 0; minute < kMinutesPerDay; minute += step.Count) {
                    if (const auto at = WallTime(day, minute, zone)) {
                        keep(*at);
                    }
                }
            }
            break;
        case TUnit::unDays:
        case TUnit::unWeeks:
            for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
                // Counting by Julian day ties the two-day step to fixed dates, so the same days
                // are labelled wherever the axis starts.
                const bool onStep = step.Unit == TUnit::unWeeks
                                        ? day.dayOfWeek() == Qt::Monday
                                        : day.toJulianDay() % step.Count == 0;
                if (onStep) {
                    // Midnight, or the first moment of a day whose clocks skip it.
                    keep(QDateTime(day, QTime(0, 0), zone));
                }
            }
            break;
        case TUnit::unMonths: {
            QDate month(firstDay.year(), firstDay.month(), 1);
            for (; month <= lastDay; month = month.addMonths(1)) {
                // Months are numbered through from year 0, which ties the steps to the calendar: 3
                // gives January, April, July and October, and 300 gives January of years divisible
                // by 25, as 2025 * 12 = 24300 = 81 * 300.
                const int index = month.year() * 12 + month.month() - 1;
                if (index % step.Count == 0) {
                    keep(QDateTime(month, QTime(0, 0), zone));
                }
            }
            break;
        }
    }
    return ticks;
}

}  // namespace

std::vector<TDateLabel> DateAxisLabels(const TDateAxis& axis,
                                       const std::function<double(const QString&)>& measure,
                                       const QTimeZone& zone) {
    const qint64 span = axis.LastMs - axis.FirstMs;
    if (span <= 0 || axis.Width <= 0 || !zone.isValid()) {
        return {};
    }
    const double perMs = axis.Width / static_cast<double>(span);
    for (const TStep& step : kSteps) {
        const QString format = QString::fromLatin1(step.Format);
        // Too many ticks for their texts to fit side by side: not worth making them.
        const double sample =
            measure(QDateTime::fromMSecsSinceEpoch(axis.FirstMs, zone).toString(format));
        const double ticksAtMost = static_cast<double>(span) / static_cast<double>(NominalMs(step));
        // With a one-day span, Width 600, Gap 8, no Slack and a 70 pixel sample, the 120 minute
        // step gives 11 * 78 = 858 and is skipped. The 180 minute step gives 7 * 78 = 546 and goes
        // on, but its ticks are 75 pixels apart, so the exact check below still rejects it.
        if ((ticksAtMost - 1) * (sample + axis.Gap) > axis.Width + 2 * axis.Slack) {
            continue;
        }
        std::vector<TDateLabel> labels;
        QSet<QString> texts;
        bool fits = true;
        // Minus infinity lets the first label pass the overlap test whatever its place.
        double right = -std::numeric_limits<double>::infinity();
        for (const QDateTime& tick : Ticks(step, axis.FirstMs, axis.LastMs, zone)) {
            TDateLabel label;
            label.AtMs = tick.toMSecsSinceEpoch();
            label.X = static_cast<double>(label.AtMs - axis.FirstMs) * perMs;
            label.Text = tick.toString(format);
            const double half = measure(label.Text) / 2;
            if (label.X - half < -axis.Slack || label.X + half > axis.Width + axis.Slack) {
                continue;  // a tick at an end whose text would run off the chart
            }
            // right is the end of the last label kept; a label dropped at an end has not moved it.
            if (texts.contains(label.Text) || label.X - half < right + axis.Gap) {
                fits = false;
                break;
            }
            right = label.X + half;
            texts.insert(label.Text);
            labels.push_back(std::move(label));
        }
        // A step with no usable tick is passed over as well, since a coarser one may still have a
        // tick in range.
        if (fits && !labels.empty()) {
            return labels;
        }
    }
    return {};
}

}  // namespace quillsum
