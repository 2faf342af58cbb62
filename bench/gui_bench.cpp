// GUI speed: the program's startup against a bare Qt window with as many controls and the same
// menu (both through quillsum_startup_probe, alternately, with the icons installed and absent),
// the question and answer steps on a real main window, the review window's first paint, and peak
// memory. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "answer_steps.h"
#include "program_start.h"
#include "quillsum_help.h"
#include "quillsum_main.h"
#include "quillsum_review.h"

extern char** environ;

namespace {

struct TProbeRun {
    double ms = 0;
    double peakRssKb = 0;
};

std::string ProbePath() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("quillsum_startup_probe"))
        .toStdString();
}

// A data folder that holds the program's icons as an install puts them, without an index of
// its own (the system's hicolor index is read, as on a desktop).
std::string IconDataFolder() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("icon-data"))
        .toStdString();
}

// Starts the probe in mode (--main or --bare) and reads its one line; empty when it failed.
// icons: whether the program's icons are installed where the icon theme is looked up.
std::optional<TProbeRun> RunProbe(const std::string& probe, const char* mode, bool icons) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return std::nullopt;
    }
    std::vector<std::string> settings;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_DATA_DIRS=", 0) != 0 && entry.rfind("QUILLSUM_PROBE_", 0) != 0) {
            settings.push_back(entry);
        }
    }
    const std::string system = "/usr/local/share:/usr/share";
    settings.push_back("XDG_DATA_DIRS=" + (icons ? IconDataFolder() + ":" + system : system));
    settings.push_back("QT_ENABLE_HIGHDPI_SCALING=0");
    settings.emplace_back();  // the launch time, filled in last
    std::vector<char*> environment;
    for (std::string& s : settings) {
        environment.push_back(s.data());
    }
    environment.push_back(nullptr);
    std::string program = probe;
    std::string argument = mode;
    char* arguments[] = {program.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);

    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    settings.back() =
        "QUILLSUM_PROBE_LAUNCH_NS=" +
        std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    environment[environment.size() - 2] = settings.back().data();
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    if (spawned != 0) {
        return std::nullopt;
    }
    int status = 0;
    waitpid(child, &status, 0);
    TProbeRun run;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(output.c_str(), "startup_ms=%lf peak_rss_kb=%lf", &run.ms, &run.peakRssKb) !=
            2) {
        return std::nullopt;
    }
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Process start to first paint, the real program against the bare window, launched alternately
// so that both meet the same machine load; the arguments are the number of launches of each and
// whether the program's icons are installed. The platform is the bench's own (QT_QPA_PLATFORM):
// run it under tests/gui/run_on_xvfb for the X11 figures.
void BM_Startup(benchmark::State& state) {
    const std::string probe = ProbePath();
    const auto runs = static_cast<std::size_t>(state.range(0));
    const bool icons = state.range(1) != 0;
    for (auto _ : state) {
        std::vector<double> mainMs;
        std::vector<double> bareMs;
        std::vector<double> mainRss;
        std::vector<double> bareRss;
        // One pair first, unmeasured, so that both find the libraries in the page cache.
        RunProbe(probe, "--main", icons);
        RunProbe(probe, "--bare", icons);
        for (std::size_t i = 0; i < runs; ++i) {
            const std::optional<TProbeRun> main = RunProbe(probe, "--main", icons);
            const std::optional<TProbeRun> bare = RunProbe(probe, "--bare", icons);
            if (!main || !bare) {
                state.SkipWithError(("the startup probe failed: " + probe).c_str());
                return;
            }
            mainMs.push_back(main->ms);
            bareMs.push_back(bare->ms);
            mainRss.push_back(main->peakRssKb);
            bareRss.push_back(bare->peakRssKb);
        }
        const double mainMedian = Median(mainMs);
        const double bareMedian = Median(bareMs);
        state.counters["main_ms"] = mainMedian;
        state.counters["bare_ms"] = bareMedian;
        state.counters["ratio"] = mainMedian / bareMedian;
        state.counters["main_peak_rss_MiB"] = Median(mainRss) / 1024;
        state.counters["bare_peak_rss_MiB"] = Median(bareRss) / 1024;
    }
}
BENCHMARK(BM_Startup)
    ->ArgNames({"launches", "icons"})
    ->Args({15, 0})
    ->Args({15, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One main window with its help window for the in-process steps, in a test so long that its
// end-of-test message never comes.
struct TStepWindows {
    quillsum::TfHelp help;
    quillsum::TfQuillsum main;
};
// Ended by main() while the application object still exists.
std::unique_ptr<TStepWindows> g_windows;

quillsum::TfQuillsum& Window() {
    if (!g_windows) {
        g_windows = std::make_unique<TStepWindows>();
        quillsum::TfQuillsum* w = &g_windows->main;
        w->SetHelpWindow(&g_windows->help);
        w->show();
        QCoreApplication::processEvents();
        quillsum::AskEndlessTests(*w);
        w->mTestNew->trigger();
        QCoreApplication::processEvents();
    }
    return g_windows->main;
}

// step: the caption whose press is measured; the other press runs untimed between.
void MeasureStep(benchmark::State& state, const QString& step) {
    quillsum::TfQuillsum& w = Window();
    if (w.State().TestQuestions < 1000000) {
        state.SkipWithError("the long test could not be set up");
        return;
    }
    quillsum::TimeSteps(state, w, step);
}

// Counts the question, draws factors, fills the question line and rows 1 and 2, repaints.
void BM_QuestionStep(benchmark::State& state) {
    MeasureStep(state, QStringLiteral("Question"));
}
BENCHMARK(BM_QuestionStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Reads and judges the result row, loads the verdict picture, updates the score, repaints.
void BM_AnswerStep(benchmark::State& state) {
    MeasureStep(state, QStringLiteral("Answer"));
}
BENCHMARK(BM_AnswerStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Notes when a watched widget has been painted.
class TPaintSpy final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A new review window for a wrong four-row working of 12.34 x 5.678, from construction to the
// end of its first paint (its Close button, laid out last, painted).
void BM_ReviewFirstPaint(benchmark::State& state) {
    quillsum::TJudgedWorking judged;
    const char* table[] = {"   12.34", "   5.678", "    8642", "   8638 ", "    7404", " 6170   "};
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 8; ++c) {
            const char ch = table[r - 1][c - 1];
            judged.Sheet.Table(r, c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
        }
    }
    for (int c = 1; c <= 8; ++c) {
        judged.Sheet.ResultRow(c).SetText(std::string(1, "7006.652"[c - 1]));
    }
    judged.Multiplicand = 12.34;
    judged.Multiplier = 5.678;
    judged.Question = QStringLiteral("12.34 x 5.678 = ? ");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto review = std::make_unique<quillsum::TfReview>();
        TPaintSpy spy;
        review->btClose->installEventFilter(&spy);
        review->SetWorking(judged);
        review->show();
        for (int i = 0; i < 1000 && !spy.painted; ++i) {
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!spy.painted) {
            state.SkipWithError("the review window was never painted");
            return;
        }
        review.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ReviewFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    quillsum::PrepareApplication();
    QApplication application(argc, argv);
    // The answer step loads its pictures from the working folder; the build puts them here.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_windows.reset();
    return 0;
}
