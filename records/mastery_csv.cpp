/*
 * Writes one CSV line for each pupil and skill: ReadMastery supplies the filtered pupils, a double
 * loop flattens them into text cells, and WriteTableCsv sends header and rows to the device.
 * Nothing is written before the reading has wholly succeeded, so a failed reading leaves out
 * untouched.
 */
#include "mastery_csv.h"

#include "pupil_mastery.h"
#include "table_csv.h"

namespace quillsum {

TRecordsProblem WriteMasteryCsv(TRecordsDb& records, QIODevice& out, const TExportFilter& filter) {
    const auto pupils = ReadMastery(records, filter);
    if (!pupils.Value) {
        return pupils.Problem;
    }
    // An empty result is a problem only under a filter; with no filter and no pupils, the table
    // goes out with its header and no rows.
    if (pupils.Value->empty() && (filter.Pupil || filter.Class)) {
        return {TProblemKind::pkInvalid, QStringLiteral("no pupil matches")};
    }
    std::vector<std::vector<TCsvCell>> rows;
    rows.reserve(pupils.Value->size() * kSkillCount);
    for (const TPupilMastery& p : *pupils.Value) {
        for (int i = 0; i < kSkillCount; ++i) {
            const TSkill skill{i};
            const TSkillRecord& r = p.Mastery.Of(skill);
            rows.push_back(
                {{p.Pupil.Name},
                 {p.Pupil.Class},
                 {QString::fromStdString(SkillName(skill))},
                 {QString::number(r.Opportunities()), true},
                 {QString::number(r.Slips()), true},
                 {QString::fromUtf8(MasteryLevelName(r.Level()).data(),
                                    static_cast<qsizetype>(MasteryLevelName(r.Level()).size()))},
                 {QString::number(r.Recent()), true},
                 {QString::number(r.RecentSlips()), true}});
        }
    }
    return WriteTableCsv(
        out,
        {QStringLiteral("pupil"), QStringLiteral("class"), QStringLiteral("skill"),
         QStringLiteral("opportunities"), QStringLiteral("slips"), QStringLiteral("level"),
         QStringLiteral("recent_opportunities"), QStringLiteral("recent_slips")},
        rows);
}

}  // namespace quillsum
