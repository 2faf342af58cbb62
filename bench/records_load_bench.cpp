// The classroom load: 30 computers, each recording 200 answers as fast as the records library
// allows, on a real PostgreSQL server (started here on a Unix socket) and, in the same run, on
// SQLite files (one per computer, and one file shared by all). Reports p50/p99 per answer and
// checks that no answer was lost or doubled.
//
// Also: a school's file of 1.2 million answers (600 pupils in 24 classes) copied onto the server
// by quillsum-records' copy, and how long a pupil's answer step waits for the server's writer
// while the server is up, its backend stopped (SIGSTOP), the server stopped, or a peer on
// 127.0.0.1 accepts and never answers.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "records_copy.h"
#include "server_connection.h"
#include "server_records.h"
#include "server_schema.h"
#include "sqlite_records.h"

namespace {

using namespace quillsum;

// Together these make 30 x 200 = 6000 answers, the total that Report holds each class run to.
// kAnswers must stay below 1000, or the key built in Counted would no longer tell answers apart.
constexpr int kComputers = 30;
constexpr int kAnswers = 200;

// Read once in main and used as the host of every connection to the real server.
QString gServerFolder;  // empty when no server could be started
QString gServerState;   // the server's state folder, for halting and resuming it
// Points at a local of main, so it is usable only while main is running the benchmarks.
QTemporaryDir* gWork = nullptr;

TTestStart Start(int computer) {
    TTestStart test;
    test.Pupil = QStringLiteral("Pupil %1").arg(computer);
    test.Started = QDateTime::currentDateTimeUtc();
    test.Questions = kAnswers;
    test.MultiplicandMax = 999;
    test.MultiplierMax = 99;
    return test;
}

// The product doubles as expected and given answer, whatever the mark says: Answer(3) is "3 x 47"
// with "141" twice, marked false because 3 divides by 3.
TAnswerRecord Answer(int number) {
    return {number,
            QStringLiteral("%1 x 47").arg(number),
            QString::number(number * 47),
            QString::number(number * 47),
            number % 3 != 0,
            3.5,
            QString()};
}

// Filled by one thread alone, then merged by RunClass, so it needs no lock.
struct TRun {
    std::vector<double> ms;  // every answer's time to record
    int failed = 0;
};

// Runs kComputers threads, each with its own connection made by `computer(index, run)`.
template <typename Computer>
TRun RunClass(Computer computer) {
    // Sized in full before the first thread starts: each thread keeps a reference to its own
    // element, and a vector that grew later would move them.
    std::vector<TRun> runs(kComputers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kComputers; ++i) {
        // The index is copied because the loop changes i while the thread runs. The rest is taken
        // by reference, which holds because the threads are joined before this function returns.
        threads.emplace_back([&, i] { computer(i, runs[static_cast<std::size_t>(i)]); });
    }
    // Nothing in runs may be read before this loop ends, as the threads write to it until they
    // finish.
    for (auto& thread : threads) {
        thread.join();
    }
    TRun all;
    for (const TRun& run : runs) {
        all.ms.insert(all.ms.end(), run.ms.begin(), run.ms.end());
        all.failed += run.failed;
    }
    return all;
}

// A refused answer still adds its time to the list, so the percentiles cover failures as well as
// successes.
template <typename Record>
void Timed(TRun& run, Record record) {
    // The steady clock does not jump when the system's time is set, so no wait can come out
    // negative.
    const auto before = std::chrono::steady_clock::now();
    const bool ok = record();
    const auto after = std::chrono::steady_clock::now();
    run.ms.push_back(std::chrono::duration<double, std::milli>(after - before).count());
    run.failed += ok ? 0 : 1;
}

// Takes the run by value because it sorts the times. Besides setting the counters it judges the
// run: a wrong count or a single failure marks the benchmark as an error.
void Report(benchmark::State& state, TRun run, int stored, int distinct) {
    std::sort(run.ms.begin(), run.ms.end());
    // Picks the sorted value at the rank rounded down: with 6000 times, p99 is index 0.99 x 5999 =
    // 5939.01, so 5939. The empty case is caught first, since size() - 1 would wrap round to a
    // huge number.
    const auto at = [&run](double q) {
        return run.ms.empty() ? 0.0 : run.ms[static_cast<std::size_t>(q * (run.ms.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["answers"] = stored;
    // With 6000 expected, 5990 distinct answers among 5995 stored rows read as 10 lost and 5
    // doubled. A count that failed arrives as -1 and can never match the expected total.
    state.counters["lost"] = kComputers * kAnswers - distinct;
    state.counters["doubled"] = stored - distinct;
    state.counters["failed"] = run.failed;
    if (stored != kComputers * kAnswers || distinct != stored || run.failed != 0) {
        state.SkipWithError("answers lost, doubled or refused");
    }
}

// Returns the rows stored and the distinct answers among them. Test and number are folded into one
// key, so answer 12 of test 7 counts as 7012; numbers of 1000 and more would run into the next
// test's keys.
std::pair<int, int> Counted(QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT test_id * 1000 + number) "
                                   "FROM answers")) ||
        !query.next()) {
        return {-1, -1};
    }
    return {query.value(0).toInt(), query.value(1).toInt()};
}

void BM_ClassOnPostgreSQL(benchmark::State& state) {
    if (gServerFolder.isEmpty()) {
        state.SkipWithError("PostgreSQL could not be started");
        return;
    }
    // Static, so that a further call of this function goes on counting and does not meet a
    // database name already taken.
    static int round = 0;
    TServerUri uri;
    uri.Host = gServerFolder;
    uri.User = QStringLiteral("quillsum");
    uri.Database = QStringLiteral("quillsum_test");
    for (auto _ : state) {
        const QString dbName = QStringLiteral("load%1").arg(++round);
        {
            // The inner block ends the database handle and its query before removeDatabase is
            // called; Qt requires that no handle to a connection is left when it is removed. The
            // same pattern recurs wherever a named connection is used here.
            QSqlDatabase admin = AddServerDatabase(uri, QStringLiteral("admin"));
            admin.open();
            // The name is put into the text because SQL placeholders stand for values and cannot
            // name a database.
            QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(dbName));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        TServerUri target = uri;
        target.Database = dbName;
        {  // the schema first, as the first program of the morning makes it
            QSqlDatabase first = AddServerDatabase(target, QStringLiteral("first"));
            if (!first.open() || !EnsureServerSchema(first).Usable) {
                state.SkipWithError("the schema cannot be made");
                return;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("first"));
        // The records object is built inside the thread that uses it, since a Qt SQL connection
        // belongs to the thread that made it. Each computer also gets its own queue file.
        const TRun run = RunClass([&](int i, TRun& mine) {
            TServerRecords computer(target,
                                    gWork->filePath(QStringLiteral("queue%1.sqlite").arg(i)));
            const QString test = computer.StartTest(Start(i));
            for (int n = 1; n <= kAnswers; ++n) {
                Timed(mine, [&] { return computer.RecordAnswer(test, Answer(n)); });
            }
            // Whatever Queued() still reports after the last answer counts as failed, so a single
            // one left makes Report reject the run.
            mine.failed += computer.Queued();
        });
        std::pair<int, int> counted;
        {
            QSqlDatabase check = AddServerDatabase(target, QStringLiteral("check"));
            check.open();
            counted = Counted(check);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        Report(state, run, counted.first, counted.second);
    }
}

// SQLite: each computer its own file (shared = false) or all of them one file.
void ClassOnSqlite(benchmark::State& state, bool shared) {
    // One counter serves both SQLite benchmarks, so the run on separate files and the run on one
    // file get different folders.
    static int round = 0;
    for (auto _ : state) {
        const QString folder = gWork->filePath(QStringLiteral("sqlite%1").arg(++round));
        QDir().mkpath(folder);
        const auto path = [&](int i) {
            // When shared, every index leads to records0.sqlite.
            return folder + QStringLiteral("/records%1.sqlite").arg(shared ? 0 : i);
        };
        // With one shared file this spares the thirty threads from all trying to create it at
        // once. With separate files only computer 0's is made here, and the others are made by
        // their own threads.
        OpenSqliteRecords(path(0), TRecordsAccess::raWrite);  // made before the class arrives
        const TRun run = RunClass([&](int i, TRun& mine) {
            TRecordsOpen file = OpenSqliteRecords(path(i), TRecordsAccess::raWrite);
            // A file that does not open counts as 200 failures and adds no times, so it cannot
            // make the percentiles look better.
            if (!file.Db) {
                mine.failed += kAnswers;
                return;
            }
            const auto test = file.Db->StartTest(Start(i));
            for (int n = 1; n <= kAnswers; ++n) {
                // If the test could not be started, the check on test turns each answer into a
                // failure without touching the file.
                Timed(mine, [&] { return test && file.Db->RecordAnswer(*test, Answer(n)); });
            }
        });
        int stored = 0;
        int distinct = 0;
        // Distinct answers are counted file by file and then summed, because separate files may
        // use the same test ids.
        for (int i = 0; i < (shared ? 1 : kComputers); ++i) {
            TRecordsOpen file = OpenSqliteRecords(path(i), TRecordsAccess::raReadOnly);
            QSqlDatabase db = file.Db->Database();
            const auto [s, d] = Counted(db);
            stored += s;
            distinct += d;
        }
        Report(state, run, stored, distinct);
    }
}

void BM_ClassOnSqliteFiles(benchmark::State& state) {
    ClassOnSqlite(state, false);
}
void BM_ClassOnOneSqliteFile(benchmark::State& state) {
    ClassOnSqlite(state, true);
}

// Connects to quillsum_test only to create the new database, then returns the same address pointed
// at the new name.
TServerUri ServerDatabase(const QString& name) {
    TServerUri uri;
    uri.Host = gServerFolder;
    uri.User = QStringLiteral("quillsum");
    uri.Database = QStringLiteral("quillsum_test");
    {
        QSqlDatabase admin = AddServerDatabase(uri, QStringLiteral("admin"));
        admin.open();
        QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    uri.Database = name;
    return uri;
}

// A school's records file: 600 pupils in 24 classes, 200 tests of 10 answers each.
constexpr int kSchoolPupils = 600;
constexpr int kSchoolClasses = 24;
constexpr int kSchoolTests = 200;

// Built by the first benchmark that asks and found on disk by the next; it lives in the run's
// temporary folder, so a new run builds it afresh.
QString SchoolFile() {
    const QString path = gWork->filePath(QStringLiteral("school.sqlite"));
    if (QFile::exists(path)) {
        return path;
    }
    TRecordsOpen opened = OpenSqliteRecords(path, TRecordsAccess::raWrite);
    if (!opened.Db) {
        return QString();
    }
    QSqlDatabase db = opened.Db->Database();
    // One transaction holds all 1,320,600 inserts (600 pupils, 120,000 tests, 1,200,000 answers).
    // Without it SQLite would commit after every row, which is far slower.
    db.transaction();
    // The three statements are prepared once and run many times. Values are bound by position, and
    // after each exec the next addBindValue starts again at the first placeholder, so the order of
    // the calls must match the columns.
    QSqlQuery pupil(db);
    pupil.prepare(QStringLiteral("INSERT INTO pupils (id, name, class) VALUES (?, ?, ?)"));
    QSqlQuery test(db);
    test.prepare(QStringLiteral(
        "INSERT INTO tests (id, pupil_id, started, finished, questions, multiplicand_max, "
        "multiplier_max, decimals, practice) VALUES (?, ?, ?, ?, 10, 999, 99, 0, NULL)"));
    QSqlQuery answer(db);
    answer.prepare(QStringLiteral(
        "INSERT INTO answers (test_id, number, question, expected, given, correct, seconds, "
        "findings) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDateTime first(QDate(2025, 9, 1), QTime(8, 0), Qt::UTC);
    qint64 testId = 0;
    for (int p = 1; p <= kSchoolPupils; ++p) {
        pupil.addBindValue(p);
        pupil.addBindValue(QStringLiteral("Pupil %1").arg(p));
        // The remainder is taken before the division, giving years 1 to 4 and letters a to f.
        // Pupil 8 has 7 % 24 / 6 = 1 and 7 % 6 = 1, so class 2b; pupil 25 is back in 1a, which
        // puts 25 pupils in each class.
        pupil.addBindValue(QStringLiteral("%1%2")
                               .arg(1 + (p - 1) % kSchoolClasses / 6)
                               .arg(QChar(u'a' + (p - 1) % 6)));
        pupil.exec();
        for (int t = 0; t < kSchoolTests; ++t) {
            // One test a day for each pupil, at an hour from 8 to 15 set by the pupil's number:
            // pupil 9's third test (t = 2) is 49 hours after the first moment, on 3 September at
            // 9:00.
            const QDateTime started = first.addSecs(3600LL * (t * 24 + p % 8));
            test.addBindValue(++testId);
            test.addBindValue(p);
            test.addBindValue(started.toString(Qt::ISODate));
            test.addBindValue(started.addSecs(600).toString(Qt::ISODate));
            test.exec();
            for (int n = 1; n <= 10; ++n) {
                // Keeps a within 100 to 999 and b within 10 to 99, and gives the same file on
                // every run. Pupil 1's first test has 111 x 54 = 5994 as question 4.
                const int a = 100 + (p * 7 + t * 13 + n) % 900;
                const int b = 10 + (n * 11 + t) % 90;
                answer.addBindValue(testId);
                answer.addBindValue(n);
                answer.addBindValue(QStringLiteral("%1 x %2").arg(a).arg(b));
                answer.addBindValue(QString::number(a * b));
                // Questions 4 and 8 of each test are answered wrongly by 10 (6004 for 5994), and
                // the mark and the finding below follow the same condition. The three must change
                // together.
                answer.addBindValue(QString::number(n % 4 == 0 ? a * b + 10 : a * b));
                answer.addBindValue(n % 4 == 0 ? 0 : 1);
                answer.addBindValue(3.5 + n);
                answer.addBindValue(n % 4 == 0 ? QStringLiteral("fkAdditionCarry") : QString(""));
                answer.exec();
            }
        }
    }
    db.commit();
    return path;
}

// The school's file open for reading while the server runs; without a file, the benchmark
// skipped with the reason, where either is missing.
TRecordsOpen OpenSchoolFile(benchmark::State& state) {
    // Asked before the file, so that a machine without PostgreSQL does not spend time writing 1.2
    // million answers.
    if (gServerFolder.isEmpty()) {
        state.SkipWithError("PostgreSQL could not be started");
        return {};
    }
    TRecordsOpen file = OpenSqliteRecords(SchoolFile(), TRecordsAccess::raReadOnly);
    if (!file.Db) {
        state.SkipWithError("the school's file cannot be made");
    }
    return file;
}

// quillsum-records copy of the school's file onto an empty database over the local socket.
void BM_CopySchoolFile(benchmark::State& state) {
    // Opened ahead of the loop, so building the file is not part of the measured time.
    TRecordsOpen file = OpenSchoolFile(state);
    if (!file.Db) {
        return;
    }
    static int round = 0;
    for (auto _ : state) {
        // Creating the empty database falls inside the measured time, along with the copy.
        const TServerUri target = ServerDatabase(QStringLiteral("school%1").arg(++round));
        const TCopyResult copied = CopyRecordsToServer(*file.Db, target);
        state.counters["answers"] = static_cast<double>(copied.AnswersAdded);
        state.counters["tests"] = copied.TestsAdded;
        if (copied.Problem.Kind != TProblemKind::pkNone ||
            copied.AnswersAdded != 10LL * kSchoolPupils * kSchoolTests) {
            state.SkipWithError("the copy failed or lost answers");
        }
    }
}

// The same copy made again onto a database that holds it all already: the server is asked which
// tests it holds, and nothing is sent.
void BM_CopySchoolFileAgain(benchmark::State& state) {
    TRecordsOpen file = OpenSchoolFile(state);
    if (!file.Db) {
        return;
    }
    static int round = 0;
    for (auto _ : state) {
        // The clock stands still while the database is created and filled for the first time; only
        // the second copy is measured.
        state.PauseTiming();
        const TServerUri target = ServerDatabase(QStringLiteral("again%1").arg(++round));
        const TCopyResult first = CopyRecordsToServer(*file.Db, target);
        state.ResumeTiming();
        const TCopyResult again = CopyRecordsToServer(*file.Db, target);
        state.counters["answers"] = static_cast<double>(again.AnswersAdded);
        state.counters["tests_there"] = again.TestsThere;
        // The first copy is checked too, because after a failed one the second would have rows to
        // send and would measure something else. The second must find all 120,000 tests and add
        // nothing.
        if (first.Problem.Kind != TProblemKind::pkNone ||
            again.Problem.Kind != TProblemKind::pkNone || again.AnswersAdded != 0 ||
            again.TestsThere != kSchoolPupils * kSchoolTests) {
            state.SkipWithError("the second copy failed or added answers");
        }
    }
}

// What the server does while a pupil answers.
enum class TServerState { ssUp, ssBackendStopped, ssServerStopped, ssSilentPeer };

// How long each answer step waits for the server's writer: 200 answers, the slowest one's wait
// and the 99th percentile. The answers must all reach the server in the end.
void BM_AnswerStepWait(benchmark::State& state) {
    if (gServerFolder.isEmpty()) {
        state.SkipWithError("PostgreSQL could not be started");
        return;
    }
    // The benchmark's argument is the enum value as a number, as given at the registration below.
    const auto what = static_cast<TServerState>(state.range(0));
    static int round = 0;
    for (auto _ : state) {
        TServerUri target = ServerDatabase(QStringLiteral("step%1").arg(++round));
        target.Options.append({QStringLiteral("application_name"), QStringLiteral("bench step")});
        const QString queue = gWork->filePath(QStringLiteral("step%1.sqlite").arg(round));
        int silent = -1;
        // Where the writer connects. It differs from target only for the silent peer, so target
        // goes on naming the real database for the later sending and counting.
        TServerUri used = target;
        if (what == TServerState::ssSilentPeer) {
            // This program listens but never calls accept. The system completes the connection
            // from the backlog by itself, so the writer gets connected and then hears nothing.
            silent = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // No port was set, so bind picks a free one; getsockname writes it back into address,
            // in network byte order.
            socklen_t length = sizeof(address);
            ::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            ::listen(silent, 8);
            ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
            used.Host = QStringLiteral("127.0.0.1");
            used.Port = ntohs(address.sin_port);
        }
        TRun run;
        // The process sent SIGSTOP, kept for the SIGCONT after the writer is gone; 0 means there
        // is none to wake.
        qint64 stopped = 0;
        {
            // The writer's block closes before the server is brought back, so its destructor also
            // runs under the disturbance. What it has not sent stays in the queue file.
            TServerRecords writer(used, queue);
            writer.SetStatementLimit(2000);
            writer.SetRetryInterval(500);
            TTestStart start = Start(0);
            const QString test = writer.StartTest(start);
            // The first answer is recorded and flushed before anything is stopped, so the stopped
            // cases begin with a writer already at work. Its time counts among the 200.
            Timed(run, [&] { return writer.RecordAnswer(test, Answer(1)); });
            writer.Flush();
            if (what == TServerState::ssBackendStopped) {
                QSqlDatabase check = AddServerDatabase(target, QStringLiteral("pid"));
                check.open();
                QSqlQuery pid(check);
                if (pid.exec(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE "
                                            "application_name = 'bench step'")) &&
                    pid.next()) {
                    stopped = pid.value(0).toLongLong();
                    ::kill(static_cast<pid_t>(stopped), SIGSTOP);
                }
            }
            if (what == TServerState::ssServerStopped) {
                QProcess::execute(QStringLiteral(QUILLSUM_PG_SCRIPT),
                                  {QStringLiteral("halt"), gServerState});
            }
            for (int n = 2; n <= kAnswers; ++n) {
                Timed(run, [&] { return writer.RecordAnswer(test, Answer(n)); });
                // A pupil's pace, many times over: the sender is kept busy meanwhile.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // The connection exists only in the stopped-backend case; for an unknown name Qt does
        // nothing.
        QSqlDatabase::removeDatabase(QStringLiteral("pid"));
        if (stopped != 0) {
            ::kill(static_cast<pid_t>(stopped), SIGCONT);
        }
        // The server must be back before the queue is sent and counted, and the benchmarks that
        // follow need it too.
        if (what == TServerState::ssServerStopped) {
            QProcess::execute(QStringLiteral(QUILLSUM_PG_SCRIPT),
                              {QStringLiteral("resume"), gServerState});
        }
        if (silent >= 0) {
            ::close(silent);
        }
        {
            // The next start sends what waits.
            TServerRecords next(target, queue);
            // Waits at most 100 x 100 ms, about ten seconds. If the queue is not empty by then,
            // the count below reports the loss and the run does not hang.
            for (int wait = 0; wait < 100 && next.Queued() != 0; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        // After sorting, the last value is the longest wait; the list is never empty, as answer 1
        // was timed. With 200 times, p99 is index 0.99 x 199 = 197.01, so 197, the third slowest.
        std::sort(run.ms.begin(), run.ms.end());
        state.counters["max_ms"] = run.ms.back();
        state.counters["p99_ms"] = run.ms[static_cast<std::size_t>(0.99 * (run.ms.size() - 1))];
        std::pair<int, int> counted;
        {
            QSqlDatabase check = AddServerDatabase(target, QStringLiteral("check"));
            check.open();
            counted = Counted(check);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        state.counters["answers"] = counted.first;
        // Both counts must be 200: too few rows mean a loss, and fewer distinct answers than rows
        // mean one was sent twice.
        if (counted.first != kAnswers || counted.second != kAnswers) {
            state.SkipWithError("answers lost or doubled");
        }
    }
}

// Wall-clock time is used here and below because much of the work happens in the server or on
// other threads, which the calling thread's processor time would miss. One iteration is enough, as
// each makes its own database or files and checks the result.
BENCHMARK(BM_CopySchoolFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopySchoolFileAgain)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnswerStepWait)
    ->ArgName("server")
    ->Arg(static_cast<int>(TServerState::ssUp))
    ->Arg(static_cast<int>(TServerState::ssBackendStopped))
    ->Arg(static_cast<int>(TServerState::ssServerStopped))
    ->Arg(static_cast<int>(TServerState::ssSilentPeer))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// For the three class benchmarks the time column also covers making the databases or files and
// counting the rows; the time per answer is in the p50_ms and p99_ms counters.
BENCHMARK(BM_ClassOnPostgreSQL)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClassOnSqliteFiles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClassOnOneSqliteFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Comes first because Qt needs the application object to find and load its SQL drivers.
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    gWork = &work;
    const QString state = work.filePath(QStringLiteral("pg_state"));
    gServerState = state;
    const QString script = QStringLiteral(QUILLSUM_PG_SCRIPT);
    // Waits for the script to end, so the file it leaves can be read straight afterwards.
    QProcess::execute(script, {QStringLiteral("start"), state});
    // The script's file holds the socket folder, and trimming drops the line end. If it cannot be
    // opened, gServerFolder stays empty: the PostgreSQL benchmarks skip themselves and the SQLite
    // ones still run.
    QFile server(state + QStringLiteral("/server"));
    if (server.open(QIODevice::ReadOnly)) {
        gServerFolder = QString::fromUtf8(server.readAll()).trimmed();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must come before main returns, because the temporary folder, with the server's state in it,
    // is deleted at that point.
    QProcess::execute(script, {QStringLiteral("stop"), state});
    return 0;
}
