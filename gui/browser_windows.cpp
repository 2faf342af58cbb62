/*
 * Filters the events of the whole application and, when a window is about to show full screen,
 * removes that state and centres it once.
 */
#include "browser_windows.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace quillsum {

TBrowserWindows::TBrowserWindows(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

bool TBrowserWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) {
        return false;
    }
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || !window->windowState().testFlag(Qt::WindowFullScreen)) {
        return false;
    }
    window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    const char* placed = "quillsumPlacedOnPage";
    if (const QScreen* screen = window->screen(); screen && !window->property(placed).toBool()) {
        // The mark stays on the window, so later shows leave its position alone.
        window->setProperty(placed, true);
        const QRect frame = window->frameGeometry();
        window->move(window->pos() + screen->availableGeometry().center() - frame.center());
    }
    // The event is passed on, since the window must still handle its own show.
    return false;
}

}  // namespace quillsum
