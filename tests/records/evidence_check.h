#pragma once
// What the tests of the stored evidence look for: answers whose evidence is missing, or is not
// what their working gives now.

#include <QSqlDatabase>
#include <QStringList>

namespace quillsum {

// "number question: stored" for each answer whose stored evidence is not what its question,
// findings and working give; empty when every answer's is right. A read that fails is a line.
QStringList WrongEvidence(QSqlDatabase db);

}  // namespace quillsum
