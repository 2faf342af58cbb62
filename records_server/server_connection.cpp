#include "server_connection.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <algorithm>

#include "password_redaction.h"

#ifndef _WIN32
#include <libpq-fe.h>
#endif

namespace quillsum {

QSqlDatabase AddServerDatabase(const TServerUri& uri, const QString& name) {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    database.setHostName(uri.Host);
    database.setPort(uri.Port);
    database.setDatabaseName(uri.Database);
    database.setUserName(uri.User);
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
    return database;
}

QString ServerErrorText(const QSqlDatabase& database) {
    const QSqlError error = database.lastError();
    QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    text = text.simplified();
    return RedactPasswords(text.isEmpty() ? QStringLiteral("unknown error") : text);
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
