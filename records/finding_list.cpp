/*
 * Joins and splits on the same separator, so a kind's name must not hold a comma itself.
 */
#include "finding_list.h"

namespace quillsum {

namespace {

constexpr char16_t kSeparator = u',';

}  // namespace

QString JoinFindings(const QStringList& kinds) {
    return kinds.join(kSeparator);
}

QStringList SplitFindings(const QString& findings) {
    return findings.split(kSeparator, Qt::SkipEmptyParts);
}

}  // namespace quillsum
