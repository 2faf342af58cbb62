#include "mastery_evidence.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "column_working.h"
#include "review_cells.h"
#include "review_key.h"

namespace quillsum {
namespace {

using namespace reviewing;

// An opportunity with the place it was met, so that a finding there marks it.
struct TPlaced {
    TOpportunity Opportunity;
    int Row = 0;  // the pupil's table row, 0 for the result row and the whole answer
    int Column = 0;
};

class TCollector {
public:
    void Meet(TSkill skill, int row, int column) {
        placed_.push_back({{skill, false}, row, column});
    }
    // The review's slip marks the opportunity met at its place; failing that, one of the same
    // skill still unmarked; failing that, it is an opportunity of its own, so that every slip
    // the review names is counted.
    void Slip(TSkill skill, int row, int column) {
        TPlaced* fallback = nullptr;
        for (TPlaced& p : placed_) {
            if (p.Opportunity.Skill != skill || p.Opportunity.Slipped) {
                continue;
            }
            if (p.Row == row && p.Column == column) {
                p.Opportunity.Slipped = true;
                return;
            }
            if (fallback == nullptr || (fallback->Row != row && p.Row == row)) {
                fallback = &p;
            }
        }
        if (fallback != nullptr) {
            fallback->Opportunity.Slipped = true;
            return;
        }
        placed_.push_back({{skill, true}, row, column});
    }
    TEvidence Take() const {
        TEvidence out;
        out.reserve(placed_.size());
        for (const TPlaced& p : placed_) {
            out.push_back(p.Opportunity);
        }
        return out;
    }

private:
    std::vector<TPlaced> placed_;
};

// One partial product as the pupil wrote it: which one, its multiplier digit and the column of
// its last digit.
struct TWrittenRow {
    int Row = 0;       // the pupil's table row, 0 for the result row
    int Partial = -1;  // the correct partial product it was read as, -1 for none
};

bool RowWritten(const TWorksheet& pupil, int row) {
    for (int c = 1; c <= kColumns; ++c) {
        if (!Classify(pupil.Table(row, c).Text()).Blank) {
            return true;
        }
    }
    return false;
}

bool ResultHasDigit(const TWorksheet& pupil) {
    for (int c = 1; c <= kColumns; ++c) {
        if (Classify(pupil.ResultRow(c).Text()).Digit >= 0) {
            return true;
        }
    }
    return false;
}

// The facts of top x digit, each at the column its units digit is written in, then the columns
// that take a carry (the one written in front of the row included).
void MeetRow(const std::string& top, int digit, int row, int end, TCollector& out) {
    const int steps = static_cast<int>(top.size());
    for (int i = 0; i < steps; ++i) {
        if (const auto fact =
                FactSkill(top[static_cast<std::size_t>(steps - 1 - i)] - '0', digit)) {
            out.Meet(*fact, row, end - i);
        }
    }
    const TSkill carrySkill = StepSkill(TSkillKind::skCarryInRow);
    int carry = 0;
    for (int i = 0; i < steps; ++i) {
        if (i > 0 && carry > 0) {
            out.Meet(carrySkill, row, end - i);
        }
        carry = ((top[static_cast<std::size_t>(steps - 1 - i)] - '0') * digit + carry) / 10;
    }
    if (carry > 0) {
        out.Meet(carrySkill, row, end - steps);
    }
}

int PartialRowsOf(double multiplicand, double multiplier, char separator) {
    try {
        return MakeColumnWorking(multiplicand, multiplier, separator).PartialRows;
    } catch (const std::invalid_argument&) {
        return 0;
    }
}

}  // namespace

TEvidence WorkingEvidence(const TWorksheet& pupil, double multiplicand, double multiplier,
                          char separator) {
    const TKeyedReview keyed = ReviewWorkingWithKey(pupil, multiplicand, multiplier, separator);
    const TWorkingReview& review = keyed.Review;
    const TColumnWorking& w = review.Expected;
    if (w.PartialRows == 0) {
        return {};
    }
    const TFactor top = ReadFactor(w.Table[0], separator);
    const TFactor bottom = ReadFactor(w.Table[1], separator);
    const auto digitOf = [&](int partial) {
        return bottom.Digits[bottom.Digits.size() - 1 - static_cast<std::size_t>(partial)] - '0';
    };
    // The partial product k ends in column 8 - k.
    const auto endOf = [](int partial) { return kColumns - partial; };

    // The rows the pupil wrote and what the review read each as.
    std::vector<TWrittenRow> written;
    for (int row = kFirstPartialRow; row < kFirstPartialRow + kPartialRows; ++row) {
        if (!RowWritten(pupil, row)) {
            continue;
        }
        TWrittenRow& wr = written.emplace_back();
        wr.Row = row;
        const std::string& key = keyed.Key[static_cast<std::size_t>(row - 1)];
        for (int k = 0; k < w.PartialRows; ++k) {
            if (key.find_first_not_of(' ') != std::string::npos &&
                key == w.Table[static_cast<std::size_t>(2 + k)]) {
                wr.Partial = k;
            }
        }
    }
    // A one-digit multiplier's only row may be written straight into the result row.
    const bool productHasSeparator = w.ResultRow.find(separator) != std::string::npos;
    if (written.empty() && w.PartialRows == 1 && !productHasSeparator && ResultHasDigit(pupil)) {
        written.push_back({0, 0});
    }
    const auto partialOfRow = [&](int row) {
        for (const TWrittenRow& wr : written) {
            if (wr.Row == row) {
                return wr.Partial;
            }
        }
        return -1;
    };

    TCollector out;
    const TSkill shifting = StepSkill(TSkillKind::skShifting);
    for (const TWrittenRow& wr : written) {
        if (wr.Partial < 0) {
            continue;
        }
        MeetRow(top.Digits, digitOf(wr.Partial), wr.Row, endOf(wr.Partial), out);
        if (wr.Partial > 0) {
            out.Meet(shifting, wr.Row, 0);
        }
    }

    // Each 0 before the multiplier's last digit, told apart by its shift.
    const TSkill zeros = StepSkill(TSkillKind::skZeros);
    std::vector<int> zeroShifts;
    for (int k = 1; k < w.PartialRows; ++k) {
        if (digitOf(k) == 0) {
            zeroShifts.push_back(k);
            out.Meet(zeros, 0, k);
        }
    }

    const bool addition = w.PartialRows >= 2;
    const TSkill adding = StepSkill(TSkillKind::skAdding);
    const TSkill carryAdding = StepSkill(TSkillKind::skCarryAdding);
    if (addition) {
        for (int c = kColumns; c >= 1; --c) {
            int digits = 0;
            for (int k = 0; k < w.PartialRows; ++k) {
                digits +=
                    w.Table[static_cast<std::size_t>(2 + k)][static_cast<std::size_t>(c - 1)] != ' '
                        ? 1
                        : 0;
            }
            if (digits >= 2) {
                out.Meet(adding, 0, c);
            }
        }
        for (int c = kColumns; c >= 1; --c) {
            if (w.CarryRow[static_cast<std::size_t>(c - 1)] != ' ') {
                out.Meet(carryAdding, 0, c);
            }
        }
    }
    const TSkill point = StepSkill(TSkillKind::skPoint);
    const TSkill separatorSkill = StepSkill(TSkillKind::skSeparator);
    if (top.Decimals + bottom.Decimals > 0) {
        out.Meet(point, 0, 0);
    }
    if (productHasSeparator) {
        out.Meet(separatorSkill, 0, 0);
    }

    // The partial products the review found missing, in the order it names them.
    std::vector<int> missing;
    for (int k = 0; k < w.PartialRows; ++k) {
        const bool zerosOnly = digitOf(k) == 0;
        const bool placed = std::any_of(written.begin(), written.end(),
                                        [k](const TWrittenRow& wr) { return wr.Partial == k; });
        if (!placed && !zerosOnly) {
            missing.push_back(k);
        }
    }
    std::size_t nextMissing = 0;
    for (const TFinding& f : review.Findings) {
        const int row = f.Area == TArea::arTable ? f.Row : 0;
        int partial = partialOfRow(row);
        switch (f.Kind) {
            case TFindingKind::fkFact: {
                if (partial < 0) {
                    break;
                }
                const int steps = static_cast<int>(top.Digits.size());
                // The front digit of a row belongs to its last product.
                // A wrong digit in a shifted row is counted where the correct row has it.
                const int column = f.CorrectColumn > 0 ? f.CorrectColumn : f.Column;
                const int step = std::clamp(endOf(partial) - column, 0, steps - 1);
                if (const auto fact =
                        FactSkill(top.Digits[static_cast<std::size_t>(steps - 1 - step)] - '0',
                                  digitOf(partial))) {
                    out.Slip(*fact, row, endOf(partial) - step);
                }
                break;
            }
            case TFindingKind::fkCarry:
                out.Slip(StepSkill(TSkillKind::skCarryInRow), row, f.Column);
                break;
            case TFindingKind::fkShift:
                out.Slip(shifting, row, 0);
                break;
            case TFindingKind::fkRowMissing:
                partial = nextMissing < missing.size() ? missing[nextMissing++] : -1;
                break;
            case TFindingKind::fkAddition:
                if (addition) {
                    out.Slip(adding, 0, f.Column);
                }
                break;
            case TFindingKind::fkAdditionCarry:
                if (addition) {
                    out.Slip(carryAdding, 0, f.Column);
                }
                break;
            case TFindingKind::fkPoint:
                out.Slip(point, 0, 0);
                break;
            case TFindingKind::fkSeparator:
                out.Slip(separatorSkill, 0, 0);
                break;
            case TFindingKind::fkRowWrong:
            case TFindingKind::fkTrailingZero:
            case TFindingKind::fkAlignment:
            case TFindingKind::fkNoAnswer:
            case TFindingKind::fkNoWorking:
                break;
        }
        // A row out of place, wrong or missing from a 0's own row to the row it moves.
        const bool aboutTheRow = f.Kind == TFindingKind::fkShift ||
                                 f.Kind == TFindingKind::fkRowMissing ||
                                 f.Kind == TFindingKind::fkRowWrong;
        for (const int shift : zeroShifts) {
            int moved = shift + 1;
            while (moved < w.PartialRows && digitOf(moved) == 0) {
                ++moved;
            }
            if (aboutTheRow && partial >= shift && partial <= moved) {
                out.Slip(zeros, 0, shift);
            }
        }
    }
    return out.Take();
}

TEvidence EvidenceFromFindings(const std::vector<TFindingKind>& findings, double multiplicand,
                               double multiplier, char separator) {
    const bool addition = PartialRowsOf(multiplicand, multiplier, separator) >= 2;
    TEvidence out;
    for (const TFindingKind kind : findings) {
        std::optional<TSkillKind> skill;
        switch (kind) {
            case TFindingKind::fkCarry:
                skill = TSkillKind::skCarryInRow;
                break;
            case TFindingKind::fkShift:
                skill = TSkillKind::skShifting;
                break;
            case TFindingKind::fkAddition:
                skill = addition ? std::optional(TSkillKind::skAdding) : std::nullopt;
                break;
            case TFindingKind::fkAdditionCarry:
                skill = addition ? std::optional(TSkillKind::skCarryAdding) : std::nullopt;
                break;
            case TFindingKind::fkPoint:
                skill = TSkillKind::skPoint;
                break;
            case TFindingKind::fkSeparator:
                skill = TSkillKind::skSeparator;
                break;
            default:
                break;  // a fact or a row cannot be placed without the working
        }
        if (skill) {
            out.push_back({StepSkill(*skill), true});
        }
    }
    return out;
}

}  // namespace quillsum
