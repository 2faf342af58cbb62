#include "pupil_name.h"

#include <QList>

namespace quillsum {
namespace {

bool HasControl(const QList<uint>& points) {
    for (const uint point : points) {
        if (QChar::category(static_cast<char32_t>(point)) == QChar::Other_Control) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<QString> PupilName(const QString& typed) {
    const QString name = typed.trimmed();
    const QList<uint> points = name.toUcs4();
    if (points.isEmpty() || points.size() > kPupilNameMaxCharacters || HasControl(points)) {
        return std::nullopt;
    }
    return name;
}

QString PupilClassProblem(const QString& typed) {
    const QList<uint> points = typed.trimmed().toUcs4();
    if (points.size() > kPupilClassMaxCharacters) {
        return QStringLiteral("The class is too long: %1 characters, at most %2.")
            .arg(points.size())
            .arg(kPupilClassMaxCharacters);
    }
    if (HasControl(points)) {
        return QStringLiteral("The class cannot hold tabs or line breaks.");
    }
    return QString();
}

std::optional<QString> PupilClass(const QString& typed) {
    if (!PupilClassProblem(typed).isEmpty()) {
        return std::nullopt;
    }
    // Never a null text: an empty class is stored as '' like every other pupil without one.
    const QString trimmed = typed.trimmed();
    return trimmed.isNull() ? QStringLiteral("") : trimmed;
}

QString PupilLabel(const QString& name, const QString& className) {
    return className.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, className);
}

}  // namespace quillsum
