// Several programs writing one records file at once: each waits its turn and nothing is lost.

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>
#include <memory>
#include <vector>

#include "records_fixture.h"
#include "records_writers_child.h"

namespace quillsum::testing {

// The file, pupil and answer count stand at indexes 2 to 4, and any other number of entries ends
// with 3. Each step that can fail has its own exit code, so a failing parent test can tell an open
// that failed (4) from an answer that was refused (6).
int RunWriterChild(const QStringList& arguments) {
    if (arguments.size() != 5) {
        return 3;
    }
    TRecordsOpen opened = OpenSqliteRecords(arguments[2], TRecordsAccess::raWrite);
    if (!opened.Db) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.Problem.Text));
        return 4;
    }
    TTestStart start{
        arguments[3], QDateTime::currentDateTimeUtc(), arguments[4].toInt(), 9999, 99, false,
        std::nullopt};
    const auto test = opened.Db->StartTest(start);
    if (!test) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.Db->LastError()));
        return 5;
    }
    for (int n = 1; n <= start.Questions; ++n) {
        if (!opened.Db->RecordAnswer(*test, {n, "2 x 3", "6", "6", true, 0.5, ""})) {
            std::fprintf(stderr, "%s\n", qPrintable(opened.Db->LastError()));
            return 6;
        }
        std::printf("answer %d\n", n);
        // Standard output into a pipe is buffered in blocks, so without the flush the parent would
        // see the lines late and a killed child would lose them. Printing only after RecordAnswer
        // succeeded keeps the parent's count at or below what is stored.
        std::fflush(stdout);
    }
    return opened.Db->FinishTest(*test, QDateTime::currentDateTimeUtc()) ? 0 : 7;
}

namespace {

TEST_F(RecordsTest, WritersAtOnceWaitForEachOtherAndLoseNothing) {
    constexpr int kWriters = 3;
    constexpr int kAnswers = 60;
    std::vector<std::unique_ptr<QProcess>> writers;
    // All writers are started before the first one is waited for; waiting inside this loop would
    // run them one after another.
    for (int w = 0; w < kWriters; ++w) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {"--writer-child", RecordsPath(), QStringLiteral("writer %1").arg(w),
                        QString::number(kAnswers)});
        writers.push_back(std::move(process));
    }
    for (auto& process : writers) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }
    QStringList expected;
    for (int w = 0; w < kWriters; ++w) {
        // With 60 answers the first row reads "writer 0|60|60|1": 60 rows, 60 different numbers,
        // so none is stored twice, and a final 1 because every joined row has a finished test.
        expected << QStringLiteral("writer %1|%2|%2|1").arg(w).arg(kAnswers);
    }
    EXPECT_EQ(Rows(RecordsPath(),
                   "SELECT p.name, COUNT(a.id), COUNT(DISTINCT a.number), COUNT(t.finished) = "
                   "COUNT(a.id) FROM pupils p JOIN tests t ON t.pupil_id = p.id JOIN answers a ON "
                   "a.test_id = t.id GROUP BY p.id ORDER BY p.name"),
              expected);
}

TEST_F(RecordsTest, AWriterWaitsForAnotherProgramsLock) {
    {
        auto db = OpenWritable(RecordsPath());
        // The connection closes at the end of this block, so the holder's lock is the one the
        // writer has to wait for.
        ASSERT_TRUE(db);
    }
    // Another program holds the write lock while the writer starts.
    QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "lock-holder");
    holder.setDatabaseName(RecordsPath());
    ASSERT_TRUE(holder.open());
    QSqlQuery lock(holder);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none before the first
    // write.
    ASSERT_TRUE(lock.exec("BEGIN IMMEDIATE"));
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QCoreApplication::applicationFilePath(),
                 {"--writer-child", RecordsPath(), "Ada", "3"});
    ASSERT_TRUE(writer.waitForStarted());
    EXPECT_FALSE(writer.waitForFinished(700));  // still waiting for the lock
    ASSERT_TRUE(lock.exec("COMMIT"));
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(writer.exitCode(), 0);
    // The query and the handle must let go of the connection first, or Qt warns that it is still
    // in use when it is removed.
    lock = QSqlQuery();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase("lock-holder");
    EXPECT_EQ(Rows(RecordsPath(), "SELECT COUNT(*) FROM answers"), QStringList{"3"});
}

TEST_F(RecordsTest, AKilledWriterKeepsEveryCommittedAnswer) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--writer-child", RecordsPath(), "Ada", "100000"});
    ASSERT_TRUE(child.waitForStarted());
    int seen = 0;
    // One read may bring several lines, so the inner loop drains all complete ones and seen may
    // pass 25. The 100000 answers asked for keep the child writing long after that.
    while (seen < 25 && child.waitForReadyRead(30000)) {
        while (child.canReadLine()) {
            if (child.readLine().startsWith("answer ")) {
                ++seen;
            }
        }
    }
    ASSERT_GE(seen, 25);
    child.kill();  // SIGKILL: no destructor, no close, no checkpoint
    ASSERT_TRUE(child.waitForFinished());
    // Every answer reported as committed is there, and the test stays unfinished.
    const QStringList counts = Rows(RecordsPath(), "SELECT COUNT(*), MIN(number) FROM answers");
    ASSERT_EQ(counts.size(), 1);
    // At least, not exactly: the child may have committed more answers whose lines were not read
    // before the kill.
    EXPECT_GE(counts.front().section('|', 0, 0).toInt(), seen);
    EXPECT_EQ(counts.front().section('|', 1, 1), QStringLiteral("1"));
    EXPECT_EQ(Rows(RecordsPath(), "SELECT finished FROM tests"), QStringList{"NULL"});
}

}  // namespace
}  // namespace quillsum::testing
