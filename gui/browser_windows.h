#pragma once
// Windows in the browser: Qt for WebAssembly shows every window but a dialog full screen, across
// the whole page. Here each keeps its designed size instead, centred on the page the first time
// it is shown, with its title bar.

#include <QObject>

namespace quillsum {

class TBrowserWindows final : public QObject {
public:
    // Watches every window of the application from now on.
    explicit TBrowserWindows(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quillsum
