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
    // Built on first use; declared first so that it outlives the main window.
    std::unique_ptr<TfHelp> fHelp;
    TfQuillsum fQuillsum;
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
    const int status = QApplication::exec();
    if (fHelp) {
        fHelp->hide();
    }
    return status;
}

}  // namespace quillsum
