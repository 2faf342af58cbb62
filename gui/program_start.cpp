#include "program_start.h"

#include <QApplication>
#include <QIcon>
#include <memory>

#include "first_paint.h"

#include "number_text.h"
#include "quillsum_help.h"
#include "quillsum_main.h"
#include "records_location.h"
#include "window_fit.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "browser_windows.h"
#endif

namespace quillsum {

TToolkitArguments::TToolkitArguments(char* programName) : values_{programName, nullptr} {
    static char fallbackName[] = "quillsum";
    if (values_[0] == nullptr) {
        values_[0] = fallbackName;
    }
}

void PrepareApplication() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    // Some desktops export per-screen factors, which Qt applies even with scaling turned off.
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    // The menu bar is the window's own on every desktop; this spares asking for a global one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Floor);
}

int RunProgram() {
    LoadDecimalSeparator();
    // The pupils' records live in $XDG_DATA_HOME/quillsum, named after the program.
    SetRecordsApplicationNames();
    // Lets the desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillsum.quillsum"));
    // The results window and the dialogs are placed by the toolkit, which may leave a title bar
    // above the screen.
    KeepWindowsOnScreen();
#ifdef __EMSCRIPTEN__
    // QApplication::exec() hands the page back to the browser by throwing past this frame, and
    // with exception catching on, the stack under the frame is reused once the throw has passed:
    // the windows live outside it, for the page's whole life.
    auto& fHelp = *new std::unique_ptr<TfHelp>;
    TfQuillsum& fQuillsum = *new TfQuillsum;
    new TBrowserWindows(qApp);
#else
    // Built on first use; declared first so that it outlives the main window.
    std::unique_ptr<TfHelp> fHelp;
    TfQuillsum fQuillsum;
#endif
    fQuillsum.SetHelpWindowMaker([&fHelp] {
        fHelp = std::make_unique<TfHelp>();
        return fHelp.get();
    });
    // Looking the icon up reads the whole icon theme index and sends every size to the window
    // system; once the window is on screen it no longer holds the window back.
    AfterFirstPaint(fQuillsum, [] {
        QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.quillsum.quillsum")));
    });
    // Closing the main window ends the program even while the help window is shown; the help
    // window does not count (it does not quit on close), so the last-window rule fires.
    QApplication::setQuitOnLastWindowClosed(true);
    fQuillsum.show();
#ifdef __EMSCRIPTEN__
    // The page marks when the window was first drawn (the start-up benchmark reads it).
    AfterFirstPaint(fQuillsum, [] { EM_ASM(performance.mark("quillsum-first-paint")); });
#endif
    const int status = QApplication::exec();
    if (fHelp) {
        fHelp->hide();
    }
    return status;
}

}  // namespace quillsum
