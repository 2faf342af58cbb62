#include "pupil_name.h"

#include <QList>

namespace quillsum {

std::optional<QString> PupilName(const QString& typed) {
    const QString name = typed.trimmed();
    const QList<uint> points = name.toUcs4();
    if (points.isEmpty() || points.size() > kPupilNameMaxCharacters) {
        return std::nullopt;
    }
    for (const uint point : points) {
        if (QChar::category(static_cast<char32_t>(point)) == QChar::Other_Control) {
            return std::nullopt;
        }
    }
    return name;
}

}  // namespace quillsum
