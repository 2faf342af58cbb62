// Simulated pupils working drawn questions through the engine, to measure the mastery rule:
// after how many questions a hidden habit first shows "practising", how often a pupil without
// habits shows a skill "practising", and how many questions a learner whose slips fall with
// practice needs until every weak skill is "secure", with "Practise what's next" against plain
// tests. Every working is written as the pupil's habits make it and read by the real review.
//
//   quillsum_mastery_simulation [pupils]   (default 100 a habit; fixed seeds, same figures)

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "mastery_evidence.h"
#include "mastery_level.h"
#include "mastery_practice.h"
#include "number_text.h"
#include "practice.h"
#include "question_generator.h"
#include "test_state.h"
#include "worksheet.h"

namespace {

using namespace quillsum;

constexpr int kHabitQuestions = 200;
constexpr int kLearnerLimit = 4000;
constexpr int kTestQuestions = 10;
// A careless slip: any digit written may come out as another, for every pupil.
constexpr double kCareless = 0.002;
// The careless rates the pupils without habits are measured at.
constexpr double kCarelessRates[] = {0.0, 0.001, 0.002, 0.005};

// How a pupil slips, each a probability; a learner's fall as the skill is met.
struct TPupilHabits {
    double ForgetCarryPerRow = 0;         // one carry of a row left out
    std::array<double, 100> WrongFact{};  // [a * 10 + b], a <= b: the product written wrong
    double UnshiftedRows = 0;             // a question's rows after the first not shifted
    double AdditionCarriesOut = 0;        // a question's addition done without its carries
    double Learning = 1;                  // each meeting multiplies the slip's probability
    double Careless = kCareless;          // of each digit written
};

double& Fact(TPupilHabits& h, int a, int b) {
    return h.WrongFact[static_cast<std::size_t>(std::min(a, b) * 10 + std::max(a, b))];
}

class TSimulatedPupil {
public:
    TSimulatedPupil(TPupilHabits habits, std::uint32_t seed) : habits_(habits), draw_(seed) {}

    // Writes the working of a x b into the sheet as the habits make it (whole numbers).
    void Work(std::int64_t a, std::int64_t b, TWorksheet& sheet) {
        sheet.ClearAll();
        const std::string top = NumberToText(static_cast<double>(a), '.');
        const std::string bottom = NumberToText(static_cast<double>(b), '.');
        sheet.PlaceRightAligned(1, top);
        sheet.PlaceRightAligned(2, bottom);
        const bool unshifted = Chance(habits_.UnshiftedRows);
        if (bottom.size() > 1) {
            Learn(habits_.UnshiftedRows);
        }
        std::vector<std::pair<std::uint64_t, int>> rows;  // value, shift
        for (std::size_t k = 0; k < bottom.size(); ++k) {
            const int d = bottom[bottom.size() - 1 - k] - '0';
            const int shift = unshifted ? 0 : static_cast<int>(k);
            rows.emplace_back(Row(top, d), shift);
            WriteRow(sheet, 3 + static_cast<int>(k), rows.back().first, shift);
        }
        // The pupil adds what they wrote.
        const bool noCarries = rows.size() > 1 && Chance(habits_.AdditionCarriesOut);
        if (rows.size() > 1) {
            Learn(habits_.AdditionCarriesOut);
        }
        std::uint64_t sum = 0;
        std::uint64_t place = 1;
        int carry = 0;
        for (int column = 0; column < 9; ++column, place *= 10) {
            int total = noCarries ? 0 : carry;
            for (const auto& [value, shift] : rows) {
                if (column >= shift) {
                    std::uint64_t v = value;
                    for (int i = shift; i < column; ++i) {
                        v /= 10;
                    }
                    total += static_cast<int>(v % 10);
                }
            }
            sum += static_cast<std::uint64_t>(total % 10) * place;
            carry = total / 10;
        }
        const std::string result = NumberToText(static_cast<double>(sum), '.');
        for (std::size_t i = 0; i < result.size() && i < 8; ++i) {
            sheet.ResultRow(static_cast<int>(9 - result.size() + i))
                .SetText(std::string(1, Careless(result[i])));
        }
    }

private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(draw_) < p; }
    void Learn(double& p) { p *= habits_.Learning; }
    char Careless(char digit) {
        if (!Chance(habits_.Careless)) {
            return digit;
        }
        return static_cast<char>('0' + (digit - '0' + 1 + static_cast<int>(draw_() % 9)) % 10);
    }

    // top x d as the pupil works it: wrong facts, one carry maybe left out.
    std::uint64_t Row(const std::string& top, int d) {
        std::vector<int> carried;  // the steps that receive a carry
        int carry = 0;
        for (std::size_t i = 0; i < top.size(); ++i) {
            if (i > 0 && carry > 0) {
                carried.push_back(static_cast<int>(i));
            }
            carry = ((top[top.size() - 1 - i] - '0') * d + carry) / 10;
        }
        int forgotten = -1;
        if (!carried.empty()) {
            if (Chance(habits_.ForgetCarryPerRow)) {
                forgotten = carried[draw_() % carried.size()];
            }
            Learn(habits_.ForgetCarryPerRow);
        }
        std::uint64_t value = 0;
        std::uint64_t place = 1;
        carry = 0;
        for (std::size_t i = 0; i < top.size(); ++i, place *= 10) {
            const int a = top[top.size() - 1 - i] - '0';
            int product = a * d;
            if (a >= 2 && d >= 2) {
                double& p = Fact(habits_, a, d);
                if (Chance(p)) {
                    // The units digit one too high: the carry stays.
                    product = product - product % 10 + (product % 10 + 1) % 10;
                }
                Learn(p);
            }
            const int total = product + (static_cast<int>(i) == forgotten ? 0 : carry);
            value += static_cast<std::uint64_t>(total % 10) * place;
            carry = total / 10;
        }
        value += static_cast<std::uint64_t>(carry) * place;
        return value;
    }

    void WriteRow(TWorksheet& sheet, int row, std::uint64_t value, int shift) {
        const std::string text = NumberToText(static_cast<double>(value), '.');
        const int end = 8 - shift;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int column = end - static_cast<int>(text.size()) + 1 + static_cast<int>(i);
            if (column >= 1) {
                sheet.Table(row, column).SetText(std::string(1, Careless(text[i])));
            }
        }
    }

    TPupilHabits habits_;
    std::mt19937 draw_;
};

struct THabit {
    const char* Name;
    TPupilHabits Habits;
    std::optional<TSkill> Shows;  // the skill the habit should make "practising"
};

std::vector<THabit> Habits() {
    THabit carry{"forgets one carry of a row (rate 0.3)", {}, StepSkill(TSkillKind::skCarryInRow)};
    carry.Habits.ForgetCarryPerRow = 0.3;
    THabit fact{"a wrong fact: 7 x 8 always wrong", {}, FactSkill(7, 8)};
    Fact(fact.Habits, 7, 8) = 1.0;
    THabit shift{"rows not shifted (rate 0.3)", {}, StepSkill(TSkillKind::skShifting)};
    shift.Habits.UnshiftedRows = 0.3;
    THabit addition{
        "addition carries left out (rate 0.3)", {}, StepSkill(TSkillKind::skCarryAdding)};
    addition.Habits.AdditionCarriesOut = 0.3;
    return {carry, fact, shift, addition, {"none", {}, std::nullopt}};
}

// A plain test's question: the program's own draw with its default options.
void PlainQuestion(TTestState& state) {
    MakeQuestion(state);
}

double Median(std::vector<int> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Questions until every skill the learner starts weak in is secure; kLearnerLimit + 1 if never.
int QuestionsUntilSecure(bool practiseNext, std::uint32_t seed) {
    TPupilHabits weak;
    weak.ForgetCarryPerRow = 0.4;
    weak.UnshiftedRows = 0.4;
    weak.AdditionCarriesOut = 0.4;
    Fact(weak, 7, 8) = 0.6;
    Fact(weak, 6, 9) = 0.6;
    Fact(weak, 4, 7) = 0.5;
    weak.Learning = 0.9;
    const std::vector<TSkill> watched{StepSkill(TSkillKind::skCarryInRow),
                                      StepSkill(TSkillKind::skShifting),
                                      StepSkill(TSkillKind::skCarryAdding),
                                      *FactSkill(7, 8),
                                      *FactSkill(6, 9),
                                      *FactSkill(4, 7)};
    TSimulatedPupil pupil(weak, seed);
    TScopedSeed questions(seed * 7919u + 13u);
    TTestState state;
    state.SetDefaults();
    TMastery mastery;
    TWorksheet sheet;
    std::optional<TPracticeFocus> focus;
    for (int q = 1; q <= kLearnerLimit; ++q) {
        // Each test of 10 questions: "Practise what's next" chosen before it, or a plain test.
        if ((q - 1) % kTestQuestions == 0) {
            focus = practiseNext ? NextPractice(mastery) : std::nullopt;
        }
        if (focus) {
            MakePracticeQuestion(state, *focus);
        } else {
            PlainQuestion(state);
        }
        const auto a = static_cast<std::int64_t>(state.Multiplicand);
        const auto b = static_cast<std::int64_t>(state.Multiplier);
        pupil.Work(a, b, sheet);
        mastery.Add(WorkingEvidence(sheet, state.Multiplicand, state.Multiplier, '.'));
        const bool allSecure = std::all_of(watched.begin(), watched.end(), [&](TSkill s) {
            return mastery.Of(s).Level() == TMasteryLevel::mlSecure;
        });
        if (allSecure) {
            return q;
        }
    }
    return kLearnerLimit + 1;
}

// Questions until the habit's skill first shows "practising" (kHabitQuestions + 1 if never);
// for a pupil without habits, counts the seen skill levels and the practising ones among them.
int FirstPractising(const THabit& habit, std::uint32_t seed, long& levels, long& alarms) {
    TSimulatedPupil pupil(habit.Habits, seed);
    TScopedSeed questions(seed * 104729u + 7u);
    TTestState state;
    state.SetDefaults();
    TMastery mastery;
    TWorksheet sheet;
    int first = kHabitQuestions + 1;
    for (int q = 1; q <= kHabitQuestions; ++q) {
        PlainQuestion(state);
        pupil.Work(static_cast<std::int64_t>(state.Multiplicand),
                   static_cast<std::int64_t>(state.Multiplier), sheet);
        mastery.Add(WorkingEvidence(sheet, state.Multiplicand, state.Multiplier, '.'));
        if (habit.Shows) {
            if (first > kHabitQuestions &&
                mastery.Of(*habit.Shows).Level() == TMasteryLevel::mlPractising) {
                first = q;
            }
            continue;
        }
        // Every skill level seen so far, after each question.
        for (int s = 0; s < kSkillCount; ++s) {
            const TMasteryLevel level = mastery.Of(TSkill{s}).Level();
            if (level != TMasteryLevel::mlNotSeen) {
                ++levels;
                alarms += level == TMasteryLevel::mlPractising ? 1 : 0;
            }
        }
    }
    return first;
}

}  // namespace

int main(int argc, char** argv) {
    const int pupils = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    std::printf(
        "Simulated pupils, %d a habit, %d questions each (9999 x 99, whole numbers, "
        "careless slips at %.1f%% of digits)\n\n",
        pupils, kHabitQuestions, kCareless * 100);
    std::printf("| habit | first shows practising (median) | found within 50 |\n|---|---|---|\n");
    for (const THabit& habit : Habits()) {
        if (!habit.Shows) {
            continue;
        }
        std::vector<int> found;
        int within50 = 0;
        long unusedLevels = 0;
        long unusedAlarms = 0;
        for (int p = 0; p < pupils; ++p) {
            found.push_back(FirstPractising(habit, static_cast<std::uint32_t>(1000 + p),
                                            unusedLevels, unusedAlarms));
            within50 += found.back() <= 50 ? 1 : 0;
        }
        std::printf("| %s | %.1f questions | %d of %d |\n", habit.Name, Median(found), within50,
                    pupils);
    }
    std::printf("\nPupils without habits: skill levels shown practising, after every question\n");
    std::printf(
        "| careless slips | practising | of seen levels | per 1,000 |\n|---|---|---|---|\n");
    for (const double rate : kCarelessRates) {
        THabit none{"none", {}, std::nullopt};
        none.Habits.Careless = rate;
        long levels = 0;
        long alarms = 0;
        for (int p = 0; p < pupils; ++p) {
            FirstPractising(none, static_cast<std::uint32_t>(3000 + p), levels, alarms);
        }
        std::printf("| %.1f%% of digits | %ld | %ld | %.2f |\n", rate * 100, alarms, levels,
                    levels > 0 ? 1000.0 * static_cast<double>(alarms) / levels : 0.0);
    }

    std::vector<int> plain;
    std::vector<int> next;
    for (int p = 0; p < pupils; ++p) {
        plain.push_back(QuestionsUntilSecure(false, static_cast<std::uint32_t>(5000 + p)));
        next.push_back(QuestionsUntilSecure(true, static_cast<std::uint32_t>(5000 + p)));
    }
    const double plainMedian = Median(plain);
    const double nextMedian = Median(next);
    std::printf(
        "\nLearners weak in 6 skills (slips fall by 10%% each time the skill is met), "
        "questions until all 6 are secure (median of %d):\n",
        pupils);
    std::printf("| plain tests | Practise what's next | ratio |\n|---|---|---|\n");
    std::printf("| %.1f | %.1f | %.2f |\n", plainMedian, nextMedian,
                plainMedian > 0 ? nextMedian / plainMedian : 0.0);
    return 0;
}
