#pragma once
// How the records keep an answer's finding kinds: their names joined by "," in one text
// ("fkShift,fkAdditionCarry"), empty for none. Every writer joins and every reader splits here.

#include <QString>
#include <QStringList>

namespace quillsum {

// The names in their order, joined; empty for none.
QString JoinFindings(const QStringList& kinds);
// The names of a stored text in their order; empty parts are passed over.
QStringList SplitFindings(const QString& findings);

}  // namespace quillsum
