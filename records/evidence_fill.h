#pragma once
// The evidence of the answers recorded before it was kept beside them (a file or a server
// brought forward from an older format), made from each answer's working.

#include <QSqlDatabase>
#include <QSqlError>
#include <optional>

namespace quillsum {

// Fills every answer that has no evidence, a batch of answers to a transaction, so that other
// programs write their answers between the batches (on a server, programs filling at once share
// the work). False, with the error, when a batch fails; the batches before it stay filled and
// readers make what is still missing themselves.
bool FillMissingEvidence(QSqlDatabase& db, QSqlError& error);

// One such batch: the answers it filled (fewer than a batch once none is left), or nothing, with
// the error, when it failed.
std::optional<int> FillEvidenceBatch(QSqlDatabase& db, QSqlError& error);
inline constexpr int kEvidenceBatch = 2000;

}  // namespace quillsum
