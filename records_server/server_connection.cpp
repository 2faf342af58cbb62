#include "server_connection.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <algorithm>

#include "password_redaction.h"
#include "records_messages.h"
#include "server_host_lookup.h"

#ifndef _WIN32
#include <libpq-fe.h>
#endif

namespace quillsum {

namespace {

// The host and the options of `uri` on `database`, with the program's limits where the URI sets
// none.
void SetServerOptions(QSqlDatabase& database, const TServerUri& uri) {
    database.setHostName(uri.Host);
    TServerUri options = uri;
    const bool hasTimeout =
        std::any_of(uri.Options.begin(), uri.Options.end(),
                    [](const auto& option) { return option.first == u"connect_timeout"; });
    if (!hasTimeout) {
        options.Options.append({QStringLiteral("connect_timeout"), QStringLiteral("3")});
    }
    // Every statement has a limit on the server too, unless the URI's options set their own.
    const auto given = std::find_if(options.Options.begin(), options.Options.end(),
                                    [](const auto& option) { return option.first == u"options"; });
    const QString limit = QStringLiteral("-c statement_timeout=%1").arg(kServerStatementLimitMs);
    if (given == options.Options.end()) {
        options.Options.append({QStringLiteral("options"), limit});
    } else if (!given->second.contains(QLatin1String("statement_timeout"))) {
        given->second += u' ' + limit;
    }
    database.setConnectOptions(ServerUriConnectOptions(options));
}

}  // namespace

QSqlDatabase AddServerDatabase(const TServerUri& uri, const QString& name) {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    database.setPort(uri.Port);
    database.setDatabaseName(uri.Database);
    database.setUserName(uri.User);
    SetServerOptions(database, uri);
    return database;
}

TResolvedServerUri ResolveServerUri(const TServerUri& uri, std::chrono::milliseconds limit) {
    const bool ownAddress =
        std::any_of(uri.Options.begin(), uri.Options.end(),
                    [](const auto& option) { return option.first == u"hostaddr"; });
    if (ownAddress) {
        return {uri, {}};
    }
    const TServerHostLookup lookup = LookUpServerHost(uri.Host, limit);
    switch (lookup.Outcome) {
        case TLookupOutcome::loNotNeeded:
            return {uri, {}};
        case TLookupOutcome::loNotFound:
            return {std::nullopt,
                    {TServerOpenFailure::sfHostNotFound,
                     messages::HostNotFound(uri.Host, lookup.Reason)}};
        case TLookupOutcome::loTimedOut:
            return {std::nullopt,
                    {TServerOpenFailure::sfHostNotFound,
                     messages::HostLookupTimedOut(uri.Host, limit.count() / 1000.0)}};
        case TLookupOutcome::loFound:
            break;
    }
    // libpq tries each address in turn, as it does with its own lookup; the name goes with each.
    TServerUri resolved = uri;
    QStringList hosts;
    for (qsizetype i = 0; i < lookup.Addresses.size(); ++i) {
        hosts.append(uri.Host);
    }
    resolved.Host = hosts.join(u',');
    resolved.Options.append({QStringLiteral("hostaddr"), lookup.Addresses.join(u',')});
    return {resolved, {}, true};
}

TServerOpen OpenServerDatabase(QSqlDatabase& database, const TServerUri& uri) {
    TResolvedServerUri resolved =
        ResolveServerUri(uri, std::chrono::milliseconds(kServerLookupLimitMs));
    if (!resolved.Uri) {
        return resolved.Failure;
    }
    SetServerOptions(database, *resolved.Uri);
    if (!database.open()) {
        // Given the addresses, libpq names only them; the name is what the teacher set.
        return {TServerOpenFailure::sfUnreachable,
                resolved.LookedUp ? messages::HostSaid(uri.Host, ServerErrorText(database))
                                  : ServerErrorText(database)};
    }
    return {};
}

QString PlainServerText(const QString& text) {
    QString plain = text.simplified();
    plain.remove(
        QStringLiteral("This probably means the server terminated abnormally before or "
                       "while processing the request."));
    plain.remove(QStringLiteral("()"));
    return plain.simplified();
}

QString ServerErrorText(const QSqlDatabase& database) {
    const QSqlError error = database.lastError();
    const QString text =
        PlainServerText(error.databaseText().isEmpty() ? error.driverText() : error.databaseText());
    return RedactPasswords(text.isEmpty() ? messages::UnknownServerError() : text);
}

::pg_conn* LibpqConnection(const QSqlDatabase& database) {
#ifdef _WIN32
    // The Windows build keeps its records in the file; it has no PostgreSQL client.
    Q_UNUSED(database);
    return nullptr;
#else
    if (!database.isOpen() || database.driver() == nullptr) {
        return nullptr;
    }
    const QVariant handle = database.driver()->handle();
    // The driver declares the handle by libpq's struct name or by its typedef.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 &&
                              qstrcmp(handle.typeName(), "pg_conn*") != 0)) {
        return nullptr;
    }
    return *static_cast<PGconn* const*>(handle.constData());
#endif
}

}  // namespace quillsum
