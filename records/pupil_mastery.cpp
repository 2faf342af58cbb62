/*
 * Turns recorded answers into a TMastery, preferring the evidence stored with them and working it
 * out anew where some is lacking. Both the reading of many pupils and that of one first go test by
 * test through AddStoredTest; a refused piece discards that pupil's sum and starts an
 * answer-by-answer pass through AddRecordedAnswer. TPupilMasteryReader also remembers the highest
 * id and the last position in time, so that Follow can add new answers without a full reading. Its
 * fields change together, after a reading has succeeded, or are cleared together.
 */
#include "pupil_mastery.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "evidence_code.h"
#include "recorded_evidence.h"

namespace quillsum {
namespace {

// Adds the evidence stored with each of the test's answers, in their order; false when an
// answer has none of this rule (what was added before it is then to be thrown away).
bool AddStoredTest(TMastery& mastery, const TMasteryTest& test) {
    // Must outlive rest, which only points into it.
    const QByteArray joined = test.Evidence.toLatin1();
    std::string_view rest(joined.constData(), static_cast<std::size_t>(joined.size()));
    for (;;) {
        // For "a;b" the first round takes "a" and leaves "b"; the second finds no separator, takes
        // the whole rest and ends. An empty text still passes on one empty piece.
        const std::size_t end = rest.find(';');
        if (!AddEncodedEvidence(mastery, rest.substr(0, end))) {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        rest.remove_prefix(end + 1);
    }
}

}  // namespace

void AddRecordedAnswer(TMastery& mastery, const TMasteryAnswer& answer) {
    // Falls back for this answer alone, and counts on a refused piece having added nothing;
    // otherwise the answer would count twice.
    if (answer.Evidence && AddEncodedEvidence(mastery, answer.Evidence->toLatin1().toStdString())) {
        return;
    }
    mastery.Add(RecordedEvidence(answer.Question, answer.Findings, answer.Working));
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
        // The size before the push is the index the pupil is about to get, and the id is read
        // before the pupil is moved away.
        index.emplace(pupil.Id, out.size());
        out.push_back({std::move(pupil), {}});
    }
    // The stored evidence first; a pupil with an answer whose evidence is not stored (a file
    // read as an older format, answers written in by hand) is read again answer by answer.
    std::vector<bool> unstored(out.size(), false);
    TPupilMastery* current = nullptr;
    std::size_t currentAt = 0;
    qint64 currentId = -1;
    TRecordsProblem problem = records.ForEachMasteryTest(filter, [&](const TMasteryTest& test) {
        // The lookup is repeated only when the pupil changes from one test to the next. A test
        // whose pupil is not in the list leaves current null and is skipped.
        if (test.PupilId != currentId) {
            currentId = test.PupilId;
            const auto found = index.find(test.PupilId);
            current = found == index.end() ? nullptr : &out[found->second];
            currentAt = found == index.end() ? 0 : found->second;
        }
        // Once a pupil is marked, further tests are not added, since the sum is thrown away below;
        // returning true keeps the reading going for the other pupils.
        if (current != nullptr && !unstored[currentAt] && !AddStoredTest(current->Mastery, test)) {
            unstored[currentAt] = true;
        }
        return true;
    });
    for (std::size_t i = 0; i < out.size() && problem.Kind == TProblemKind::pkNone; ++i) {
        if (!unstored[i]) {
            continue;
        }
        TMastery& mastery = out[i].Mastery;
        // Drops what the first pass had added, or those answers would be counted twice.
        mastery = TMastery();
        problem =
            records.ForEachPupilMasteryAnswer(out[i].Pupil.Id, [&](const TMasteryAnswer& answer) {
                AddRecordedAnswer(mastery, answer);
                return true;
            });
    }
    if (problem.Kind != TProblemKind::pkNone) {
        return {std::nullopt, problem};
    }
    return {std::move(out), {}};
}

TRecordsRead<TMastery> ReadPupilMastery(TRecordsDb& records, qint64 pupilId) {
    TPupilMasteryReader reader;
    const TRecordsProblem problem = reader.Read(records, pupilId);
    if (problem.Kind != TProblemKind::pkNone) {
        return {std::nullopt, problem};
    }
    return {reader.Mastery(), {}};
}

TRecordsProblem TPupilMasteryReader::Read(TRecordsDb& records, qint64 pupilId) {
    // Clearing pupil_ first also matters for the call to Follow below: without a pupil it starts
    // from id 0, skips the order check and so cannot call back into Read.
    pupil_.reset();
    mastery_ = TMastery();
    lastId_ = 0;
    lastStarted_.clear();
    lastTest_ = 0;
    lastNumber_ = 0;
    ++fullReadings_;
    // From the stored evidence, a test at a time; answer by answer when some is not stored.
    bool stored = true;
    TMastery mastery;
    qint64 lastId = 0;
    std::optional<TMasteryTest> last;
    TRecordsProblem problem =
        records.ForEachPupilMasteryTest(pupilId, [&](const TMasteryTest& test) {
            if (!AddStoredTest(mastery, test)) {
                stored = false;
                return false;
            }
            lastId = std::max(lastId, test.LastId);
            last = test;
            return true;
        });
    if (stored && problem.Kind == TProblemKind::pkNone) {
        pupil_ = pupilId;
        mastery_ = mastery;
        lastId_ = lastId;
        // A pupil without tests keeps the cleared position, and any answer with a non-empty start
        // then sorts after it.
        if (last) {
            lastStarted_ = last->TestStarted;
            lastTest_ = last->TestId;
            lastNumber_ = last->LastNumber;
        }
        return {};
    }
    // With stored still true the reading itself failed; the reader stays empty, and the next
    // Follow reads from the beginning.
    if (stored) {
        return problem;
    }
    problem = Follow(records, pupilId);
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
    // Works on copies, so a failed reading leaves the earlier mastery and position in place and a
    // later call can take up from there.
    TMastery next = mastery_;
    qint64 lastId = lastId_;
    QString lastStarted = lastStarted_;
    qint64 lastTest = lastTest_;
    int lastNumber = lastNumber_;
    const TRecordsProblem problem = records.ForEachPupilMasteryAnswer(
        pupilId,
        [&](const TMasteryAnswer& answer) {
            // Compares start, then test, then number. After test 5, number 3, an answer of the
            // same start in test 5, number 4 is later, but one in test 4, number 9 is not. Order
            // matters because the level rests on the most recent answers, so an earlier one cannot
            // simply be appended.
            const bool after = std::tie(answer.TestStarted, answer.TestId, answer.Number) >
                               std::tie(lastStarted, lastTest, lastNumber);
            if (pupil_ && !after) {
                outOfOrder = true;
                return false;
            }
            AddRecordedAnswer(next, answer);
            // The highest id, not the latest: answers arriving in time order need not have rising
            // ids.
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
