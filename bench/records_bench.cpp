// The records at scale: a generated file of 1,000,000 answers (300 pupils, 5 years of tests of
// 10 questions). Recording one answer with its commit, the results window's first paint for one
// pupil, and the export of every answer next to `sqlite3 -csv` running the same query.
//
// The file is made once (about half a minute) at QUILLSUM_RECORDS_BENCH_DB, default
// records-bench.sqlite beside this program, and reused by later runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTimeZone>
#include <cstdio>
#include <random>

#include "bench_records_file.h"
#include "quillsum_results.h"
#include "records_csv.h"
#include "records_db.h"
#include "records_location.h"
#include "sqlite_records.h"

namespace {

constexpr int kPupils = 300;
constexpr int kAnswersPerTest = 10;
// Integer division drops the remainder twice, 1000000 / 300 = 3333 and 3333 / 10 = 333, so the
// file holds 300 x 333 x 10 = 999,000 answers.
constexpr int kTestsPerPupil = 1000000 / kPupils / kAnswersPerTest;  // 333: over a week apart
constexpr int kYears = 5;

// The export's query, as the library runs it.
const char* const kExportQuery =
    "SELECT p.name, t.started, a.number, a.question, a.expected, a.given, a.correct, a.seconds, "
    "a.findings FROM answers a JOIN tests t ON t.id = a.test_id JOIN pupils p ON p.id = "
    "t.pupil_id ORDER BY p.name, p.id, t.started, t.id, a.number, a.id";

// Unset and empty both give the default path. That default asks for the application's folder, so
// the application object must exist before the first call.
QString DatabasePath() {
    const QByteArray chosen = qgetenv("QUILLSUM_RECORDS_BENCH_DB");
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() + "/records-bench.sqlite"
                            : QString::fromLocal8Bit(chosen);
}

// Test ids run on across pupils: pupil p owns (p - 1) * 333 + 1 to p * 333. A row that can't be
// added ends the work with false before Commit is reached.
bool Generate(const QString& path) {
    const std::unique_ptr<quillsum::TRecordsDb> fresh = quillsum::FreshBenchFile(path);
    if (!fresh) {
        return false;
    }
    std::mt19937 random(20261222u);  // the same file on every machine
    const QDateTime first(QDate(2021, 9, 1), QTime(8, 0), QTimeZone::utc());
    // 64 bits wide because it is multiplied by t below: 157,680,000 s x 332 is about 5.2e10, too
    // large for 32 bits.
    const qint64 span = static_cast<qint64>(kYears) * 365 * 24 * 3600;
    const char* const kinds[] = {"fkFact",  "fkCarry",        "fkShift",   "fkAdditionCarry",
                                 "fkPoint", "fkTrailingZero", "fkAddition"};
    quillsum::TBenchRecordsFile rows(fresh->Database());
    qint64 testId = 0;
    for (int p = 1; p <= kPupils; ++p) {
        // Zero-padded to three digits, so that ordering by name is also ordering by number. The
        // benchmarks below look up "Pupil 150" by this exact text.
        if (!rows.AddPupil(p, QStringLiteral("Pupil %1").arg(p, 3, 10, QLatin1Char('0')))) {
            return false;
        }
        for (int t = 0; t < kTestsPerPupil; ++t) {
            // Multiplying before dividing spreads the tests over the whole span without adding up
            // rounding errors; p * 60 sets the pupils a minute apart.
            const QDateTime started = first.addSecs(span * t / kTestsPerPupil + p * 60);
            if (!rows.AddTest(++testId, p, started, started.addSecs(900),
                              t % 7 == 3 ? "carries" : nullptr)) {
                return false;
            }
            for (int n = 1; n <= kAnswersPerTest; ++n) {
                // The draws come from one sequence, so adding, removing or reordering one changes
                // all the rows after it. The largest product, 9999 x 99 = 989,901, fits an int.
                const int a = 10 + static_cast<int>(random() % 9990);
                const int b = 2 + static_cast<int>(random() % 98);
                const bool right = random() % 4 != 0;
                const double seconds = 5.0 + static_cast<double>(random() % 60000) / 1000.0;
                // The kind is drawn just for wrong answers, about one in four, whose given value
                // is 10 too high: 12 x 34 is stored as 418 instead of 408.
                const QString findings =
                    right ? QString() : QString::fromLatin1(kinds[random() % 7]);
                if (!rows.AddAnswer(
                        testId, n, QStringLiteral("%1 x %2").arg(a).arg(b), QString::number(a * b),
                        QString::number(right ? a * b : a * b + 10), right, seconds, findings)) {
                    return false;
                }
            }
        }
    }
    return rows.Commit();
}

std::unique_ptr<quillsum::TRecordsDb> Open() {
    quillsum::TRecordsOpen opened =
        quillsum::OpenSqliteRecords(DatabasePath(), quillsum::TRecordsAccess::raWrite);
    return std::move(opened.Db);
}

void BM_RecordAnswer(benchmark::State& state) {
    auto db = Open();
    // Started outside the timed loop, so the figure covers the recording of answers alone.
    const auto test = db->StartTest(
        {"Pupil 150", QDateTime::currentDateTimeUtc(), 10, 9999, 99, false, std::nullopt});
    if (!test) {
        state.SkipWithError("no test");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        if (!db->RecordAnswer(*test, {++n, "1234 x 56", "69104", "69104", true, 12.5, ""})) {
            state.SkipWithError("not recorded");
            break;
        }
    }
    // Leaves the file as generated for the next runs.
    QSqlQuery cleanup(db->Database());
    // The answers go first because they refer to the test. A test left behind would give Pupil 150
    // 334 tests and fail the count check in BM_ResultsFirstPaint.
    cleanup.exec(QStringLiteral("DELETE FROM answers WHERE test_id = %1").arg(*test));
    cleanup.exec(QStringLiteral("DELETE FROM tests WHERE id = %1").arg(*test));
}
BENCHMARK(BM_RecordAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the results window on one pupil: the pupils, that pupil's tests, chart and mistakes,
// painted once.
void BM_ResultsFirstPaint(benchmark::State& state) {
    // The window is given no path and finds the records itself, so the data folder is pointed
    // beside the benchmark file and a link there leads to it.
    qputenv("XDG_DATA_HOME", QFileInfo(DatabasePath()).absolutePath().toUtf8() + "/xdg");
    const QString linked =
        QFileInfo(DatabasePath()).absolutePath() + "/xdg/quillsum/records.sqlite";
    QDir().mkpath(QFileInfo(linked).absolutePath());
    // QFile::link doesn't replace an existing name, so a link from an earlier run has to go first.
    // This removes the link, not the database.
    QFile::remove(linked);
    QFile::link(DatabasePath(), linked);
    for (auto _ : state) {
        // A new window each time, so no iteration profits from what an earlier window had loaded;
        // grab() lays it out and paints it without showing it.
        quillsum::TfResults results(nullptr);
        results.Reload();
        results.ChoosePupil("Pupil 150");
        const QPixmap painted = results.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        // Guards the figure: a window that opened some other records would paint quickly and mean
        // nothing.
        if (results.Tests().size() != static_cast<std::size_t>(kTestsPerPupil)) {
            state.SkipWithError("wrong number of tests");
            break;
        }
    }
}
BENCHMARK(BM_ResultsFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportAll(benchmark::State& state) {
    quillsum::TRecordsOpen opened =
        quillsum::OpenSqliteRecords(DatabasePath(), quillsum::TRecordsAccess::raReadOnly);
    const QString out = DatabasePath() + ".csv";
    for (auto _ : state) {
        QFile file(out);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const quillsum::TRecordsProblem problem =
            quillsum::WriteAnswersCsv(*opened.Db, file, quillsum::TExportFilter{});
        if (problem.Kind != quillsum::TProblemKind::pkNone) {
            state.SkipWithError(qPrintable(problem.Text));
            break;
        }
        // Set again in each iteration, so the last export's size is reported, to be held against
        // the same counter in BM_SqliteCsv.
        state.counters["bytes"] = static_cast<double>(file.size());
    }
    QFile::remove(out);
}
// Three fixed iterations instead of a number chosen by the library, as a single pass already
// writes the whole file.
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SqliteCsv(benchmark::State& state) {
    const QString out = DatabasePath() + ".sqlite3.csv";
    for (auto _ : state) {
        QProcess sqlite;
        sqlite.setStandardOutputFile(out);
        sqlite.start("sqlite3", {"-readonly", "-csv", "-header", DatabasePath(), kExportQuery});
        // The time includes starting the process. The limit is ten minutes, since Qt's default of
        // 30 seconds could cut off a slow run; a sqlite3 that can't be started also ends here.
        if (!sqlite.waitForFinished(600000) || sqlite.exitCode() != 0) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
        state.counters["bytes"] = static_cast<double>(QFileInfo(out).size());
    }
    QFile::remove(out);
}
BENCHMARK(BM_SqliteCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this while QApplication is constructed, so it must be set before. Offscreen lets
    // the window be painted without a display; a platform already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    quillsum::SetRecordsApplicationNames();
    // An existing file is taken as it is, so after a change to the constants or to Generate it
    // must be deleted to take effect.
    if (!QFileInfo::exists(DatabasePath()) && !Generate(DatabasePath())) {
        std::fprintf(stderr, "the benchmark file could not be made\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
