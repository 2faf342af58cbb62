#pragma once
// A QPSQL connection built from a URI's parts; the password is left to libpq (PGPASSFILE,
// ~/.pgpass), so it never passes through this program.

#include <QSqlDatabase>
#include <QString>

#include "server_uri.h"

struct pg_conn;  // libpq's connection

namespace quillsum {

// The server's limit on each statement of the program's connections.
inline constexpr int kServerStatementLimitMs = 10000;

// Registers (not opens) the connection `name` for `uri`; connect_timeout defaults to 3 seconds
// so that an unreachable server does not hold a test up for long, and statement_timeout to
// kServerStatementLimitMs.
QSqlDatabase AddServerDatabase(const TServerUri& uri, const QString& name);
// The driver's last error of `database` as one line, free of any password.
QString ServerErrorText(const QSqlDatabase& database);
// libpq's own connection under an open QPSQL connection, for what the driver has no call for
// (COPY, the socket); null when there is none.
::pg_conn* LibpqConnection(const QSqlDatabase& database);

}  // namespace quillsum
