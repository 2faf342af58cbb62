#pragma once
// A QPSQL connection built from a URI's parts; the password is left to libpq (PGPASSFILE,
// ~/.pgpass), so it never passes through this program.

#include <QSqlDatabase>
#include <QString>

#include "server_uri.h"

namespace quillsum {

// Registers (not opens) the connection `name` for `uri`; connect_timeout defaults to 3 seconds
// so that an unreachable server does not hold a test up for long.
QSqlDatabase AddServerDatabase(const TServerUri& uri, const QString& name);
// The driver's last error of `database` as one line, free of any password.
QString ServerErrorText(const QSqlDatabase& database);

}  // namespace quillsum
