/*
 * Takes a PostgreSQL connection URI apart by hand and writes it back in two forms, one for showing
 * and one for QPSQL's connect options. ParseServerUri cuts the raw text at its separators first
 * and decodes each piece afterwards, so an escaped '/', '@' or ':' stays inside its part. The
 * first fault ends the parse with a message and no URI, while a password just sets a flag and is
 * dropped. Query parameters are read last and can replace what stood before the '?'. The two
 * writers work from the finished struct and share no state.
 */
#include "server_uri.h"

#include <QStringList>
#include <QUrl>
#include <array>

#include "records_messages.h"

namespace quillsum {

namespace {

// libpq's connection keywords that may be passed on; the parts kept separately are handled apart.
constexpr std::array<const char*, 30> kPassedOn{"hostaddr",
                                                "passfile",
                                                "channel_binding",
                                                "connect_timeout",
                                                "client_encoding",
                                                "options",
                                                "application_name",
                                                "fallback_application_name",
                                                "keepalives",
                                                "keepalives_idle",
                                                "keepalives_interval",
                                                "keepalives_count",
                                                "tcp_user_timeout",
                                                "gssencmode",
                                                "sslmode",
                                                "requiressl",
                                                "sslcompression",
                                                "sslcert",
                                                "sslkey",
                                                "sslrootcert",
                                                "sslcrl",
                                                "sslcrldir",
                                                "sslsni",
                                                "requirepeer",
                                                "ssl_min_protocol_version",
                                                "ssl_max_protocol_version",
                                                "krbsrvname",
                                                "gsslib",
                                                "service",
                                                "target_session_attrs"};

// The match is exact and case-sensitive: "sslmode" passes, "SSLMode" ends as an unknown parameter.
bool IsPassedOn(const QString& key) {
    for (const char* known : kPassedOn) {
        if (key == QLatin1String(known)) {
            return true;
        }
    }
    return false;
}

bool IsHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The decoded text, or nothing for a '%' not followed by two hex digits or for bytes that are
// not UTF-8.
std::optional<QString> Decode(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%') {
            // Checked here because fromPercentEncoding reports no error. For "%4" at the end of
            // the text, i + 2 equals the size, so the test stops before reading past it.
            if (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2])) {
                return std::nullopt;
            }
        }
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    const QString decoded = QString::fromUtf8(bytes);
    // fromUtf8 puts U+FFFD in place of invalid bytes, so encoding again gives other bytes. "%FF"
    // decodes to the byte FF but comes back as EF BF BD and is refused.
    if (decoded.toUtf8() != bytes) {
        return std::nullopt;
    }
    return decoded;
}

std::optional<int> ParsePort(const QString& text) {
    bool ok = false;
    const int port = text.toInt(&ok);
    // toInt also takes a sign and surrounding blanks, so "+5432" would pass without this loop.
    for (QChar c : text) {
        if (!c.isDigit()) {
            return std::nullopt;
        }
    }
    if (!ok || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

// The fault is the line the user reads and the cause a sentence about the setting names.
TServerUriResult Fail(const QString& error) {
    return {std::nullopt, TRecordsProblem{TProblemKind::pkInvalid, error, error}};
}

// libpq's quoting of a keyword value; QPSQL turns every ';' of its options into a blank.
QString Quoted(QString value) {
    // Backslashes go first; the other way round, the backslash put before each quote would itself
    // be doubled. The value a'b\c becomes 'a\'b\\c'.
    value.replace(u'\\', QLatin1String("\\\\"));
    value.replace(u'\'', QLatin1String("\\'"));
    return u'\'' + value + u'\'';
}

// Everything but letters, digits and "-._~" is escaped, '/' and '@' included, so the part can't be
// mistaken for a separator when read back. The result is plain ASCII, which makes fromLatin1
// exact.
QString Encoded(const QString& part) {
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

}  // namespace

bool LooksLikeServerUri(const QString& text) {
    return text.startsWith(QLatin1String("postgresql://")) ||
           text.startsWith(QLatin1String("postgres://"));
}

TServerUriResult ParseServerUri(const QString& text) {
    if (!LooksLikeServerUri(text)) {
        return Fail(messages::NotServerUri());
    }
    QString rest = text.mid(text.indexOf(QLatin1String("://")) + 3);
    TServerUri uri;

    QString query;
    // The query goes first, since its values may hold a raw '/' or '@', as in "?host=/var/run",
    // which the searches below would take for separators.
    if (const qsizetype mark = rest.indexOf(u'?'); mark >= 0) {
        query = rest.mid(mark + 1);
        rest.truncate(mark);
    }
    QString authority = rest;
    QString path;
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0) {
        authority = rest.left(slash);
        path = rest.mid(slash + 1);
    }

    // The last '@' counts, so a raw '@' in a password stays out of the host: "ann:p@ss@db" gives
    // the user info "ann:p@ss" and the host "db".
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        // The password is cut off before decoding, so a bad escape inside it is no fault and its
        // text reaches neither the struct nor a message.
        if (const qsizetype colon = userInfo.indexOf(u':'); colon >= 0) {
            uri.PasswordIgnored = true;
            userInfo.truncate(colon);
        }
        const auto user = Decode(userInfo);
        if (!user) {
            return Fail(messages::BadEscapeIn(messages::TUriPart::upUserName));
        }
        uri.User = *user;
    }

    // Tested before the port is split off, as "a:1,b:2" would otherwise be read as host "a:1,b"
    // with port 2.
    if (authority.contains(u',')) {
        return Fail(messages::OneServerOnly());
    }
    QString hostText = authority;
    QString portText;
    // An IPv6 address has colons of its own, so the brackets mark where it ends. "[::1]:5433" has
    // its ']' at index 4, which gives the host "::1" and, from the text after it, the port "5433".
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0) {
            return Fail(messages::UnclosedHostBracket());
        }
        hostText = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(u':')) {
                return Fail(messages::TextAfterHostAddress());
            }
            portText = after.mid(1);
        }
    } else if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        hostText = authority.left(colon);
        portText = authority.mid(colon + 1);
    }
    const auto host = Decode(hostText);
    if (!host) {
        return Fail(messages::BadEscapeIn(messages::TUriPart::upHost));
    }
    uri.Host = *host;
    // A colon with nothing after it ("db:") leaves Port at -1. An empty "port=" in the query does
    // go through ParsePort and is refused.
    if (!portText.isEmpty()) {
        const auto port = ParsePort(portText);
        if (!port) {
            return Fail(messages::BadPort());
        }
        uri.Port = *port;
    }
    const auto database = Decode(path);
    if (!database) {
        return Fail(messages::BadEscapeIn(messages::TUriPart::upDatabase));
    }
    uri.Database = *database;

    if (!query.isEmpty()) {
        // split keeps empty pieces, so a trailing or doubled '&' gives an empty pair, which the
        // next test refuses. The first '=' ends the name; later ones belong to the value.
        for (const QString& pair : query.split(u'&')) {
            const qsizetype equals = pair.indexOf(u'=');
            if (equals <= 0) {
                return Fail(messages::ParameterNotNameValue());
            }
            const auto key = Decode(pair.left(equals));
            const auto value = Decode(pair.mid(equals + 1));
            if (!key || !value) {
                return Fail(messages::BadEscapeIn(messages::TUriPart::upParameter));
            }
            if (*key == QLatin1String("password") || *key == QLatin1String("sslpassword")) {
                uri.PasswordIgnored = true;
            } else if (*key == QLatin1String("host")) {
                uri.Host = *value;
            } else if (*key == QLatin1String("port")) {
                const auto port = ParsePort(*value);
                if (!port) {
                    return Fail(messages::BadPort());
                }
                uri.Port = *port;
            } else if (*key == QLatin1String("dbname")) {
                uri.Database = *value;
            } else if (*key == QLatin1String("user")) {
                uri.User = *value;
            } else if (IsPassedOn(*key)) {
                // Refused while the parameter's name is still at hand for the message;
                // ServerUriConnectOptions relies on it and doesn't look for ';' again.
                if (value->contains(u';')) {
                    return Fail(messages::NoSemicolonIn(*key));
                }
                uri.Options.append({*key, *value});
            } else {
                return Fail(messages::UnknownParameter(*key));
            }
        }
    }
    // The earlier test saw just the raw authority. This one also catches a comma written as "%2C"
    // and one that came in through "host=".
    if (uri.Host.contains(u',')) {
        return Fail(messages::OneServerOnly());
    }
    return {uri, TRecordsProblem{}};
}

QString ServerUriDisplay(const TServerUri& uri) {
    QString text = QStringLiteral("postgresql://");
    if (!uri.User.isEmpty()) {
        text += Encoded(uri.User) + u'@';
    }
    QStringList query;
    if (uri.Host.startsWith(u'/')) {
        query.append(QStringLiteral("host=") + Encoded(uri.Host));
    } else if (uri.Host.contains(u':')) {
        // The brackets keep the address's colons apart from the one before the port.
        text += u'[' + uri.Host + u']';
    } else {
        text += Encoded(uri.Host);
    }
    if (uri.Port != -1) {
        text += u':' + QString::number(uri.Port);
    }
    text += u'/' + Encoded(uri.Database);
    for (const auto& [key, value] : uri.Options) {
        // The key needs no escaping when the struct comes from ParseServerUri, which lets through
        // just the plain names in kPassedOn.
        query.append(key + u'=' + Encoded(value));
    }
    if (!query.isEmpty()) {
        text += u'?' + query.join(u'&');
    }
    return text;
}

// Host, port, database and user are left out and have to be set on the connection separately. Two
// options give, for example, sslmode='require' connect_timeout='5'; without options the text is
// empty.
QString ServerUriConnectOptions(const TServerUri& uri) {
    QStringList parts;
    for (const auto& [key, value] : uri.Options) {
        parts.append(key + u'=' + Quoted(value));
    }
    return parts.join(u' ');
}

}  // namespace quillsum
