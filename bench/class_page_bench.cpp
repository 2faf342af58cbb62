// The answer step while the results window's Class page is open on a school's file: 600 pupils
// in 24 classes, 200 tests of 10 answers each (1.2 million answers). Each press of "Answer" is
// timed with everything the event loop does after it (the verdict painted, then the pupil's row
// of the class page read again), with the page showing every pupil and with one class; and the
// class page's own reading of every pupil, for comparison.
//
// The file is made once (about half a minute) in class-bench/ beside this program, which serves
// as XDG_DATA_HOME, and reused by later runs; the answers recorded here are removed again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QTabWidget>
#include <QTimeZone>
#include <random>

#include "answer_steps.h"
#include "bench_records_file.h"
#include "class_overview.h"
#include "class_view.h"
#include "generated_records_main.h"
#include "pupil_recorder.h"
#include "quillsum_help.h"
#include "quillsum_main.h"
#include "quillsum_results.h"
#include "records_db.h"
#include "records_location.h"
#include "sqlite_records.h"

namespace {

constexpr int kPupils = 600;
constexpr int kClasses = 24;
constexpr int kTestsPerPupil = 200;
constexpr int kAnswersPerTest = 10;
constexpr qint64 kGeneratedTests = static_cast<qint64>(kPupils) * kTestsPerPupil;

QString ClassOf(int pupil) {
    return QStringLiteral("%1%2").arg(1 + pupil % kClasses / 4).arg(QChar(u'a' + pupil % 4));
}

QString NameOf(int pupil) {
    return QStringLiteral("Pupil %1").arg(pupil, 3, 10, QLatin1Char('0'));
}

bool Generate() {
    const QString path = quillsum::RecordsFilePath();
    const std::unique_ptr<quillsum::TRecordsDb> fresh = quillsum::FreshBenchFile(path);
    if (!fresh) {
        return false;
    }
    std::mt19937 random(20270102u);
    const QDateTime first(QDate(2025, 9, 1), QTime(8, 0), QTimeZone::utc());
    quillsum::TBenchRecordsFile rows(fresh->Database());
    qint64 testId = 0;
    for (int p = 0; p < kPupils; ++p) {
        if (!rows.AddPupil(p + 1, NameOf(p), ClassOf(p))) {
            return false;
        }
        for (int t = 0; t < kTestsPerPupil; ++t) {
            const QDateTime started = first.addSecs(3600LL * (t * 24 + p % 8));
            if (!rows.AddTest(++testId, p + 1, started, started.addSecs(600),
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

// range(0): 0 for every pupil on the page, 1 for the recorded pupil's class only.
void BM_AnswerWithClassPageOpen(benchmark::State& state) {
    const int pupil = 300;
    const QString name = NameOf(pupil);
    quillsum::TfHelp help;
    quillsum::TfQuillsum main;
    main.SetHelpWindow(&help);
    main.show();
    QCoreApplication::processEvents();
    quillsum::TfResults* results = quillsum::StartRecordedTest(main, name, ClassOf(pupil));
    if (results == nullptr) {
        state.SkipWithError("the recorded test could not be set up");
        return;
    }
    results->twPages->setCurrentWidget(results->wgClassView);
    if (state.range(0) == 1 && !results->wgClassView->ChooseClass(ClassOf(pupil))) {
        state.SkipWithError("no such class");
        return;
    }
    QCoreApplication::processEvents();
    const auto rows = results->wgClassView->Rows().size();
    if (rows != static_cast<std::size_t>(state.range(0) == 1 ? kPupils / kClasses : kPupils)) {
        state.SkipWithError("the class page shows the wrong pupils");
        return;
    }
    quillsum::TimeSteps(state, main, QStringLiteral("Answer"));
    main.Recorder().Stop();
    quillsum::RemoveTestsAfter(kGeneratedTests);
}
BENCHMARK(BM_AnswerWithClassPageOpen)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// The class page's reading of every pupil: each one's last ten tests that count.
void BM_ClassOverviewEveryPupil(benchmark::State& state) {
    quillsum::TRecordsOpen opened = quillsum::OpenSqliteRecords(
        quillsum::RecordsFilePath(), quillsum::TRecordsAccess::raReadOnly);
    for (auto _ : state) {
        const auto rows =
            quillsum::ClassOverview(*opened.Db, std::nullopt, quillsum::kOverviewTests);
        if (!rows.Value || rows.Value->size() != static_cast<std::size_t>(kPupils)) {
            state.SkipWithError("wrong rows");
            break;
        }
    }
}
BENCHMARK(BM_ClassOverviewEveryPupil)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return quillsum::RunOnGeneratedRecords(argc, argv, "class-bench", Generate);
}
