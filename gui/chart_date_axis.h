#pragma once
// The date labels under the results chart: evenly stepped local times whose texts never repeat
// and never overlap.

#include <QString>
#include <QTimeZone>
#include <functional>
#include <vector>

namespace quillsum {

struct TDateLabel {
    qint64 AtMs = 0;  // the labelled time, ms since the epoch
    double X = 0;     // its distance in pixels from the left end of the axis
    QString Text;
};

struct TDateAxis {
    qint64 FirstMs = 0;  // the times at the two ends of the axis; FirstMs < LastMs
    qint64 LastMs = 0;
    double Width = 0;  // pixels between them
    double Slack = 0;  // pixels a label may reach past either end
    double Gap = 8;    // the least blank between two labels
};

// The labels for the finest step (a quarter hour up to a century) whose labels fit, in time
// order, each text once; measure gives a text's width in pixels. Empty when not even one fits.
std::vector<TDateLabel> DateAxisLabels(const TDateAxis& axis,
                                       const std::function<double(const QString&)>& measure,
                                       const QTimeZone& zone);

}  // namespace quillsum
