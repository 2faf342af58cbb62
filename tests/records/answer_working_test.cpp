// Each answer's working: kept box for box, read back exactly, refused when it is not 64 boxes,
// absent for answers of older files, which are migrated forward keeping everything.

#include <QSqlQuery>
#include <QTimeZone>

#include "answer_working.h"
#include "records_fixture.h"

namespace quillsum::testing {
namespace {

// A fixed time in UTC, so the test depends on neither the clock nor the time zone of the machine.
const QDateTime kStart(QDate(2026, 4, 1), QTime(10, 0), QTimeZone::utc());

// A sheet with something in every area, including characters a pupil may type anywhere.
TWorksheet SampleSheet() {
    TWorksheet sheet;
    // Right-aligned in eight columns, 307 fills columns 6 to 8 of row 1, and 24 fills columns 7
    // and 8 of row 2.
    sheet.PlaceRightAligned(1, "307");
    sheet.PlaceRightAligned(2, "24");
    sheet.Table(3, 5).SetText("1");
    // The quote here, the comma below and the backslash in the carry row are part of JSON's own
    // syntax, so they come back only if they are escaped or kept inside their strings. The lone
    // space must not be trimmed to an empty box.
    sheet.Table(3, 6).SetText("\"");
    sheet.Table(4, 1).SetText(",");
    sheet.Table(6, 8).SetText(" ");
    sheet.CarryRow(2).SetText("ß");
    sheet.CarryRow(8).SetText("\\");
    sheet.ResultRow(1).SetText("7");
    // One character to the pupil but two UTF-16 units in a QString, so a rule of one character a
    // box cannot simply count units.
    sheet.ResultRow(8).SetText("🙂");
    return sheet;
}

TEST(AnswerWorking, EveryBoxReadsBackExactly) {
    const TWorksheet sheet = SampleSheet();
    const QString text = WorkingText(sheet);
    TWorksheet back;
    ASSERT_TRUE(ReadWorking(text, back));
    for (int row = 1; row <= TWorksheet::kRows; ++row) {
        for (int column = 1; column <= TWorksheet::kColumns; ++column) {
            EXPECT_EQ(back.Table(row, column).Text(), sheet.Table(row, column).Text())
                << row << "," << column;
        }
    }
    for (int column = 1; column <= TWorksheet::kColumns; ++column) {
        EXPECT_EQ(back.CarryRow(column).Text(), sheet.CarryRow(column).Text()) << column;
        EXPECT_EQ(back.ResultRow(column).Text(), sheet.ResultRow(column).Text()) << column;
    }
    EXPECT_EQ(back.ReadAnswer(), sheet.ReadAnswer());
    // Table rows first, then the carry row, then the result row, each from the left.
    EXPECT_TRUE(text.startsWith(R"(["","","","","","3","0","7",)")) << text.toStdString();
    // The result row is the last eight of the 64 boxes: the 7 in its first column, six empty ones,
    // then the emoji, written as itself and not as an escape.
    EXPECT_TRUE(text.endsWith(R"("7","","","","","","","🙂"])")) << text.toStdString();
}

class BadWorking : public ::testing::TestWithParam<const char*> {};

TEST_P(BadWorking, IsRefusedAndLeavesAnEmptySheet) {
    // Starting from a filled sheet shows that a refusal also clears it: box 8 of row 1 held the 7
    // of 307, and the first result box its own 7.
    TWorksheet sheet = SampleSheet();
    EXPECT_FALSE(ReadWorking(QString::fromUtf8(GetParam()), sheet));
    EXPECT_EQ(sheet.Table(1, 8).Text(), "");
    EXPECT_EQ(sheet.ResultRow(1).Text(), "");
}

// The number 1 is refused although it would be one character as text: a box has to be a JSON
// string.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadWorking,
    ::testing::Values(
        "", "not json", "{}", "[]", R"(["1"])",
        // 64 boxes, one holding two characters or a number
        R"(["12","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","",""])",
        R"([1,"","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","",""])",
        // 65 boxes, 63, and 64 with something after them
        R"(["","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","",""])",
        R"(["","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","",""])",
        R"(["","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","","",""]x)"));

// The same boxes however the JSON is spelled: escapes and spaces read as the plain form does.
TEST(AnswerWorking, SpellingsOfOneWorkingReadAlike) {
    // The table takes indexes 0 to 47, row by row, the carry row 48 to 55 and the result row 56 to
    // 63. Index 5 is therefore row 1, column 6, and index 63 the last result box.
    QStringList boxes(64, QString());
    boxes[5] = "3";
    boxes[63] = "7";
    const QString plain = "[\"" + boxes.join("\",\"") + "\"]";
    // The plain text is already built, so only the second one gets this: the six characters of a
    // JSON escape that reads as 3.
    boxes[5] = "\\u0033";
    const QString escaped = "[ \"" + boxes.join("\" , \"") + "\" ]";
    for (const QString& text : {plain, escaped}) {
        TWorksheet sheet;
        ASSERT_TRUE(ReadWorking(text, sheet)) << text.toStdString();
        EXPECT_EQ(sheet.Table(1, 6).Text(), "3");
        EXPECT_EQ(sheet.ResultRow(8).Text(), "7");
        // The seven empty boxes before the 7 add nothing to the answer.
        EXPECT_EQ(sheet.ReadAnswer(), "7");
    }
}

// When valid is false the line must be refused, and the numbers and the separator are not
// compared.
struct TFactorsCase {
    const char* question;
    bool valid;
    double multiplicand;
    double multiplier;
    char separator;
};

class Factors : public ::testing::TestWithParam<TFactorsCase> {};

TEST_P(Factors, AreReadFromTheQuestionLine) {
    const TFactorsCase& c = GetParam();
    const auto factors = QuestionFactors(QString::fromUtf8(c.question));
    ASSERT_EQ(factors.has_value(), c.valid) << c.question;
    if (factors) {
        EXPECT_DOUBLE_EQ(factors->Multiplicand, c.multiplicand);
        EXPECT_DOUBLE_EQ(factors->Multiplier, c.multiplier);
        EXPECT_EQ(factors->Separator, c.separator);
    }
}

// A line without a decimal separator reports a point, as 307 x 24 does. In the refused lines, 12 x
// has no number after the sign and x x 4 none before it.
INSTANTIATE_TEST_SUITE_P(
    Lines, Factors,
    ::testing::Values(TFactorsCase{"307 x 24", true, 307, 24, '.'},
                      TFactorsCase{"12,5 x 4", true, 12.5, 4, ','},
                      TFactorsCase{"1.25 x 0.5", true, 1.25, 0.5, '.'},
                      TFactorsCase{"1,25 x 0.5", false, 0, 0, 0},  // two separators
                      TFactorsCase{"1,2,5 x 4", false, 0, 0, 0},
                      TFactorsCase{"12 * 4", false, 0, 0, 0}, TFactorsCase{"12 x ", false, 0, 0, 0},
                      TFactorsCase{"x x 4", false, 0, 0, 0}, TFactorsCase{"", false, 0, 0, 0}));

TEST_F(RecordsTest, AnAnswersWorkingIsKeptAndOlderAnswersHaveNone) {
    // A second-format file with an answer, as an earlier program left it.
    MakeVersionOneFile(RecordsPath());
    {
        // Opening for writing brings the file forward, and the end of the block closes it, so the
        // next opening finds it already migrated.
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
    }
    const QString working = WorkingText(SampleSheet());
    {
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
        const auto test = db->StartTest({"Ada", kStart, 2, 999, 99, false, std::nullopt, ""});
        ASSERT_TRUE(test);
        TAnswerRecord answer{1, "307 x 24", "7368", "7", false, 3, "fkShift"};
        answer.Working = working;
        ASSERT_TRUE(db->RecordAnswer(*test, answer));
        const auto answers = db->Answers(*test).Value;
        ASSERT_TRUE(answers && answers->size() == 1);
        EXPECT_EQ(answers->front().Working, working);
        // The first format's answer has none.
        const auto old = db->Answers(3).Value;
        // Test 3 comes with the first-format file. The size is checked first because front() on an
        // empty list is undefined.
        ASSERT_TRUE(old && old->size() == 1);
        EXPECT_EQ(old->front().Working, std::nullopt);
        EXPECT_EQ(old->front().Question, "2 x 3");
    }
    // Each row is its columns joined by a bar. The older answer has the lower id, so 1|1, without
    // a working, comes before 1|0.
    EXPECT_EQ(Rows(RecordsPath(), "SELECT number, working IS NULL FROM answers ORDER BY id"),
              (QStringList{"1|1", "1|0"}));
}

TEST_F(RecordsTest, TheSecondFormatIsReadWithoutBeingMigrated) {
    MakeVersionOneFile(RecordsPath());
    {
        // Brought to the second format by hand, as the program before this one left it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "second");
        db.setDatabaseName(RecordsPath());
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // SQLite cannot add a UNIQUE constraint to an existing table, so pupils is copied, dropped
        // and replaced. Copying the ids keeps each test's pupil_id pointing at its pupil, and 4a
        // differs from the column's default, so a lost class would show.
        for (const char* statement :
             {"CREATE TABLE pupils_v2 (id INTEGER PRIMARY KEY, name TEXT NOT NULL, class TEXT "
              "NOT NULL DEFAULT '', UNIQUE (name, class))",
              "INSERT INTO pupils_v2 (id, name, class) SELECT id, name, '4a' FROM pupils",
              "DROP TABLE pupils", "ALTER TABLE pupils_v2 RENAME TO pupils",
              "PRAGMA user_version = 2"}) {
            ASSERT_TRUE(query.exec(statement)) << statement;
        }
    }
    // Qt wants every QSqlDatabase and QSqlQuery on a connection gone before it is removed, which
    // is why both live in the block above.
    QSqlDatabase::removeDatabase("second");
    // Taken with the connection closed and compared after the read-only one is closed too, so a
    // byte changed by reading or by closing would show.
    const QByteArray before = FileBytes(RecordsPath());
    {
        TRecordsOpen opened = OpenSqliteRecords(RecordsPath(), TRecordsAccess::raReadOnly);
        ASSERT_TRUE(opened.Db) << opened.Problem.Text.toStdString();
        const auto pupils = opened.Db->Pupils().Value;
        ASSERT_TRUE(pupils && pupils->size() == 1);
        EXPECT_EQ(pupils->front().Class, "4a");
        // This format stores no working, so the read must report none instead of failing.
        const auto answers = opened.Db->Answers(3).Value;
        ASSERT_TRUE(answers && answers->size() == 1);
        EXPECT_EQ(answers->front().Working, std::nullopt);
    }
    EXPECT_EQ(FileBytes(RecordsPath()), before);
    EXPECT_EQ(Rows(RecordsPath(), "PRAGMA user_version"), QStringList{"2"});
    // Opened for writing, it gains the settings and the working, keeping what it holds.
    {
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
    }
    EXPECT_EQ(Rows(RecordsPath(), "PRAGMA user_version"),
              QStringList{QString::number(kRecordsVersion)});
    // The joins go from the answer through its test to its pupil, so this single row also shows
    // that the ids still match after the migration.
    EXPECT_EQ(Rows(RecordsPath(),
                   "SELECT p.name, p.class, a.question, a.working IS NULL FROM "
                   "answers a JOIN tests t ON t.id = a.test_id JOIN pupils p ON "
                   "p.id = t.pupil_id"),
              QStringList{"Ada|4a|2 x 3|1"});
    // A count of 0 needs the table to exist, so this shows that it was created and is empty.
    EXPECT_EQ(Rows(RecordsPath(), "SELECT COUNT(*) FROM settings"), QStringList{"0"});
}

}  // namespace
}  // namespace quillsum::testing
