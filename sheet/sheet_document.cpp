/*
 * Paints question sheets page by page and writes them as a PDF to an open device or a file. The
 * path overload of WriteSheetPdf opens the file and calls the device overload, which sets up the
 * writer and calls DrawSheet; that asks GridFor how many blocks fit, then paints headers, footers
 * and blocks. The painter is the shared state: DrawSheet scales it to design pixels, and the
 * helpers leave their font and pen set in it. A new page must be started before its header is
 * drawn, except for the device's first one.
 */
#include "sheet_document.h"

#include <algorithm>
#include <array>

#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QRectF>
#include <QSaveFile>

#include "worksheet_layout.h"

namespace quillsum {
namespace {

// Drawing happens in the main window's own pixels, each 0.45 pt on paper, so that a box is
// about 4 x 5 mm, the size of squared school paper.
constexpr int kResolution = 120;
// An A4 page of 595 x 842 pt is about 1322 x 1871 of these pixels, whatever the device's
// resolution.
constexpr double kPointsPerPixel = 0.45;
// Applies to question blocks only; headers, footers and the list of answers keep their size.
constexpr double kLargeBoxes = 1.5;

// The grid, relative to its first box, from the window's own figures.
constexpr int kBoxWidth = layout::kBoxWidth;
constexpr int kColumnPitch = layout::kColumnPitch;
// DrawRow reads this many characters from each row's text, one per box.
constexpr int kColumns = 8;
constexpr int kRowHeight = layout::kBoxHeight;
constexpr int kCarryHeight = layout::kCarryHeight;
// Subtracted from the window's vertical positions, so that the first table row lies at 0 and the
// grid can be drawn at any origin.
constexpr int kGridTop = layout::kTableTops[1];
constexpr int kCarryTop = layout::kCarryTop - kGridTop;
constexpr int kResultTop = layout::kResultTop - kGridTop;
constexpr int kThinRuleTop = layout::kThinRuleTop - kGridTop;
constexpr int kThickRuleTop = layout::kThickRuleTop - kGridTop;
constexpr int kRuleWidth = layout::kRuleWidth;
constexpr int kSignLeft = layout::kSignLeft - layout::kColumnLeft;
constexpr int kGridHeight = kResultTop + kRowHeight;

// A question block: its caption line, then the grid.
constexpr int kCaptionHeight = 40;
// Also the step from one block to the next across the page. A slightly larger value loses a column
// on A4: the margins leave 1322 - 160 = 1162 pixels, and three blocks take 1161.
constexpr int kBlockWidth = 387;
constexpr int kBlockPitch = 405;
constexpr int kBlockHeight = kCaptionHeight + kGridHeight;
// Checked in unscaled pixels, which covers large boxes too, as a block and its pitch grow by the
// same factor.
static_assert(kCaptionHeight + kGridHeight < kBlockPitch, "blocks must not overlap");
static_assert(kSignLeft + kBoxWidth < kBlockWidth, "blocks must not overlap");

// Measured from the edge of the paper, as the PDF is set up without margins of its own.
constexpr int kMargin = 80;
constexpr int kTitleTop = 50;
constexpr int kTitleHeight = 44;
constexpr int kLinesTop = 112;  // name, class and date
constexpr int kBlocksTop = 190;
constexpr int kFooterGap = 80;  // from the page's foot to the footer's top
constexpr int kFooterHeight = 30;
constexpr int kScoreWidth = 190;

// GridFor keeps both counts at 1 or more, so that DrawSheet can divide by PerPage() even on a tiny
// page.
struct TPageGrid {
    int Across = 1;
    int Down = 1;
    double Block = 1;  // scale of a question block
    int PerPage() const { return Across * Down; }
};

// Design pixels of a page of this size in points.
TPageGrid GridFor(QSizeF pixels, bool large) {
    TPageGrid g;
    g.Block = large ? kLargeBoxes : 1.0;
    const double footerTop = pixels.height() - kFooterGap;
    // Blocks stand edge to edge, so the scaled width alone counts: on A4 1162 / 387 gives 3, and
    // 1162 / 580.5 gives 2 with large boxes. One block is kept even where none fits.
    g.Across =
        std::max(1, static_cast<int>((pixels.width() - 2 * kMargin) / (kBlockWidth * g.Block)));
    // The last row needs only its own height, not a whole pitch: n rows take (n - 1) pitches and
    // one block height. So one block is taken off first, the pitches in the rest are counted, and
    // 1 is added back.
    g.Down = std::max(1, 1 + static_cast<int>((footerTop - kBlocksTop - kBlockHeight * g.Block) /
                                              (kBlockPitch * g.Block)));
    return g;
}

// Seen on pupil pages too, since DrawRow fills its boxes even when it leaves out their text.
const QColor kCarryFill(255, 251, 240);
const QColor kBoxLine(150, 150, 150);

// Sized in pixels, so that text follows the painter's scale just as the boxes do; a point size
// would depend on the device's resolution as well.
QFont PixelFont(int pixels, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// One character per byte, the same reading as in DrawRow, so that the caption and the boxes show a
// byte alike.
QString Latin(const std::string& text) {
    return QString::fromLatin1(text.data(), text.size());
}

// Draws kColumns boxes and centres one character in each. cells must hold at least that many
// characters even when withText is false, because each one is read before the flag is looked at.
void DrawRow(QPainter& painter, QPointF origin, int top, int height, const std::string& cells,
             bool withText, const QColor& fill) {
    for (int c = 0; c < kColumns; ++c) {
        const QRectF box(origin.x() + c * kColumnPitch, origin.y() + top, kBoxWidth, height);
        // Set anew for each box, as the text of the box before may have left the pen black.
        painter.setPen(kBoxLine);
        painter.setBrush(fill);
        painter.drawRect(box);
        const char ch = cells[static_cast<std::size_t>(c)];
        if (withText && ch != ' ') {
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter, QString(QLatin1Char(ch)));
        }
    }
}

// One question at origin: number and question line, then the grid with the factors; with
// answers also the partial products, carries and result.
void DrawBlock(QPainter& painter, QPointF origin, int number, const TSheetQuestion& question,
               bool answers) {
    const TColumnWorking& w = question.Working;
    const std::string& result = w.ResultRow;
    // The row without its leading blanks, for the caption. It must hold something other than
    // blanks: otherwise the search returns npos and substr throws std::out_of_range, on pupil
    // pages as well.
    const std::string product = result.substr(result.find_first_not_of(' '));
    painter.setFont(PixelFont(17, true));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(origin.x(), origin.y(), kBlockWidth, kCaptionHeight - 8),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(number) + QStringLiteral(".  ") + Latin(question.Text) +
                         QStringLiteral(" = ") + (answers ? Latin(product) : QStringLiteral("?")));

    const QPointF grid(origin.x(), origin.y() + kCaptionHeight);
    painter.setFont(PixelFont(17, false));
    // Rows 0 and 1 are the factors and are always filled in; later rows get their text only with
    // answers, but their empty boxes are drawn either way. Row r takes entry r + 1 of kTableTops,
    // so row 0 lands at the grid's top.
    for (std::size_t r = 0; r < w.Table.size(); ++r) {
        DrawRow(painter, grid, layout::kTableTops[r + 1] - kGridTop, kRowHeight, w.Table[r],
                answers || r < 2, Qt::white);
    }
    painter.setFont(PixelFont(12, false));
    DrawRow(painter, grid, kCarryTop, kCarryHeight, w.CarryRow, answers, kCarryFill);
    painter.setFont(PixelFont(17, false));
    DrawRow(painter, grid, kResultTop, kRowHeight, w.ResultRow, answers, Qt::white);

    // The rules are filled rectangles without an outline, so their thickness is exactly the
    // layout's figure and no pen width is added.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRect(
        QRectF(grid.x(), grid.y() + kThinRuleTop, kRuleWidth, layout::kThinRuleHeight));
    painter.drawRect(
        QRectF(grid.x(), grid.y() + kThickRuleTop, kRuleWidth, layout::kThickRuleHeight));

    painter.setFont(PixelFont(17, true));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(grid.x() + kSignLeft, grid.y(), kBoxWidth, kRowHeight), Qt::AlignCenter,
                     QStringLiteral("x"));
}

// Measures with the painter's current font, so the font the text will be drawn in must be set
// before the call.
QString Elided(QPainter& painter, const QString& text, double width) {
    return painter.fontMetrics().elidedText(text, Qt::ElideRight, static_cast<int>(width));
}

// Shared by the pupil header and the list of answers, so that both name a sheet alike.
QString SheetLabel(int number) {
    return QStringLiteral("Sheet %1").arg(number);
}

// Title left; on the pupil's first page the score box right; the sheet number, when it has
// one, right of the title; on every pupil page the lines to write name, class and date on.
void DrawPupilHeader(QPainter& painter, double width, const QString& title, int questions,
                     bool first, int sheet) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // Room for the score box is kept free on later pages too, although they have none.
    double titleWidth = width - 2 * kMargin - kScoreWidth - 20;
    if (sheet > 0) {
        painter.setFont(PixelFont(22, true));
        const QString label = SheetLabel(sheet);
        const double labelWidth = painter.fontMetrics().horizontalAdvance(label);
        const double right = first ? width - kMargin - kScoreWidth - 20 : width - kMargin;
        painter.drawText(QRectF(right - labelWidth, kTitleTop, labelWidth, kTitleHeight),
                         Qt::AlignRight | Qt::AlignVCenter, label);
        // The title must also end 20 pixels before the label. With a label 100 wide on A4, the
        // first page gives 1032 - 100 - 20 - 80 = 832; later pages would give 1042, so the 952
        // from above holds.
        titleWidth = std::min(titleWidth, right - labelWidth - 20 - kMargin);
    }
    painter.setFont(PixelFont(26, true));
    painter.drawText(QRectF(kMargin, kTitleTop, titleWidth, kTitleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, Elided(painter, title, titleWidth));
    painter.setFont(PixelFont(17, false));
    if (first) {
        const QRectF score(width - kMargin - kScoreWidth, kTitleTop, kScoreWidth, kTitleHeight);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(score);
        painter.drawText(score, Qt::AlignCenter, QStringLiteral("___ / %1").arg(questions));
    }
    painter.setPen(QPen(Qt::black, 1.5));
    struct TLine {
        const char* Label;
        double Share;  // of the line's width
    };
    // The shares add up to 1, so the three fields fill the width between the margins.
    const TLine lines[] = {{"Name:", 0.5}, {"Class:", 0.22}, {"Date:", 0.28}};
    double left = kMargin;
    const double all = width - 2 * kMargin;
    for (const TLine& line : lines) {
        const QString label = QString::fromLatin1(line.Label);
        const double labelWidth = painter.fontMetrics().horizontalAdvance(label) + 8;
        painter.drawText(QRectF(left, kLinesTop, labelWidth, 30), Qt::AlignLeft | Qt::AlignBottom,
                         label);
        // Stops 24 pixels before the next field. On A4 the name line ends at 80 + 581 - 24 = 637,
        // and "Class:" starts at 661.
        const double end = left + all * line.Share - 24;
        painter.drawLine(QPointF(left + labelWidth, kLinesTop + 28), QPointF(end, kLinesTop + 28));
        left += all * line.Share;
    }
}

// Both texts share one box, one at each end; the title is cut at half the width to leave the other
// half to the key's heading.
void DrawKeyHeader(QPainter& painter, double width, const QString& title, int sheet) {
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(26, true));
    const QRectF box(kMargin, kTitleTop, width - 2 * kMargin, kTitleHeight);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     sheet > 0 ? QStringLiteral("Answer key, sheet %1").arg(sheet)
                               : QStringLiteral("Answer key"));
    painter.setFont(PixelFont(17, false));
    const double titleWidth = (width - 2 * kMargin) / 2;
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, Elided(painter, title, titleWidth));
}

// small goes at the left end of the same line and may be empty; key pages put the seed there.
void DrawFooter(QPainter& painter, const QSizeF& page, const QString& numbering,
                const QString& small) {
    const QRectF box(kMargin, page.height() - kFooterGap, page.width() - 2 * kMargin,
                     kFooterHeight);
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(17, false));
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, numbering);
    if (!small.isEmpty()) {
        painter.setFont(PixelFont(11, false));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, small);
    }
}

// The compact list of answers: lines in columns, each sheet's heading then one line a question.
constexpr int kListLine = 28;
// The least width of a column; DrawAnswers widens the columns to fill the line.
constexpr int kListColumnWidth = 380;
constexpr int kListTop = 130;

struct TListLine {
    // Points into the caller's vector, which must stay unchanged while the lines are in use.
    const TSheetCopy* Sheet;
    int Question;  // 0 for the sheet's heading
    int Page = 0;
    int Column = 0;
    int Row = 0;
};

// Places every sheet's heading and answers in columns from the left, page after page; a sheet
// that fits in a column is never split across two.
std::vector<TListLine> PlaceAnswers(const std::vector<TSheetCopy>& sheets, int columns, int rows) {
    std::vector<TListLine> lines;
    int page = 0;
    int column = 0;
    int row = 0;
    // Moves to the top of the next column, or of the first column on the next page after the last
    // one.
    const auto nextColumn = [&] {
        row = 0;
        if (++column == columns) {
            column = 0;
            ++page;
        }
    };
    for (const TSheetCopy& sheet : sheets) {
        const int needed = 1 + static_cast<int>(sheet.Questions.size());
        // A blank line between sheets; a new column when the sheet would fit in one but not in
        // what is left here, or when not even its heading and one answer are left.
        if (row > 0) {
            // With 58 rows and sheets of 10 questions, each needs 11 lines and they start at rows
            // 0, 12, 24 and 36. The next would start at 48 and need 59 rows, so it opens a new
            // column.
            ++row;
            if ((row + needed > rows && needed <= rows) || row + 2 > rows) {
                nextColumn();
            }
        }
        for (int q = 0; q < needed; ++q) {
            // Reached only by a sheet longer than a whole column, which has to run on into the
            // next.
            if (row >= rows) {
                nextColumn();
            }
            lines.push_back({&sheet, q, page, column, row});
            ++row;
        }
    }
    return lines;
}

void DrawListHeader(QPainter& painter, double width, const QString& title) {
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(26, true));
    const QRectF box(kMargin, kTitleTop, width - 2 * kMargin, kTitleHeight);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Answers"));
    painter.setFont(PixelFont(17, false));
    const double titleWidth = (width - 2 * kMargin) / 2;
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, Elided(painter, title, titleWidth));
}

// The list's pages after the page drawn last (none yet when first).
void DrawAnswers(QPainter& painter, QPagedPaintDevice& device, const QSizeF& page,
                 const std::vector<TSheetCopy>& sheets, const QString& title, bool first) {
    const double usable = page.width() - 2 * kMargin;
    // On A4 1162 / 380 gives 3 columns, each then about 387 wide.
    const int columns = std::max(1, static_cast<int>(usable / kListColumnWidth));
    const double pitch = usable / columns;
    // At least 2, so that a heading and its first answer fit together in a column. A4 gives 1641 /
    // 28, so 58 rows.
    const int rows =
        std::max(2, static_cast<int>((page.height() - kFooterGap - 20 - kListTop) / kListLine));
    const std::vector<TListLine> lines = PlaceAnswers(sheets, columns, rows);
    // Pages are placed in rising order, so the last line tells the count. Without sheets there is
    // still one page, with header and footer only.
    const int pages = lines.empty() ? 1 : lines.back().Page + 1;
    std::size_t next = 0;
    for (int p = 0; p < pages; ++p) {
        if (!first || p > 0) {
            device.newPage();
        }
        DrawListHeader(painter, page.width(), title);
        DrawFooter(painter, page, QStringLiteral("Answers, page %1 of %2").arg(p + 1).arg(pages),
                   QString());
        // next carries on from page to page; this works because the lines are already sorted by
        // page.
        for (; next < lines.size() && lines[next].Page == p; ++next) {
            const TListLine& line = lines[next];
            const QRectF box(kMargin + line.Column * pitch, kListTop + line.Row * kListLine,
                             pitch - 12, kListLine);
            painter.setPen(Qt::black);
            if (line.Question == 0) {
                QString heading = QStringLiteral("seed: %1").arg(line.Sheet->Seed);
                if (line.Sheet->Number > 0) {
                    heading = SheetLabel(line.Sheet->Number) + QStringLiteral("   ") + heading;
                }
                painter.setFont(PixelFont(17, true));
                painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, heading);
                continue;
            }
            const TSheetQuestion& question =
                line.Sheet->Questions[static_cast<std::size_t>(line.Question - 1)];
            const std::string& result = question.Working.ResultRow;
            painter.setFont(PixelFont(17, false));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                             Elided(painter,
                                    QString::number(line.Question) + QStringLiteral(".  ") +
                                        Latin(question.Text) + QStringLiteral(" = ") +
                                        Latin(result.substr(result.find_first_not_of(' '))),
                                    box.width()));
        }
    }
}

// Device units per design pixel: at 120 dpi, 120 / 72 * 0.45 = 0.75.
double DeviceScale(const QPagedPaintDevice& device) {
    return device.logicalDpiX() / 72.0 * kPointsPerPixel;
}

}  // namespace

TSheetLayout SheetLayoutFor(const TSheetOptions& options) {
    TSheetLayout layout;
    if (!options.Title.empty()) {
        layout.Title = QString::fromStdString(options.Title);
    }
    layout.LargeBoxes = options.LargeBoxes;
    layout.Key = options.Key;
    // Different copies are separate sheets in the vector already, so repeating each one would
    // multiply them.
    layout.Copies = options.DifferentCopies ? 1 : options.Copies;
    return layout;
}

// Uses the same GridFor as DrawSheet, so that the number told and the pages drawn follow one rule.
int SheetQuestionsPerPage(QSizeF pagePoints, bool largeBoxes) {
    return GridFor(pagePoints / kPointsPerPixel, largeBoxes).PerPage();
}

void DrawSheet(QPainter& painter, QPagedPaintDevice& device, const std::vector<TSheetCopy>& sheets,
               const TSheetLayout& layout) {
    const double scale = DeviceScale(device);
    const QSizeF page(device.width() / scale, device.height() / scale);
    const TPageGrid grid = GridFor(page, layout.LargeBoxes);
    const int perPage = grid.PerPage();

    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    // Shared by the parts and the list of answers: the device starts with a page open, and a new
    // page before the first drawing would leave it blank.
    bool firstPage = true;
    // One sheet's pupil pages, or its key pages, each part numbered on its own.
    const auto drawPart = [&](const TSheetCopy& sheet, bool answers) {
        const int count = static_cast<int>(sheet.Questions.size());
        // Rounds up: 13 questions at 6 a page give (13 + 5) / 6 = 3 pages. A sheet without
        // questions still gets one page.
        const int partPages = std::max(1, (count + perPage - 1) / perPage);
        for (int p = 0; p < partPages; ++p) {
            if (!firstPage) {
                device.newPage();
            }
            firstPage = false;
            if (answers) {
                DrawKeyHeader(painter, page.width(), layout.Title, sheet.Number);
                DrawFooter(painter, page,
                           QStringLiteral("Answer key, page %1 of %2").arg(p + 1).arg(partPages),
                           QStringLiteral("seed: %1").arg(sheet.Seed));
            } else {
                DrawPupilHeader(painter, page.width(), layout.Title, count, p == 0, sheet.Number);
                DrawFooter(painter, page, QStringLiteral("Page %1 of %2").arg(p + 1).arg(partPages),
                           QString());
            }
            for (int i = p * perPage; i < std::min(count, (p + 1) * perPage); ++i) {
                const int slot = i % perPage;
                painter.save();
                // Slots fill row by row: with 3 across, slot 4 is column 1 of row 1. The move
                // comes before the scaling because the offsets already include grid.Block; the
                // other way round they would be enlarged twice, margin included.
                painter.translate(kMargin + (slot % grid.Across) * kBlockWidth * grid.Block,
                                  kBlocksTop + (slot / grid.Across) * kBlockPitch * grid.Block);
                painter.scale(grid.Block, grid.Block);
                DrawBlock(painter, QPointF(0, 0), i + 1,
                          sheet.Questions[static_cast<std::size_t>(i)], answers);
                painter.restore();
            }
        }
    };
    for (const TSheetCopy& sheet : sheets) {
        for (int c = 0; c < layout.Copies; ++c) {
            drawPart(sheet, false);
            if (layout.Key == TSheetKey::skAfterEach) {
                drawPart(sheet, true);
            }
        }
    }
    if (layout.Key == TSheetKey::skAfterAll) {
        for (const TSheetCopy& sheet : sheets) {
            drawPart(sheet, true);
        }
    }
    if (layout.Key == TSheetKey::skAnswers) {
        DrawAnswers(painter, device, page, sheets, layout.Title, firstPage);
    }
    painter.restore();
}

QString WriteSheetPdf(const std::vector<TSheetCopy>& sheets, const TSheetLayout& layout,
                      QPageSize::PageSizeId paper, QIODevice& out) {
    QPdfWriter pdf(&out);
    pdf.setCreator(QStringLiteral("quillsum-sheet"));
    pdf.setTitle(layout.Title);
    pdf.setResolution(kResolution);
    // Zero margins make the device as large as the paper. The set-up is done before the painter
    // begins, so that it holds for the first page.
    pdf.setPageLayout(QPageLayout(QPageSize(paper), QPageLayout::Portrait, QMarginsF()));
    // Declared after pdf, so that it is destroyed first and never outlives the device it paints
    // on.
    QPainter painter;
    if (!painter.begin(&pdf)) {
        return QStringLiteral("the PDF could not be started");
    }
    DrawSheet(painter, pdf, sheets, layout);
    if (!painter.end()) {
        return QStringLiteral("the PDF could not be finished");
    }
    return {};
}

QString WriteSheetPdf(const std::vector<TSheetCopy>& sheets, const TSheetLayout& layout,
                      QPageSize::PageSizeId paper, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    }
    // Picks the overload for an open device, as a QSaveFile is a QIODevice.
    const QString error = WriteSheetPdf(sheets, layout, paper, file);
    if (!error.isEmpty()) {
        file.cancelWriting();
        // Both texts go in with one arg call, so a "%2" within the path is not taken for a
        // placeholder.
        return QStringLiteral("cannot write %1: %2").arg(path, error);
    }
    // Only now does the finished file take its place at path. commit() also fails when an earlier
    // write did, such as on a full disk. If drawing throws, this is not reached and the file's
    // destructor discards what was written.
    if (!file.commit()) {
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    }
    return {};
}

}  // namespace quillsum
