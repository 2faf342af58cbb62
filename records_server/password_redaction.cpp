#include "password_redaction.h"

#include <QRegularExpression>

namespace quillsum {

QString RedactPasswords(const QString& text) {
    // scheme://user:secret@host -> scheme://user@host; the secret ends at the last '@' before
    // the host part, since an unescaped '@' may sit inside it.
    static const QRegularExpression userInfo(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^:/?#@\s]*):[^/?#\s]*@)"));
    // password=secret in a URI query or libpq's keyword form, quoted or not.
    static const QRegularExpression keyword(
        QStringLiteral(R"(\b((?:ssl)?password)\s*=\s*('(?:[^'\\]|\\.)*'|[^&\s]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    result.replace(userInfo, QStringLiteral("\\1@"));
    result.replace(keyword, QStringLiteral("\\1="));
    return result;
}

}  // namespace quillsum
