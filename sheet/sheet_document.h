#pragma once
// Lays a sheet's questions out on pages (pupil pages, then answer-key pages) and writes them as
// one PDF; the program prints through the same drawing.

#include <cstdint>
#include <vector>

#include <QPageSize>
#include <QString>

#include "column_working.h"

class QIODevice;
class QPagedPaintDevice;
class QPainter;

namespace quillsum {

struct TSheetLayout {
    QString Title = QStringLiteral("Column multiplication");  // heading of the pupil pages
    bool LargeBoxes = false;  // boxes half again as big, fewer questions a page
    bool AnswerKey = true;
};

// Questions a page holds on a device page of this size in points.
int SheetQuestionsPerPage(QSizeF pagePoints, bool largeBoxes);

// Draws every page on device, which painter has begun; the first page is the device's
// current one. Pupil pages (header with title, name, class and date lines, score box on the
// first, each question an empty grid with its factors), then, when asked for, answer-key
// pages with the full working and the seed. Each part numbers its own pages.
void DrawSheet(QPainter& painter, QPagedPaintDevice& device,
               const std::vector<TColumnWorking>& questions, std::uint32_t seed,
               const TSheetLayout& layout);

// Writes the sheet as a PDF on paper to out, which is open for writing. An empty text means
// success, else the reason. Needs a QGuiApplication.
QString WriteSheetPdf(const std::vector<TColumnWorking>& questions, std::uint32_t seed,
                      const TSheetLayout& layout, QPageSize::PageSizeId paper, QIODevice& out);

// The same to a file that appears only when complete: on failure nothing is left at path.
QString WriteSheetPdf(const std::vector<TColumnWorking>& questions, std::uint32_t seed,
                      const TSheetLayout& layout, QPageSize::PageSizeId paper, const QString& path);

}  // namespace quillsum
