#include "sheet_file_name.h"

namespace quillsum {
namespace {

constexpr qsizetype kLongestName = 100;

bool Forbidden(QChar c) {
    return c.unicode() < 0x20 || c.category() == QChar::Other_Control ||
           QStringView(u"/\\:*?\"<>|").contains(c);
}

}  // namespace

QString SheetFileName(const QString& title, const QString& extension) {
    QString name;
    for (const QChar c : title) {
        name += Forbidden(c) ? u'-' : c;
    }
    name = name.simplified();
    if (name.size() > kLongestName) {
        name.truncate(kLongestName);
        // Never half of a character written with two.
        if (name.back().isHighSurrogate()) {
            name.chop(1);
        }
    }
    // Windows takes a name ending in a dot or a space for another one.
    while (!name.isEmpty() && (name.back() == u'.' || name.back() == u' ')) {
        name.chop(1);
    }
    return (name.isEmpty() ? QStringLiteral("worksheet") : name) + extension;
}

}  // namespace quillsum
