#pragma once
// The startup probe's contact with the system: when this process started, the time since, and
// its peak memory.

#include <optional>

namespace quillsum_bench {

// An instant on the clock the start was read on, in seconds.
struct TProbeStart {
    int clock;
    double at;
};

// The launcher's reading in QUILLSUM_PROBE_LAUNCH_NS when given (CLOCK_MONOTONIC on Linux, the
// wall clock since 1970 on Windows, which under Wine is the host's), else the system's own record
// of this process' start; empty when neither can be read.
std::optional<TProbeStart> ProcessStart();

// Milliseconds from start to now, on start's clock.
double MillisecondsSince(const TProbeStart& start);

// The peak resident memory (on Windows: the peak working set) of this process so far, in kB.
long PeakMemoryKb();

}  // namespace quillsum_bench
