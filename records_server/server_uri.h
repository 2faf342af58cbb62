#pragma once
// A PostgreSQL connection URI taken apart, as libpq reads it, for building a QPSQL connection.

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "records_problem.h"

namespace quillsum {

struct TServerUri {
    QString
        Host;  // a name, an address or a socket folder (starts with '/'); empty: libpq's default
    int Port = -1;  // -1: libpq's default
    QString Database;
    QString User;
    // Every other standard parameter (sslmode, connect_timeout, ...), in the URI's order.
    QList<QPair<QString, QString>> Options;
    // A password in the URI is never used: libpq takes it from PGPASSFILE or ~/.pgpass.
    bool PasswordIgnored = false;
};

struct TServerUriResult {
    std::optional<TServerUri> Uri;
    TRecordsProblem Problem;  // pkInvalid, one line free of any password, when Uri is not set
};

// True for text that starts like a PostgreSQL URI (postgresql:// or postgres://).
bool LooksLikeServerUri(const QString& text);
// The parts of `text`; pkInvalid naming the first fault for anything libpq would refuse.
TServerUriResult ParseServerUri(const QString& text);
// The URI written back for showing, without any password.
QString ServerUriDisplay(const TServerUri& uri);
// libpq's keyword=value form for QSqlDatabase::setConnectOptions (the options only).
QString ServerUriConnectOptions(const TServerUri& uri);

}  // namespace quillsum
