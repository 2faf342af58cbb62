#pragma once
// Work that may wait until a window is on screen.

#include <functional>

class QWidget;

namespace quillsum {

// Runs step once from the event loop right after window's first paint: the window reaches the
// screen first. Nothing runs if the window is destroyed before.
void AfterFirstPaint(QWidget& window, std::function<void()> step);

}  // namespace quillsum
