// A class at a glance, read from the real file: each pupil's tests that count (finished, no
// practice), and over the last of those (by start, whatever order they were written in) the
// success and each kind of mistake, agreeing with what the results window reads for one pupil.

#include <QSqlQuery>
#include <QTimeZone>
#include <algorithm>

#include "class_overview.h"
#include "counted_test.h"
#include "finding_list.h"
#include "records_fixture.h"

namespace quillsum::testing {
namespace {

const QDateTime kFirst(QDate(2026, 9, 1), QTime(8, 0), QTimeZone::utc());

struct TPupilPlan {
    const char* Name;
    const char* Class;
    int Tests;  // of three answers each; none when 0 answers below
    int Answers;
};

// Four pupils: Ada (4a) with 14 tests written newest first after the first two, Ben (4a) with a
// test left without an answer, Cleo (4b), Dan without a class. Each test with all its answers is
// finished; Cleo and Dan have a newer practice, and Dan a newest test left after one answer:
// neither counts.
class ClassOverviewTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        db_ = OpenWritable(RecordsPath());
        ASSERT_TRUE(db_);
        const TPupilPlan plans[] = {
            {"Ada", "4a", 14, 3}, {"Ben", "4a", 1, 0}, {"Cleo", "4b", 3, 3}, {"Dan", "", 2, 3}};
        const char* const findings[] = {"fkShift", "fkCarry,fkAdditionCarry", "", "fkSomethingNew"};
        for (const TPupilPlan& plan : plans) {
            for (int t = 0; t < plan.Tests; ++t) {
                // Written out of time order: the order is the start's, not the id's.
                const int day = t < 2 ? t : plan.Tests + 1 - t;
                TTestStart start{plan.Name, kFirst.addDays(day), 3,         999, 99,
                                 false,     std::nullopt,        plan.Class};
                const auto test = db_->StartTest(start);
                ASSERT_TRUE(test) << db_->LastError().toStdString();
                for (int n = 1; n <= plan.Answers; ++n) {
                    const bool right = (n + day) % 3 == 0;
                    ASSERT_TRUE(
                        db_->RecordAnswer(*test, {n, "12 x 34", "408", right ? "408" : "48", right,
                                                  3.0, right ? "" : findings[(day + n) % 4]}));
                }
                if (plan.Answers == start.Questions) {
                    ASSERT_TRUE(db_->FinishTest(*test, start.Started.addSecs(600)));
                }
            }
        }
        const struct {
            const char* Name;
            const char* Class;
            int Day;
            const char* Practice;
            bool Finished;
        } uncounted[] = {{"Cleo", "4b", 30, "carries", true},
                         {"Dan", "", 30, "shift", true},
                         {"Dan", "", 31, nullptr, false}};
        for (const auto& u : uncounted) {
            const std::optional<QString> practice =
                u.Practice != nullptr ? std::optional(QString::fromLatin1(u.Practice))
                                      : std::nullopt;
            const auto test = db_->StartTest(
                {u.Name, kFirst.addDays(u.Day), 3, 999, 99, false, practice, u.Class});
            ASSERT_TRUE(test);
            for (int n = 1; n <= (u.Finished ? 3 : 1); ++n) {
                ASSERT_TRUE(
                    db_->RecordAnswer(*test, {n, "12 x 34", "408", "48", false, 3.0, "fkFact"}));
            }
            if (u.Finished) {
                ASSERT_TRUE(db_->FinishTest(*test, kFirst.addDays(u.Day).addSecs(600)));
            }
        }
    }

    std::vector<TPupilOverview> Overview(const std::optional<QString>& className, int recent) {
        auto rows = ClassOverview(*db_, className, recent);
        EXPECT_TRUE(rows.Value) << rows.Problem.Text.toStdString();
        EXPECT_EQ(rows.Problem.Kind, TProblemKind::pkNone);
        return rows.Value ? *rows.Value : std::vector<TPupilOverview>{};
    }

    std::unique_ptr<TRecordsDb> db_;
};

QStringList Names(const std::vector<TPupilOverview>& rows) {
    QStringList names;
    for (const TPupilOverview& row : rows) {
        names << row.Pupil.Name;
    }
    return names;
}

TEST_F(ClassOverviewTest, OnePupilPerRowOfTheClassChosen) {
    EXPECT_EQ(Names(Overview(std::nullopt, kOverviewTests)),
              (QStringList{"Ada", "Ben", "Cleo", "Dan"}));
    EXPECT_EQ(Names(Overview(QStringLiteral("4a"), kOverviewTests)), (QStringList{"Ada", "Ben"}));
    EXPECT_EQ(Names(Overview(QStringLiteral("4b"), kOverviewTests)), QStringList{"Cleo"});
    EXPECT_EQ(Names(Overview(QStringLiteral(""), kOverviewTests)), QStringList{"Dan"});
    EXPECT_EQ(Names(Overview(QStringLiteral("4c"), kOverviewTests)), QStringList{});
    // A class is compared as stored: "4A" is another class, and quotes are only text.
    EXPECT_EQ(Names(Overview(QStringLiteral("4A"), kOverviewTests)), QStringList{});
    EXPECT_EQ(Names(Overview(QStringLiteral("4a' OR '1'='1"), kOverviewTests)), QStringList{});
}

// An accidental "0 of 3" is no test taken.
TEST_F(ClassOverviewTest, AnUnfinishedTestIsNoTestTaken) {
    const auto rows = Overview(QStringLiteral("4a"), kOverviewTests);
    ASSERT_EQ(rows.size(), 2u);
    const TPupilOverview& ben = rows[1];
    EXPECT_EQ(ben.Tests, 0);
    EXPECT_EQ(ben.Counted, 0);
    EXPECT_EQ(ben.Answered, 0);
    EXPECT_EQ(ben.Percent, 0);
    EXPECT_EQ(ben.Band, TSuccessBand::sbNone);
    EXPECT_TRUE(ben.Mistakes.empty());
}

// A failed read carries its kind, which the class view decides on, and the database's reason.
TEST_F(ClassOverviewTest, AFailedReadSaysSo) {
    ASSERT_TRUE(QSqlQuery(db_->Database()).exec(QStringLiteral("DROP TABLE answers")));
    const auto read = ClassOverview(*db_, std::nullopt, kOverviewTests);
    EXPECT_FALSE(read.Value);
    EXPECT_EQ(read.Problem.Kind, TProblemKind::pkFailed);
    EXPECT_FALSE(read.Problem.Text.isEmpty());
}

TEST_F(ClassOverviewTest, KindsInTheReviewsOrderThenUnknownNames) {
    const auto rows = Overview(std::nullopt, 100);
    EXPECT_EQ(CountedMistakeKinds(rows),
              (std::vector<QString>{"fkCarry", "fkShift", "fkAdditionCarry", "fkSomethingNew"}));
    EXPECT_EQ(CountedMistakeKinds({}), std::vector<QString>{});
}

// Over the last `recent` tests each row agrees with the results window's own reading of the
// pupil: the recent tests' answers and the mistakes that recur.
class ClassOverviewRecentTest : public ClassOverviewTest,
                                public ::testing::WithParamInterface<int> {};

TEST_P(ClassOverviewRecentTest, AgreesWithThePupilsOwnRecords) {
    const int recent = GetParam();
    const auto rows = Overview(std::nullopt, recent);
    ASSERT_EQ(rows.size(), 4u);
    for (const TPupilOverview& row : rows) {
        SCOPED_TRACE(row.Pupil.Name.toStdString());
        const auto read = db_->Tests(row.Pupil.Id).Value;
        ASSERT_TRUE(read);
        std::vector<TTestSummary> counted;
        for (const TTestSummary& test : *read) {
            if (CountsInSuccess(test.Finished.has_value(), test.Practice.has_value())) {
                counted.push_back(test);
            }
        }
        EXPECT_EQ(row.Tests, static_cast<int>(counted.size()));
        EXPECT_EQ(row.Counted, std::min(recent, static_cast<int>(counted.size())));
        // The last ones by start, whatever was taken after them that does not count.
        int answered = 0;
        int correct = 0;
        std::map<QString, int> expected;
        for (auto test = counted.end() - row.Counted; test != counted.end(); ++test) {
            answered += test->Answered;
            correct += test->Correct;
            const auto answers = db_->Answers(test->Id).Value;
            ASSERT_TRUE(answers);
            for (const TAnswerRecord& answer : *answers) {
                for (const QString& kind : SplitFindings(answer.Findings)) {
                    ++expected[kind];
                }
            }
        }
        EXPECT_EQ(row.Answered, answered);
        EXPECT_EQ(row.Correct, correct);
        TTestState state;
        state.QuestionNumber = answered;
        state.CorrectAnswers = correct;
        EXPECT_EQ(row.Percent, answered > 0 ? state.GetScore().SuccessPercent : 0);
        EXPECT_EQ(row.Mistakes, expected);
        // One pupil's row read alone is the same row.
        const auto alone = PupilOverview(*db_, row.Pupil.Id, recent);
        ASSERT_TRUE(alone.Value);
        EXPECT_EQ(alone.Value->Tests, row.Tests);
        EXPECT_EQ(alone.Value->Answered, row.Answered);
        EXPECT_EQ(alone.Value->Correct, row.Correct);
        EXPECT_EQ(alone.Value->Mistakes, row.Mistakes);
    }
    // Dan's practice and unfinished test, the newest, are all the fact mistakes there are.
    EXPECT_EQ(rows[3].Mistakes.count("fkFact"), 0u);
}

INSTANTIATE_TEST_SUITE_P(LastTests, ClassOverviewRecentTest, ::testing::Values(0, 1, 3, 10, 100));

}  // namespace
}  // namespace quillsum::testing
