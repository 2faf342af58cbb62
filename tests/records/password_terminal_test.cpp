// quillsum-records asking for the teacher password on a real terminal (a pseudo-terminal it has
// as its controlling one): the prompt is shown, what is typed is not echoed, and a wrong
// password exits with status 3 after one line.

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>
#include <QByteArray>
#include <QElapsedTimer>
#include <QTimeZone>

#include "records_fixture.h"
#include "teacher_password.h"

namespace quillsum::testing {
namespace {

const QByteArray kTool = QByteArrayLiteral(QUILLSUM_RECORDS_TOOL);

struct TTerminalRun {
    int status = -1;
    QByteArray screen;  // everything the terminal showed
};

// Runs the tool on a new pseudo-terminal, typing each line once the text before it was shown.
TTerminalRun RunOnTerminal(const QList<QByteArray>& arguments,
                           const QList<std::pair<QByteArray, QByteArray>>& dialogue) {
    TTerminalRun run;
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) {
        ADD_FAILURE() << "forkpty failed";
        return run;
    }
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(kTool.constData())};
        for (const QByteArray& a : arguments) {
            argv.push_back(const_cast<char*>(a.constData()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    qsizetype next = 0;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        pollfd fd{terminal, POLLIN, 0};
        if (poll(&fd, 1, 100) > 0) {
            char buffer[512];
            const ssize_t got = read(terminal, buffer, sizeof buffer);
            if (got <= 0) {
                break;  // the tool ended and the terminal closed
            }
            run.screen.append(buffer, got);
        }
        if (next < dialogue.size() && run.screen.contains(dialogue[next].first)) {
            const QByteArray line = dialogue[next].second + "\n";
            EXPECT_EQ(write(terminal, line.constData(), line.size()), line.size());
            ++next;
        }
        if (waited.elapsed() > 30000) {
            ADD_FAILURE() << "the tool did not end: " << run.screen.toStdString();
            kill(child, SIGKILL);
            break;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(terminal);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST_F(RecordsTest, TheToolAsksForThePasswordOnTheTerminalWithoutEcho) {
    const QByteArray secret = "Kreide 42";
    {
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
        RecordSampleTest(*db, "Ada", 1,
                         QDateTime(QDate(2026, 1, 2), QTime(9, 0), QTimeZone::utc()));
    }
    const QByteArray file = RecordsPath().toUtf8();
    // Set on the terminal: typed twice, neither time echoed.
    TTerminalRun run = RunOnTerminal({"set-password", "--database", file},
                                     {{"New teacher password: ", secret}, {"Once more: ", secret}});
    EXPECT_EQ(run.status, 0) << run.screen.toStdString();
    EXPECT_FALSE(run.screen.contains(secret)) << run.screen.toStdString();
    EXPECT_TRUE(run.screen.contains("the teacher password is set"));

    run = RunOnTerminal({"pupils", "--database", file}, {{"Teacher password: ", secret}});
    EXPECT_EQ(run.status, 0) << run.screen.toStdString();
    EXPECT_FALSE(run.screen.contains(secret));
    EXPECT_TRUE(run.screen.contains("Ada\r\n")) << run.screen.toStdString();

    run = RunOnTerminal({"pupils", "--database", file}, {{"Teacher password: ", "kreide 42"}});
    EXPECT_EQ(run.status, 3);
    EXPECT_FALSE(run.screen.contains("kreide"));
    EXPECT_TRUE(run.screen.endsWith("quillsum-records: wrong password\r\n"))
        << run.screen.toStdString();
    EXPECT_FALSE(run.screen.contains("Ada"));

    // Two different new ones change nothing.
    run = RunOnTerminal({"set-password", "--database", file}, {{"Old teacher password: ", secret},
                                                               {"New teacher password: ", "one"},
                                                               {"Once more: ", "two"}});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.screen.contains("the two passwords differ"));
    run = RunOnTerminal({"pupils", "--database", file}, {{"Teacher password: ", secret}});
    EXPECT_EQ(run.status, 0) << run.screen.toStdString();
}

}  // namespace
}  // namespace quillsum::testing
