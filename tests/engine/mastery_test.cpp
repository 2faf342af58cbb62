/*
 * Tests how a pupil's written answers become a judgement of each skill. A working is written on a
 * worksheet and read as evidence, a list of opportunities that each name a skill and say whether
 * it slipped. A mastery record gathers that evidence skill by skill, and from the last twenty
 * opportunities come the level, the teacher's sentence and the skill to practise next. The later
 * tests check that the practice drawn for a skill really meets it, and that evidence stored as
 * text rebuilds the same record.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "column_working.h"
#include "evidence_code.h"
#include "mastery_evidence.h"
#include "mastery_level.h"
#include "mastery_practice.h"
#include "mastery_sentence.h"
#include "mastery_skill.h"
#include "number_text.h"
#include "practice.h"
#include "question_generator.h"
#include "test_state.h"
#include "worksheet.h"
#include "written_sheet.h"

namespace quillsum {
namespace {

using test::Rows;
using test::Write;

// One answer as the pupil leaves it: the two factors, the partial product rows from the top, and
// the result row. The strings are padded with spaces because a digit's place in the text is its
// column: "    141 " stands one place further left than "     141".
struct TWritten {
    double A;
    double B;
    Rows Table;
    std::string Result;
};

// "Name opportunities/slips" for every skill met, in the skills' order.
std::string Summary(const TEvidence& evidence) {
    // Both arrays are indexed by the skill's index, so walking them upwards below gives the
    // skills' order whatever order the evidence came in.
    std::array<int, kSkillCount> met{};
    std::array<int, kSkillCount> slipped{};
    for (const TOpportunity& o : evidence) {
        ++met[static_cast<std::size_t>(o.Skill.Index)];
        slipped[static_cast<std::size_t>(o.Skill.Index)] += o.Slipped ? 1 : 0;
    }
    std::string out;
    for (int i = 0; i < kSkillCount; ++i) {
        // A skill that was not met is left out, so an expected text also states that nothing else
        // was counted. Two carries with one forgotten read "Carry in a row 2/1".
        if (met[static_cast<std::size_t>(i)] > 0) {
            out += (out.empty() ? "" : "; ") + SkillName(TSkill{i}) + " " +
                   std::to_string(met[static_cast<std::size_t>(i)]) + "/" +
                   std::to_string(slipped[static_cast<std::size_t>(i)]);
        }
    }
    return out.empty() ? "nothing" : out;
}

TEST(MasterySkills, EveryNameIsItsOwnAndFactsTakeEitherOrder) {
    // The 43 are 36 times table facts and 7 steps of the method.
    EXPECT_EQ(kSkillCount, 43);
    for (int i = 0; i < kSkillCount; ++i) {
        const std::string name = SkillName(TSkill{i});
        ASSERT_TRUE(SkillFromName(name).has_value()) << name;
        EXPECT_EQ(SkillFromName(name)->Index, i) << name;
    }
    int facts = 0;
    // The range runs past the table on both sides, so that 0, 1 and 10 are seen to give no fact.
    for (int a = 0; a <= 10; ++a) {
        for (int b = 0; b <= 10; ++b) {
            const auto fact = FactSkill(a, b);
            const bool inTable = a >= 2 && a <= 9 && b >= 2 && b <= 9;
            ASSERT_EQ(fact.has_value(), inTable) << a << " x " << b;
            if (!fact) {
                continue;
            }
            EXPECT_EQ(fact, FactSkill(b, a));
            EXPECT_EQ(SkillKind(*fact), TSkillKind::skFact);
            EXPECT_EQ(FactOf(*fact).A, std::min(a, b));
            EXPECT_EQ(FactOf(*fact).B, std::max(a, b));
            // Counts a pair once, when its smaller factor comes first: 8 + 7 + 6 + 5 + 4 + 3 + 2 +
            // 1 = 36 facts.
            facts += a <= b ? 1 : 0;
        }
    }
    EXPECT_EQ(facts, kFactSkills);
    EXPECT_EQ(SkillName(*FactSkill(8, 7)), "Times table fact 7 x 8");
    // FactSkill takes the factors in either order, but a name is read back just as SkillName
    // spells it, smaller factor first and with its capital letter.
    EXPECT_FALSE(SkillFromName("Times table fact 8 x 7").has_value());
    EXPECT_FALSE(SkillFromName("carry in a row").has_value());
}

struct TLevelCase {
    int Recent;
    int Slips;
    TMasteryLevel Level;
};

class LevelTable : public testing::TestWithParam<TLevelCase> {};

TEST_P(LevelTable, FollowsTheCountsOfTheLastTwenty) {
    const TLevelCase& c = GetParam();
    EXPECT_EQ(LevelOf(c.Recent, c.Slips), c.Level) << c.Recent << " with " << c.Slips;
}

// The cases pin the edges of the rule. Below ten opportunities the level is too few, even with 9
// slips in 9. From ten on it is the number of slips that decides and not their share: 1 in 10 is
// secure while 2 in 20, the same share, is practising.
INSTANTIATE_TEST_SUITE_P(Rule, LevelTable,
                         testing::Values(TLevelCase{0, 0, TMasteryLevel::mlNotSeen},
                                         TLevelCase{1, 0, TMasteryLevel::mlTooFew},
                                         TLevelCase{9, 0, TMasteryLevel::mlTooFew},
                                         TLevelCase{9, 9, TMasteryLevel::mlTooFew},
                                         TLevelCase{10, 0, TMasteryLevel::mlSecure},
                                         TLevelCase{10, 1, TMasteryLevel::mlSecure},
                                         TLevelCase{10, 2, TMasteryLevel::mlPractising},
                                         TLevelCase{20, 1, TMasteryLevel::mlSecure},
                                         TLevelCase{20, 2, TMasteryLevel::mlPractising},
                                         TLevelCase{20, 20, TMasteryLevel::mlPractising}));

TEST(MasteryLevelNames, AreTheTeachersWords) {
    EXPECT_EQ(MasteryLevelName(TMasteryLevel::mlNotSeen), "not seen");
    EXPECT_EQ(MasteryLevelName(TMasteryLevel::mlTooFew), "too few");
    EXPECT_EQ(MasteryLevelName(TMasteryLevel::mlPractising), "practising");
    EXPECT_EQ(MasteryLevelName(TMasteryLevel::mlSecure), "secure");
}

// A history of slips (true) and clean opportunities, oldest first, and where it leaves the skill.
struct THistoryCase {
    const char* Name;
    std::string History;  // 'x' a slip, '.' a clean opportunity
    int RecentSlips;
    TMasteryLevel Level;
};

class HistoryTable : public testing::TestWithParam<THistoryCase> {};

// The totals run over the whole history, while the recent slips and the level look at the last
// twenty entries. In "xx...................x" those twenty are the closing slip and the nineteen
// clean ones before it, so three slips in all leave one recent slip and the skill is secure.
TEST_P(HistoryTable, OnlyTheLastTwentyCount) {
    const THistoryCase& c = GetParam();
    TSkillRecord record;
    int slips = 0;
    for (const char h : c.History) {
        record.Add(h == 'x');
        slips += h == 'x' ? 1 : 0;
    }
    EXPECT_EQ(record.Opportunities(), static_cast<int>(c.History.size()));
    EXPECT_EQ(record.Slips(), slips);
    EXPECT_EQ(record.RecentSlips(), c.RecentSlips);
    EXPECT_EQ(record.Level(), c.Level);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, HistoryTable,
    testing::Values(
        THistoryCase{"none", "", 0, TMasteryLevel::mlNotSeen},
        THistoryCase{"nine clean", ".........", 0, TMasteryLevel::mlTooFew},
        THistoryCase{"ten with one slip", "....x.....", 1, TMasteryLevel::mlSecure},
        THistoryCase{"ten with two slips", "x....x....", 2, TMasteryLevel::mlPractising},
        THistoryCase{"old slips pass out of the twenty", "xxxxx....................", 0,
                     TMasteryLevel::mlSecure},
        THistoryCase{"the twenty-first from the end no longer counts", "xx...................x", 1,
                     TMasteryLevel::mlSecure},
        THistoryCase{"a slip just inside the twenty", "x.x...................", 1,
                     TMasteryLevel::mlSecure},
        THistoryCase{"long history, slips at the end", "..............................xx", 2,
                     TMasteryLevel::mlPractising}),
    [](const testing::TestParamInfo<THistoryCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, and these
        // names are phrases, so other characters become underscores. Two phrases that differ only
        // in punctuation would end up with the same name, which GoogleTest refuses.
        std::string name;
        for (const char c : std::string(info.param.Name)) {
            // The cast matters because isalnum is undefined for a negative char.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// A pupil's working of one question and what it tells about each skill.
struct TEvidenceCase {
    const char* Name;
    double A;
    double B;
    Rows Table;
    std::string Result;
    // Written as Summary writes it, opportunities before slips.
    std::string Evidence;
};

class EvidenceTable : public testing::TestWithParam<TEvidenceCase> {};

// The slip must land on the skill that caused it. For 47 x 8 the right row is 376: 7 x 8 = 56
// writes 6 and carries 5, and 4 x 8 = 32 with the 5 makes 37. A row of 326 has lost the carried 5,
// so the carry slips; 366 needs 4 x 8 = 31, and 374 needs 7 x 8 = 54, so there a fact slips and
// the carries stay right.
TEST_P(EvidenceTable, CountsEachOpportunityAndTheReviewsSlips) {
    const TEvidenceCase& c = GetParam();
    TWorksheet sheet;
    Write(sheet, c.A, c.B, '.', c.Table, c.Result);
    EXPECT_EQ(Summary(WorkingEvidence(sheet, c.A, c.B, '.')), c.Evidence);
}

// The four digit products of 47 x 38, each met once without a slip. The smaller factor leads, so 8
// x 4 from the working appears as 4 x 8.
constexpr const char* kFacts47x38 =
    "Times table fact 3 x 4 1/0; Times table fact 3 x 7 1/0; Times table fact 4 x 8 1/0; "
    "Times table fact 7 x 8 1/0";

// Ends before the counts of the last skill, so that a case can add "1/0" or "1/1" for the carry in
// 376 + 2820, where the hundreds make 3 + 8 = 11.
constexpr const char* kRows47x68 =
    "Carry in a row 4/0; Shifting the rows 1/0; Adding the rows 2/0; Carry when adding ";
constexpr const char* kFacts47x68 =
    "Times table fact 4 x 6 1/0; Times table fact 4 x 8 1/0; Times table fact 6 x 7 1/0; "
    "Times table fact 7 x 8 1/0";

// A later step is judged on what the pupil wrote before it. In 47 x 38 a second row of 131 instead
// of 141 gives 376 + 1310 = 1686, and the addition counts as right because it fits those rows. One
// mistake can also count for two skills: in 47 x 305 a second row moved one place instead of two
// slips both the shifting and the zeros. With no rows written, 47 x 68 shows nothing about its
// facts, but the result of 47 x 8 is itself the only row and is read as one.
INSTANTIATE_TEST_SUITE_P(
    Workings, EvidenceTable,
    testing::Values(
        TEvidenceCase{"one_digit_right",
                      47,
                      8,
                      {"     376", "", "", ""},
                      "     376",
                      "Carry in a row 2/0; Times table fact 4 x 8 1/0; Times table fact 7 x 8 1/0"},
        TEvidenceCase{"one_digit_carry_forgotten",
                      47,
                      8,
                      {"     326", "", "", ""},
                      "     326",
                      "Carry in a row 2/1; Times table fact 4 x 8 1/0; Times table fact 7 x 8 1/0"},
        TEvidenceCase{"one_digit_fact_slip",
                      47,
                      8,
                      {"     366", "", "", ""},
                      "     366",
                      "Carry in a row 2/0; Times table fact 4 x 8 1/1; Times table fact 7 x 8 1/0"},
        TEvidenceCase{"one_digit_units_fact_slip",
                      47,
                      8,
                      {"     374", "", "", ""},
                      "     374",
                      "Carry in a row 2/0; Times table fact 4 x 8 1/0; Times table fact 7 x 8 1/1"},
        // 7 x 8 taken for 63: its carry changed the next digit too; the slip is the fact's.
        TEvidenceCase{"fact_slip_whose_carry_changed_the_next_digit",
                      47,
                      8,
                      {"     383", "", "", ""},
                      "     383",
                      "Carry in a row 2/0; Times table fact 4 x 8 1/0; Times table fact 7 x 8 1/1"},
        TEvidenceCase{"ones_are_no_fact",
                      41,
                      7,
                      {"     287", "", "", ""},
                      "     287",
                      "Carry in a row 1/0; Times table fact 4 x 7 1/0"},
        TEvidenceCase{"one_digit_in_the_result_row",
                      47,
                      8,
                      {"", "", "", ""},
                      "     376",
                      "Carry in a row 2/0; Times table fact 4 x 8 1/0; Times table fact 7 x 8 1/0"},
        TEvidenceCase{
            "two_rows_right",
            47,
            38,
            {"     376", "    141 ", "", ""},
            "    1786",
            std::string("Carry in a row 4/0; Shifting the rows 1/0; Adding the rows 2/0; ") +
                kFacts47x38},
        TEvidenceCase{"fact_slip_in_the_second_row",
                      47,
                      38,
                      {"     376", "    131 ", "", ""},
                      "    1686",
                      "Carry in a row 4/0; Shifting the rows 1/0; Adding the rows 2/0; Times "
                      "table fact 3 x 4 1/1; Times table fact 3 x 7 1/0; Times table fact 4 x 8 "
                      "1/0; Times table fact 7 x 8 1/0"},
        // Both slips of one row: its place, and a fact counted where the correct row has it.
        TEvidenceCase{"fact_slip_in_a_row_not_shifted",
                      47,
                      38,
                      {"     376", "     131", "", ""},
                      "     507",
                      "Carry in a row 4/0; Shifting the rows 1/1; Adding the rows 2/0; Times "
                      "table fact 3 x 4 1/1; Times table fact 3 x 7 1/0; Times table fact 4 x 8 "
                      "1/0; Times table fact 7 x 8 1/0"},
        TEvidenceCase{
            "second_row_not_shifted",
            47,
            38,
            {"     376", "     141", "", ""},
            "     517",
            std::string("Carry in a row 4/0; Shifting the rows 1/1; Adding the rows 2/0; ") +
                kFacts47x38},
        TEvidenceCase{"addition_with_its_carry",
                      47,
                      68,
                      {"     376", "    282 ", "", ""},
                      "    3196",
                      kRows47x68 + std::string("1/0; ") + kFacts47x68},
        TEvidenceCase{"addition_carry_left_out",
                      47,
                      68,
                      {"     376", "    282 ", "", ""},
                      "    2196",
                      kRows47x68 + std::string("1/1; ") + kFacts47x68},
        TEvidenceCase{"addition_slip",
                      47,
                      68,
                      {"     376", "    282 ", "", ""},
                      "    3186",
                      "Carry in a row 4/0; Shifting the rows 1/0; Adding the rows 2/1; Carry when "
                      "adding 1/0; " +
                          std::string(kFacts47x68)},
        TEvidenceCase{"worked_in_the_head",
                      47,
                      68,
                      {"", "", "", ""},
                      "    3196",
                      "Adding the rows 2/0; Carry when adding 1/0"},
        TEvidenceCase{"zero_row_left_out",
                      47,
                      305,
                      {"     235", "   141  ", "", ""},
                      "   14335",
                      "Carry in a row 4/0; Shifting the rows 1/0; Zeros in the multiplier 1/0; "
                      "Adding the rows 2/0; Times table fact 3 x 4 1/0; Times table fact 3 x 7 "
                      "1/0; Times table fact 4 x 5 1/0; Times table fact 5 x 7 1/0"},
        TEvidenceCase{"zero_not_moving_the_row",
                      47,
                      305,
                      {"     235", "    141 ", "", ""},
                      "    1645",
                      "Carry in a row 4/0; Shifting the rows 1/1; Zeros in the multiplier 1/1; "
                      "Adding the rows 2/0; Times table fact 3 x 4 1/0; Times table fact 3 x 7 "
                      "1/0; Times table fact 4 x 5 1/0; Times table fact 5 x 7 1/0"},
        TEvidenceCase{"decimal_right",
                      4.7,
                      3.8,
                      {"     376", "    141 ", "", ""},
                      "   17.86",
                      std::string("Carry in a row 4/0; Shifting the rows 1/0; Adding the rows 2/0; "
                                  "Place of the decimal point 1/0; Decimal "
                                  "separator 1/0; ") +
                          kFacts47x38},
        TEvidenceCase{"decimal_point_misplaced",
                      4.7,
                      3.8,
                      {"     376", "    141 ", "", ""},
                      "   178.6",
                      std::string("Carry in a row 4/0; Shifting the rows 1/0; Adding the rows 2/0; "
                                  "Place of the decimal point 1/1; Decimal "
                                  "separator 1/0; ") +
                          kFacts47x38}),
    [](const testing::TestParamInfo<TEvidenceCase>& info) { return std::string(info.param.Name); });

// An answer kept without its working: only what its findings tell.
struct TFindingsCase {
    const char* Name;
    double A;
    double B;
    std::vector<TFindingKind> Findings;
    // Met and slipped are equal here for each skill named, since findings tell of mistakes and
    // hold no count of what went well.
    std::string Evidence;
};

class FindingsTable : public testing::TestWithParam<TFindingsCase> {};

// A right answer therefore leaves no evidence at all. A finding that cannot be tied to a skill of
// the question is dropped: fkFact does not say which of the four facts of 47 x 38 went wrong, and
// 47 x 8 has a single row, so there is no addition to slip in.
TEST_P(FindingsTable, EachFindingIsOneSlip) {
    const TFindingsCase& c = GetParam();
    EXPECT_EQ(Summary(EvidenceFromFindings(c.Findings, c.A, c.B, '.')), c.Evidence);
}

INSTANTIATE_TEST_SUITE_P(
    OlderAnswers, FindingsTable,
    testing::Values(
        TFindingsCase{"right_answer", 47, 38, {}, "nothing"},
        TFindingsCase{"fact_cannot_be_placed", 47, 38, {TFindingKind::fkFact}, "nothing"},
        TFindingsCase{"carry_and_shift",
                      47,
                      38,
                      {TFindingKind::fkCarry, TFindingKind::fkShift},
                      "Carry in a row 1/1; Shifting the rows 1/1"},
        TFindingsCase{"addition_of_two_rows",
                      47,
                      68,
                      {TFindingKind::fkAdditionCarry, TFindingKind::fkAddition},
                      "Adding the rows 1/1; Carry when adding 1/1"},
        TFindingsCase{"no_addition_with_one_row", 47, 8, {TFindingKind::fkAddition}, "nothing"},
        TFindingsCase{"decimals",
                      4.7,
                      3.8,
                      {TFindingKind::fkPoint, TFindingKind::fkSeparator},
                      "Place of the decimal point 1/1; Decimal separator 1/1"}),
    [](const testing::TestParamInfo<TFindingsCase>& info) { return std::string(info.param.Name); });

// Workings of the pupil, answer after answer, and what to practise next.
TEST(NextSkill, IsThePractisingSkillWithTheMostRecentSlips) {
    TWorksheet sheet;
    TMastery mastery;
    EXPECT_FALSE(NextSkillToPractise(mastery).has_value());
    // Writes one answer on the shared sheet and adds its evidence at once, so the order of the
    // calls is the order of the history. That order matters because the level looks at the latest
    // twenty opportunities.
    const auto answer = [&](double a, double b, const Rows& rows, const std::string& result) {
        Write(sheet, a, b, '.', rows, result);
        mastery.Add(WorkingEvidence(sheet, a, b, '.'));
    };
    // Ten answers of 47 x 8, every carry of row two forgotten in four: carrying is practising.
    for (int i = 0; i < 10; ++i) {
        // True for i = 0, 3, 6 and 9. Each answer has two carries and a row of 326 loses one of
        // them, so ten answers give 20 opportunities with 4 slips. Both facts are met ten times
        // without a slip, which is just enough for secure.
        const bool slip = i % 3 == 0;
        answer(47, 8, {slip ? "     326" : "     376", "", "", ""}, slip ? "     326" : "     376");
    }
    const TSkill carry = StepSkill(TSkillKind::skCarryInRow);
    EXPECT_EQ(mastery.Of(carry).Opportunities(), 20);
    EXPECT_EQ(mastery.Of(carry).Slips(), 4);
    EXPECT_EQ(mastery.Of(carry).Level(), TMasteryLevel::mlPractising);
    EXPECT_EQ(mastery.Of(*FactSkill(7, 8)).Level(), TMasteryLevel::mlSecure);
    EXPECT_EQ(mastery.Of(*FactSkill(4, 8)).Level(), TMasteryLevel::mlSecure);
    EXPECT_EQ(NextSkillToPractise(mastery), carry);
    // Five wrong 7 x 8 facts on top: the fact has more slips among its last 20 than carrying.
    for (int i = 0; i < 5; ++i) {
        // Each 374 slips 7 x 8 and keeps both carries right. Afterwards the fact has 5 slips in
        // 15, while the last twenty carries reach back to the sixth answer and hold only the slips
        // of i = 6 and i = 9, so 5 stands against 2.
        answer(47, 8, {"     374", "", "", ""}, "     374");
    }
    EXPECT_EQ(mastery.Of(*FactSkill(7, 8)).Level(), TMasteryLevel::mlPractising);
    EXPECT_EQ(NextSkillToPractise(mastery), FactSkill(8, 7));
    // Twenty clean answers later nothing is practising any more.
    for (int i = 0; i < 20; ++i) {
        // Twenty answers are needed to push the slips of 7 x 8 out of its last twenty, as an
        // answer meets the fact once. The carries, met twice an answer, are clean again after ten.
        answer(47, 8, {"     376", "", "", ""}, "     376");
    }
    EXPECT_FALSE(NextSkillToPractise(mastery).has_value());
    // The total still remembers the four old slips; it is the recent count that has gone back to
    // nothing.
    EXPECT_EQ(mastery.Of(carry).Slips(), 4);
    // 47 x 8 has one row, so shifting was not met in any of these answers.
    EXPECT_EQ(mastery.Of(StepSkill(TSkillKind::skShifting)).Level(), TMasteryLevel::mlNotSeen);
}

// The pupil writes the correct working of the question: every row, then the result.
TEvidence RightWorkingEvidence(double a, double b) {
    const TColumnWorking w = MakeColumnWorking(a, b, '.');
    TWorksheet sheet;
    // Table[2] to Table[5] are the partial product rows, the part of the working that the pupil
    // fills in.
    Write(sheet, a, b, '.', {w.Table[2], w.Table[3], w.Table[4], w.Table[5]}, w.ResultRow);
    return WorkingEvidence(sheet, a, b, '.');
}

TEST(FactPractice, EveryQuestionMeetsTheFactAndNothingSlipsInARightWorking) {
    int facts = 0;
    for (int a = 2; a <= 9; ++a) {
        for (int b = a; b <= 9; ++b) {
            // The larger factor is passed first on purpose: the focus has to come out the same,
            // with a name that puts the smaller factor first.
            const auto focus = FactFocus(b, a);
            ASSERT_TRUE(focus.has_value());
            ++facts;
            const std::string name = "fact " + std::to_string(a) + "x" + std::to_string(b);
            EXPECT_EQ(PracticeFocusName(*focus), name);
            EXPECT_EQ(PracticeFocusFromName(name), focus);
            EXPECT_EQ(PracticeFocusCaption(*focus),
                      "Times table " + std::to_string(a) + " x " + std::to_string(b));
            const TSkill skill = *FactSkill(a, b);
            EXPECT_EQ(PracticeFocusForSkill(skill), *focus);
            // Each fact has a seed of its own, 78 for 7 x 8, so a failure comes back with the same
            // questions however the other facts are drawn.
            TScopedSeed seed(static_cast<std::uint32_t>(a * 10 + b));
            TTestState state;
            state.SetDefaults();
            for (int q = 0; q < 20; ++q) {
                MakePracticeQuestion(state, *focus);
                const TEvidence evidence =
                    RightWorkingEvidence(state.Multiplicand, state.Multiplier);
                int met = 0;
                for (const TOpportunity& o : evidence) {
                    met += o.Skill == skill ? 1 : 0;
                    // Applies to all the evidence and not just to the practised fact: a correct
                    // working must not be charged with a slip in any skill.
                    EXPECT_FALSE(o.Slipped) << state.Multiplicand << " x " << state.Multiplier;
                }
                // At least one and not exactly one, because a question may hold the same digit
                // pair more than once.
                EXPECT_GE(met, 1) << name << ": " << state.Multiplicand << " x "
                                  << state.Multiplier;
                // Practice questions have to stay within four digits by two.
                EXPECT_LE(state.Multiplicand, 9999);
                EXPECT_LE(state.Multiplier, 99);
            }
        }
    }
    EXPECT_EQ(facts, kFactSkills);
    // A focus name is read strictly, smaller factor first and both between 2 and 9. The colon is
    // the character after '9' in ASCII, so a loose digit check would take "7x:" for 7 x 10.
    EXPECT_FALSE(PracticeFocusFromName("fact 8x7").has_value());
    EXPECT_FALSE(PracticeFocusFromName("fact 1x7").has_value());
    EXPECT_FALSE(PracticeFocusFromName("fact 7x:").has_value());
    EXPECT_FALSE(FactFocus(1, 5).has_value());
    EXPECT_FALSE(FactFocus(5, 10).has_value());
}

TEST(SkillPractice, EachStepHasThePracticeThatMeetsIt) {
    // Two skills may share one practice: adding the rows is practised with the shifting questions,
    // and carrying when adding with the carries. The way from skill to practice therefore cannot
    // be turned round.
    const std::vector<std::pair<TSkillKind, TPracticeFocus>> table{
        {TSkillKind::skCarryInRow, TPracticeFocus::pfCarries},
        {TSkillKind::skShifting, TPracticeFocus::pfShift},
        {TSkillKind::skZeros, TPracticeFocus::pfZeros},
        {TSkillKind::skAdding, TPracticeFocus::pfShift},
        {TSkillKind::skCarryAdding, TPracticeFocus::pfCarries},
        {TSkillKind::skPoint, TPracticeFocus::pfDecimalPoint},
        {TSkillKind::skSeparator, TPracticeFocus::pfDecimalPoint},
    };
    for (const auto& [kind, focus] : table) {
        const TSkill skill = StepSkill(kind);
        EXPECT_EQ(PracticeFocusForSkill(skill), focus) << SkillName(skill);
        // Every question of that practice, worked right, meets the skill.
        TScopedSeed seed(7u);
        TTestState state;
        state.SetDefaults();
        for (int q = 0; q < 30; ++q) {
            MakePracticeQuestion(state, focus);
            const TEvidence evidence = RightWorkingEvidence(state.Multiplicand, state.Multiplier);
            const bool met = std::any_of(evidence.begin(), evidence.end(),
                                         [&](const TOpportunity& o) { return o.Skill == skill; });
            // For these two kinds only the choice of practice above is checked. A question can be
            // full of carries in its rows and still add without one: 47 x 38 carries four times in
            // its rows, but 376 + 1410 has no carry.
            if (kind == TSkillKind::skZeros || kind == TSkillKind::skCarryAdding) {
                continue;  // half the zeros questions hold their 0 in the multiplicand
            }
            EXPECT_TRUE(met) << SkillName(skill) << ": " << state.Multiplicand << " x "
                             << state.Multiplier;
        }
    }
}

struct TSentenceCase {
    const char* Name;
    // Oldest first, as the answers are added to the mastery in this order.
    std::vector<TWritten> Answers;
    std::string Sentence;
};

class SentenceTable : public testing::TestWithParam<TSentenceCase> {};

TEST_P(SentenceTable, SaysWhatIsSecureAndWhatIsStillPractised) {
    TWorksheet sheet;
    TMastery mastery;
    for (const TWritten& w : GetParam().Answers) {
        Write(sheet, w.A, w.B, '.', w.Table, w.Result);
        mastery.Add(WorkingEvidence(sheet, w.A, w.B, '.'));
    }
    EXPECT_EQ(MasterySentence(mastery), GetParam().Sentence);
}

std::vector<TWritten> Times(int n, const TWritten& w) {
    return std::vector<TWritten>(static_cast<std::size_t>(n), w);
}

// Takes the first list by value and appends to that copy, so calls can be nested to build a longer
// history in reading order.
std::vector<TWritten> Then(std::vector<TWritten> a, const std::vector<TWritten>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two questions, each written right and with one fact wrong. 374 takes 7 x 8 for 54 and 415 takes
// 6 x 9 for 55; both wrong products still carry 5, so the tens come out right and no other skill
// slips.
const TWritten kRight47x8{47, 8, {"     376", "", "", ""}, "     376"};
const TWritten kFact7x8{47, 8, {"     374", "", "", ""}, "     374"};
const TWritten kRight69x6{69, 6, {"     414", "", "", ""}, "     414"};
const TWritten kFact6x9{69, 6, {"     415", "", "", ""}, "     415"};

// Ten answers are the fewest that can make a fact secure here, as each question meets a fact once;
// three answers leave even the carries at 6. Secure skills are named in the skills' order, but
// those still practised by their slips: 7 x 8 with 5 comes before 6 x 9 with 4, although 6 x 9 is
// the earlier skill.
INSTANTIATE_TEST_SUITE_P(
    Teacher, SentenceTable,
    testing::Values(
        TSentenceCase{"nothing_yet", {}, "Too few answers yet to tell."},
        TSentenceCase{"few_answers", Times(3, kRight47x8), "Too few answers yet to tell."},
        TSentenceCase{"all_secure", Times(10, kRight47x8),
                      "Secure: carrying in a row, 4 x 8, 7 x 8"},
        TSentenceCase{"facts_practised_most_slips_first",
                      Then(Then(Times(5, kRight47x8), Times(5, kFact7x8)),
                           Then(Times(6, kRight69x6), Times(4, kFact6x9))),
                      "Secure: carrying in a row, 4 x 8, 6 x 6; still practising: 7 x 8, 6 x 9"},
        TSentenceCase{"only_practising", Times(10, kFact7x8),
                      "Secure: carrying in a row, 4 x 8; still practising: 7 x 8"}),
    [](const testing::TestParamInfo<TSentenceCase>& info) { return std::string(info.param.Name); });

TEST(MasteryWords, CountTheSlipsInWords) {
    // Slips come first in each entry, then opportunities. The wording changes for no
    // opportunities, no slips and a single slip.
    const std::vector<std::tuple<int, int, std::string>> table{
        {0, 0, "not seen"},       {0, 12, "no slips in 12"}, {1, 20, "1 slip in 20"},
        {3, 20, "3 slips in 20"}, {2, 5, "2 slips in 5"},
    };
    for (const auto& [slips, opportunities, words] : table) {
        EXPECT_EQ(SlipsInWords(slips, opportunities), words);
    }
    const TSkill fact = *FactSkill(8, 7);
    TSkillRecord record;
    EXPECT_EQ(SkillInWords(fact, record), "7 x 8: not seen");
    for (int i = 0; i < 4; ++i) {
        // Only the first of the four is a slip.
        record.Add(i == 0);
    }
    EXPECT_EQ(SkillInWords(fact, record), "7 x 8: too few, 1 slip in 4");
    for (int i = 0; i < 30; ++i) {
        // Slips at i = 0, 10 and 20 make 4 in 34 together with the earlier one. The last twenty
        // are i = 10 to 29 and hold two of them, which is why the sentence below gives both
        // counts.
        record.Add(i % 10 == 0);
    }
    EXPECT_EQ(SkillInWords(fact, record),
              "7 x 8: practising, 2 slips in 20 (the last 20; 4 slips in 34 in all)");
    EXPECT_EQ(SkillInWords(StepSkill(TSkillKind::skCarryInRow), TSkillRecord()),
              "carrying in a row: not seen");
}

// Every skill's counts and level the same.
void ExpectSameMastery(const TMastery& got, const TMastery& wanted, const std::string& where) {
    for (int i = 0; i < kSkillCount; ++i) {
        const TSkillRecord& g = got.Of(TSkill{i});
        const TSkillRecord& w = wanted.Of(TSkill{i});
        // An ASSERT in a helper leaves the helper and not the test that called it, so this reports
        // the first skill that differs and the caller goes on. Level is not compared itself:
        // LevelOf works from the recent count and the recent slips, which are.
        ASSERT_EQ(std::tuple(g.Opportunities(), g.Slips(), g.Recent(), g.RecentSlips()),
                  std::tuple(w.Opportunities(), w.Slips(), w.Recent(), w.RecentSlips()))
            << SkillName(TSkill{i}) << " after " << where;
    }
}

struct TCodeCase {
    const char* Name;
    TEvidence Evidence;
    const char* Text;
};

class EvidenceCodeTable : public testing::TestWithParam<TCodeCase> {};

// Checks both directions: the text is what the evidence encodes to, and reading that text gives
// the same record as adding the evidence itself.
TEST_P(EvidenceCodeTable, WritesEachSkillsRunsInTheSkillsOrder) {
    const TCodeCase& c = GetParam();
    EXPECT_EQ(EncodeEvidence(c.Evidence), c.Text);
    TMastery read;
    ASSERT_TRUE(AddEncodedEvidence(read, c.Text));
    TMastery added;
    added.Add(c.Evidence);
    ExpectSameMastery(read, added, c.Name);
}

const TSkill kCarry = StepSkill(TSkillKind::skCarryInRow);
const TSkill kShift = StepSkill(TSkillKind::skShifting);
const TSkill k7x8 = *FactSkill(7, 8);
const TSkill k9x9 = *FactSkill(9, 9);

// After "1:" comes a letter for each skill met, A for carrying in a row up to q for 9 x 9,
// followed by its history: a number for a run of clean opportunities and an x for each slip. So
// "qxx22x" is two slips, 22 clean and one more slip. In the second case the skills are sorted but
// the carries keep their own order, clean, slip, clean, as A1x1; that is enough, because each
// skill's record depends only on its own order.
INSTANTIATE_TEST_SUITE_P(
    Texts, EvidenceCodeTable,
    testing::Values(
        TCodeCase{"nothing", {}, "1:"},
        TCodeCase{
            "skills_in_their_order",
            {{k7x8, false}, {kShift, false}, {kCarry, false}, {kCarry, true}, {kCarry, false}},
            "1:A1x1B1m1"},
        TCodeCase{"slips_in_a_row_and_long_runs",
                  {{k9x9, true},  {k9x9, true},  {k9x9, false}, {k9x9, false}, {k9x9, false},
                   {k9x9, false}, {k9x9, false}, {k9x9, false}, {k9x9, false}, {k9x9, false},
                   {k9x9, false}, {k9x9, false}, {k9x9, false}, {k9x9, false}, {k9x9, false},
                   {k9x9, false}, {k9x9, false}, {k9x9, false}, {k9x9, false}, {k9x9, false},
                   {k9x9, false}, {k9x9, false}, {k9x9, false}, {k9x9, false}, {k9x9, true}},
                  "1:qxx22x"}),
    [](const testing::TestParamInfo<TCodeCase>& info) { return std::string(info.param.Name); });

class EvidenceCodeRefused : public testing::TestWithParam<const char*> {};

// A refused text must change nothing, even when it starts well: "1:A1B" holds a complete A1 before
// the part that is cut off. Other cases break the one accepted spelling, with a count of 0, a
// leading zero, skills out of order or repeated, or the letter r, one past the last skill.
TEST_P(EvidenceCodeRefused, AddsNothing) {
    TMastery mastery;
    // The record starts with something in it, so that a refusal which cleared it would show as
    // well as one which added to it.
    mastery.AddKept(kCarry, 3);
    const TMastery before = mastery;
    EXPECT_FALSE(AddEncodedEvidence(mastery, GetParam()));
    ExpectSameMastery(mastery, before, GetParam());
}

// Another rule's text, and texts that are not the code at all or were cut or damaged.
INSTANTIATE_TEST_SUITE_P(Texts, EvidenceCodeRefused,
                         testing::Values("", "1", "0:A1", "2:A1", "12:A1", ":A1", "1:A", "1:A1B",
                                         "1:x", "1:7", "1:A0", "1:A01", "1:B1A1", "1:A1A1", "1:A1;",
                                         "1:A1 ", "1:Ay", "1:A1r1", "1:A99999999999", "1:A-1"));

// Answers drawn as a test draws them, written right or with a digit changed here and there, read
// back from their stored evidence: the same counts and levels after every answer as the
// evidence itself gives.
TEST(EvidenceCode, ReadsBackWhatTheWorkingGaveAnswerByAnswer) {
    TScopedSeed seed(20270102u);
    TTestState state;
    state.SetDefaults();
    // The slips have a generator of their own, apart from the engine's random source that draws
    // the questions, so changing how mistakes are made leaves the questions as they are. Its fixed
    // seed makes a failure repeatable.
    std::mt19937 random(11u);
    TMastery fromCode;
    TMastery fromEvidence;
    TWorksheet sheet;
    for (int q = 0; q < 2000; ++q) {
        state.SetDecimalNumbers(q % 3 == 0);
        MakeQuestion(state);
        const TColumnWorking w = MakeColumnWorking(state.Multiplicand, state.Multiplier, '.');
        Rows rows{w.Table[2], w.Table[3], w.Table[4], w.Table[5]};
        std::string result = w.ResultRow;
        // Pointers, so that the digits are changed in place in the first two rows and the result.
        for (std::string* line : {&rows[0], &rows[1], &result}) {
            for (char& ch : *line) {
                if (ch >= '0' && ch <= '9' && random() % 9 == 0) {
                    // Moves to the next digit, with 9 going to 0, so a chosen digit always really
                    // changes. About one digit in nine is chosen, which leaves some answers right
                    // and gives others several mistakes.
                    ch = static_cast<char>('0' + (ch - '0' + 1) % 10);
                }
            }
        }
        if (random() % 7 == 0) {
            std::swap(rows[0], rows[1]);  // a row out of place
        }
        Write(sheet, state.Multiplicand, state.Multiplier, '.', rows, result);
        const TEvidence evidence =
            WorkingEvidence(sheet, state.Multiplicand, state.Multiplier, '.');
        fromEvidence.Add(evidence);
        ASSERT_TRUE(AddEncodedEvidence(fromCode, EncodeEvidence(evidence)));
        // Comparing after each answer names the first question where the two records part, which a
        // single check at the end could not do.
        ExpectSameMastery(fromCode, fromEvidence, "question " + std::to_string(q));
    }
}

}  // namespace
}  // namespace quillsum
