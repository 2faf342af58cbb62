/*
 * Draws one box of a reviewed worksheet and puts its mark into words. Show stores the character
 * and the mark and sets the accessible texts, the tooltip and the focus policy, while
 * SetHighlighted changes only the fill. Both just schedule a repaint, and paintEvent builds the
 * whole picture from the stored state.
 */
#include "review_cell.h"

#include <QPainter>
#include <QPen>

namespace quillsum {
namespace {

const QColor kRight(0, 128, 0);
const QColor kWrong(200, 0, 0);
// Bright under either palette; black ink and both mark colours read on it.
const QColor kHighlight(255, 226, 110);

}  // namespace

QString MarkWord(TMark mark) {
    switch (mark) {
        case TMark::mkRight:
            return QStringLiteral("right");
        case TMark::mkWrong:
            return QStringLiteral("wrong");
        case TMark::mkMissing:
            return QStringLiteral("missing");
        case TMark::mkExtra:
            return QStringLiteral("extra");
        case TMark::mkNone:
            break;
    }
    return {};
}

// For mkNone this describes the highlight, so the legend gets that entry from here too, where
// MarkWord gives an empty word.
QString MarkMeaning(TMark mark) {
    switch (mark) {
        case TMark::mkRight:
            return QStringLiteral("right: green, solid frame");
        case TMark::mkWrong:
            return QStringLiteral("wrong: red, struck through");
        case TMark::mkMissing:
            return QStringLiteral("missing: dashed red frame");
        case TMark::mkExtra:
            return QStringLiteral("should stay empty: red, crossed out");
        case TMark::mkNone:
            break;
    }
    return QStringLiteral("the boxes of the chosen finding: yellow");
}

TReviewCell::TReviewCell(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TReviewCell::Show(const QString& text, TMark mark, const QString& name,
                       const QString& description) {
    text_ = text;
    mark_ = mark;
    setAccessibleName(name);
    setAccessibleDescription(description);
    setToolTip(description.isEmpty() ? name : name + QStringLiteral(": ") + description);
    // Marked boxes are Tab stops, so the keyboard reaches every mark.
    setFocusPolicy(mark == TMark::mkNone ? Qt::NoFocus : Qt::TabFocus);
    update();
}

void TReviewCell::SetHighlighted(bool on) {
    // A grid sets this on all its boxes at each change of finding, so boxes that stay the same are
    // not repainted.
    if (on != highlighted_) {
        highlighted_ = on;
        update();
    }
}

void TReviewCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The highlight is the fill alone, so every mark stays as it is drawn.
    p.fillRect(rect(), highlighted_ ? kHighlight : palette().color(QPalette::Base));
    // The highlight is bright under a dark palette too, where the usual text colour may be light,
    // so the ink becomes black.
    QColor ink = highlighted_ ? QColor(Qt::black) : palette().color(QPalette::Text);
    QPen frame(palette().color(QPalette::Mid), 1);
    switch (mark_) {
        case TMark::mkRight:
            ink = kRight;
            frame = QPen(kRight, 2);  // a solid double frame, besides the colour
            break;
        case TMark::mkWrong:
            ink = kWrong;
            frame = QPen(kWrong, 1);
            break;
        case TMark::mkMissing:
            frame = QPen(kWrong, 2, Qt::DashLine);
            break;
        case TMark::mkExtra:
            ink = kWrong;
            frame = QPen(kWrong, 1);
            break;
        case TMark::mkNone:
            break;
    }
    p.setPen(frame);
    // A pen paints half its width on either side of the line. Moving a 2 wide frame in by 1 more
    // keeps its stroke between 0.5 and 2.5, inside the widget.
    p.drawRect(box.adjusted(frame.widthF() / 2, frame.widthF() / 2, -frame.widthF() / 2,
                            -frame.widthF() / 2));
    p.setPen(ink);
    p.drawText(rect(), Qt::AlignCenter, text_);
    // The strokes come after the character so that they lie across it.
    if (mark_ == TMark::mkWrong) {
        p.setPen(QPen(kWrong, 2));
        p.drawLine(QPointF(3, height() / 2.0), QPointF(width() - 3, height() / 2.0));
    } else if (mark_ == TMark::mkExtra) {
        p.setPen(QPen(kWrong, 1.5));
        p.drawLine(QPointF(3, 3), QPointF(width() - 3, height() - 3));
        p.drawLine(QPointF(width() - 3, 3), QPointF(3, height() - 3));
    }
    // Drawn last, over the frame, so that the focus shows on a box with any mark.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        p.drawRect(QRectF(rect()).adjusted(-0.0, -0.0, 0, 0).adjusted(1, 1, -1, -1));
    }
}

}  // namespace quillsum
