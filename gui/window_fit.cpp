#include "window_fit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace quillsum {
namespace {

int FitAxis(int start, int length, int areaStart, int areaLength) {
    // In an area from 0 to 1000, length 300 gives 700, so a start of 900 becomes 700. Length 1200
    // gives -200, which max lifts to 0.
    const int latest = areaStart + areaLength - length;
    return std::max(areaStart, std::min(start, latest));
}

class TWindowFitter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog)) {
            return false;
        }
        // Moved only: a window's own layout decides its size.
        FitOnScreen(*widget, widget->size());
        // The frame's size is known only once the window is on screen; fit again with it.
        QTimer::singleShot(0, widget, [window = QPointer<QWidget>(widget)] {
            if (window && window->isVisible()) {
                FitOnScreen(*window, window->size());
            }
        });
        return false;
    }
};

}  // namespace

QPoint FitWithin(const QRect& frame, const QRect& area) {
    return {FitAxis(frame.x(), frame.width(), area.x(), area.width()),
            FitAxis(frame.y(), frame.height(), area.y(), area.height())};
}

QPoint BesideWithin(const QRect& frame, const QRect& beside, const QRect& area, int gap) {
    const int y = FitAxis(beside.y(), frame.height(), area.y(), area.height());
    const int right = beside.x() + beside.width() + gap;
    if (right + frame.width() <= area.x() + area.width()) {
        return {right, y};
    }
    const int left = beside.x() - gap - frame.width();
    if (left >= area.x()) {
        return {left, y};
    }
    // Room on neither side: against the edge of the side with more room, covering as little of
    // the window as the area lets it.
    const int roomRight = area.x() + area.width() - (beside.x() + beside.width());
    const int roomLeft = beside.x() - area.x();
    if (roomRight >= roomLeft) {
        return {std::max(area.x(), area.x() + area.width() - frame.width()), y};
    }
    return {area.x(), y};
}

void FitOnScreen(QWidget& window, const QSize& least) {
    const QScreen* on = window.screen();
    if (on == nullptr) {
        return;
    }
    const QRect area = on->availableGeometry();
    // The frame's edges (title bar, borders) stay as they are.
    const QSize edges = window.frameGeometry().size() - window.size();
    const QSize room = area.size() - edges;
    if (window.width() > room.width() || window.height() > room.height()) {
        window.resize(std::min(window.width(), std::max(room.width(), least.width())),
                      std::min(window.height(), std::max(room.height(), least.height())));
    }
    const QPoint fitted = FitWithin(window.frameGeometry(), area);
    if (fitted != window.frameGeometry().topLeft()) {
        window.move(fitted);
    }
}

void KeepWindowsOnScreen() {
    static TWindowFitter* fitter = nullptr;
    if (fitter == nullptr && qApp != nullptr) {
        fitter = new TWindowFitter(qApp);
        qApp->installEventFilter(fitter);
    }
}

}  // namespace quillsum
