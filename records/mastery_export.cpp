/*
 * Builds the mastery table in memory and hands it to the CSV or the workbook writer, so both
 * formats carry the same header, rows and order. MasteryTable does the reading and flattening; the
 * two public functions differ only in the writer they call last. The device is first used once the
 * whole table stands, so a failed reading or a filter without a match writes nothing.
 */
#include "mastery_export.h"

#include "pupil_mastery.h"
#include "records_messages.h"
#include "table_csv.h"
#include "table_xlsx.h"

namespace quillsum {
namespace {

struct TMasteryTable {
    std::vector<QString> Header;
    std::vector<std::vector<TCsvCell>> Rows;
};

// The size is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Fills table and returns kind pkNone on success. Both checks come before the first assignment, so
// on a problem table is still as the caller passed it.
TRecordsProblem MasteryTable(TRecordsDb& records, const TExportFilter& filter,
                             TMasteryTable& table) {
    const auto pupils = ReadMastery(records, filter);
    if (!pupils.Value) {
        return pupils.Problem;
    }
    if (pupils.Value->empty() && (filter.Pupil || filter.Class)) {
        return {TProblemKind::pkInvalid, messages::NoPupilMatches()};
    }
    // The order here must match the cells pushed below: only its position ties a value to its
    // column.
    table.Header = {QStringLiteral("pupil"),
                    QStringLiteral("class"),
                    QStringLiteral("skill"),
                    QStringLiteral("opportunities"),
                    QStringLiteral("slips"),
                    QStringLiteral("level"),
                    QStringLiteral("recent_opportunities"),
                    QStringLiteral("recent_slips")};
    table.Rows.reserve(pupils.Value->size() * kSkillCount);
    for (const TPupilMastery& p : *pupils.Value) {
        for (int i = 0; i < kSkillCount; ++i) {
            const TSkill skill{i};
            const TSkillRecord& r = p.Mastery.Of(skill);
            table.Rows.push_back({{p.Pupil.Name},
                                  {p.Pupil.Class},
                                  {Text(SkillName(skill))},
                                  {QString::number(r.Opportunities()), true},
                                  {QString::number(r.Slips()), true},
                                  {Text(MasteryLevelName(r.Level()))},
                                  {QString::number(r.Recent()), true},
                                  {QString::number(r.RecentSlips()), true}});
        }
    }
    return {};
}

}  // namespace

TRecordsProblem WriteMasteryCsv(TRecordsDb& records, QIODevice& out, const TExportFilter& filter) {
    TMasteryTable table;
    if (TRecordsProblem problem = MasteryTable(records, filter, table);
        problem.Kind != TProblemKind::pkNone) {
        return problem;
    }
    return WriteTableCsv(out, table.Header, table.Rows);
}

TRecordsProblem WriteMasteryXlsx(TRecordsDb& records, QIODevice& out, const TExportFilter& filter) {
    TMasteryTable table;
    if (TRecordsProblem problem = MasteryTable(records, filter, table);
        problem.Kind != TProblemKind::pkNone) {
        return problem;
    }
    return WriteTableXlsx(out, QStringLiteral("Mastery"), table.Header, table.Rows);
}

}  // namespace quillsum
