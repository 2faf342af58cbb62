// The records writer over the file: a test that cannot be started leaves nothing behind, and the
// next one starts on the same connection.

#include "file_records_writer.h"

#include <QSqlQuery>

#include "records_fixture.h"

namespace quillsum::testing {
namespace {

TTestStart Start(int questions) {
    TTestStart test;
    test.Pupil = QStringLiteral("Ada");
    test.Class = QStringLiteral("4a");
    test.Started = QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);
    test.Questions = questions;
    test.MultiplicandMax = 99;
    test.MultiplierMax = 9;
    return test;
}

TEST_F(RecordsTest, AFailedStartLeavesNoTransactionOpen) {
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    // The tests table refuses a test of no questions, after the pupil was added.
    QSqlQuery trigger(db->Database());
    ASSERT_TRUE(trigger.exec(QStringLiteral(
        "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.tests WHEN NEW.questions = 0 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    TFileRecordsWriter writer(std::move(db), RecordsPath());
    EXPECT_EQ(writer.StartTest(Start(0)), QString());
    const TRecordsProblem refused = writer.TakeProblem();
    EXPECT_EQ(refused.Kind, TProblemKind::pkFailed);
    EXPECT_TRUE(refused.Text.contains("refused"));
    // The same connection starts the next test and records into it, visible to another reader.
    const QString test = writer.StartTest(Start(10));
    ASSERT_FALSE(test.isEmpty()) << writer.TakeProblem().Text.toStdString();
    ASSERT_TRUE(writer.RecordAnswer(test, {1, "2 x 3", "6", "6", true, 1.5, ""}));
    ASSERT_TRUE(writer.FinishTest(test, QDateTime(QDate(2026, 5, 4), QTime(9, 5), Qt::UTC)));
    EXPECT_EQ(Rows(RecordsPath(), "SELECT name, class FROM pupils"), QStringList{"Ada|4a"});
    EXPECT_EQ(Rows(RecordsPath(), "SELECT questions, finished IS NOT NULL FROM tests"),
              QStringList{"10|1"});
    EXPECT_EQ(Rows(RecordsPath(), "SELECT number, given FROM answers"), QStringList{"1|6"});
}

TEST_F(RecordsTest, AnIdTheWriterNeverGaveIsRefused) {
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    TFileRecordsWriter writer(std::move(db), RecordsPath());
    for (const char* id : {"", "x", "0", "-3"}) {
        EXPECT_FALSE(
            writer.RecordAnswer(QString::fromLatin1(id), {1, "2 x 3", "6", "6", true, 1, ""}))
            << id;
        const TRecordsProblem problem = writer.TakeProblem();
        EXPECT_EQ(problem.Kind, TProblemKind::pkFailed) << id;
        EXPECT_FALSE(problem.Text.isEmpty()) << id;
    }
    EXPECT_EQ(Rows(RecordsPath(), "SELECT COUNT(*) FROM answers"), QStringList{"0"});
}

}  // namespace
}  // namespace quillsum::testing
