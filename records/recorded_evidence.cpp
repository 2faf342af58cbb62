/*
 * Turns a recorded question, its findings and an optional working into evidence about skills. The
 * question is read for its factors first, because both later ways need them. A working that can be
 * read is weighed against those factors, and the finding names serve when that yields nothing. The
 * stored form is the encoded result of the same path.
 */
#include "recorded_evidence.h"

#include <vector>

#include "answer_working.h"
#include "evidence_code.h"
#include "finding_kind_name.h"
#include "finding_list.h"

namespace quillsum {
namespace {

// One sheet read into again and again: the records hold many answers.
TWorksheet& Sheet() {
    static thread_local TWorksheet sheet;
    return sheet;
}

}  // namespace

TEvidence RecordedEvidence(const QString& question, const QString& findings,
                           const std::optional<QString>& working) {
    const std::optional<TQuestionFactors> factors = QuestionFactors(question);
    if (!factors) {
        return {};
    }
    const char separator = factors->Separator == 0 ? '.' : factors->Separator;
    TWorksheet& sheet = Sheet();
    if (working && ReadWorking(*working, sheet)) {
        TEvidence evidence =
            WorkingEvidence(sheet, factors->Multiplicand, factors->Multiplier, separator);
        // Empty evidence is returned as it is when there are no findings, since the fallback would
        // have no kinds to work from.
        if (!evidence.empty() || findings.isEmpty()) {
            return evidence;
        }
        // A working the review cannot follow: its findings are all that is known.
    }
    std::vector<TFindingKind> kinds;
    for (const QString& name : SplitFindings(findings)) {
        // A name that gives no kind is passed over, so the other findings still count.
        if (const auto kind = FindingKindFromName(name.toStdString())) {
            kinds.push_back(*kind);
        }
    }
    return EvidenceFromFindings(kinds, factors->Multiplicand, factors->Multiplier, separator);
}

QString StoredEvidence(const QString& question, const QString& findings,
                       const std::optional<QString>& working) {
    return QString::fromLatin1(EncodeEvidence(RecordedEvidence(question, findings, working)));
}

}  // namespace quillsum
