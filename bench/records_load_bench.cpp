// The classroom load: 30 computers, each recording 200 answers as fast as the records library
// allows, on a real PostgreSQL server (started here on a Unix socket) and, in the same run, on
// SQLite files (one per computer, and one file shared by all). Reports p50/p99 per answer and
// checks that no answer was lost or doubled.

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
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "server_connection.h"
#include "server_records.h"
#include "server_schema.h"
#include "sqlite_records.h"

namespace {

using namespace quillsum;

constexpr int kComputers = 30;
constexpr int kAnswers = 200;

QString gServerFolder;  // empty when no server could be started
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

TAnswerRecord Answer(int number) {
    return {number,
            QStringLiteral("%1 x 47").arg(number),
            QString::number(number * 47),
            QString::number(number * 47),
            number % 3 != 0,
            3.5,
            QString()};
}

struct TRun {
    std::vector<double> ms;  // every answer's time to record
    int failed = 0;
};

// Runs kComputers threads, each with its own connection made by `computer(index, run)`.
template <typename Computer>
TRun RunClass(Computer computer) {
    std::vector<TRun> runs(kComputers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kComputers; ++i) {
        threads.emplace_back([&, i] { computer(i, runs[static_cast<std::size_t>(i)]); });
    }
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

template <typename Record>
void Timed(TRun& run, Record record) {
    const auto before = std::chrono::steady_clock::now();
    const bool ok = record();
    const auto after = std::chrono::steady_clock::now();
    run.ms.push_back(std::chrono::duration<double, std::milli>(after - before).count());
    run.failed += ok ? 0 : 1;
}

void Report(benchmark::State& state, TRun run, int stored, int distinct) {
    std::sort(run.ms.begin(), run.ms.end());
    const auto at = [&run](double q) {
        return run.ms.empty() ? 0.0 : run.ms[static_cast<std::size_t>(q * (run.ms.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["answers"] = stored;
    state.counters["lost"] = kComputers * kAnswers - distinct;
    state.counters["doubled"] = stored - distinct;
    state.counters["failed"] = run.failed;
    if (stored != kComputers * kAnswers || distinct != stored || run.failed != 0) {
        state.SkipWithError("answers lost, doubled or refused");
    }
}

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
    static int round = 0;
    TServerUri uri;
    uri.Host = gServerFolder;
    uri.User = QStringLiteral("quillsum");
    uri.Database = QStringLiteral("quillsum_test");
    for (auto _ : state) {
        const QString dbName = QStringLiteral("load%1").arg(++round);
        {
            QSqlDatabase admin = AddServerDatabase(uri, QStringLiteral("admin"));
            admin.open();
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
        const TRun run = RunClass([&](int i, TRun& mine) {
            TServerRecords computer(target,
                                    gWork->filePath(QStringLiteral("queue%1.sqlite").arg(i)));
            const QString test = computer.StartTest(Start(i));
            for (int n = 1; n <= kAnswers; ++n) {
                Timed(mine, [&] { return computer.RecordAnswer(test, Answer(n)); });
            }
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
    static int round = 0;
    for (auto _ : state) {
        const QString folder = gWork->filePath(QStringLiteral("sqlite%1").arg(++round));
        QDir().mkpath(folder);
        const auto path = [&](int i) {
            return folder + QStringLiteral("/records%1.sqlite").arg(shared ? 0 : i);
        };
        OpenSqliteRecords(path(0), TRecordsAccess::raWrite);  // made before the class arrives
        const TRun run = RunClass([&](int i, TRun& mine) {
            TRecordsOpen file = OpenSqliteRecords(path(i), TRecordsAccess::raWrite);
            if (!file.Db) {
                mine.failed += kAnswers;
                return;
            }
            const auto test = file.Db->StartTest(Start(i));
            for (int n = 1; n <= kAnswers; ++n) {
                Timed(mine, [&] { return test && file.Db->RecordAnswer(*test, Answer(n)); });
            }
        });
        int stored = 0;
        int distinct = 0;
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

BENCHMARK(BM_ClassOnPostgreSQL)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClassOnSqliteFiles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClassOnOneSqliteFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    gWork = &work;
    const QString state = work.filePath(QStringLiteral("pg_state"));
    const QString script = QStringLiteral(QUILLSUM_PG_SCRIPT);
    QProcess::execute(script, {QStringLiteral("start"), state});
    QFile server(state + QStringLiteral("/server"));
    if (server.open(QIODevice::ReadOnly)) {
        gServerFolder = QString::fromUtf8(server.readAll()).trimmed();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QProcess::execute(script, {QStringLiteral("stop"), state});
    return 0;
}
