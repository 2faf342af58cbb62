/*
 * Runs a thread that shuts down a guarded socket once its deadline passes. A TGuard stores the
 * socket and deadline under the mutex and wakes the thread; its destructor clears them. There is
 * one slot per watchdog, so guards must not overlap: the end of one disarms the other.
 */
#include "statement_watchdog.h"

#ifndef _WIN32
#include <libpq-fe.h>
#endif

#include "server_connection.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace quillsum {

namespace {

// The socket under a QPSQL connection, -1 when there is none.
int SocketOf(const QSqlDatabase& db) {
#ifdef _WIN32
    Q_UNUSED(db);
    return -1;  // no PostgreSQL client in the Windows build
#else
    PGconn* connection = LibpqConnection(db);
    return connection == nullptr ? -1 : PQsocket(connection);
#endif
}

}  // namespace

// thread_ is the last member declared, so everything Watch uses is initialised before it starts.
TStatementWatchdog::TStatementWatchdog() : thread_([this] { Watch(); }) {}

TStatementWatchdog::~TStatementWatchdog() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TStatementWatchdog::AbortAll() {
    std::lock_guard lock(mutex_);
    aborting_ = true;
    if (socket_ >= 0) {
        Cut(socket_);
    }
}

void TStatementWatchdog::Cut(int socket) {
    // Shut down, not closed: the driver still owns the descriptor and closes it itself.
#ifdef _WIN32
    ::shutdown(static_cast<SOCKET>(socket), SD_BOTH);
#else
    ::shutdown(socket, SHUT_RDWR);
#endif
}

void TStatementWatchdog::Watch() {
    std::unique_lock lock(mutex_);
    while (!ending_) {
        if (socket_ < 0) {
            changed_.wait(lock);
            continue;
        }
        const int socket = socket_;
        // The lock is released while waiting, so another guard may have taken the slot, even with
        // the same descriptor number; the deadline is therefore compared afresh.
        if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout && socket_ == socket &&
            std::chrono::steady_clock::now() >= deadline_) {
            Cut(socket);
            // Emptying the slot sends the loop back to sleep instead of spinning on a passed
            // deadline.
            socket_ = -1;
        }
    }
}

TStatementWatchdog::TGuard::TGuard(TStatementWatchdog& watchdog, const QSqlDatabase& db,
                                   std::chrono::milliseconds limit)
    : watchdog_(watchdog) {
    const int socket = SocketOf(db);
    {
        std::lock_guard lock(watchdog_.mutex_);
        // aborting_ is never reset, so later guards cut their sockets here too.
        if (socket >= 0 && watchdog_.aborting_) {
            Cut(socket);
            return;
        }
        watchdog_.socket_ = socket;
        watchdog_.deadline_ = std::chrono::steady_clock::now() + limit;
    }
    watchdog_.changed_.notify_all();
}

TStatementWatchdog::TGuard::~TGuard() {
    {
        std::lock_guard lock(watchdog_.mutex_);
        watchdog_.socket_ = -1;
    }
    watchdog_.changed_.notify_all();
}

}  // namespace quillsum
