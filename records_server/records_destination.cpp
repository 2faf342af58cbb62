#include "records_destination.h"

#include <QFile>
#include <QStandardPaths>

#include "password_redaction.h"
#include "records_messages.h"

namespace quillsum {

namespace {

TRecordsDestination FromValue(const QString& value, const QString& source) {
    TRecordsDestination location;
    location.Source = source;
    if (value.isEmpty()) {
        return location;  // an empty value asks for the file, overriding a school's setting
    }
    const TServerUriResult parsed = ParseServerUri(value);
    if (!parsed.Uri) {
        location.Kind = TRecordsDestination::TKind::rkInvalid;
        const QString cause = RedactPasswords(parsed.Problem.Cause);
        location.Problem = {TProblemKind::pkInvalid,
                            RedactPasswords(messages::BadServerSetting(source, cause)), cause,
                            source};
        return location;
    }
    location.Kind = TRecordsDestination::TKind::rkServer;
    location.Server = *parsed.Uri;
    return location;
}

}  // namespace

std::optional<QString> RecordsConfUrl(const QString& confText) {
    // Stays unset without a url line; a bare `url =` sets it to an empty string, which FromValue
    // takes differently.
    std::optional<QString> url;
    for (const QString& raw : confText.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';') ||
            line.startsWith(u'[')) {
            continue;
        }
        // Only the first equals sign splits the line, so `url = a?b=c` gives the value `a?b=c`.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || line.left(equals).trimmed() != QLatin1String("url")) {
            continue;
        }
        QString value = line.mid(equals + 1).trimmed();
        // A lone quote mark both starts and ends the value, so the size check keeps it from
        // passing as a pair.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
            value = value.mid(1, value.size() - 2);
        }
        url = value;  // the last one wins, as in an ini file
    }
    return url;
}

TRecordsDestination FindRecordsDestination(const QString& environmentValue,
                                           const QStringList& configFolders) {
    if (!environmentValue.isEmpty()) {
        return FromValue(environmentValue.trimmed(), QStringLiteral("QUILLSUM_RECORDS"));
    }
    for (const QString& folder : configFolders) {
        const QString path = folder + QStringLiteral("/quillsum/records.conf");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const auto url = RecordsConfUrl(QString::fromUtf8(file.readAll()));
        // An empty url ends the search as well, so a user's `url =` wins over a server named in a
        // later folder.
        if (url) {
            return FromValue(*url, path);
        }
    }
    return {};
}

TRecordsDestination FindRecordsDestination() {
#ifdef __EMSCRIPTEN__
    // A web page reaches no database server: the records stay in the browser.
    return {};
#else
    return FindRecordsDestination(
        qEnvironmentVariable("QUILLSUM_RECORDS"),
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation));
#endif
}

}  // namespace quillsum
