#include "pupil_name.h"

#include <QList>

#include "records_messages.h"

namespace quillsum {
namespace {

QString Normalised(const QString& typed) {
    return typed.normalized(QString::NormalizationForm_C).trimmed();
}

bool IsControl(uint point) {
    return QChar::category(static_cast<char32_t>(point)) == QChar::Other_Control;
}

// Characters that show nothing or change how the rest is shown or split into lines: they make
// two names look alike, reverse a window title or break the tool's one pupil a line.
bool IsInvisible(uint point) {
    switch (QChar::category(static_cast<char32_t>(point))) {
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
    }
}

// The first character that is not allowed, when there is one.
std::optional<uint> Refused(const QList<uint>& points, bool (*rule)(uint)) {
    for (const uint point : points) {
        if (rule(point)) {
            return point;
        }
    }
    return std::nullopt;
}

QString CodePoint(uint point) {
    return QStringLiteral("U+%1").arg(point, 4, 16, QLatin1Char('0')).toUpper();
}

TRecordsProblem Invalid(const QString& text) {
    return TRecordsProblem{TProblemKind::pkInvalid, text};
}

// The characters `what` ("name", "class") cannot hold, when it holds one.
TRecordsProblem CharacterProblem(const QList<uint>& points, const QString& what) {
    if (Refused(points, IsControl)) {
        return Invalid(messages::NoLineBreaksIn(what));
    }
    if (const std::optional<uint> point = Refused(points, IsInvisible)) {
        return Invalid(messages::NoInvisibleIn(what, CodePoint(*point)));
    }
    return TRecordsProblem{};
}

}  // namespace

std::optional<QString> PupilName(const QString& typed) {
    const QString name = Normalised(typed);
    const QList<uint> points = name.toUcs4();
    if (points.isEmpty() || points.size() > kPupilNameMaxCharacters ||
        CharacterProblem(points, QStringLiteral("name")).Kind != TProblemKind::pkNone) {
        return std::nullopt;
    }
    return name;
}

TRecordsProblem PupilNameProblem(const QString& typed) {
    return CharacterProblem(Normalised(typed).toUcs4(), QStringLiteral("name"));
}

TRecordsProblem PupilClassProblem(const QString& typed) {
    const QList<uint> points = Normalised(typed).toUcs4();
    if (points.size() > kPupilClassMaxCharacters) {
        return Invalid(
            messages::ClassTooLong(static_cast<int>(points.size()), kPupilClassMaxCharacters));
    }
    return CharacterProblem(points, QStringLiteral("class"));
}

std::optional<QString> PupilClass(const QString& typed) {
    if (PupilClassProblem(typed).Kind != TProblemKind::pkNone) {
        return std::nullopt;
    }
    // Never a null text: an empty class is stored as '' like every other pupil without one.
    const QString normalised = Normalised(typed);
    return normalised.isNull() ? QStringLiteral("") : normalised;
}

QString PupilLabel(const QString& name, const QString& className) {
    return className.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, className);
}

}  // namespace quillsum
