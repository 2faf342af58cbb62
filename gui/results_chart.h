#pragma once
// The chart of a pupil's success per test over time, drawn over the success bands' colours:
// one point per test at its own time, filled for tests and hollow for practice, with a legend.

#include <QColor>
#include <QWidget>
#include <vector>

#include "chart_date_axis.h"
#include "chart_marks.h"
#include "records_types.h"

namespace quillsum {

class TResultsChart final : public QWidget {
    Q_OBJECT
public:
    explicit TResultsChart(QWidget* parent);

    // Shows these tests; one with nothing answered has no point.
    void SetTests(const std::vector<TTestSummary>& tests);
    // The test of that id now reads so; added when it is new (a test being recorded).
    void UpdateTest(const TTestSummary& test);

    // The colour behind the line in a band's rows.
    static QColor BandFill(TSuccessBand band);
    // The plot's rectangle and times for the widget's present size.
    TChartFrame Frame() const;
    // The marks as drawn for the widget's present size.
    const TChartMarks& Marks() const;
    // The date labels for the widget's present size.
    std::vector<TDateLabel> DateLabels() const;
    // The tests that have a point, in time order.
    const std::vector<TChartSample>& Samples() const { return samples_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TLayout {
        TChartFrame Frame;
        TChartMarks Marks;
        std::vector<TDateLabel> Labels;
    };
    const TLayout& Laid() const;
    // The tests changed: laid out and painted again, described again.
    void Changed();

    std::vector<qint64> ids_;  // the test of each sample
    std::vector<TChartSample> samples_;
    mutable std::optional<TLayout> layout_;  // made again after any change of tests or size
};

}  // namespace quillsum
