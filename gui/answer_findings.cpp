/*
 * Reviews the worksheet's working for the two factors, turns the kind of each finding into its
 * name and passes the names to JoinFindings. A name already in the list is skipped, so its first
 * occurrence decides the order.
 */
#include "answer_findings.h"

#include <QStringList>

#include "finding_kind_name.h"
#include "finding_list.h"
#include "working_review.h"

namespace quillsum {

QString AnswerFindings(const TWorksheet& worksheet, double multiplicand, double multiplier) {
    const TWorkingReview review = ReviewWorking(worksheet, multiplicand, multiplier);
    QStringList kinds;
    for (const TFinding& finding : review.Findings) {
        const std::string_view name = FindingKindName(finding.Kind);
        const QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        if (!kinds.contains(text)) {
            kinds << text;
        }
    }
    return JoinFindings(kinds);
}

}  // namespace quillsum
