// The program started as a user starts it, in a child process: where it finds its verdict
// pictures, that neither Qt's own options nor per-screen scale factors reach the window, and
// what waits until the window is on screen (the icon) or in use (the help window).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <memory>

#include "gui_fixture.h"
#include "program_start.h"
#include "quillsum_help.h"

using quillsum::TfQuillsum;

namespace {

// The same executable plays two roles. As a Qt Test run it copies itself into a temporary install
// tree, starts that copy with a scenario name, and compares the copy's standard output with an
// exact expected text. As the child it queues a zero-delay timer, enters the real program, and
// lets the timer callback drive the widgets and print one line per observation. The tree and the
// copied program are built once and shared by the tests, so each picture row first clears what an
// earlier one left. A scenario that cannot be played exits non-zero, which the parent turns into
// an empty output that matches no expectation.
constexpr int kScenarioFailed = 70;
// The child gives up after 15000 ms while the parent waits 20000 ms, so a stuck child can still
// report and exit by itself before the parent stops waiting.
constexpr int kWatchdogMs = 15000;

TfQuillsum* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<TfQuillsum*>(w)) {
            return main;
        }
    }
    return nullptr;
}

// Flushes after every line, because stdout is normally block-buffered on a pipe and lines still in
// the buffer would be lost if the process ended abruptly.
void Print(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Hidden top-level widgets are searched too, so a non-null result means the window has been built,
// not that it is shown; callers ask isVisible() separately.
quillsum::TfHelp* HelpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<quillsum::TfHelp*>(w)) {
            return help;
        }
    }
    return nullptr;
}

// Tells what the program has at the main window's first paint.
class TPaintWatch final : public QObject {
protected:
    // Installed on the application object, so it sees events before their receivers do: the icon
    // is sampled before the main window handles its first paint. The cast skips paints of other
    // objects, seen_ limits the report to one line, and returning false lets each event go on to
    // its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && qobject_cast<TfQuillsum*>(watched)) {
            seen_ = true;
            Print(QStringLiteral("icon at first paint: %1")
                      .arg(!QGuiApplication::windowIcon().isNull()));
        }
        return false;
    }

private:
    bool seen_ = false;
};

// "picture": answers one question (empty, so false) and tells what the verdict box shows.
// "options": tells the window's title, direction, style sheet and pixel ratio.
int RunChild(char* program, const QByteArray& scenario) {
    // Must precede the QApplication, which reads settings such as the screen scale factors while
    // it is being constructed.
    quillsum::PrepareApplication();
    // Built from the program path alone, so the rest of the command line is not handed to
    // QApplication. QApplication keeps referring to its argument count and array, so this object
    // is declared first and destroyed after it.
    quillsum::TToolkitArguments arguments(program);
    QApplication application(arguments.Count(), arguments.Values());
    // Lives in this frame rather than in the callback, so what AnswerModal returns is still held
    // after the callback ends, until RunProgram returns.
    std::shared_ptr<quillsum::testing::TModalSeen> error;
    // Only queued here; it fires once an event loop runs inside RunProgram. Capturing by reference
    // works because this frame stays alive until RunProgram returns.
    QTimer::singleShot(0, [&scenario, &error] {
        TfQuillsum* main = MainWindow();
        if (main == nullptr) {
            Print(QStringLiteral("no main window"));
            QCoreApplication::exit(kScenarioFailed);
            return;
        }
        if (scenario == "start") {
            // Watched from the first paint on: the icon comes after it, the help on first use.
            QTimer::singleShot(300, main, [main] {
                // Some platforms (offscreen) have no icon theme: then there is none to set.
                const QIcon themed = QIcon::fromTheme(QStringLiteral("org.quillsum.quillsum"));
                // Compares only whether each icon is null, so the line prints 1 both when the
                // theme supplies an icon and the window has one, and when neither exists.
                Print(QStringLiteral("icon later as the theme has it: %1")
                          .arg(QGuiApplication::windowIcon().isNull() == themed.isNull()));
                Print(QStringLiteral("help before use: %1").arg(HelpWindow() != nullptr));
                main->mHelpHelp->trigger();
                quillsum::TfHelp* help = HelpWindow();
                if (help == nullptr) {
                    Print(QStringLiteral("no help window"));
                    QCoreApplication::exit(kScenarioFailed);
                    return;
                }
                Print(QStringLiteral("help shown: %1, %2x%3")
                          .arg(help->isVisible())
                          .arg(help->width())
                          .arg(help->height()));
                // Lets the newly shown window finish its layout; until the text is laid out the
                // scroll bar may have no range, and setValue(3) would be clamped to 0.
                QCoreApplication::processEvents();
                QScrollBar* bar = help->Memo1->verticalScrollBar();
                bar->setValue(3);
                QCoreApplication::processEvents();
                const int scrolled = bar->value();
                help->btClose->click();
                main->mHelpHelp->trigger();
                QCoreApplication::processEvents();
                // Requiring scrolled > 0 keeps the check meaningful: a bar that never moved would
                // compare 0 with 0 and seem to have kept its position.
                Print(QStringLiteral("same window: %1, scroll kept: %2")
                          .arg(HelpWindow() == help)
                          .arg(scrolled > 0 && bar->value() == scrolled));
                main->mTestExit->trigger();
            });
            return;
        }
        if (scenario == "picture") {
            // Armed before the clicks, because a modal error box blocks inside click() and has to
            // be answered from there. Only the text before the first carriage return is printed.
            error = quillsum::testing::AnswerModal([](QWidget* dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                    Print(QStringLiteral("error: ") + box->text().split(u'\r').first());
                    box->button(QMessageBox::Ok)->click();
                }
            });
            main->btQuestion->click();
            main->btQuestion->click();
            // A label without a pixmap gives a null image, reported as "none"; otherwise the size
            // tells which of the differently sized test pictures was loaded.
            const QImage shown = main->imSuccess->pixmap().toImage();
            Print(shown.isNull()
                      ? QStringLiteral("picture: none")
                      : QStringLiteral("picture: %1x%2").arg(shown.width()).arg(shown.height()));
        } else {
            // Reached for any scenario name other than "start" and "picture", not just for
            // "options".
            Print(QStringLiteral("title: ") + main->windowTitle());
            Print(QStringLiteral("direction: ") +
                  (QGuiApplication::layoutDirection() == Qt::LeftToRight ? "ltr" : "rtl"));
            Print(QStringLiteral("style sheet: ") +
                  (qApp->styleSheet().isEmpty() ? "none" : qApp->styleSheet()));
            Print(QStringLiteral("pixel ratio: %1").arg(main->windowHandle()->devicePixelRatio()));
        }
        // Ends the program the ordinary way, giving the exit code 0 that RunInstalled demands.
        main->mTestExit->trigger();
    });
    TPaintWatch paint;
    // The filter has to be in place before RunProgram shows the window, or the first paint would
    // be missed.
    if (scenario == "start") {
        qApp->installEventFilter(&paint);
    }
    QTimer::singleShot(kWatchdogMs, [] {
        Print(QStringLiteral("program did not end"));
        QCoreApplication::exit(kScenarioFailed);
    });
    return quillsum::RunProgram();
}

}  // namespace

// The tests share one install tree, which the temporary folder deletes along with this object.
class TestProgramFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
    void toolkitOptions_data();
    void toolkitOptions();
    void startOrder();

private:
    // Runs the installed copy from the work folder; returns its output, "" when it failed.
    QString RunInstalled(const QStringList& arguments, const QProcessEnvironment& environment);
    QTemporaryDir root_;
    QString program_;
};

// Qt Test runs this before the other tests and skips them if it fails. The copy sits in prefix/bin
// so that a lookup relative to the program's own folder stays inside the temporary tree.
void TestProgramFaults::initTestCase() {
    QVERIFY(root_.isValid());
    // An install tree of its own: prefix/bin/program and prefix/share/quillsum.
    QDir root(root_.path());
    QVERIFY(root.mkpath(QStringLiteral("prefix/bin")));
    QVERIFY(root.mkpath(QStringLiteral("prefix/share/quillsum")));
    QVERIFY(root.mkpath(QStringLiteral("work")));
    program_ = root.filePath(QStringLiteral("prefix/bin/quillsum"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program_));
}

// The child's current folder is "work", kept apart from the program's folder so the two lookups
// can be told apart. The process object is local, so a child still running after the timeout is
// killed when it is destroyed.
QString TestProgramFaults::RunInstalled(const QStringList& arguments,
                                        const QProcessEnvironment& environment) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setWorkingDirectory(QDir(root_.path()).filePath(QStringLiteral("work")));
    child.setProcessEnvironment(environment);
    child.start(program_, QStringList{QStringLiteral("--child")} + arguments);
    // waitForFinished also fails when the child could not be started. The exit status is looked at
    // only once the child has ended.
    if (!child.waitForFinished(kWatchdogMs + 5000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        qWarning("child ended with status %d: %s", child.exitCode(),
                 child.readAllStandardOutput().constData());
        return QString();
    }
    return QString::fromLocal8Bit(child.readAllStandardOutput());
}

void TestProgramFaults::pictures_data() {
    QTest::addColumn<QStringList>("folders");  // where false.png is put: work, share, bin
    QTest::addColumn<QString>("output");

    QTest::newRow("current folder") << QStringList{"work"} << "picture: 27x27\n";
    QTest::newRow("installed data folder") << QStringList{"share"} << "picture: 27x27\n";
    QTest::newRow("beside the program") << QStringList{"bin"} << "picture: 27x27\n";
    // A distinct small picture in the current folder must win over the installed one.
    QTest::newRow("current folder first")
        << QStringList{"work-small", "share", "bin"} << "picture: 5x3\n";
    // The two folders hold pictures of different sizes, so 5x3 proves the share copy was taken;
    // 27x27 would mean the one beside the program won.
    QTest::newRow("installed before beside")
        << QStringList{"share-small", "bin"} << "picture: 5x3\n";
    // The error line comes first because the box is answered during the clicks, before the label
    // is read.
    QTest::newRow("nowhere") << QStringList{}
                             << "error: Unable to open file \"false.png\".\npicture: none\n";
}

void TestProgramFaults::pictures() {
    QFETCH(QStringList, folders);
    QFETCH(QString, output);

    QDir root(root_.path());
    const QMap<QString, QString> places = {
        {QStringLiteral("work"), QStringLiteral("work")},
        {QStringLiteral("share"), QStringLiteral("prefix/share/quillsum")},
        {QStringLiteral("bin"), QStringLiteral("prefix/bin")}};
    // Iterating a QMap yields its values, here the folder paths. Leftovers must go because
    // QFile::copy refuses to overwrite and the "nowhere" row needs all three places empty; a file
    // that is not there is no problem.
    for (const QString& folder : places) {
        QFile::remove(root.filePath(folder + QStringLiteral("/false.png")));
    }
    for (const QString& where : folders) {
        const bool small = where.endsWith(QStringLiteral("-small"));
        // The suffix "-small" has 6 characters, so "share-small" becomes "share" and the target is
        // prefix/share/quillsum/false.png. What remains after chopping must be a key of places.
        const QString target =
            root.filePath(places.value(small ? where.chopped(6) : where) + "/false.png");
        if (small) {
            QImage picture(5, 3, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            QVERIFY(picture.save(target, "PNG"));
        } else {
            QVERIFY(
                QFile::copy(quillsum::testing::PictureSource(QStringLiteral("false.png")), target));
        }
    }
    QCOMPARE(RunInstalled({QStringLiteral("picture")}, QProcessEnvironment::systemEnvironment()),
             output);
}

void TestProgramFaults::toolkitOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("factors");  // QT_SCREEN_SCALE_FACTORS, empty: unset

    const QString sheet = QDir(root_.path()).filePath(QStringLiteral("red.qss"));
    QFile file(sheet);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("* { background: red; }\n");
    }
    // Had Qt read these, the report would show the title "Hijacked", direction rtl and the red
    // sheet instead of the defaults.
    QTest::newRow("Qt's options are not read")
        << QStringList{"-qwindowtitle", "Hijacked", "-reverse", "-stylesheet", sheet} << "";
    QTest::newRow("per-screen scale factors are neutralised") << QStringList{} << "2";
}

void TestProgramFaults::toolkitOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, factors);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no factors given, the child simply gets the inherited environment.
    if (!factors.isEmpty()) {
        environment.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), factors);
    }
    // Both rows expect the same report, since neither the options nor the factor 2 may change
    // anything; a factor that got through would show as pixel ratio 2.
    QCOMPARE(RunInstalled(QStringList{QStringLiteral("options")} + arguments, environment),
             QStringLiteral("title: Arithmetic trainer\ndirection: ltr\nstyle sheet: none\n"
                            "pixel ratio: 1\n"));
}

void TestProgramFaults::startOrder() {
    // The program's icon installed in a data folder of its own.
    QDir data(QDir(root_.path()).filePath(QStringLiteral("icons-data")));
    QVERIFY(data.mkpath(QStringLiteral("icons/hicolor/48x48/apps")));
    QFile index(data.filePath(QStringLiteral("icons/hicolor/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
        "[48x48/apps]\nSize=48\nType=Fixed\n");
    // Writes the buffered text to disk before the child reads the theme.
    index.close();
    QImage icon(48, 48, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    // The file's base name must equal the name passed to QIcon::fromTheme in RunChild, and its
    // folder must be one listed in index.theme.
    QVERIFY(icon.save(data.filePath(QStringLiteral("icons/hicolor/48x48/apps/"
                                                   "org.quillsum.quillsum.png")),
                      "PNG"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces the inherited list instead of extending it, so icons in the system's data folders
    // listed there do not affect the result.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), data.path());
    QCOMPARE(RunInstalled({QStringLiteral("start")}, environment),
             QStringLiteral("icon at first paint: 0\nicon later as the theme has it: 1\n"
                            "help before use: 0\nhelp shown: 1, 894x499\n"
                            "same window: 1, scroll kept: 1\n"));
}

int main(int argc, char** argv) {
    // Accepts more than three arguments, because the toolkit options follow the scenario name;
    // RunChild receives only the program path and the scenario.
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);  // its report lines end in \n as elsewhere
#endif
        return RunChild(argv[0], QByteArray(argv[2]));
    }
    QApplication application(argc, argv);
    TestProgramFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program_faults.moc"
