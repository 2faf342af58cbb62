#pragma once
// The rules for a pupil's name and class as the records keep and show them.

#include <QString>
#include <optional>

namespace quillsum {

inline constexpr int kPupilNameMaxCharacters = 60;
inline constexpr int kPupilClassMaxCharacters = 20;

// The typed name trimmed of surrounding white space when it then has 1 to 60 characters (code
// points, any script) and no control characters; nothing otherwise.
std::optional<QString> PupilName(const QString& typed);

// Why the typed class cannot be kept (one plain sentence); empty when it can.
QString PupilClassProblem(const QString& typed);
// The typed class trimmed when it then has at most 20 characters and no control characters
// (empty: no class); nothing otherwise.
std::optional<QString> PupilClass(const QString& typed);

// The pupil as lists and titles show it: "Anna (4a)", or just "Anna" without a class.
QString PupilLabel(const QString& name, const QString& className);

}  // namespace quillsum
