/*
 * Starts a benchmark program on a records file that is generated when absent and reused by later
 * runs.
 */
#include "generated_records_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <cstdio>

#include "bench_records_file.h"
#include "records_location.h"

namespace quillsum {

int RunOnGeneratedRecords(int argc, char** argv, const char* folder, bool (*generate)()) {
    // The platform must be chosen before QApplication is constructed, which reads it. The
    // application object in turn must exist before applicationDirPath is asked.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    UseGeneratedRecords(QCoreApplication::applicationDirPath() + '/' + QLatin1String(folder));
    if (!QFile::exists(RecordsFilePath()) && !generate()) {
        std::fprintf(stderr, "the benchmark file could not be made\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace quillsum
