#pragma once
// A server's host name looked up on a thread of its own with a time limit: libpq's own lookup
// blocks its caller for as long as the resolver takes, which connect_timeout does not bound.

#include <QString>
#include <QStringList>
#include <chrono>

namespace quillsum {

enum class TLookupOutcome {
    loNotNeeded,  // empty, a socket folder or an address: nothing to look up
    loFound,      // Addresses holds what the name stands for
    loNotFound,   // the resolver answered that the name is unknown (or failed)
    loTimedOut,   // no answer within the limit
};

struct TServerHostLookup {
    TLookupOutcome Outcome = TLookupOutcome::loNotNeeded;
    QStringList Addresses;  // numeric, in the resolver's order; empty unless loFound
    QString Reason;         // the resolver's answer, one line; empty unless loNotFound
};

// True for a host that is a name: not empty, not a socket folder, not an address.
bool IsServerHostName(const QString& host);
// Looks `host` up within `limit`; an answer that comes later is dropped unread.
TServerHostLookup LookUpServerHost(const QString& host, std::chrono::milliseconds limit);

}  // namespace quillsum
