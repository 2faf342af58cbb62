// The benchmark's baseline: a bare Qt window of the program's size, built and loaded the same
// way as the program, marking its first paint as the program does.

#include <emscripten.h>

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

class TBareWindow final : public QWidget {
protected:
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::Paint && !marked_) {
            marked_ = true;
            QMetaObject::invokeMethod(
                this, [] { EM_ASM(performance.mark("quillsum-first-paint")); },
                Qt::QueuedConnection);
        }
        return handled;
    }

private:
    bool marked_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    TBareWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(538, 530);
    // As the program's windows are placed (gui/browser_windows.cpp): designed size, centred.
    window.showNormal();
    if (const QScreen* screen = window.screen()) {
        window.move(window.pos() + screen->availableGeometry().center() -
                    window.frameGeometry().center());
    }
    return QApplication::exec();
}
