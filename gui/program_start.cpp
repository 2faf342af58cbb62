#include "program_start.h"

#include <QApplication>
#include <QIcon>

#include "number_text.h"
#include "quillsum_help.h"
#include "quillsum_main.h"
#include "records_location.h"

namespace quillsum {

void PrepareApplication() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Floor);
}

int RunProgram() {
    LoadDecimalSeparator();
    // The pupils' records live in $XDG_DATA_HOME/quillsum, named after the program.
    SetRecordsApplicationNames();
    // Lets the desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillsum.quillsum"));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.quillsum.quillsum")));
    TfQuillsum fQuillsum;
    TfHelp fHelp;
    fQuillsum.SetHelpWindow(&fHelp);
    // Closing the main window ends the program even while the help window is shown; the help
    // window does not count (it does not quit on close), so the last-window rule fires.
    QApplication::setQuitOnLastWindowClosed(true);
    fQuillsum.show();
    const int status = QApplication::exec();
    fHelp.hide();
    return status;
}

}  // namespace quillsum
