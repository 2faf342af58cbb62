// The program as a whole, run in a child process: its start, its end with the help window
// shown, the error dialog's caption, and its Abort, which ends the process at once.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <memory>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "gui_fixture.h"
#include "handler_guard.h"
#include "program_start.h"

using quillsum::TfHelp;
using quillsum::TfQuillsum;

namespace {

// Status of a child whose scenario could not be played; distinct from the program's own.
constexpr int kScenarioFailed = 70;
constexpr int kWatchdogMs = 15000;

template <typename T>
T* TopLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name)) {
            return qobject_cast<T*>(w);
        }
    }
    return nullptr;
}

// Plays one scenario against the real program start; prints what it saw on stdout.
int RunChild(int argc, char** argv, const QByteArray& scenario) {
    quillsum::PrepareApplication();
    QApplication application(argc, argv);
    std::shared_ptr<quillsum::testing::TModalSeen> error;
    QTimer::singleShot(0, [&scenario, &error] {
        auto* main = TopLevel<TfQuillsum>("fQuillsum");
        // The help window is built on first use; if it exists already, it is hidden.
        auto* help = TopLevel<TfHelp>("fHelp");
        if (main == nullptr || !main->isVisible() || (help != nullptr && help->isVisible())) {
            std::printf("windows at start wrong\n");
            QCoreApplication::exit(kScenarioFailed);
            return;
        }
        if (scenario == "abort") {
            error = quillsum::testing::AnswerModal([&error](QWidget* modal) {
                auto* input = qobject_cast<QInputDialog*>(modal);
                if (input == nullptr) {
                    return;
                }
                // The error dialog follows the input box; answer it with Abort.
                error = quillsum::testing::AnswerModal([](QWidget* dialog) {
                    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                        std::printf("%s\n", qPrintable(box->text().split(u'\r').first()));
                        std::fflush(stdout);
                        box->button(QMessageBox::Abort)->click();
                    }
                });
                input->setTextValue(QStringLiteral("abc"));
                input->accept();
            });
            main->mOptionsQuestions->trigger();
            std::printf("still running after Abort\n");
            QCoreApplication::exit(kScenarioFailed);
            return;
        }
        if (scenario == "caption") {
            error = quillsum::testing::AnswerModal([&error](QWidget* modal) {
                auto* input = qobject_cast<QInputDialog*>(modal);
                if (input == nullptr) {
                    return;
                }
                error = quillsum::testing::AnswerModal([](QWidget* dialog) {
                    std::printf("caption: %s\n", qPrintable(dialog->windowTitle()));
                    std::fflush(stdout);
                    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                        box->button(QMessageBox::Ok)->click();
                    }
                });
                input->setTextValue(QStringLiteral("abc"));
                input->accept();
            });
            main->mOptionsQuestions->trigger();
            main->mTestExit->trigger();
            return;
        }
        main->mHelpHelp->trigger();
        help = TopLevel<TfHelp>("fHelp");
        std::printf("help shown: %d\n", int(help != nullptr && help->isVisible()));
        std::fflush(stdout);
        if (scenario == "exit") {
            main->mTestExit->trigger();
        } else {
            main->windowHandle()->close();  // as the title bar's close box does
        }
    });
    QTimer::singleShot(kWatchdogMs, [] {
        std::printf("program did not end\n");
        QCoreApplication::exit(kScenarioFailed);
    });
    return quillsum::RunProgram();
}

}  // namespace

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void ends_data();
    void ends();

private:
    // Runs this test program as the child; under another file name when program is given.
    std::unique_ptr<QProcess> Child(const QString& scenario, const QString& program);
    QTemporaryDir folder_;
};

std::unique_ptr<QProcess> TestProgram::Child(const QString& scenario, const QString& program) {
    QString file = QCoreApplication::applicationFilePath();
    if (!program.isEmpty()) {
        const QString copy = QDir(folder_.path()).filePath(program);
        QFile::remove(copy);
        if (!QFile::copy(file, copy)) {
            qWarning("cannot copy the program to %s", qPrintable(copy));
        }
        file = copy;
    }
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(file, {QStringLiteral("--child"), scenario});
    return child;
}

void TestProgram::ends_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("program");  // file name of a copy to run; empty: this one
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");

    QTest::newRow("Test > Exit with the help shown") << "exit"
                                                     << "" << 0 << "help shown: 1\n";
    QTest::newRow("close box with the help shown") << "closebox"
                                                   << "" << 0 << "help shown: 1\n";
    QTest::newRow("Abort in the error dialog")
        << "abort"
        << "" << quillsum::kAbortExitCode << "\"abc\" is an invalid integer.\n";
    QTest::newRow("error caption is the file name") << "caption"
                                                    << "" << 0 << "caption: tst_program\n";
    QTest::newRow("error caption drops only the extension")
        << "caption"
        << "tst_program.v2.bin" << 0 << "caption: tst_program.v2\n";
}

void TestProgram::ends() {
    QFETCH(QString, scenario);
    QFETCH(QString, program);
    QFETCH(int, status);
    QFETCH(QString, output);

    QVERIFY(folder_.isValid());
    const std::unique_ptr<QProcess> child = Child(scenario, program);
    QVERIFY(child->waitForFinished(kWatchdogMs + 5000));
    QCOMPARE(child->exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromLocal8Bit(child->readAllStandardOutput()), output);
    QCOMPARE(child->exitCode(), status);
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);  // its report lines end in \n as elsewhere
#endif
        return RunChild(argc, argv, QByteArray(argv[2]));
    }
    QApplication application(argc, argv);
    TestProgram test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program.moc"
