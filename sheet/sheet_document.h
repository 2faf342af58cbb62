#pragma once
// Lays sheets out on pages (pupil pages and answer-key pages) and writes them as one PDF; the
// program prints through the same drawing.

#include <cstdint>
#include <vector>

#include <QPageSize>
#include <QString>

#include "sheet_options.h"
#include "sheet_questions.h"

class QIODevice;
class QPagedPaintDevice;
class QPainter;

namespace quillsum {

struct TSheetLayout {
    QString Title = QStringLiteral("Column multiplication");  // heading of the pupil pages
    bool LargeBoxes = false;  // boxes half again as big, fewer questions a page
    TSheetKey Key = TSheetKey::skAfterAll;
    int Copies = 1;  // pupil copies of each sheet
};

// The layout the options ask for, to go with DrawSheets(options, ...): the copies of one sheet
// when they are not different, else one copy of each.
TSheetLayout SheetLayoutFor(const TSheetOptions& options);

// Questions a page holds on a device page of this size in points.
int SheetQuestionsPerPage(QSizeF pagePoints, bool largeBoxes);

// Draws every page on device, which painter has begun; the first page is the device's
// current one. Each sheet's pupil pages (header with title, sheet number, name, class and date
// lines, score box on the first, each question an empty grid with its factors), layout.Copies
// times; its answer-key pages (the full working and the seed) after each copy, or every sheet's
// key once after all the pupil pages, or only the answers of every sheet in one list of columns
// after them (each sheet headed by its number and seed), or none, as layout.Key says. Each part
// numbers its own pages.
void DrawSheet(QPainter& painter, QPagedPaintDevice& device, const std::vector<TSheetCopy>& sheets,
               const TSheetLayout& layout);

// Writes the sheets as a PDF on paper to out, which is open for writing. An empty text means
// success, else the reason. Needs a QGuiApplication.
QString WriteSheetPdf(const std::vector<TSheetCopy>& sheets, const TSheetLayout& layout,
                      QPageSize::PageSizeId paper, QIODevice& out);

// The same to a file that appears only when complete: on failure nothing is left at path.
QString WriteSheetPdf(const std::vector<TSheetCopy>& sheets, const TSheetLayout& layout,
                      QPageSize::PageSizeId paper, const QString& path);

}  // namespace quillsum
