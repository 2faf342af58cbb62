/*
 * Paints a pupil's report from top to bottom onto a page device, with lengths given in millimetres
 * and turned into device units by one small helper. The same drawing routine serves a printer and
 * a PDF, so the layout depends only on the page width and the device's resolution. The painter
 * must already be active on the device when drawing starts. For a PDF, the export routine supplies
 * the output device, the writer and painter are set up on it, and a problem with empty text at the
 * end means success.
 */
#include "pupil_report.h"

#include <QDate>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>

#include "export_output.h"
#include "mastery_colour.h"
#include "mastery_sentence.h"
#include "pupil_name.h"
#include "records_location.h"
#include "results_chart.h"

namespace quillsum {
namespace {

// Dots per inch: one millimetre on the PDF page is 300 / 25.4, about 11.8 units.
constexpr int kPdfResolution = 300;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Lengths on the page in millimetres, drawn in the device's units.
class TPage {
public:
    // One factor serves both directions, taken from the horizontal resolution: at 300 dpi the left
    // margin of 18 mm becomes about 213 units.
    TPage(QPainter& painter, const QPagedPaintDevice& device)
        : painter_(painter), perMm_(device.logicalDpiX() / 25.4) {}
    double Mm(double mm) const { return mm * perMm_; }
    QRectF Rect(double x, double y, double w, double h) const {
        return {Mm(x), Mm(y), Mm(w), Mm(h)};
    }
    // The font stays on the painter until the next call, so Cell writes in whichever size and
    // weight was set last.
    void Font(double points, bool bold = false) {
        QFont font = painter_.font();
        font.setPointSizeF(points);
        font.setBold(bold);
        painter_.setFont(font);
    }
    // A cell: its level's colour, a thin frame and the text centred (left with align).
    void Cell(const QRectF& r, const QColor& fill, const QString& text,
              int align = Qt::AlignCenter) {
        // The fill comes first, since it would cover the frame and the text if painted after them.
        painter_.fillRect(r, fill);
        painter_.setPen(QPen(Qt::black, Mm(0.2)));
        painter_.drawRect(r);
        // The text keeps 1 mm clear of the frame on the left and on the right.
        painter_.drawText(r.adjusted(Mm(1), 0, -Mm(1), 0), align | Qt::TextWordWrap, text);
    }

private:
    QPainter& painter_;
    double perMm_;
};

}  // namespace

// Works down the page with y as the running top edge in millimetres: each block draws at y and
// then adds its own height and gap, so a changed height must be changed in the step after it too.
void DrawPupilReport(QPainter& painter, QPagedPaintDevice& device, const TPupilReport& report) {
    TPage page(painter, device);
    // The page size in points does not depend on the device's resolution: A4 is 595 points wide,
    // so 595 * 25.4 / 72 gives about 209.9 mm, and inner becomes about 173.9 mm.
    const double width = device.pageLayout().fullRectPoints().width() * 25.4 / 72.0;
    const double left = 18;
    const double inner = width - 2 * left;
    painter.setPen(Qt::black);

    page.Font(18, true);
    painter.drawText(page.Rect(left, 15, inner, 10), Qt::AlignLeft | Qt::AlignVCenter,
                     PupilLabel(report.Pupil.Name, report.Pupil.Class));
    page.Font(10);
    // Shares the name's rectangle, aligned to the other side, so that both stand on one line.
    painter.drawText(page.Rect(left, 15, inner, 10), Qt::AlignRight | Qt::AlignVCenter,
                     QDate::currentDate().toString(Qt::ISODate));
    page.Font(12);
    painter.drawText(page.Rect(left, 27, inner, 14), Qt::AlignLeft | Qt::TextWordWrap,
                     Text(MasterySentence(report.Mastery)));

    // The chart as the results window draws it, at a size that prints sharply.
    TResultsChart chart(nullptr);
    // The widget is never shown; grab renders it into the pixmap at the size given by resize.
    chart.SetTests(report.Tests);
    chart.resize(1600, 560);
    const QPixmap picture = chart.grab();
    // The height keeps the 1600 to 560 shape, so the chart is not distorted: 173.9 mm wide gives
    // about 60.9 mm high. These numbers must change together with the resize above.
    painter.drawPixmap(page.Rect(left, 43, inner, inner * 560 / 1600), picture, picture.rect());
    double y = 43 + inner * 560 / 1600 + 6;

    page.Font(12, true);
    painter.drawText(page.Rect(left, y, inner, 7), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Steps of the working"));
    y += 8;
    page.Font(9);
    // The three fixed columns take 130 mm and the last one the rest, about 43.9 mm on A4, so the
    // table ends flush with the right margin.
    const double columns[] = {60, 26, 44, inner - 130};
    const QString heads[] = {QStringLiteral("Skill"), QStringLiteral("Level"),
                             QStringLiteral("Last 20"), QStringLiteral("In all")};
    double x = left;
    for (int c = 0; c < 4; ++c) {
        page.Cell(page.Rect(x, y, columns[c], 6), Qt::white, heads[c]);
        x += columns[c];
    }
    y += 6;
    // The step skills have the numbers from 0 up to kStepSkills - 1, one table row each.
    for (int i = 0; i < kStepSkills; ++i) {
        const TSkill skill{i};
        const TSkillRecord& r = report.Mastery.Of(skill);
        const QColor fill = MasteryFill(r.Level());
        const QString cells[] = {Text(SkillName(skill)), Text(MasteryLevelName(r.Level())),
                                 Text(SlipsInWords(r.RecentSlips(), r.Recent())),
                                 Text(SlipsInWords(r.Slips(), r.Opportunities()))};
        x = left;
        for (int c = 0; c < 4; ++c) {
            page.Cell(page.Rect(x, y, columns[c], 6), fill, cells[c],
                      c == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));
            x += columns[c];
        }
        y += 6;
    }
    y += 6;

    page.Font(12, true);
    painter.drawText(page.Rect(left, y, inner, 7), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Times tables"));
    y += 8;
    const double head = 8;
    // Eight equal columns for the factors 2 to 9 share what the row heads leave: (173.9 - 8) / 8,
    // about 20.7 mm on A4.
    const double cell = (inner - head) / 8;
    const double cellHeight = 11;
    page.Font(9, true);
    // One pass writes both the column heads and the row heads; factor 5 stands at offset 5 - 2 =
    // 3, the fourth place in each direction.
    for (int d = 2; d <= 9; ++d) {
        page.Cell(page.Rect(left + head + (d - 2) * cell, y, cell, 6), Qt::white,
                  QString::number(d));
        page.Cell(page.Rect(left, y + 6 + (d - 2) * cellHeight, head, cellHeight), Qt::white,
                  QString::number(d));
    }
    page.Font(7.5);
    for (int a = 2; a <= 9; ++a) {
        for (int b = 2; b <= 9; ++b) {
            // Dereferenced without a test, so FactSkill has to give a skill for each pair of
            // factors from 2 to 9.
            const TSkill skill = *FactSkill(a, b);
            const TSkillRecord& r = report.Mastery.Of(skill);
            // The level in words on every cell, so the grid reads in black and white too.
            QString text = Text(MasteryLevelName(r.Level()));
            // Without recent tries the cell shows its level alone, with no second line.
            if (r.Recent() > 0) {
                text += u'\n' + Text(SlipsInWords(r.RecentSlips(), r.Recent()));
            }
            page.Cell(page.Rect(left + head + (b - 2) * cell, y + 6 + (a - 2) * cellHeight, cell,
                                cellHeight),
                      MasteryFill(r.Level()), text);
        }
    }
    // Past the head row of 6 mm, eight rows of 11 mm and a gap of 5 mm: 99 mm in all.
    y += 6 + 8 * cellHeight + 5;
    page.Font(8);
    painter.drawText(page.Rect(left, y, inner, 10), Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("Each level is judged on the skill's last 20 times in the "
                                    "pupil's working: secure with 10 or more and at most 1 slip, "
                                    "practising with more slips, too few under 10."));
}

// The lambda holds the report by reference, so it must run before this function returns.
QString WritePupilReportPdf(const TPupilReport& report, const QString& path,
                            QPageSize::PageSizeId paper) {
    // A pupil's report is an export of the records: written as every export is, its owner's only.
    const TRecordsProblem problem =
        WriteExport(path, RecordsFilePath(), [&report, paper](QIODevice& out) {
            QPdfWriter pdf(&out);
            pdf.setCreator(QStringLiteral("Quillsum"));
            pdf.setTitle(QStringLiteral("Report: ") +
                         PupilLabel(report.Pupil.Name, report.Pupil.Class));
            pdf.setResolution(kPdfResolution);
            // No margins on the device: the drawing measures from the paper's edge and keeps its
            // own 18 mm at the sides.
            pdf.setPageLayout(QPageLayout(QPageSize(paper), QPageLayout::Portrait, QMarginsF()));
            QPainter painter;
            if (!painter.begin(&pdf)) {
                return TRecordsProblem{TProblemKind::pkFailed,
                                       QStringLiteral("the PDF could not be started")};
            }
            DrawPupilReport(painter, pdf, report);
            // Ended by hand rather than by the destructor, because only the return value tells
            // whether the document was completed.
            if (!painter.end()) {
                return TRecordsProblem{TProblemKind::pkFailed,
                                       QStringLiteral("the PDF could not be finished")};
            }
            return TRecordsProblem{};
        });
    return problem.Text;
}

}  // namespace quillsum
