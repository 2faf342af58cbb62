#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <cstdlib>

#include "probe_clock.h"

namespace quillsum_bench {
namespace {

// FILETIME counts 100 ns ticks since 1601; the launcher's reading counts from 1970.
constexpr double kTicksPerSecond = 1e7;
constexpr double kUnixEpochTicks = 116444736000000000.0;
// Both starts are read on the wall clock.
constexpr int kWallClock = 0;

double TicksOf(const FILETIME& time) {
    ULARGE_INTEGER value{};
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart);
}

double WallClockSeconds() {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    return (TicksOf(now) - kUnixEpochTicks) / kTicksPerSecond;
}

}  // namespace

// Without a launch time: the creation time Windows keeps for the process (under Wine, when the
// process joined the wineserver, after Wine's own loading).
std::optional<TProbeStart> ProcessStart() {
    if (const char* launch = std::getenv("QUILLSUM_PROBE_LAUNCH_NS")) {
        return TProbeStart{kWallClock, std::strtod(launch, nullptr) * 1e-9};
    }
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
        return std::nullopt;
    }
    return TProbeStart{kWallClock, (TicksOf(created) - kUnixEpochTicks) / kTicksPerSecond};
}

double MillisecondsSince(const TProbeStart& start) {
    return (WallClockSeconds() - start.at) * 1e3;
}

long PeakMemoryKb() {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        return 0;
    }
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

}  // namespace quillsum_bench
