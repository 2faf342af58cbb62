#include "pupil_mastery.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "answer_working.h"
#include "finding_kind_name.h"
#include "finding_list.h"
#include "mastery_evidence.h"

namespace quillsum {
namespace {

// One sheet read into again and again: the records hold many answers.
TWorksheet& Sheet() {
    static thread_local TWorksheet sheet;
    return sheet;
}

}  // namespace

void AddRecordedAnswer(TMastery& mastery, const TMasteryAnswer& answer) {
    const std::optional<TQuestionFactors> factors = QuestionFactors(answer.Question);
    if (!factors) {
        return;
    }
    const char separator = factors->Separator == 0 ? '.' : factors->Separator;
    TWorksheet& sheet = Sheet();
    if (answer.Working && ReadWorking(*answer.Working, sheet)) {
        TEvidence evidence =
            WorkingEvidence(sheet, factors->Multiplicand, factors->Multiplier, separator);
        if (!evidence.empty() || answer.Findings.isEmpty()) {
            mastery.Add(evidence);
            return;
        }
        // A working the review cannot follow: its findings are all that is known.
    }
    std::vector<TFindingKind> kinds;
    for (const QString& name : SplitFindings(answer.Findings)) {
        if (const auto kind = FindingKindFromName(name.toStdString())) {
            kinds.push_back(*kind);
        }
    }
    mastery.Add(EvidenceFromFindings(kinds, factors->Multiplicand, factors->Multiplier, separator));
}

TRecordsRead<std::vector<TPupilMastery>> ReadMastery(TRecordsDb& records,
                                                     const TExportFilter& filter) {
    auto pupils = records.FilteredPupils(filter);
    if (!pupils.Value) {
        return {std::nullopt, pupils.Problem};
    }
    std::vector<TPupilMastery> out;
    out.reserve(pupils.Value->size());
    std::unordered_map<qint64, std::size_t> index;
    for (TPupil& pupil : *pupils.Value) {
        index.emplace(pupil.Id, out.size());
        out.push_back({std::move(pupil), {}});
    }
    TPupilMastery* current = nullptr;
    qint64 currentId = -1;
    const TRecordsProblem problem =
        records.ForEachMasteryAnswer(filter, [&](const TMasteryAnswer& answer) {
            if (answer.PupilId != currentId) {
                currentId = answer.PupilId;
                const auto found = index.find(answer.PupilId);
                current = found == index.end() ? nullptr : &out[found->second];
            }
            if (current != nullptr) {
                AddRecordedAnswer(current->Mastery, answer);
            }
            return true;
        });
    if (problem.Kind != TProblemKind::pkNone) {
        return {std::nullopt, problem};
    }
    return {std::move(out), {}};
}

TRecordsRead<TMastery> ReadPupilMastery(TRecordsDb& records, qint64 pupilId) {
    TMastery mastery;
    const TRecordsProblem problem =
        records.ForEachPupilMasteryAnswer(pupilId, [&](const TMasteryAnswer& answer) {
            AddRecordedAnswer(mastery, answer);
            return true;
        });
    if (problem.Kind != TProblemKind::pkNone) {
        return {std::nullopt, problem};
    }
    return {mastery, {}};
}

TRecordsProblem TPupilMasteryReader::Read(TRecordsDb& records, qint64 pupilId) {
    pupil_.reset();
    mastery_ = TMastery();
    lastId_ = 0;
    lastStarted_.clear();
    lastTest_ = 0;
    lastNumber_ = 0;
    ++fullReadings_;
    const TRecordsProblem problem = Follow(records, pupilId);
    if (problem.Kind != TProblemKind::pkNone) {
        mastery_ = TMastery();
        pupil_.reset();
    }
    return problem;
}

TRecordsProblem TPupilMasteryReader::Follow(TRecordsDb& records, qint64 pupilId) {
    if (pupil_ && *pupil_ != pupilId) {
        return Read(records, pupilId);
    }
    bool outOfOrder = false;
    TMastery next = mastery_;
    qint64 lastId = lastId_;
    QString lastStarted = lastStarted_;
    qint64 lastTest = lastTest_;
    int lastNumber = lastNumber_;
    const TRecordsProblem problem = records.ForEachPupilMasteryAnswer(
        pupilId,
        [&](const TMasteryAnswer& answer) {
            const bool after = std::tie(answer.TestStarted, answer.TestId, answer.Number) >
                               std::tie(lastStarted, lastTest, lastNumber);
            if (pupil_ && !after) {
                outOfOrder = true;
                return false;
            }
            AddRecordedAnswer(next, answer);
            lastId = std::max(lastId, answer.Id);
            lastStarted = answer.TestStarted;
            lastTest = answer.TestId;
            lastNumber = answer.Number;
            return true;
        },
        pupil_ ? lastId_ : 0);
    if (outOfOrder) {
        return Read(records, pupilId);
    }
    if (problem.Kind != TProblemKind::pkNone) {
        return problem;
    }
    pupil_ = pupilId;
    mastery_ = next;
    lastId_ = lastId;
    lastStarted_ = lastStarted;
    lastTest_ = lastTest;
    lastNumber_ = lastNumber;
    return {};
}

}  // namespace quillsum
