#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QFile>
#include <QList>
#include <cstdlib>

#include "probe_clock.h"

namespace quillsum_bench {
namespace {

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

// Without a launch time: the kernel's record, field 22 of /proc/self/stat, in clock ticks since
// boot (CLOCK_BOOTTIME).
std::optional<TProbeStart> ProcessStart() {
    if (const char* launch = std::getenv("QUILLSUM_PROBE_LAUNCH_NS")) {
        return TProbeStart{CLOCK_MONOTONIC, std::strtod(launch, nullptr) * 1e-9};
    }
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray line = stat.readAll();
    // The command name may hold blanks; the fields after it start past its closing parenthesis.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int kStartTimeAfterName = 19;  // field 22 counted from field 3
    if (fields.size() <= kStartTimeAfterName) {
        return std::nullopt;
    }
    const double ticks = fields[kStartTimeAfterName].toDouble();
    return TProbeStart{CLOCK_BOOTTIME, ticks / static_cast<double>(sysconf(_SC_CLK_TCK))};
}

double MillisecondsSince(const TProbeStart& start) {
    return (Seconds(start.clock) - start.at) * 1e3;
}

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace quillsum_bench
