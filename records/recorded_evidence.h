#pragma once
// What one recorded answer tells about each skill, as kept beside it in the records: made when
// the answer is recorded, and for answers recorded before it was kept.

#include <QString>
#include <optional>

#include "mastery_evidence.h"

namespace quillsum {

// The answer's working reviewed again; an answer kept without a working the review can follow
// counts through its findings; a question that cannot be read tells nothing.
TEvidence RecordedEvidence(const QString& question, const QString& findings,
                           const std::optional<QString>& working);

// The same as the records keep it (see evidence_code.h).
QString StoredEvidence(const QString& question, const QString& findings,
                       const std::optional<QString>& working);

}  // namespace quillsum
