#include "server_connection.h"

#include <QSqlError>
#include <algorithm>

#include "password_redaction.h"

namespace quillsum {

QSqlDatabase AddServerDatabase(const TServerUri& uri, const QString& name) {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    database.setHostName(uri.host);
    database.setPort(uri.port);
    database.setDatabaseName(uri.database);
    database.setUserName(uri.user);
    TServerUri options = uri;
    const bool hasTimeout =
        std::any_of(uri.options.begin(), uri.options.end(),
                    [](const auto& option) { return option.first == u"connect_timeout"; });
    if (!hasTimeout) {
        options.options.append({QStringLiteral("connect_timeout"), QStringLiteral("3")});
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

}  // namespace quillsum
