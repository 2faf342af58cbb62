/*
 * Decides whether a host is a name and, if so, resolves it on a detached thread while the caller
 * waits up to a limit. The two sides share one TLookupState: the thread fills it in under its
 * mutex and signals, and the caller reads it under the same mutex. Whichever side finishes last
 * frees it, so a caller that gives up leaves nothing dangling.
 */
#include "server_host_lookup.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "records_messages.h"

#ifndef _WIN32
#include <netdb.h>
#include <sys/socket.h>
#endif

namespace quillsum {

namespace {

#ifndef _WIN32
// Shared by the waiting caller and the lookup's thread, which may outlive the wait.
struct TLookupState {
    std::mutex Mutex;
    std::condition_variable Done;
    // Tells a real answer from a spurious wakeup, and lets an answer that arrives before the wait
    // begins be noticed.
    bool Finished = false;
    int Code = 0;
    std::vector<std::string> Addresses;
};

// Works on local variables and takes the lock only to publish, so a slow resolver does not keep
// the caller from waking at its limit.
void RunLookup(const std::shared_ptr<TLookupState>& state, const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a fixed socket type the resolver may list an address once per type; the search below
    // drops repeats that still occur.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int code = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    std::vector<std::string> addresses;
    for (const addrinfo* entry = found; code == 0 && entry != nullptr; entry = entry->ai_next) {
        char text[NI_MAXHOST] = {};
        if (::getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0,
                          NI_NUMERICHOST) == 0 &&
            std::find(addresses.begin(), addresses.end(), text) == addresses.end()) {
            addresses.emplace_back(text);
        }
    }
    if (found != nullptr) {
        ::freeaddrinfo(found);
    }
    {
        // The lock ends before the notification, so the woken caller need not wait for it.
        const std::lock_guard lock(state->Mutex);
        state->Code = code;
        state->Addresses = std::move(addresses);
        state->Finished = true;
    }
    state->Done.notify_all();
}
#endif

}  // namespace

bool IsServerHostName(const QString& host) {
    if (host.isEmpty() || host.startsWith(u'/')) {
        return false;
    }
#ifdef _WIN32
    return true;
#else
    // A numeric lookup never asks the resolver; it takes exactly what libpq's hostaddr takes.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const int code = ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (found != nullptr) {
        ::freeaddrinfo(found);
    }
    // "localhost" fails the numeric parse and so counts as a name; a written-out IP address parses
    // and does not.
    return code != 0;
#endif
}

TServerHostLookup LookUpServerHost(const QString& host, std::chrono::milliseconds limit) {
    TServerHostLookup result;
    if (!IsServerHostName(host)) {
        return result;
    }
#ifdef _WIN32
    // The Windows build has no server connections; libpq is not there to take an address.
    Q_UNUSED(limit);
    return result;
#else
    auto state = std::make_shared<TLookupState>();
    try {
        // Detached because joining would wait for the resolver and defeat the limit.
        std::thread(RunLookup, state, host.toStdString()).detach();
    } catch (const std::system_error& error) {
        result.Outcome = TLookupOutcome::loNotFound;
        result.Reason = messages::NoLookupThread(QString::fromLocal8Bit(error.what()));
        return result;
    }
    std::unique_lock lock(state->Mutex);
    if (!state->Done.wait_for(lock, limit, [&state] { return state->Finished; })) {
        result.Outcome = TLookupOutcome::loTimedOut;
        return result;
    }
    // Code 0 with an empty list happens when no entry could be turned into text.
    if (state->Code != 0 || state->Addresses.empty()) {
        result.Outcome = TLookupOutcome::loNotFound;
        result.Reason = state->Code == 0 ? messages::NoAddress()
                                         : QString::fromLocal8Bit(::gai_strerror(state->Code));
        return result;
    }
    result.Outcome = TLookupOutcome::loFound;
    for (const std::string& address : state->Addresses) {
        result.Addresses.append(QString::fromStdString(address));
    }
    return result;
#endif
}

}  // namespace quillsum
