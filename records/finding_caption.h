#pragma once
// A short caption of a review finding kind for the teacher ("Shifting the rows"), as the
// windows and the CSV export name it.

#include <QString>

namespace quillsum {

// The caption for a stored kind name such as "fkShift"; the name itself when it is unknown.
QString FindingCaption(const QString& kindName);

}  // namespace quillsum
