#pragma once
// The rules for a pupil's name and class as the records keep and show them. Both are kept in
// Unicode normalisation form C, so "Zoë" typed composed or decomposed is one pupil.

#include <QString>
#include <optional>

#include "records_problem.h"

namespace quillsum {

inline constexpr int kPupilNameMaxCharacters = 60;
inline constexpr int kPupilClassMaxCharacters = 20;

// The typed name in form C, trimmed of surrounding white space, when it then has 1 to 60
// characters (code points, any script) and no control, format or line-separator characters
// (categories Cc, Cf, Zl, Zp: tabs, zero-width and direction marks, U+2028); nothing otherwise.
std::optional<QString> PupilName(const QString& typed);
// pkInvalid when the typed name holds a character it cannot; pkNone otherwise, also for an
// empty or long name, which the dialog's own rule line explains.
TRecordsProblem PupilNameProblem(const QString& typed);

// pkInvalid, saying why, when the typed class cannot be kept; pkNone when it can.
TRecordsProblem PupilClassProblem(const QString& typed);
// The typed class in form C and trimmed when it then has at most 20 characters and none of the
// characters a name cannot hold (empty: no class); nothing otherwise.
std::optional<QString> PupilClass(const QString& typed);

// The pupil as lists and titles show it: "Anna (4a)", or just "Anna" without a class.
QString PupilLabel(const QString& name, const QString& className);

}  // namespace quillsum
