#pragma once
// The rule for a pupil's name as the records keep it.

#include <QString>
#include <optional>

namespace quillsum {

inline constexpr int kPupilNameMaxCharacters = 60;

// The typed name trimmed of surrounding white space when it then has 1 to 60 characters (code
// points, any script) and no control characters; nothing otherwise.
std::optional<QString> PupilName(const QString& typed);

}  // namespace quillsum
