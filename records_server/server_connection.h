#pragma once
// A QPSQL connection built from a URI's parts; the password is left to libpq (PGPASSFILE,
// ~/.pgpass), so it never passes through this program.

#include <QSqlDatabase>
#include <QString>
#include <chrono>
#include <optional>

#include "server_uri.h"

struct pg_conn;  // libpq's connection

namespace quillsum {

// The server's limit on each statement of the program's connections.
inline constexpr int kServerStatementLimitMs = 10000;
// How long the lookup of the server's host name may take before opening gives up.
inline constexpr int kServerLookupLimitMs = 3000;

enum class TServerOpenFailure {
    sfNone,          // open
    sfHostNotFound,  // the host name could not be looked up (unknown, or no answer in time)
    sfUnreachable,   // libpq could not connect
};

struct TServerOpen {
    TServerOpenFailure Failure = TServerOpenFailure::sfNone;
    QString Detail;  // one line saying what failed, free of any password; empty with sfNone
};

struct TResolvedServerUri {
    std::optional<TServerUri> Uri;  // set unless the lookup failed
    TServerOpen Failure;            // sfHostNotFound and why, when it failed
    bool LookedUp = false;          // the host name's addresses were added as hostaddr
};

// Registers (not opens) the connection `name` for `uri`; connect_timeout defaults to 3 seconds
// so that an unreachable server does not hold a test up for long, and statement_timeout to
// kServerStatementLimitMs.
QSqlDatabase AddServerDatabase(const TServerUri& uri, const QString& name);
// Opens `database`, registered by AddServerDatabase for `uri`, after looking its host name up
// within kServerLookupLimitMs, so that no step of the opening waits without a limit.
TServerOpen OpenServerDatabase(QSqlDatabase& database, const TServerUri& uri);
// `uri` with its host name looked up within `limit` and the addresses given as hostaddr, so that
// libpq skips its own lookup and keeps the name for TLS and its messages; an empty host, a socket
// folder, an address or a URI with its own hostaddr is returned unchanged.
TResolvedServerUri ResolveServerUri(const TServerUri& uri, std::chrono::milliseconds limit);
// The driver's last error of `database` as one line, free of any password.
// The server's or libpq's message in plain words: on one line, without libpq's guess at why a
// connection was lost and without the empty brackets the driver adds.
QString PlainServerText(const QString& text);
QString ServerErrorText(const QSqlDatabase& database);
// libpq's own connection under an open QPSQL connection, for what the driver has no call for
// (COPY, the socket); null when there is none.
::pg_conn* LibpqConnection(const QSqlDatabase& database);

}  // namespace quillsum
