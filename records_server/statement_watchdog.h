#pragma once
// A time limit for every step on a server connection that the server itself cannot enforce (a
// stopped backend, a peer that accepts and never answers): when the step overruns, its socket is
// shut down, so the blocked call returns with a lost connection instead of waiting for ever.
//
// Threads: its own thread waits for no other (it holds its mutex only briefly and never while it
// waits); a guard, made on the thread that runs the step, only takes that mutex for a moment.

#include <QSqlDatabase>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quillsum {

class TStatementWatchdog {
public:
    TStatementWatchdog();
    ~TStatementWatchdog();
    TStatementWatchdog(const TStatementWatchdog&) = delete;
    TStatementWatchdog& operator=(const TStatementWatchdog&) = delete;

    // Every step guarded from now on is cut at once, and so is the one under way.
    void AbortAll();

    // Guards the steps on an open connection for its lifetime.
    class TGuard {
    public:
        TGuard(TStatementWatchdog& watchdog, const QSqlDatabase& db,
               std::chrono::milliseconds limit);
        ~TGuard();
        TGuard(const TGuard&) = delete;
        TGuard& operator=(const TGuard&) = delete;

    private:
        TStatementWatchdog& watchdog_;
    };

private:
    void Watch();
    static void Cut(int socket);

    std::mutex mutex_;
    std::condition_variable changed_;
    int socket_ = -1;  // the guarded connection's socket, -1 when nothing is guarded
    std::chrono::steady_clock::time_point deadline_;
    bool aborting_ = false;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace quillsum
