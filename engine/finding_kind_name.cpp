/*
 * Maps finding kinds to their stored names and back by searching one shared table, so the two
 * directions cannot disagree.
 */
#include "finding_kind_name.h"

#include <array>
#include <utility>

namespace quillsum {
namespace {

// Records hold these texts, so renaming one makes older records unreadable under that name. A new
// kind needs an entry here and a larger array size.
constexpr std::array<std::pair<TFindingKind, std::string_view>, 13> kNames{{
    {TFindingKind::fkFact, "fkFact"},
    {TFindingKind::fkCarry, "fkCarry"},
    {TFindingKind::fkShift, "fkShift"},
    {TFindingKind::fkRowMissing, "fkRowMissing"},
    {TFindingKind::fkRowWrong, "fkRowWrong"},
    {TFindingKind::fkAddition, "fkAddition"},
    {TFindingKind::fkAdditionCarry, "fkAdditionCarry"},
    {TFindingKind::fkSeparator, "fkSeparator"},
    {TFindingKind::fkPoint, "fkPoint"},
    {TFindingKind::fkTrailingZero, "fkTrailingZero"},
    {TFindingKind::fkAlignment, "fkAlignment"},
    {TFindingKind::fkNoAnswer, "fkNoAnswer"},
    {TFindingKind::fkNoWorking, "fkNoWorking"},
}};

}  // namespace

std::string_view FindingKindName(TFindingKind kind) {
    for (const auto& [k, name] : kNames) {
        if (k == kind) {
            return name;
        }
    }
    // This text is not in the table, so it does not convert back to a kind.
    return "fkUnknown";
}

std::optional<TFindingKind> FindingKindFromName(std::string_view name) {
    for (const auto& [k, n] : kNames) {
        // The match is exact, including upper and lower case.
        if (n == name) {
            return k;
        }
    }
    return std::nullopt;
}

}  // namespace quillsum
