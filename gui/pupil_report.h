#pragma once
// A pupil's report for a parents' evening, on one page: the name, what the teacher would say, the
// chart of the tests, the steps with their levels and the times-table grid.

#include <QPageSize>
#include <QString>
#include <vector>

#include "mastery_level.h"
#include "records_types.h"

class QPainter;
class QPagedPaintDevice;

namespace quillsum {

struct TPupilReport {
    TPupil Pupil;
    std::vector<TTestSummary> Tests;
    TMastery Mastery;
};

// Draws the report on the device's present page, which the painter paints on.
void DrawPupilReport(QPainter& painter, QPagedPaintDevice& device, const TPupilReport& report);
// Writes the report as a one-page PDF at path, which appears only when complete; an empty text
// for success, else the reason. Needs a QApplication (the chart is a widget).
QString WritePupilReportPdf(const TPupilReport& report, const QString& path,
                            QPageSize::PageSizeId paper = QPageSize::A4);

}  // namespace quillsum
