// The results chart: its date labels (never repeated, never overlapping, across clock changes),
// one mark per test at its own time and thinned to the pixel columns, and the painted widget
// read back pixel by pixel: the bands' colours, filled tests and hollow practice tests.

#include <QImage>
#include <QTest>
#include <QTimeZone>
#include <algorithm>
#include <set>

#include "band_colour.h"
#include "chart_date_axis.h"
#include "chart_marks.h"
#include "results_chart.h"

using quillsum::TChartFrame;
using quillsum::TChartSample;
using quillsum::TDateLabel;
using quillsum::TResultsChart;
using quillsum::TSuccessBand;
using quillsum::TTestSummary;

namespace {

constexpr qint64 kHourMs = 60 * 60 * 1000;
constexpr double kCharWidth = 7;

// A fixed 7 px per character takes the place of font metrics, so label widths are the same on
// every machine: "yyyy-MM-dd" is 70 px and "MM-dd HH:mm" is 77 px.
double Measure(const QString& text) {
    return kCharWidth * static_cast<double>(text.size());
}

// setTimeZone keeps the date and clock time and only changes the zone they are read in, so
// "2026-09-01T08:00:00" with Europe/Berlin is 06:00 UTC. Converting with toTimeZone would shift
// the clock time instead.
QDateTime At(const char* text, const QTimeZone& zone) {
    QDateTime at = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    at.setTimeZone(zone);
    return at;
}

// Builds a finished test: all ten questions answered and an end ten minutes after the start.
// Correct is cut to whole tens, so 35 percent gives Correct 3 beside Percent 35. Times are stored
// as UTC text with whole seconds. Callers that need an unfinished test change Answered and
// Finished afterwards.
TTestSummary Test(qint64 id, const QDateTime& started, int percent, bool practice = false) {
    TTestSummary test;
    test.Id = id;
    test.Started = started.toUTC().toString(Qt::ISODate);
    test.Questions = 10;
    test.Answered = 10;
    test.Correct = percent / 10;
    test.Percent = percent;
    test.Finished = started.addSecs(600).toUTC().toString(Qt::ISODate);
    if (practice) {
        test.Practice = QStringLiteral("carry");
    }
    return test;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once per row. A
// failed QVERIFY or QCOMPARE returns from the slot, so later checks may rely on earlier ones, such
// as a size checked before indexing. The slots share no state.
class TestResultsChart : public QObject {
    Q_OBJECT

private slots:
    void dateLabels_data();
    void dateLabels();
    void dateLabelsTooNarrow();
    void weekLabelsFallOnMondays_data();
    void weekLabelsFallOnMondays();
    void framesEveryTest_data();
    void framesEveryTest();
    void marksOneEach();
    void marksThinnedToColumns();
    void spreadApart_data();
    void spreadApart();
    void crowdedTestsStandApartInALongChart();
    void updateMatchesAFreshChart_data();
    void updateMatchesAFreshChart();
    void badStartHasNoPoint();
    void paintedBandsAndPoints();
    void twoTestsOnOneDayStandApart();
    void unfinishedTestsStandApartFromTheLine();
};

// Each row gives first and last as clock times in its own zone and the axis width in pixels. The
// label count is a lower bound, so the axis stays free to choose a finer step.
void TestResultsChart::dateLabels_data() {
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("least");  // labels at least

    QTest::newRow("two hours") << "UTC"
                               << "2026-09-07T09:00:00"
                               << "2026-09-07T11:00:00" << 600.0 << 3;
    QTest::newRow("one day") << "UTC"
                             << "2026-09-07T08:00:00"
                             << "2026-09-07T15:00:00" << 600.0 << 3;
    // The only midnight in this range comes 16 hours into 31, at x of about 103. Labels by date
    // alone would therefore give a single label, hence the minimum of one.
    QTest::newRow("two days, narrow") << "UTC"
                                      << "2026-09-07T08:00:00"
                                      << "2026-09-08T15:00:00" << 200.0 << 1;
    QTest::newRow("a week") << "Europe/Berlin"
                            << "2026-09-01T08:00:00"
                            << "2026-09-08T08:00:00" << 700.0 << 3;
    QTest::newRow("a school year") << "Europe/Berlin"
                                   << "2026-09-01T08:00:00"
                                   << "2027-07-15T12:00:00" << 700.0 << 4;
    QTest::newRow("ten years") << "UTC"
                               << "2020-01-03T08:00:00"
                               << "2030-02-01T08:00:00" << 700.0 << 4;
    // 99 years in 700 px leave about 7 px a year, while a four-digit year takes 28 px, so the
    // labels have to skip years.
    QTest::newRow("a century") << "UTC"
                               << "1950-01-03T08:00:00"
                               << "2049-02-01T08:00:00" << 700.0 << 4;
    // Berlin jumps from 02:00 to 03:00 in this range, so it lasts 3 h 50 min, not 4 h 50 min.
    // Hourly labels would be 01:00, 03:00, 04:00 and 05:00, which is the minimum of four.
    QTest::newRow("clocks put forward") << "Europe/Berlin"
                                        << "2026-03-29T00:10:00"
                                        << "2026-03-29T05:00:00" << 900.0 << 4;
    // The hour from 02:00 to 03:00 happens twice here. Two labels at the two 02:00 instants would
    // have the same text and fail the check for repeats.
    QTest::newRow("clocks put back") << "Europe/Berlin"
                                     << "2026-10-25T00:10:00"
                                     << "2026-10-25T05:00:00" << 900.0 << 4;
    // The local year changes in mid-range, while in UTC the whole range lies on 1 January. Labels
    // worked out in UTC would name the wrong clock times.
    QTest::newRow("new year's night") << "America/New_York"
                                      << "2026-12-31T20:00:00"
                                      << "2027-01-01T04:00:00" << 600.0 << 3;
    QTest::newRow("wide and long") << "Australia/Sydney"
                                   << "2026-01-01T00:00:00"
                                   << "2028-12-31T00:00:00" << 3000.0 << 10;
}

// Checks the labels by their properties instead of against a fixed list: unique text, inside the
// range, at the right x, naming their own time, and clear of their neighbours. The choice of step
// can change without touching this test.
void TestResultsChart::dateLabels() {
    QFETCH(QString, zone);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(double, width);
    QFETCH(int, least);
    const QTimeZone tz(zone.toLatin1());
    // Stops here if the system's time zone data lacks the zone, since every later time would be
    // meaningless.
    QVERIFY(tz.isValid());
    quillsum::TDateAxis axis;
    axis.FirstMs = At(first.toLatin1(), tz).toMSecsSinceEpoch();
    axis.LastMs = At(last.toLatin1(), tz).toMSecsSinceEpoch();
    axis.Width = width;
    // Slack is how far a label may stick out past either end of the axis. Gap keeps its default
    // and is read back below for the spacing check.
    axis.Slack = 20;
    const std::vector<TDateLabel> labels = quillsum::DateAxisLabels(axis, Measure, tz);
    QVERIFY2(static_cast<int>(labels.size()) >= least, qPrintable(QString::number(labels.size())));

    std::set<QString> texts;
    const QStringList formats{"MM-dd HH:mm", "yyyy-MM-dd", "yyyy-MM", "yyyy"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const TDateLabel& label = labels[i];
        // insert reports false in second when the text is already in the set, so the first
        // repeated label fails.
        QVERIFY2(texts.insert(label.Text).second, qPrintable("repeated: " + label.Text));
        QVERIFY(label.AtMs >= axis.FirstMs && label.AtMs <= axis.LastMs);
        // Time maps linearly to x. In the "two hours" row a label at 10:00 is 1 of 2 hours along
        // 600 px, so x is 300.
        const double x = static_cast<double>(label.AtMs - axis.FirstMs) * width /
                         static_cast<double>(axis.LastMs - axis.FirstMs);
        QCOMPARE(label.X, x);
        // The text names the time it stands at.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(label.AtMs, tz);
        QVERIFY2(std::any_of(formats.begin(), formats.end(),
                             [&](const QString& f) { return local.toString(f) == label.Text; }),
                 qPrintable(label.Text + " at " + local.toString(Qt::ISODate)));
        // X is the label's centre, so half its width lies on each side. A 70 px date at x 10 would
        // start at -25, past the slack of 20, and must be left out.
        const double half = Measure(label.Text) / 2;
        QVERIFY(label.X - half >= -axis.Slack && label.X + half <= width + axis.Slack);
        if (i > 0) {
            const TDateLabel& before = labels[i - 1];
            QVERIFY(before.AtMs < label.AtMs);
            QVERIFY2(before.X + Measure(before.Text) / 2 + axis.Gap <= label.X - half,
                     qPrintable(before.Text + " overlaps " + label.Text));
        }
    }
    // Evenly stepped in the zone's calendar: one format for every label.
    QVERIFY(std::any_of(formats.begin(), formats.end(), [&](const QString& f) {
        // The check in the loop lets each label match a different format. This one needs a single
        // format that fits them all, which rules out a mix such as "2026-09" beside "2026-09-14".
        return std::all_of(labels.begin(), labels.end(), [&](const TDateLabel& label) {
            return QDateTime::fromMSecsSinceEpoch(label.AtMs, tz).toString(f) == label.Text;
        });
    }));
}

void TestResultsChart::weekLabelsFallOnMondays_data() {
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("first");
    // Six weeks, from a Wednesday, a Sunday and a Monday; one across the clocks put back.
    QTest::newRow("from a Wednesday") << "UTC"
                                      << "2026-09-02T08:00:00";
    // The first Monday begins one hour after the start, at x of about 0.8, so half of its 70 px
    // label would pass the slack. Five of the six Mondays remain.
    QTest::newRow("from a Sunday") << "America/New_York"
                                   << "2026-09-06T23:00:00";
    QTest::newRow("from a Monday, clocks put back") << "Europe/Berlin"
                                                    << "2026-10-05T00:00:00";
}

// Too narrow for a label every day or second day, wide enough for one a week: each is a Monday.
void TestResultsChart::weekLabelsFallOnMondays() {
    QFETCH(QString, zone);
    QFETCH(QString, first);
    const QTimeZone tz(zone.toLatin1());
    QVERIFY(tz.isValid());
    quillsum::TDateAxis axis;
    const QDateTime start = At(first.toLatin1(), tz);
    axis.FirstMs = start.toMSecsSinceEpoch();
    // addDays counts calendar days and keeps the clock time, so the Berlin row, which crosses the
    // clock change, lasts one hour more than 42 times 24.
    axis.LastMs = start.addDays(42).toMSecsSinceEpoch();
    // 12 labels of 70 px make 840 px for 42 days, or 20 px a day. Two days give 40 px, too little
    // for a label, while a week gives 140.
    axis.Width = 12 * Measure(QStringLiteral("2026-09-07"));
    axis.Slack = 20;
    const std::vector<TDateLabel> labels = quillsum::DateAxisLabels(axis, Measure, tz);
    // A range from Monday midnight to Monday midnight holds seven Mondays, but the labels at x 0
    // and 840 would stick out 35 px, past the slack of 20. That leaves five.
    QVERIFY2(labels.size() >= 5, qPrintable(QString::number(labels.size())));
    for (const TDateLabel& label : labels) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(label.AtMs, tz);
        QCOMPARE(label.Text, local.toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY2(local.date().dayOfWeek() == Qt::Monday, qPrintable(label.Text));
        // Midnight on the zone's own clock. Stepping by a fixed 168 hours would land on Sunday
        // 23:00 once Berlin's clocks go back.
        QCOMPARE(local.time(), QTime(0, 0));
    }
}

// Three axes that must give an empty list: one narrower than a label, one with no width and one
// with no time span.
void TestResultsChart::dateLabelsTooNarrow() {
    quillsum::TDateAxis axis;
    axis.FirstMs = At("2026-09-07T09:00:00", QTimeZone::utc()).toMSecsSinceEpoch();
    axis.LastMs = axis.FirstMs + 3 * kHourMs;
    // Even centred, a 77 px label would reach 23.5 px beyond each end of a 30 px axis.
    axis.Width = 30;
    QVERIFY(quillsum::DateAxisLabels(axis, Measure, QTimeZone::utc()).empty());
    axis.Width = 0;
    QVERIFY(quillsum::DateAxisLabels(axis, Measure, QTimeZone::utc()).empty());
    axis.Width = 600;
    // With first and last equal, the time-to-x formula would divide by zero, so this case has to
    // be caught before any position is worked out.
    axis.LastMs = axis.FirstMs;
    QVERIFY(quillsum::DateAxisLabels(axis, Measure, QTimeZone::utc()).empty());
}

void TestResultsChart::framesEveryTest_data() {
    QTest::addColumn<QList<qint64>>("offsets");  // ms after a fixed time
    QTest::newRow("none") << QList<qint64>{};
    QTest::newRow("one") << QList<qint64>{0};
    // Equal times leave a span of zero, which the frame has to widen before it can place anything.
    QTest::newRow("two at one time") << QList<qint64>{0, 0};
    QTest::newRow("an hour apart") << QList<qint64>{0, kHourMs};
    QTest::newRow("a year") << QList<qint64>{0, 200 * 24 * kHourMs, 365 * 24 * kHourMs};
}

void TestResultsChart::framesEveryTest() {
    QFETCH(QList<qint64>, offsets);
    const qint64 base = At("2026-09-07T09:00:00", QTimeZone::utc()).toMSecsSinceEpoch();
    // The current time is set 1000 days after the base, so a frame built around it instead of
    // around the samples would fail the position checks.
    const qint64 now = base + 1000 * 24 * kHourMs;
    std::vector<TChartSample> samples;
    for (const qint64 offset : offsets) {
        samples.push_back({base + offset, 50, false});
    }
    const QRectF plot(40, 20, 500, 200);
    const TChartFrame frame = quillsum::ChartFrame(plot, samples, now);
    QCOMPARE(frame.Plot, plot);
    // Holds for no sample, one sample or several at one time too: the frame spans at least two
    // hours, so dividing by its span is possible.
    QVERIFY(frame.LastMs - frame.FirstMs >= 2 * kHourMs);
    if (samples.empty()) {
        QVERIFY(frame.FirstMs < now && now < frame.LastMs);
    }
    for (const TChartSample& sample : samples) {
        // Inside, with room for the point's mark at either end.
        const QPointF at = quillsum::PlotPosition(frame, sample.AtMs, sample.Percent);
        QVERIFY(at.x() >= plot.left() + 8 && at.x() <= plot.right() - 8);
        // Percent rises linearly from the bottom of the plot, so 50 lies half way: 20 + 200 / 2 =
        // 120.
        QCOMPARE(at.y(), plot.top() + plot.height() / 2);
    }
}

// 40 daily tests in 800 px stand close to 20 px apart. That is enough for none to be thinned or
// moved, so each point of the line must equal the plain plot position.
void TestResultsChart::marksOneEach() {
    const QTimeZone utc = QTimeZone::utc();
    const qint64 base = At("2026-09-01T09:00:00", utc).toMSecsSinceEpoch();
    std::vector<TChartSample> samples;
    int practice = 0;
    for (int day = 0; day < 40; ++day) {
        // 37 and 101 have no common factor, so the percentages 0, 37, 74, 10 and so on do not
        // repeat within the 40 days. Every third day is a practice test, 14 in all.
        samples.push_back({base + day * 24 * kHourMs, (day * 37) % 101, day % 3 == 0});
        practice += day % 3 == 0;
    }
    const TChartFrame frame = quillsum::ChartFrame(QRectF(0, 0, 800, 200), samples, base);
    const quillsum::TChartMarks marks = quillsum::ChartMarks(frame, samples);
    QCOMPARE(marks.Line.size(), samples.size());
    QCOMPARE(static_cast<int>(marks.Practice.size()), practice);
    QCOMPARE(marks.Tests.size() + marks.Practice.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        QCOMPARE(marks.Line[i], quillsum::PlotPosition(frame, samples[i].AtMs, samples[i].Percent));
    }
}

void TestResultsChart::marksThinnedToColumns() {
    // Thirty thousand tests over ten years in 800 pixels.
    const qint64 base = At("2020-01-01T08:00:00", QTimeZone::utc()).toMSecsSinceEpoch();
    std::vector<TChartSample> samples;
    for (int i = 0; i < 30000; ++i) {
        // 7919 and 101 have no common factor either, so the percentages jump through the whole
        // range 0 to 100: 0, 41, 82, 22. The largest product, about 238 million, still fits an
        // int, while the time offsets reach 3.24e11 ms and need 64 bits.
        samples.push_back(
            {base + static_cast<qint64>(i) * 3 * kHourMs, (i * 7919) % 101, i % 5 == 0});
    }
    const double width = 800;
    const TChartFrame frame = quillsum::ChartFrame(QRectF(0, 0, width, 200), samples, base);
    const quillsum::TChartMarks marks = quillsum::ChartMarks(frame, samples);
    // Four points a column are enough to draw the same line: where it enters, its lowest, its
    // highest and where it leaves. That allows 3204 points for 30000 samples. A mark needs only
    // the two extremes, hence 2 below.
    QVERIFY(marks.Line.size() <= 4 * (width + 1));
    QVERIFY(marks.Tests.size() <= 2 * (width + 1));
    QVERIFY(marks.Practice.size() <= 2 * (width + 1));
    // The same picture: every column's extremes kept, the ends exact, left to right.
    const auto position = [&frame](const TChartSample& s) {
        return quillsum::PlotPosition(frame, s.AtMs, s.Percent);
    };
    QCOMPARE(marks.Line.front(), position(samples.front()));
    QCOMPARE(marks.Line.back(), position(samples.back()));
    QVERIFY(std::is_sorted(marks.Line.begin(), marks.Line.end(),
                           [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    std::map<int, std::pair<double, double>> extremes;  // column: lowest and highest y
    for (const TChartSample& sample : samples) {
        const QPointF at = position(sample);
        // The column is the whole part of x, which works because this plot starts at x 0.
        // try_emplace starts both extremes at this y for a new column and leaves an existing entry
        // alone for the next two lines to widen.
        auto [it, added] = extremes.try_emplace(static_cast<int>(at.x()), at.y(), at.y());
        it->second.first = std::min(it->second.first, at.y());
        it->second.second = std::max(it->second.second, at.y());
    }
    std::map<int, std::pair<double, double>> drawn;
    for (const QPointF& at : marks.Line) {
        auto [it, added] = drawn.try_emplace(static_cast<int>(at.x()), at.y(), at.y());
        it->second.first = std::min(it->second.first, at.y());
        it->second.second = std::max(it->second.second, at.y());
    }
    // The maps must match exactly, in columns as well as values. The thinned line therefore has to
    // keep the samples' own positions; averaged or rounded points would fail.
    QCOMPARE(drawn, extremes);
}

void TestResultsChart::spreadApart_data() {
    QTest::addColumn<QList<double>>("xs");
    QTest::addColumn<QList<double>>("expected");
    // Spread 10 within [0, 100].
    QTest::newRow("apart already") << QList<double>{5, 30, 60} << QList<double>{5, 30, 60};
    // Both move equally from their mean of 50, to 45 and 55.
    QTest::newRow("two at one place") << QList<double>{50, 50} << QList<double>{45, 55};
    QTest::newRow("three close, centred") << QList<double>{40, 41, 42} << QList<double>{31, 41, 51};
    // The three at 20 would spread to 10, 20 and 30, which is too close to 31, so all four form
    // one group. Its mean is 22.75 and its width 30, so it starts at 22.75 - 15 = 7.75.
    QTest::newRow("a crowd pushing its neighbour")
        << QList<double>{20, 20, 20, 31} << QList<double>{7.75, 17.75, 27.75, 37.75};
    // Centred on its mean of about 0.33 the group would start at -9.67, so it is shifted as a
    // whole to begin at the lower limit.
    QTest::newRow("crowded at the left end") << QList<double>{0, 0, 1} << QList<double>{0, 10, 20};
    QTest::newRow("crowded at the right end")
        << QList<double>{99, 100, 100} << QList<double>{80, 90, 100};
    // Twelve points need 11 gaps of 10, or 110, which is more than the 100 available. They come
    // back unchanged.
    QTest::newRow("too many to fit: as they are")
        << QList<double>(12, 50.0) << QList<double>(12, 50.0);
    QTest::newRow("one") << QList<double>{50} << QList<double>{50};
}

void TestResultsChart::spreadApart() {
    QFETCH(QList<double>, xs);
    QFETCH(QList<double>, expected);
    // The arguments after the positions are the spacing, then the lower and upper limits.
    const std::vector<double> spread =
        quillsum::SpreadApart(std::vector<double>(xs.begin(), xs.end()), 10, 0, 100);
    QCOMPARE(QList<double>(spread.begin(), spread.end()), expected);
}

void TestResultsChart::crowdedTestsStandApartInALongChart() {
    // Three months, and on one day three tests an hour apart: a vertical line at this scale
    // unless they are moved apart.
    const QDateTime first = At("2026-09-01T08:00:00", QTimeZone::utc());
    std::vector<TTestSummary> tests;
    for (int week = 0; week < 13; ++week) {
        tests.push_back(Test(week, first.addDays(7 * week), 30 + 5 * week));
    }
    const QDateTime day = first.addDays(45);
    // These three are added after the weekly tests although they belong in the middle of them, so
    // the chart must put its points in time order itself.
    tests.push_back(Test(20, day, 20));
    tests.push_back(Test(21, day.addSecs(3600), 90, true));
    tests.push_back(Test(22, day.addSecs(7200), 40));
    TResultsChart chart(nullptr);
    chart.resize(640, 320);
    chart.SetTests(tests);
    const QImage shot = chart.grab().toImage();
    // Read after the grab, so the marks belong to the layout that was painted at this size.
    const quillsum::TChartMarks& marks = chart.Marks();
    QCOMPARE(marks.Line.size(), tests.size());
    for (std::size_t i = 1; i < marks.Line.size(); ++i) {
        // 84 days in less than 640 px leave under 8 px a day, so tests an hour apart would share a
        // pixel or two without spreading. The 1e-9 allows for rounding in the 12 px step.
        QVERIFY2(marks.Line[i].x() - marks.Line[i - 1].x() >= 12 - 1e-9,
                 qPrintable(QString::number(i)));
    }
    // Each test's mark, filled or hollow, where the marks say, at its own success.
    for (const QPointF& at : marks.Tests) {
        QCOMPARE(shot.pixelColor(at.toPoint()).rgb(), QColor(Qt::black).rgb());
    }
    QCOMPARE(marks.Practice.size(), std::size_t{1});
    QCOMPARE(shot.pixelColor(marks.Practice.front().toPoint()).rgb(), QColor(Qt::white).rgb());
    // Spreading may change x only. The y depends on the percentage alone, so the time passed here
    // can be 0.
    QCOMPARE(marks.Practice.front().y(), quillsum::PlotPosition(chart.Frame(), 0, 90).y());
    // Moved no further than the crowd needs: within two steps of its own time.
    const QPointF own =
        quillsum::PlotPosition(chart.Frame(), day.addSecs(3600).toMSecsSinceEpoch(), 90);
    QVERIFY(std::abs(marks.Practice.front().x() - own.x()) <= 24);
}

// The chart starts with ids 1, 2 and 3 on days 0, 1 and 2. A known id replaces its test and an
// unknown one adds a test, at the end or between the old ones.
void TestResultsChart::updateMatchesAFreshChart_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("answered");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("day");  // of the updated or added test
    QTest::newRow("the last test answered once more") << 60 << 5 << qint64{3} << 2;
    QTest::newRow("a new test's first answer") << 100 << 1 << qint64{4} << 3;
    QTest::newRow("a new test before any answer") << 0 << 0 << qint64{4} << 3;
    QTest::newRow("an earlier test") << 20 << 10 << qint64{1} << 0;
    QTest::newRow("a new test among the old") << 70 << 10 << qint64{9} << 1;
}

// Applies one change through UpdateTest and the same change to the list given to a fresh chart,
// then compares samples. The rule is that updating one test must leave the same state as setting
// them all again.
void TestResultsChart::updateMatchesAFreshChart() {
    QFETCH(int, percent);
    QFETCH(int, answered);
    QFETCH(qint64, id);
    QFETCH(int, day);
    const QDateTime base = At("2026-09-01T09:00:00", QTimeZone::utc());
    std::vector<TTestSummary> tests{Test(1, base, 40), Test(2, base.addDays(1), 80, true),
                                    Test(3, base.addDays(2), 50)};
    TResultsChart updated(nullptr);
    updated.SetTests(tests);
    // The extra hour moves the start of an existing test too, so an update has to take over the
    // new time along with the percentage.
    TTestSummary change = Test(id, base.addDays(day).addSecs(3600), percent);
    change.Answered = answered;
    updated.UpdateTest(change);
    const auto old = std::find_if(tests.begin(), tests.end(),
                                  [id](const TTestSummary& t) { return t.Id == id; });
    if (old != tests.end()) {
        *old = change;
    } else {
        // Added at the end whatever its time. The comparison by index below therefore checks the
        // order of the samples as well as their values.
        tests.push_back(change);
    }
    TResultsChart fresh(nullptr);
    fresh.SetTests(tests);
    QCOMPARE(updated.Samples().size(), fresh.Samples().size());
    for (std::size_t i = 0; i < fresh.Samples().size(); ++i) {
        QCOMPARE(updated.Samples()[i].AtMs, fresh.Samples()[i].AtMs);
        QCOMPARE(updated.Samples()[i].Percent, fresh.Samples()[i].Percent);
        QCOMPARE(updated.Samples()[i].Practice, fresh.Samples()[i].Practice);
    }
}

// A test whose start cannot be read gets no sample and is not counted in the accessible
// description, whether it comes through SetTests or UpdateTest. The chart must still paint with
// the others.
void TestResultsChart::badStartHasNoPoint() {
    TTestSummary bad = Test(1, QDateTime::currentDateTimeUtc(), 50);
    bad.Started = QStringLiteral("yesterday");
    TResultsChart chart(nullptr);
    chart.SetTests({bad, Test(2, QDateTime::currentDateTimeUtc(), 70)});
    QCOMPARE(chart.Samples().size(), std::size_t{1});
    QVERIFY2(chart.accessibleDescription().startsWith("1 test on "),
             qPrintable(chart.accessibleDescription()));
    QVERIFY(chart.accessibleDescription().endsWith("; the last 70%."));
    chart.UpdateTest(bad);
    QCOMPARE(chart.Samples().size(), std::size_t{1});
    chart.resize(400, 200);
    QVERIFY(!chart.grab().isNull());
}

void TestResultsChart::paintedBandsAndPoints() {
    const QDateTime base = At("2026-09-01T09:00:00", QTimeZone::utc());
    // Percentages well inside the bands, so each point's surroundings show its band's colour.
    const std::vector<TTestSummary> tests{Test(1, base, 20), Test(2, base.addDays(2), 80, true),
                                          Test(3, base.addDays(4), 30, true),
                                          Test(4, base.addDays(6), 90)};
    TResultsChart chart(nullptr);
    chart.resize(640, 320);
    chart.SetTests(tests);
    const QImage shot = chart.grab().toImage();
    const TChartFrame frame = chart.Frame();
    const auto rgb = [&shot](QPointF at) { return shot.pixelColor(at.toPoint()).rgb(); };
    const QRgb black = QColor(Qt::black).rgb();
    const QRgb white = QColor(Qt::white).rgb();
    for (const auto& [band, percent] : {std::pair{TSuccessBand::sbLow, 5},
                                        {TSuccessBand::sbMiddle, 55},
                                        {TSuccessBand::sbHigh, 97}}) {
        // 3 px in from the plot's left edge is past the border, yet short of the first mark, which
        // has at least 8 px of room.
        const QPointF at = quillsum::PlotPosition(frame, frame.FirstMs, percent) + QPointF(3, 0);
        QCOMPARE(rgb(at), TResultsChart::BandFill(band).rgb());
        // The fill is a different shade of the band's colour with the same hue, so the two have to
        // differ here and agree in hue on the next line.
        QVERIFY(TResultsChart::BandFill(band) != quillsum::BandColour(band));
        QCOMPARE(TResultsChart::BandFill(band).hue(), quillsum::BandColour(band).hue());
    }
    QCOMPARE(chart.Samples().size(), tests.size());
    for (const TChartSample& sample : chart.Samples()) {
        const QPointF at = quillsum::PlotPosition(frame, sample.AtMs, sample.Percent);
        const QString where = QStringLiteral("%1% at %2").arg(sample.Percent).arg(at.x());
        // Filled black for a test; white inside a black ring for a practice test.
        QVERIFY2(rgb(at) == (sample.Practice ? white : black), qPrintable(where));
        // Dark within the filled point's radius and on the hollow one's ring.
        const QPointF ring = at + QPointF(0, sample.Practice ? -4 : -2);
        // A threshold instead of pure black, because smoothed edges blend the ring with the
        // colours beside it.
        QVERIFY2(qGray(rgb(ring)) < 128, qPrintable(where));
        // Beyond the mark, above the line: the band again.
        const TSuccessBand band = sample.Percent >= 60 ? TSuccessBand::sbHigh : TSuccessBand::sbLow;
        QVERIFY2(rgb(at + QPointF(0, -9)) == TResultsChart::BandFill(band).rgb(),
                 qPrintable(where));
    }
    // The legend above the plot shows both kinds of point.
    const QImage legend =
        shot.copy(QRect(QPoint(static_cast<int>(frame.Plot.center().x()), 0),
                        QPoint(shot.width() - 1, static_cast<int>(frame.Plot.top()) - 2)));
    int blackPixels = 0;
    int whitePixels = 0;
    for (int y = 0; y < legend.height(); ++y) {
        for (int x = 0; x < legend.width(); ++x) {
            // The comparison counts as 1 or 0. Counting pixels over the whole strip, instead of
            // probing points, lets the legend move within it.
            blackPixels += legend.pixelColor(x, y).rgb() == black;
            whitePixels += legend.pixelColor(x, y).rgb() == white;
        }
    }
    QVERIFY(blackPixels > 20);
    QVERIFY(whitePixels > 100);
}

void TestResultsChart::twoTestsOnOneDayStandApart() {
    const QDateTime morning = At("2026-09-07T08:00:00", QTimeZone::utc());
    TResultsChart chart(nullptr);
    chart.resize(640, 320);
    chart.SetTests({Test(1, morning.addDays(-3), 50), Test(2, morning, 20),
                    Test(3, morning.addSecs(3 * 3600), 90)});
    const QImage shot = chart.grab().toImage();
    const TChartFrame frame = chart.Frame();
    const QPointF first = quillsum::PlotPosition(frame, morning.toMSecsSinceEpoch(), 20);
    const QPointF second =
        quillsum::PlotPosition(frame, morning.addSecs(3 * 3600).toMSecsSinceEpoch(), 90);
    // The chart covers 75 hours and these two are 3 hours apart, about 4% of the span. That is
    // wide enough for neither mark to be moved, so the plain plot positions can be probed below.
    QVERIFY2(second.x() - first.x() > 10, qPrintable(QString::number(second.x() - first.x())));
    QCOMPARE(shot.pixelColor(first.toPoint()).rgb(), QColor(Qt::black).rgb());
    QCOMPARE(shot.pixelColor(second.toPoint()).rgb(), QColor(Qt::black).rgb());
    // The line between them slopes: half way across it is half way up, not at either end.
    const QPointF middle = (first + second) / 2;
    const auto gray = [&shot](QPointF at) { return qGray(shot.pixelColor(at.toPoint()).rgb()); };
    QVERIFY2(gray(middle) < 128, qPrintable(QString::number(gray(middle))));
    // A steep or stepped line would darken the middle column near one of its ends. The plain band
    // colour just above the lower test and just below the upper one shows that the line crosses
    // half way.
    QCOMPARE(shot.pixelColor(QPointF(middle.x(), first.y() - 6).toPoint()).rgb(),
             TResultsChart::BandFill(TSuccessBand::sbLow).rgb());
    QCOMPARE(shot.pixelColor(QPointF(middle.x(), second.y() + 6).toPoint()).rgb(),
             TResultsChart::BandFill(TSuccessBand::sbHigh).rgb());
    // Its date labels each once.
    const std::vector<TDateLabel> labels = chart.DateLabels();
    QVERIFY(labels.size() >= 2);
    std::set<QString> texts;
    for (const TDateLabel& label : labels) {
        QVERIFY(texts.insert(label.Text).second);
    }
}

// A "1 of 10" practice at 100% and a "2 of 10" test at 0%: squares off the line, which runs
// straight from the test before to the test after.
void TestResultsChart::unfinishedTestsStandApartFromTheLine() {
    const QDateTime base = At("2026-09-01T09:00:00", QTimeZone::utc());
    // This one is practice as well as unfinished. Being unfinished decides its mark, so Practice
    // stays empty below and the point appears in Unfinished.
    TTestSummary spike = Test(2, base.addDays(2), 100, true);
    spike.Answered = 1;
    spike.Correct = 1;
    spike.Finished.reset();
    TTestSummary dip = Test(3, base.addDays(3), 0);
    dip.Answered = 2;
    dip.Correct = 0;
    dip.Finished.reset();
    TResultsChart chart(nullptr);
    chart.resize(640, 320);
    chart.SetTests({Test(1, base, 40), spike, dip, Test(4, base.addDays(5), 40)});
    const TChartFrame frame = chart.Frame();
    const quillsum::TChartMarks& marks = chart.Marks();
    const QPointF before = quillsum::PlotPosition(frame, base.toMSecsSinceEpoch(), 40);
    const QPointF after = quillsum::PlotPosition(frame, base.addDays(5).toMSecsSinceEpoch(), 40);
    QCOMPARE(marks.Line, (std::vector<QPointF>{before, after}));
    QCOMPARE(marks.Tests, (std::vector<QPointF>{before, after}));
    QVERIFY(marks.Practice.empty());
    // Read back from the stored text, the same value the chart gets, so the positions can be
    // compared directly.
    const QPointF high = quillsum::PlotPosition(
        frame, QDateTime::fromString(spike.Started, Qt::ISODate).toMSecsSinceEpoch(), 100);
    const QPointF low = quillsum::PlotPosition(
        frame, QDateTime::fromString(dip.Started, Qt::ISODate).toMSecsSinceEpoch(), 0);
    QCOMPARE(marks.Unfinished, (std::vector<QPointF>{high, low}));

    // Painted: white inside a grey square, the band where the line would have risen.
    const QImage shot = chart.grab().toImage();
    const auto rgb = [&shot](QPointF at) { return shot.pixelColor(at.toPoint()).rgb(); };
    QCOMPARE(rgb(high), QColor(Qt::white).rgb());
    // 4 px left of the centre lies on the square's outline. It is grey, not black, so the limit is
    // 200 where the black marks use 128.
    QVERIFY(qGray(rgb(high + QPointF(-4, 0))) < 200);
    // Half way from 40% to 100% is 70%, in the high band. A line drawn to the unfinished test
    // would pass through this very pixel.
    const QPointF halfUp = (before + high) / 2;
    QCOMPARE(rgb(halfUp), TResultsChart::BandFill(TSuccessBand::sbHigh).rgb());
    // Both finished tests are at 40%, so the line between them is level and its midpoint must be
    // dark.
    QVERIFY(qGray(rgb((before + after) / 2)) < 128);
    QVERIFY2(chart.accessibleDescription().endsWith("; the last 40%."),
             qPrintable(chart.accessibleDescription()));
}

// Creates the application object that widgets need, then runs the slots. The moc file is included
// afterwards because the Q_OBJECT class is defined in this source file and its generated code
// needs that definition.
QTEST_MAIN(TestResultsChart)
#include "tst_results_chart.moc"
