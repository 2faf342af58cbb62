// The server stopped in the middle of a test and started again: every answer arrives once, in
// order, also when a reply was lost and the queue sends again.

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

#include "pg_test_database.h"
#include "server_connection.h"
#include "server_records.h"
#include "sqlite_records.h"

namespace quillsum {
namespace {

TAnswerRecord Answer(int number) {
    return {number,
            QStringLiteral("%1 x 7").arg(number),
            QString::number(number * 7),
            QString::number(number * 7),
            true,
            1.5,
            QString(),
            QStringLiteral("[\"working %1\"]").arg(number)};
}

class ServerOutage : public ServerTest {
protected:
    void TearDown() override {
        if (halted_) {
            TestServerCommand(QStringLiteral("resume"));
        }
    }
    void Halt() {
        ASSERT_TRUE(TestServerCommand(QStringLiteral("halt")));
        halted_ = true;
    }
    void Resume() {
        ASSERT_TRUE(TestServerCommand(QStringLiteral("resume")));
        halted_ = false;
    }
    TTestStart Start() const {
        TTestStart test;
        test.Pupil = QStringLiteral("Ben");
        test.Started = QDateTime::currentDateTimeUtc();
        test.Questions = 10;
        test.MultiplicandMax = 99;
        test.MultiplierMax = 9;
        return test;
    }
    // The numbers of the server's answers in the order they were stored, and whether the test
    // is finished.
    std::pair<std::vector<int>, bool> OnServer() {
        std::vector<int> numbers;
        bool finished = false;
        {
            QSqlDatabase db = AddServerDatabase(uri_, QStringLiteral("check"));
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(QStringLiteral("SELECT number FROM answers ORDER BY id")));
            while (query.next()) {
                numbers.push_back(query.value(0).toInt());
            }
            EXPECT_TRUE(query.exec(
                QStringLiteral("SELECT COUNT(*) FROM tests WHERE finished IS NOT NULL")));
            finished = query.next() && query.value(0).toInt() == 1;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return {numbers, finished};
    }

    // The pid of the one other client connected to the test's database.
    qint64 OtherBackend() {
        qint64 pid = 0;
        {
            QSqlDatabase db = AddServerDatabase(uri_, QStringLiteral("backend"));
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(QStringLiteral(
                "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND "
                "pid <> pg_backend_pid() AND backend_type = 'client backend'")));
            if (query.next()) {
                pid = query.value(0).toLongLong();
            }
            EXPECT_FALSE(query.next()) << "more than one other client";
        }
        QSqlDatabase::removeDatabase(QStringLiteral("backend"));
        return pid;
    }
    // The uids waiting in the local queue file.
    int FileQueued() {
        TRecordsOpen file = OpenSqliteRecords(QueueFile(), TRecordsAccess::raReadOnly);
        if (!file.Db) {
            return -1;
        }
        QSqlQuery rows(file.Db->Database());
        return rows.exec(QStringLiteral("SELECT COUNT(*) FROM server_queue")) && rows.next()
                   ? rows.value(0).toInt()
                   : -1;
    }

    bool halted_ = false;
};

// The records file unusable (a file where its folder belongs) and the server away for a while:
// the answers wait in the program and all of them arrive, in order, with one message saying so.
TEST_F(ServerOutage, HeldByTheProgramWhenTheFileCannotBeUsed) {
    QFile blocker(local_.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TServerRecords server(uri_, local_.filePath(QStringLiteral("blocked/records.sqlite")));
    server.SetRetryInterval(0);
    const QString test = server.StartTest(Start());
    for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(server.RecordAnswer(test, Answer(n)));
    }
    EXPECT_EQ(server.Queued(), 0);
    Halt();
    for (int n = 3; n <= 5; ++n) {
        ASSERT_TRUE(server.RecordAnswer(test, Answer(n)));
    }
    EXPECT_EQ(server.Queued(), 3);
    const TRecordsProblem held = server.TakeProblem();
    EXPECT_EQ(held.Kind, TProblemKind::pkUnreachable);
    const QString& problem = held.Text;
    EXPECT_TRUE(problem.contains("held by the program")) << problem.toStdString();
    EXPECT_TRUE(problem.contains("lost if the program is closed")) << problem.toStdString();
    EXPECT_FALSE(server.Flush());
    EXPECT_EQ(server.TakeProblem().Text, QString());  // one message for the whole outage
    Resume();
    for (int n = 6; n <= 7; ++n) {
        ASSERT_TRUE(server.RecordAnswer(test, Answer(n)));
    }
    ASSERT_TRUE(server.FinishTest(test, QDateTime::currentDateTimeUtc()));
    EXPECT_EQ(server.Queued(), 0);
    const auto [numbers, finished] = OnServer();
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(QFile::exists(local_.filePath(QStringLiteral("blocked/records.sqlite"))));
}

// The server's backend stopped (SIGSTOP) under the writer: no call waits for it, each answer is
// in the queue file before it is sent, and the step under way is cut after its time limit. The
// next run sends what waits at once, without being asked.
TEST_F(ServerOutage, AStoppedBackendHoldsUpNoCall) {
    std::atomic<qint64> stopped{0};
    std::atomic<bool> rescued{false};
    std::mutex mutex;
    std::condition_variable done;
    bool finishedCalls = false;
    // Lets a writer that waits for the stopped backend go on, so that the test can fail.
    std::thread rescue([&] {
        std::unique_lock lock(mutex);
        if (!done.wait_for(lock, std::chrono::seconds(30), [&] { return finishedCalls; }) &&
            stopped != 0) {
            rescued = true;
            ::kill(static_cast<pid_t>(stopped.load()), SIGCONT);
        }
    });
    const auto release = [&] {
        {
            std::lock_guard lock(mutex);
            finishedCalls = true;
        }
        done.notify_all();
    };
    // Whatever happens below, the backend goes on and the rescue ends.
    struct TResume {
        std::function<void()> atEnd;
        ~TResume() { atEnd(); }
    } resume{[&] {
        release();
        if (rescue.joinable()) {
            rescue.join();
        }
        if (stopped != 0) {
            ::kill(static_cast<pid_t>(stopped.load()), SIGCONT);
        }
    }};
    {
        TServerRecords server(uri_, QueueFile());
        server.SetRetryInterval(60000);
        const QString test = server.StartTest(Start());
        ASSERT_TRUE(server.RecordAnswer(test, Answer(1)));
        // The schema is made at the first send, with the usual limit: on a busy machine that
        // can take longer than the tight limit the stopped backend is met with.
        EXPECT_TRUE(server.Flush());
        server.SetStatementLimit(1000);
        stopped = OtherBackend();
        ASSERT_NE(stopped, 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(stopped.load()), SIGSTOP), 0);
        for (int n = 2; n <= 4; ++n) {
            ASSERT_TRUE(server.RecordAnswer(test, Answer(n)));
        }
        ASSERT_TRUE(server.FinishTest(test, QDateTime::currentDateTimeUtc()));
        // The one attempt to send is cut by the time limit; everything is still queued.
        EXPECT_FALSE(server.Flush());
        EXPECT_EQ(FileQueued(), 4);
        EXPECT_TRUE(server.TakeProblem().Text.contains("kept on this computer"));
        release();
    }  // the program ends with the backend still stopped
    rescue.join();
    EXPECT_FALSE(rescued) << "a call waited for the stopped backend";
    ::kill(static_cast<pid_t>(stopped.load()), SIGCONT);
    stopped = 0;
    TServerRecords next(uri_, QueueFile());
    std::pair<std::vector<int>, bool> sent;
    for (int wait = 0; wait < 200 && !sent.second; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sent = OnServer();
    }
    EXPECT_EQ(sent.first, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(sent.second);
    EXPECT_EQ(next.Queued(), 0);
}

TEST_F(ServerOutage, StoppedInTheMiddleOfATest) {
    TServerRecords server(uri_, QueueFile());
    server.SetRetryInterval(0);
    const QString test = server.StartTest(Start());
    ASSERT_FALSE(test.isEmpty());
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(server.RecordAnswer(test, Answer(n)));
    }
    EXPECT_EQ(server.Queued(), 0);
    Halt();
    for (int n = 4; n <= 6; ++n) {
        ASSERT_TRUE(server.RecordAnswer(test, Answer(n)));
    }
    EXPECT_EQ(server.Queued(), 3);
    const TRecordsProblem outage = server.TakeProblem();
    EXPECT_EQ(outage.Kind, TProblemKind::pkUnreachable);
    const QString& problem = outage.Text;
    EXPECT_TRUE(problem.contains("kept on this computer")) << problem.toStdString();
    // Plain words: neither libpq's guess at the cause nor an empty pair of brackets.
    EXPECT_FALSE(problem.contains("()")) << problem.toStdString();
    EXPECT_FALSE(problem.contains("This probably means")) << problem.toStdString();
    EXPECT_EQ(server.TakeProblem().Text, QString());  // one message for the whole outage
    Resume();
    ASSERT_TRUE(server.RecordAnswer(test, Answer(7)));
    ASSERT_TRUE(server.FinishTest(test, QDateTime::currentDateTimeUtc()));
    EXPECT_EQ(server.Queued(), 0);
    EXPECT_EQ(server.TakeProblem().Text, QString());
    EXPECT_EQ(server.TakeProblem().Kind, TProblemKind::pkNone);
    const auto [numbers, finished] = OnServer();
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(finished);
    // The working rode along in the queue with the answers sent late.
    TRecordsOpen openedReader = TServerRecords::OpenReader(uri_);
    const TRecordsProblem& readProblem = openedReader.Problem;
    auto reader = std::move(openedReader.Db);
    ASSERT_TRUE(reader) << readProblem.Text.toStdString();
    const auto pupils = reader->Pupils().Value;
    ASSERT_TRUE(pupils && pupils->size() == 1);
    const auto tests = reader->Tests(pupils->front().Id).Value;
    ASSERT_TRUE(tests && tests->size() == 1);
    const auto answers = reader->Answers(tests->front().Id).Value;
    ASSERT_TRUE(answers && answers->size() == 7);
    for (const TAnswerRecord& answer : *answers) {
        EXPECT_EQ(answer.Working, Answer(answer.Number).Working) << answer.Number;
    }
}

// Away, back and away again: each outage is told once, and the test arrives whole, its settings
// as they were recorded.
TEST_F(ServerOutage, EachOutageIsToldAndTheTestArrivesWhole) {
    TServerRecords server(uri_, QueueFile());
    server.SetRetryInterval(0);
    TTestStart start = Start();
    start.MultiplicandMax = 999;
    start.MultiplierMax = 99;
    const QString test = server.StartTest(start);
    ASSERT_FALSE(test.isEmpty());
    ASSERT_TRUE(server.RecordAnswer(test, Answer(1)));
    EXPECT_EQ(server.Queued(), 0);
    for (int outage = 1; outage <= 2; ++outage) {
        Halt();
        ASSERT_TRUE(server.RecordAnswer(test, Answer(outage + 1)));
        EXPECT_EQ(server.Queued(), 1) << "outage " << outage;
        EXPECT_EQ(server.TakeProblem().Kind, TProblemKind::pkUnreachable) << "outage " << outage;
        Resume();
        EXPECT_EQ(server.Queued(), 0) << "outage " << outage;
        EXPECT_EQ(server.TakeProblem().Kind, TProblemKind::pkNone) << "outage " << outage;
    }
    ASSERT_TRUE(server.FinishTest(test, QDateTime::currentDateTimeUtc()));
    EXPECT_EQ(server.Queued(), 0);
    const auto [numbers, finished] = OnServer();
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(finished);
    {
        QSqlDatabase db = AddServerDatabase(uri_, QStringLiteral("maxima"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(
            query.exec(QStringLiteral("SELECT multiplicand_max, multiplier_max FROM tests")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 999);
        EXPECT_EQ(query.value(1).toInt(), 99);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maxima"));
}

// The time limit covers a step, not the idle time after it: an answer a second after the last
// one goes out at once on the same connection, with nothing told (the retry interval is the
// default, so a cut connection would leave the answer waiting).
TEST_F(ServerOutage, AnIdleConnectionIsNotCut) {
    TServerRecords server(uri_, QueueFile());
    server.SetStatementLimit(200);
    const QString test = server.StartTest(Start());
    ASSERT_FALSE(test.isEmpty());
    ASSERT_TRUE(server.RecordAnswer(test, Answer(1)));
    EXPECT_EQ(server.Queued(), 0);
    const qint64 backend = OtherBackend();
    EXPECT_NE(backend, 0);
    // The pupil thinks for a second: five times the limit.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(server.RecordAnswer(test, Answer(2)));
    EXPECT_EQ(server.Queued(), 0);
    EXPECT_EQ(server.TakeProblem().Kind, TProblemKind::pkNone);
    EXPECT_EQ(OtherBackend(), backend);
    EXPECT_EQ(OnServer().first, (std::vector<int>{1, 2}));
}

TEST_F(ServerOutage, DownFromTheStartAndSentByTheNextRunOnceOnly) {
    Halt();
    {
        TServerRecords server(uri_, QueueFile());
        const QString test = server.StartTest(Start());
        ASSERT_FALSE(test.isEmpty());
        for (int n = 1; n <= 4; ++n) {
            ASSERT_TRUE(server.RecordAnswer(test, Answer(n)));
        }
        ASSERT_TRUE(server.FinishTest(test, QDateTime::currentDateTimeUtc()));
        EXPECT_EQ(server.Queued(), 6);
        EXPECT_FALSE(server.TakeProblem().Text.isEmpty());
    }
    // What the queue held, to send it all again as after a reply lost on the way back.
    std::vector<QVariantList> queued;
    {
        TRecordsOpen file = OpenSqliteRecords(QueueFile(), TRecordsAccess::raWrite);
        ASSERT_TRUE(file.Db);
        QSqlQuery rows(file.Db->Database());
        ASSERT_TRUE(rows.exec("SELECT uid, kind, test_uid, fields FROM server_queue ORDER BY seq"));
        while (rows.next()) {
            queued.push_back({rows.value(0), rows.value(1), rows.value(2), rows.value(3)});
        }
    }
    ASSERT_EQ(queued.size(), 6u);
    Resume();
    {
        TServerRecords server(uri_, QueueFile());
        EXPECT_TRUE(server.Flush());
        EXPECT_EQ(server.Queued(), 0);
    }
    {
        TRecordsOpen file = OpenSqliteRecords(QueueFile(), TRecordsAccess::raWrite);
        ASSERT_TRUE(file.Db);
        QSqlQuery again(file.Db->Database());
        again.prepare("INSERT INTO server_queue (uid, kind, test_uid, fields) VALUES (?, ?, ?, ?)");
        for (const QVariantList& row : queued) {
            for (const QVariant& value : row) {
                again.addBindValue(value);
            }
            ASSERT_TRUE(again.exec());
        }
    }
    {
        TServerRecords server(uri_, QueueFile());
        EXPECT_TRUE(server.Flush());
    }
    const auto [numbers, finished] = OnServer();
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace quillsum
