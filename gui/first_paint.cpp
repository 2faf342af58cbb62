/*
 * Holds a callback back until a window has painted once, by an event filter that the window owns.
 * The first paint removes the filter, queues the callback with the window as context and schedules
 * the filter's deletion, so destroying the window at either stage drops the callback.
 */
#include "first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace quillsum {
namespace {

class TFirstPaintWatch final : public QObject {
public:
    TFirstPaintWatch(QWidget& window, std::function<void()> step)
        : QObject(&window), window_(&window), step_(std::move(step)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint) {
            // Removed first, so a second paint cannot queue step_ again after it has been moved
            // from.
            window_->removeEventFilter(this);
            // A zero timer, so the paint and its flush to the screen finish first.
            QTimer::singleShot(0, window_, std::move(step_));
            deleteLater();
        }
        // The event is passed on, since the window still has to paint.
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> step_;
};

}  // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> step) {
    window.installEventFilter(new TFirstPaintWatch(window, std::move(step)));
}

}  // namespace quillsum
