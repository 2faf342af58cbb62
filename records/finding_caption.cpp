/*
 * Turns the stored name of a finding kind into words for the teacher, going through the enum so
 * that the captions hang on the kind and not on its spelling.
 */
#include "finding_caption.h"

#include "finding_kind_name.h"

namespace quillsum {

QString FindingCaption(const QString& kindName) {
    const std::optional<TFindingKind> kind = FindingKindFromName(kindName.toStdString());
    if (!kind) {
        return kindName;
    }
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // kind added without a caption.
    switch (*kind) {
        case TFindingKind::fkFact:
            return QStringLiteral("Times table fact");
        case TFindingKind::fkCarry:
            return QStringLiteral("Carry in a row");
        case TFindingKind::fkShift:
            return QStringLiteral("Shifting the rows");
        case TFindingKind::fkRowMissing:
            return QStringLiteral("Row missing");
        case TFindingKind::fkRowWrong:
            return QStringLiteral("Row wrong");
        case TFindingKind::fkAddition:
            return QStringLiteral("Adding the rows");
        case TFindingKind::fkAdditionCarry:
            return QStringLiteral("Carry when adding");
        case TFindingKind::fkSeparator:
            return QStringLiteral("Decimal separator");
        case TFindingKind::fkPoint:
            return QStringLiteral("Place of the decimal point");
        case TFindingKind::fkTrailingZero:
            return QStringLiteral("Trailing zero");
        case TFindingKind::fkAlignment:
            return QStringLiteral("Result out of line");
        case TFindingKind::fkNoAnswer:
            return QStringLiteral("No answer");
        case TFindingKind::fkNoWorking:
            return QStringLiteral("Answer without working");
    }
    // Reached only by an enum value with no case above, which is then shown like an unknown name.
    return kindName;
}

}  // namespace quillsum
