#include "sheet_document.h"

#include <algorithm>
#include <array>

#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QSaveFile>

#include "worksheet_layout.h"

namespace quillsum {
namespace {

// Drawing happens in the main window's own pixels (designed at 120 per inch), scaled down so
// that a box is about 4 x 5 mm, the size of squared school paper.
constexpr int kResolution = 120;
constexpr double kScale = 0.75;

// The grid, relative to its first box, from the window's own figures.
constexpr int kBoxWidth = layout::kBoxWidth;
constexpr int kColumnPitch = layout::kColumnPitch;
constexpr int kColumns = 8;
constexpr int kRowHeight = layout::kBoxHeight;
constexpr int kCarryHeight = layout::kCarryHeight;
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
constexpr int kBlockWidth = 387;
constexpr int kBlockPitch = 405;
constexpr int kBlocksAcross = 3;
constexpr int kBlocksDown = 4;
constexpr int kPerPage = kBlocksAcross * kBlocksDown;
static_assert(kCaptionHeight + kGridHeight < kBlockPitch, "blocks must not overlap");
static_assert(kSignLeft + kBoxWidth < kBlockWidth, "blocks must not overlap");

constexpr int kMargin = 80;
constexpr int kTitleTop = 50;
constexpr int kBlocksTop = 130;
constexpr int kFooterTop = 1790;

const QColor kCarryFill(255, 251, 240);
const QColor kBoxLine(150, 150, 150);

QFont PixelFont(int pixels, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString Latin(const std::string& text) {
    return QString::fromLatin1(text.data(), text.size());
}

void DrawRow(QPainter& painter, QPointF origin, int top, int height, const std::string& cells,
             bool withText, const QColor& fill) {
    for (int c = 0; c < kColumns; ++c) {
        const QRectF box(origin.x() + c * kColumnPitch, origin.y() + top, kBoxWidth, height);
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
void DrawBlock(QPainter& painter, QPointF origin, int number, const TColumnWorking& w,
               bool answers) {
    const std::string& result = w.ResultRow;
    const std::string product = result.substr(result.find_first_not_of(' '));
    const std::string question = w.Question.substr(0, w.Question.find(" = ?"));
    painter.setFont(PixelFont(17, true));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(origin.x(), origin.y(), kBlockWidth, kCaptionHeight - 8),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(number) + QStringLiteral(".  ") + Latin(question) +
                         QStringLiteral(" = ") + (answers ? Latin(product) : QStringLiteral("?")));

    const QPointF grid(origin.x(), origin.y() + kCaptionHeight);
    painter.setFont(PixelFont(17, false));
    for (std::size_t r = 0; r < w.Table.size(); ++r) {
        DrawRow(painter, grid, layout::kTableTops[r + 1] - kGridTop, kRowHeight, w.Table[r],
                answers || r < 2, Qt::white);
    }
    painter.setFont(PixelFont(12, false));
    DrawRow(painter, grid, kCarryTop, kCarryHeight, w.CarryRow, answers, kCarryFill);
    painter.setFont(PixelFont(17, false));
    DrawRow(painter, grid, kResultTop, kRowHeight, w.ResultRow, answers, Qt::white);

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

void DrawFrame(QPainter& painter, double width, const QString& title, const QString& right,
               const QString& footer) {
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(26, true));
    const QRectF titleBox(kMargin, kTitleTop, width - 2 * kMargin, 44);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setFont(PixelFont(17, false));
    painter.drawText(titleBox, Qt::AlignRight | Qt::AlignVCenter, right);
    painter.drawText(QRectF(kMargin, kFooterTop, width - 2 * kMargin, 30),
                     Qt::AlignRight | Qt::AlignVCenter, footer);
}

}  // namespace

QString WriteSheetPdf(const std::vector<TColumnWorking>& questions, std::uint32_t seed,
                      const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    }
    QPdfWriter pdf(&file);
    pdf.setCreator(QStringLiteral("quillsum-sheet"));
    pdf.setTitle(QStringLiteral("Column multiplication"));
    pdf.setResolution(kResolution);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));

    QPainter painter;
    if (!painter.begin(&pdf)) {
        file.cancelWriting();
        return QStringLiteral("cannot write %1: the PDF could not be started").arg(path);
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(kScale, kScale);
    const double width = pdf.width() / kScale;

    const int count = static_cast<int>(questions.size());
    const int sectionPages = std::max(1, (count + kPerPage - 1) / kPerPage);
    const int totalPages = 2 * sectionPages;
    int page = 0;
    for (const bool answers : {false, true}) {
        for (int p = 0; p < sectionPages; ++p) {
            if (page > 0) {
                pdf.newPage();
            }
            ++page;
            DrawFrame(
                painter, width,
                answers ? QStringLiteral("Answer key") : QStringLiteral("Column multiplication"),
                answers ? QString() : QStringLiteral("Name: ____________________"),
                QStringLiteral("seed: %1    page %2 of %3").arg(seed).arg(page).arg(totalPages));
            for (int i = p * kPerPage; i < std::min(count, (p + 1) * kPerPage); ++i) {
                const int slot = i % kPerPage;
                const QPointF origin(kMargin + (slot % kBlocksAcross) * kBlockWidth,
                                     kBlocksTop + (slot / kBlocksAcross) * kBlockPitch);
                DrawBlock(painter, origin, i + 1, questions[static_cast<std::size_t>(i)], answers);
            }
        }
    }
    if (!painter.end()) {
        file.cancelWriting();
        return QStringLiteral("cannot write %1: the PDF could not be finished").arg(path);
    }
    if (!file.commit()) {
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    }
    return {};
}

}  // namespace quillsum
