// The results window with a pupil's long history, on a generated file: a pupil with 30,000 tests
// and one with 3,000 (10 answers each). Opening the window on the long one (pupils, tests, chart,
// mistakes, painted), and the cost of one answer of a test being recorded while the window shows
// the pupil with 3,000 tests (the answer step as the pupil presses it, the window's update
// included).
//
// The file is made once (a few seconds) in results-bench/ beside this program, which serves as
// XDG_DATA_HOME, and reused by later runs; the answers recorded here are removed again.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QTimeZone>
#include <random>

#include "answer_steps.h"
#include "bench_records_file.h"
#include "generated_records_main.h"
#include "pupil_recorder.h"
#include "quillsum_help.h"
#include "quillsum_main.h"
#include "quillsum_results.h"
#include "records_db.h"
#include "records_location.h"
#include "sqlite_records.h"

namespace {

constexpr int kAnswersPerTest = 10;
struct TBenchPupil {
    const char* Name;
    int Tests;
};
constexpr TBenchPupil kLong{"Long history", 30000};
constexpr TBenchPupil kMiddle{"Three thousand", 3000};

bool Generate() {
    const QString path = quillsum::RecordsFilePath();
    const std::unique_ptr<quillsum::TRecordsDb> fresh = quillsum::FreshBenchFile(path);
    if (!fresh) {
        return false;
    }
    std::mt19937 random(20261224u);
    const QDateTime first(QDate(2016, 9, 1), QTime(8, 0), QTimeZone::utc());
    quillsum::TBenchRecordsFile rows(fresh->Database());
    qint64 testId = 0;
    int pupilId = 0;
    for (const TBenchPupil& who : {kLong, kMiddle}) {
        if (!rows.AddPupil(++pupilId, QString::fromLatin1(who.Name))) {
            return false;
        }
        // Several tests a day over the years up to now.
        const qint64 span = first.secsTo(QDateTime::currentDateTimeUtc()) - 86400;
        for (int t = 0; t < who.Tests; ++t) {
            const QDateTime started = first.addSecs(span * t / who.Tests);
            if (!rows.AddTest(++testId, pupilId, started, started.addSecs(600),
                              t % 7 == 3 ? "carries" : nullptr)) {
                return false;
            }
            if (!rows.AddRandomAnswers(testId, kAnswersPerTest, random)) {
                return false;
            }
        }
    }
    return rows.Commit();
}

// The window opened and painted on the pupil with 30,000 tests.
void BM_ResultsOpenLongHistory(benchmark::State& state) {
    for (auto _ : state) {
        quillsum::TfResults results(nullptr);
        results.Reload();
        results.ChoosePupil(QString::fromLatin1(kLong.Name));
        const QPixmap painted = results.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        if (results.Tests().size() < static_cast<std::size_t>(kLong.Tests)) {
            state.SkipWithError("wrong number of tests");
            break;
        }
    }
}
BENCHMARK(BM_ResultsOpenLongHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The records' part of the opening: the long history's tests with their answers counted.
void BM_TestsOfLongHistory(benchmark::State& state) {
    quillsum::TRecordsOpen opened = quillsum::OpenSqliteRecords(
        quillsum::RecordsFilePath(), quillsum::TRecordsAccess::raReadOnly);
    const auto pupil = opened.Db->FindPupil(QString::fromLatin1(kLong.Name)).Value;
    if (!pupil) {
        state.SkipWithError("no pupil");
        return;
    }
    for (auto _ : state) {
        const auto tests = opened.Db->Tests(pupil->Id).Value;
        if (!tests || tests->size() < static_cast<std::size_t>(kLong.Tests)) {
            state.SkipWithError("wrong number of tests");
            break;
        }
    }
}
BENCHMARK(BM_TestsOfLongHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

// A test of endless questions for the pupil with 3,000 tests, recorded while the results window
// shows that pupil; each answer press is timed.
void BM_AnswerWithResultsOpen(benchmark::State& state) {
    const QString name = QString::fromLatin1(kMiddle.Name);
    quillsum::TfHelp help;
    quillsum::TfQuillsum main;
    main.SetHelpWindow(&help);
    main.show();
    QCoreApplication::processEvents();
    quillsum::TfResults* results = quillsum::StartRecordedTest(main, name, QString());
    if (results == nullptr || !results->ChoosePupil(name)) {
        state.SkipWithError("the recorded test could not be set up");
        return;
    }
    QCoreApplication::processEvents();
    quillsum::TimeSteps(state, main, QStringLiteral("Answer"));
    if (results->Tests().empty() ||
        results->Tests().back().Answered != static_cast<int>(state.iterations())) {
        state.SkipWithError("the window did not follow the test");
    }
    main.Recorder().Stop();
    quillsum::RemoveTestsAfter(kLong.Tests + kMiddle.Tests);
}
BENCHMARK(BM_AnswerWithResultsOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    return quillsum::RunOnGeneratedRecords(argc, argv, "results-bench", Generate);
}
