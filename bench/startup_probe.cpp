// Startup probe: starts either the real program (--main: the program's own start, icon, desktop
// file name and all) or a bare Qt window with as many controls and the same menu (--bare, and
// nothing else), and prints the milliseconds from process start to the window's first paint and
// the peak resident memory, then exits.
//
// The start is the launcher's reading in QUILLSUM_PROBE_LAUNCH_NS when given (exec and loading
// included), else the system's start time of this process (see probe_clock.h). Built for Windows
// too, where scripts/bench-windows-start runs it under Wine.
//
// Output, one line: "startup_ms=<ms> peak_rss_kb=<kB>".

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "probe_clock.h"
#include "program_start.h"

namespace {

// Ends the run at the first paint of the first main window; watches the whole application, so
// that the program's own start can run unchanged.
class TFirstPaint final : public QObject {
public:
    explicit TFirstPaint(quillsum_bench::TProbeStart start) : start_(start) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched)) {
            done_ = true;
            std::printf("startup_ms=%.3f peak_rss_kb=%ld\n",
                        quillsum_bench::MillisecondsSince(start_), quillsum_bench::PeakMemoryKb());
            std::fflush(stdout);
            // Let this paint finish before the loop ends.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    quillsum_bench::TProbeStart start_;
    bool done_ = false;
};

// A plain window with the main window's controls: 64 one-character boxes, the six other edit
// boxes, the labels, two rules, two buttons, a picture label and the same menu.
std::unique_ptr<QMainWindow> BareWindow() {
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Bare"));
    QFont font = window->font();
    font.setPixelSize(17);
    window->setFont(font);
    QMenuBar* bar = window->menuBar();
    bar->setNativeMenuBar(false);
    QMenu* test = bar->addMenu(QStringLiteral("Test"));
    for (const char* item : {"New", "Example", "Exit"}) {
        test->addAction(QString::fromLatin1(item));
    }
    QMenu* options = bar->addMenu(QStringLiteral("Options"));
    options->addAction(QStringLiteral("Number of questions ..."));
    for (const char* title : {"Multiplicand maximum", "Multiplier maximum"}) {
        QMenu* sub = options->addMenu(QString::fromLatin1(title));
        for (const char* item : {"    99", "  999", "9999"}) {
            sub->addAction(QString::fromLatin1(item))->setCheckable(true);
        }
    }
    options->addAction(QStringLiteral("Decimal numbers"))->setCheckable(true);
    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->addAction(QStringLiteral("Help"));
    help->addAction(QStringLiteral("About"));

    auto* client = new QWidget(window.get());
    window->setCentralWidget(client);
    const int tops[] = {152, 192, 256, 296, 336, 376, 416, 466};
    for (const int top : tops) {
        for (int c = 0; c < 8; ++c) {
            auto* cell = new QLineEdit(client);
            cell->setMaxLength(1);
            cell->setAlignment(Qt::AlignCenter);
            cell->setGeometry(16 + 35 * c, top, 24, 31);
        }
    }
    const QRect boxes[] = {{16, 96, 512, 31},  {305, 152, 24, 31}, {472, 186, 56, 31},
                           {472, 225, 56, 31}, {472, 265, 56, 31}, {472, 305, 56, 31}};
    for (const QRect& place : boxes) {
        (new QLineEdit(client))->setGeometry(place);
    }
    const char* labels[] = {"Arithmetic: Column multiplication.",
                            "Question",
                            "Evaluation",
                            "Questions",
                            "Correct",
                            "False",
                            "Success",
                            ""};
    int top = 10;
    for (const char* text : labels) {
        (new QLabel(QString::fromLatin1(text), client))->move(384, top);
        top += 38;
    }
    for (const int ruleTop : {238, 451}) {
        auto* rule = new QFrame(client);
        rule->setFrameShape(QFrame::HLine);
        rule->setGeometry(16, ruleTop, 280, 3);
    }
    (new QPushButton(QStringLiteral("Question"), client))->setGeometry(434, 466, 94, 31);
    (new QPushButton(QStringLiteral("Clear"), client))->setGeometry(305, 416, 60, 23);
    window->resize(538, 530);
    window->move(362, 54);
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
    if (argc != 2 || (!bare && std::strcmp(argv[1], "--main") != 0)) {
        std::fprintf(stderr, "usage: %s --main|--bare\n", argv[0]);
        return 2;
    }
    const std::optional<quillsum_bench::TProbeStart> start = quillsum_bench::ProcessStart();
    if (!start) {
        std::fprintf(stderr, "%s: cannot read the process start time\n", argv[0]);
        return 1;
    }
    // Neither side reads Qt's options, as the program does not.
    quillsum::TToolkitArguments arguments(argv[0]);
    if (!bare) {
        quillsum::PrepareApplication();
    }
    QApplication application(arguments.Count(), arguments.Values());
    TFirstPaint watch(*start);
    application.installEventFilter(&watch);
    if (!bare) {
        return quillsum::RunProgram();
    }
    const std::unique_ptr<QMainWindow> window = BareWindow();
    window->show();
    return QApplication::exec();
}
