// quillsum-records mastery run as a program on a file of workings written as pupils write them:
// one line for every pupil and every skill, the counts of the review's slips and the level.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTimeZone>
#include <map>

#include "answer_working.h"
#include "evidence_check.h"
#include "mastery_level.h"
#include "number_text.h"
#include "pupil_mastery.h"
#include "records_fixture.h"
#include "worksheet.h"

namespace quillsum::testing {
namespace {

// The macro has to expand to a string literal, since QStringLiteral builds the text at compile
// time.
const QString kTool = QStringLiteral(QUILLSUM_RECORDS_TOOL);

// One answer: the factors, the partial-product rows 3.. and the result row (8 characters each).
struct TWritten {
    // The factors are doubles because NumberToText takes them so; the whole numbers used here
    // multiply exactly, so the product's text can be compared with the answer's.
    double A;
    double B;
    std::vector<std::string> Rows;
    std::string Result;
};

// Columns count from 1 and the text from 0. A blank, or a place beyond the end of a short text,
// empties its cell, and characters after the eighth are left out. "     326" puts 3, 2 and 6 in
// columns 6, 7 and 8.
void WriteRow(const std::string& text, const std::function<TCell&(int)>& cell) {
    for (int c = 1; c <= 8; ++c) {
        const std::size_t i = static_cast<std::size_t>(c - 1);
        const char ch = i < text.size() ? text[i] : ' ';
        cell(c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
    }
}

// Gives the tests a file with three pupils whose counts can be worked out by hand. The expected
// numbers below follow from SetUp's answers, so a change there has to be carried through to them.
class MasteryToolTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
        // Fixed days in UTC put the tests in a known order, which matters because the recent
        // counts look at the latest chances in time.
        const QDateTime day(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
        // Ada: first an answer kept before workings were (one shift slip), then twelve of
        // 47 x 8 with the carry into the tens forgotten in the 1st, 4th, 7th and 10th.
        Record(*db, "Ada", "4B", day, {}, {{"47 x 38", "fkShift"}});
        std::vector<TWritten> ada;
        // 7 x 8 = 56 writes 6 and carries 5, and 4 x 8 = 32 with the 5 gives 376; without it the
        // row reads 326. The remainder is 0 for i = 0, 3, 6 and 9, which makes four slips.
        for (int i = 0; i < 12; ++i) {
            const std::string row = i % 3 == 0 ? "     326" : "     376";
            // With a one-digit multiplier the single partial product is also the answer, so the
            // same text serves as row and result.
            ada.push_back({47, 8, {row}, row});
        }
        Record(*db, "Ada", "4B", day.addDays(1), ada);
        // Ben: five answers of 47 x 38 worked right in two rows.
        Record(*db, "Ben", "4B", day.addDays(2),
               std::vector<TWritten>(5, TWritten{47, 38, {"     376", "    141 "}, "    1786"}));
        // Cy, without a class, started a test and answered nothing.
        Record(*db, "Cy", "", day.addDays(3), {});
    }

    // Records one whole test: the older answers first, then the worked ones, and the finish ten
    // minutes after the start. A failed ASSERT leaves this helper but not its caller, which runs
    // on with the failure noted.
    void Record(TRecordsDb& db, const QString& pupil, const QString& className,
                const QDateTime& started, const std::vector<TWritten>& answers,
                const std::vector<std::pair<QString, QString>>& older = {}) {
        TTestStart start;
        start.Pupil = pupil;
        start.Class = className;
        start.Started = started;
        // Both lists count, since both are recorded into this test. For Cy the sum is 0, and the
        // start is still expected to succeed.
        start.Questions = static_cast<int>(answers.size() + older.size());
        start.MultiplicandMax = 99;
        start.MultiplierMax = 99;
        const std::optional<qint64> test = db.StartTest(start);
        ASSERT_TRUE(test) << db.LastError().toStdString();
        // One counter runs through both loops, so the worked answers are numbered on from the
        // older ones and no number comes twice within a test.
        int number = 0;
        for (const auto& [question, findings] : older) {
            // The expected "1" and the given "2" just have to differ. The record ends at the
            // findings and carries no working, so the finding's name is what tells of the slip.
            TAnswerRecord answer{++number, question, "1", "2", false, 3.0, findings};
            ASSERT_TRUE(db.RecordAnswer(*test, answer));
        }
        TWorksheet sheet;
        for (const TWritten& w : answers) {
            // The sheet is shared by the answers, and the writes below touch just the rows an
            // answer has. Without clearing, a second partial product could stay behind from the
            // answer before.
            sheet.ClearAll();
            // The factors take rows 1 and 2 of the sheet, which is why the partial products start
            // at row 3.
            sheet.PlaceRightAligned(1, NumberToText(w.A, '.'));
            sheet.PlaceRightAligned(2, NumberToText(w.B, '.'));
            for (std::size_t r = 0; r < w.Rows.size(); ++r) {
                WriteRow(w.Rows[r],
                         [&](int c) -> TCell& { return sheet.Table(3 + static_cast<int>(r), c); });
            }
            WriteRow(w.Result, [&](int c) -> TCell& { return sheet.ResultRow(c); });
            const QString product = QString::fromStdString(NumberToText(w.A * w.B, '.'));
            // The answer is read back from the sheet, not taken from the written text, so it is
            // stored in the form the sheet gives it and can be compared with the product as text.
            const QString given = QString::fromStdString(sheet.ReadAnswer());
            // The fields are filled by position, so their order must follow the struct. A wrong
            // answer is marked fkCarry whatever its working shows, which fits as long as forgotten
            // carries are the fixture's one kind of wrong worked answer.
            TAnswerRecord answer{
                ++number,
                QString::fromStdString(NumberToText(w.A, '.') + " x " + NumberToText(w.B, '.')),
                product,
                given,
                given == product,
                4.0,
                given == product ? QString() : QStringLiteral("fkCarry"),
                WorkingText(sheet)};
            ASSERT_TRUE(db.RecordAnswer(*test, answer));
        }
        ASSERT_TRUE(db.FinishTest(*test, started.addSecs(600)));
    }

    // Hashes the database together with its write-ahead log, since SQLite may put a change into
    // the log alone. The -shm file is left out because readers of such a database may change it
    // too.
    QByteArray Fingerprint() const {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char* suffix : {"", "-wal"}) {
            hash.addData(FileBytes(RecordsPath() + QString::fromLatin1(suffix)));
        }
        return hash.result();
    }
};

// The CSV read by Python's csv module, each row's fields joined by '|'.
QStringList ReadCsv(const QByteArray& csv, const QString& folder) {
    // Opening for writing empties the file, so a second call in the same folder starts afresh. It
    // is closed before Python starts, so that the text is on disk by then.
    QFile file(folder + "/mastery.csv");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();
    QByteArray out;
    QByteArray err;
    // EXPECT is used because ASSERT cannot leave a function that returns a value. A field holding
    // '|' or a line break would blur the joined rows; the fixture's names have neither.
    EXPECT_EQ(RunProgram(QStringLiteral(QUILLSUM_SYSTEM_PYTHON),
                         {"-c",
                          "import csv,sys\n"
                          "for r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):"
                          " print('|'.join(r))",
                          file.fileName()},
                         &out, &err),
              0)
        << err.toStdString();
    return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
}

TEST_F(MasteryToolTest, EveryPupilAndSkillWithTheReviewsCountsAndTheLevel) {
#ifdef _WIN32
    GTEST_SKIP() << "Python's csv module is a Linux program here, which Wine cannot wait for";
#endif
    const QByteArray before = Fingerprint();
    QByteArray out;
    QByteArray err;
    ASSERT_EQ(RunProgram(kTool, {"mastery"}, &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    const QStringList rows = ReadCsv(out, DataHome());
    // One header row and a block of kSkillCount rows for each of the three pupils, Cy included,
    // though he answered nothing. The check stops the test before rows[0] is read from an empty
    // list.
    ASSERT_EQ(rows.size(), 1 + 3 * kSkillCount);
    EXPECT_EQ(rows[0],
              "pupil|class|skill|opportunities|slips|level|recent_opportunities|"
              "recent_slips");
    std::map<QString, QString> line;  // "pupil|skill" to "opportunities|slips|level"
    for (const QString& row : rows.mid(1)) {
        const QStringList f = row.split('|');
        ASSERT_EQ(f.size(), 8) << row.toStdString();
        // The key leaves out the class, which works because the fixture's three names differ.
        line[f[0] + "|" + f[2]] = f[3] + "|" + f[4] + "|" + f[5];
        // The level is the rule's over the last 20 shown beside it.
        EXPECT_EQ(f[5].toStdString(),
                  std::string(MasteryLevelName(LevelOf(f[6].toInt(), f[7].toInt()))))
            << row.toStdString();
        // The recent count can exceed neither the window nor the total: Ada's 24 carry chances
        // show 20, Ben's 5 shifts show 5.
        EXPECT_LE(f[6].toInt(), std::min(20, f[3].toInt()));
    }
    // A pair written twice would fall together in the map, so the full size shows that no pupil
    // and skill was repeated at another's expense.
    EXPECT_EQ(line.size(), static_cast<std::size_t>(3 * kSkillCount));
    // One 47 x 8 offers two carry chances, so Ada's twelve give 24. One 47 x 38 has two such rows,
    // so Ben's five answers give 20, with 5 shifts and 10 chances of adding. Adding 376 and 1410
    // passes 9 in no column, hence Ben's 0 for the carry when adding. The fact 7 x 3 is listed
    // with the smaller factor first.
    const std::map<QString, QString> expected{
        {"Ada|Carry in a row", "24|4|practising"},
        {"Ada|Times table fact 7 x 8", "12|0|secure"},
        {"Ada|Times table fact 4 x 8", "12|0|secure"},
        {"Ada|Shifting the rows", "1|1|too few"},
        {"Ada|Adding the rows", "0|0|not seen"},
        {"Ada|Times table fact 6 x 9", "0|0|not seen"},
        {"Ben|Carry in a row", "20|0|secure"},
        {"Ben|Shifting the rows", "5|0|too few"},
        {"Ben|Adding the rows", "10|0|secure"},
        {"Ben|Carry when adding", "0|0|not seen"},
        {"Ben|Times table fact 3 x 7", "5|0|too few"},
        {"Ben|Place of the decimal point", "0|0|not seen"},
        {"Cy|Carry in a row", "0|0|not seen"},
        {"Cy|Times table fact 9 x 9", "0|0|not seen"},
    };
    for (const auto& [key, value] : expected) {
        // A missing key makes operator[] insert an empty text, which then fails the comparison.
        // That growth is why the size of the map is checked before this loop.
        EXPECT_EQ(line[key], value) << key.toStdString();
    }
    EXPECT_TRUE(rows.contains("Cy||Decimal separator|0|0|not seen|0|0"));
    // Of Ada's 24 chances the last 20 come from her last ten worked answers. Her first slip lies
    // in the first answer and drops out, which leaves 3 of 4.
    EXPECT_TRUE(rows.contains("Ada|4B|Carry in a row|24|4|practising|20|3"));
    // Reading the mastery must leave the database and its log as they were, byte for byte.
    EXPECT_EQ(Fingerprint(), before);
}

// The workbook holds the CSV's table: the same texts, the counts as numbers.
TEST_F(MasteryToolTest, TheWorkbookHoldsTheCsvsTable) {
#ifdef _WIN32
    GTEST_SKIP() << "reading the workbook back needs Python's openpyxl, which Wine cannot run";
#endif
    QByteArray out;
    QByteArray err;
    ASSERT_EQ(RunProgram(kTool, {"mastery", "--class", "4B"}, &out, &err), 0) << err.toStdString();
    const QStringList csv = ReadCsv(out, DataHome());
    const QString book = DataHome() + "/mastery.xlsx";
    // The same filter as in the CSV run, so that the two tables can be compared row by row.
    ASSERT_EQ(RunProgram(kTool, {"mastery", "--class", "4B", "--format", "xlsx", "--output", book},
                         &out, &err),
              0)
        << err.toStdString();
    // The script puts '#' after a cell that holds a number, so a count stored as text would show
    // up as a difference. Empty cells print as nothing, as they do in the CSV.
    ASSERT_EQ(RunProgram(QStringLiteral(QUILLSUM_SYSTEM_PYTHON),
                         {"-c",
                          "import openpyxl,sys\n"
                          "b = openpyxl.load_workbook(sys.argv[1])\n"
                          "print(b.sheetnames[0])\n"
                          "for r in b.worksheets[0].iter_rows(values_only=True):\n"
                          "  print('|'.join('' if v is None else (str(v) + ('#' if isinstance(v, "
                          "(int, float)) else '')) for v in r))",
                          book},
                         &out, &err),
              0)
        << err.toStdString();
    QStringList rows = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(rows.isEmpty());
    // Taking the sheet's name off the front lines the remaining rows up with the CSV's, header
    // against header.
    EXPECT_EQ(rows.takeFirst(), "Mastery");
    ASSERT_EQ(rows.size(), csv.size());
    EXPECT_EQ(rows[0], csv[0]);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QStringList cells = csv[i].split('|');
        // Columns 0 to 2 and the level in column 5 are texts, the others counts. Ada's row is
        // expected as "Ada|4B|Carry in a row|24#|4#|practising|20#|3#".
        for (int c = 3; c < cells.size(); ++c) {
            if (c != 5) {
                cells[c] += '#';  // a number cell
            }
        }
        EXPECT_EQ(rows[i], cells.join('|'));
    }
}

// Every skill's counts and level, to compare two readings.
std::string Counts(const TMastery& mastery) {
    // Text is compared instead of numbers so that a failure prints both readings in full. The
    // level needs no place of its own, as LevelOf takes just the two recent counts.
    std::string out;
    for (int i = 0; i < kSkillCount; ++i) {
        const TSkillRecord& r = mastery.Of(TSkill{i});
        out += std::to_string(r.Opportunities()) + "/" + std::to_string(r.Slips()) + "/" +
               std::to_string(r.Recent()) + "/" + std::to_string(r.RecentSlips()) + " ";
    }
    return out;
}

// The reader kept by the results window adds only the answers recorded since, and reads all
// again when an answer comes before one already counted.
TEST_F(MasteryToolTest, AFollowingReaderEqualsAFreshReading) {
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    const auto ada = db->FindPupil("Ada", "4B").Value;
    const auto ben = db->FindPupil("Ben", "4B").Value;
    ASSERT_TRUE(ada && ben);
    TPupilMasteryReader reader;
    // The first reading sets the pupil and the point from which Follow goes on, and counts as full
    // reading number one.
    ASSERT_EQ(reader.Read(*db, ada->Id).Kind, TProblemKind::pkNone);
    EXPECT_EQ(Counts(reader.Mastery()), Counts(*ReadPupilMastery(*db, ada->Id).Value));
    EXPECT_EQ(reader.FullReadings(), 1);
    // A new test later than the others: its answers are added.
    const QDateTime later(QDate(2026, 3, 9), QTime(9, 0), QTimeZone::utc());
    // Four more forgotten carries raise Ada's slips from 4 to 8. The count of full readings
    // staying at 1 shows that they were added to the kept counts.
    std::vector<TWritten> slips(4, TWritten{47, 8, {"     326"}, "     326"});
    Record(*db, "Ada", "4B", later, slips);
    ASSERT_EQ(reader.Follow(*db, ada->Id).Kind, TProblemKind::pkNone);
    EXPECT_EQ(Counts(reader.Mastery()), Counts(*ReadPupilMastery(*db, ada->Id).Value));
    EXPECT_EQ(reader.FullReadings(), 1);
    EXPECT_EQ(reader.Mastery().Of(StepSkill(TSkillKind::skCarryInRow)).Slips(), 8);
    // Nothing new: nothing changes.
    ASSERT_EQ(reader.Follow(*db, ada->Id).Kind, TProblemKind::pkNone);
    EXPECT_EQ(reader.FullReadings(), 1);
    // Adding the last test a second time would give 12 here.
    EXPECT_EQ(reader.Mastery().Of(StepSkill(TSkillKind::skCarryInRow)).Slips(), 8);
    // A test from before the others (copied in from elsewhere): everything is read again, in
    // time order.
    const QDateTime earlier(QDate(2026, 2, 1), QTime(9, 0), QTimeZone::utc());
    // Order matters for the recent counts: these right workings, if added at the end, would push
    // later slips out of the last 20 chances. By time they belong before the answers already
    // counted.
    Record(*db, "Ada", "4B", earlier,
           std::vector<TWritten>(3, TWritten{47, 38, {"     376", "    141 "}, "    1786"}));
    ASSERT_EQ(reader.Follow(*db, ada->Id).Kind, TProblemKind::pkNone);
    EXPECT_EQ(reader.FullReadings(), 2);
    EXPECT_EQ(Counts(reader.Mastery()), Counts(*ReadPupilMastery(*db, ada->Id).Value));
    // Another pupil is read whole.
    ASSERT_EQ(reader.Follow(*db, ben->Id).Kind, TProblemKind::pkNone);
    // The kept counts belong to one pupil, so following another starts over, and the number of
    // full readings goes from 2 to 3.
    EXPECT_EQ(reader.FullReadings(), 3);
    EXPECT_EQ(Counts(reader.Mastery()), Counts(*ReadPupilMastery(*db, ben->Id).Value));
}

// The stored evidence read as the working gives it, however the file came to be as it is: each
// case changes the fixture's file as a user, a tool or an older program would, then the tool's
// mastery CSV of the file is compared byte for byte with that of a copy whose evidence is all
// taken away (every working reviewed again), and so is each pupil's mastery as the results
// window reads it.
struct TStoredCase {
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores
    // alone.
    const char* Name;
    // Runs on the fixture's file before it is read.
    std::function<void(MasteryToolTest&)> Change;
    // Such a file has no evidence column, so the copy needs no clearing and the UPDATE would fail
    // on it. The test then expects the file unchanged and still at format 4.
    bool ReadOnly;       // the file is of an older format, read as it lies: never written
    // False leaves out the check of the stored evidence; it does not ask for the evidence to be
    // wrong.
    bool EvidenceRight;  // every answer's stored evidence is what its working gives
};

// GoogleTest finds this by the argument's type and prints the name in messages, where it would
// otherwise dump the struct's bytes.
void PrintTo(const TStoredCase& c, std::ostream* os) {
    *os << c.Name;
}

// The helpers are public because the cases' functions call them from outside the class. Those
// functions take the base fixture and cast it down, which holds because the test passes them its
// own StoredEvidenceTest.
class StoredEvidenceTest : public MasteryToolTest,
                           public ::testing::WithParamInterface<TStoredCase> {
public:
    // Statements on the file, on a connection of their own.
    void Change(const QString& path, const QStringList& statements) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "change");
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (const QString& statement : statements) {
                ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
            }
        }
        // The connection is removed after the block above has ended, because Qt wants no
        // QSqlDatabase or QSqlQuery still using it at that moment. The name is then free for the
        // next call.
        QSqlDatabase::removeDatabase("change");
    }
    // The file as the fourth format had it: no evidence, none of its indexes.
    void ChangeFile(const QStringList& statements) { Change(RecordsPath(), statements); }
    // Opening the file for writing is itself what brings it to the current format, so nothing more
    // is done with the connection.
    void BringForward() {
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
    }
    void MakeFourthFormat() {
        // The indexes go first, since SQLite refuses to drop a column that an index still uses.
        // The version is set last, by hand, as dropping the column does not change it.
        Change(RecordsPath(),
               {"DROP INDEX answers_evidence", "DROP INDEX answers_without_evidence",
                "ALTER TABLE answers DROP COLUMN evidence", "PRAGMA user_version = 4"});
    }
    void Tool(const QStringList& arguments) {
        QByteArray err;
        ASSERT_EQ(RunProgram(kTool, QStringList(arguments) << "--database" << RecordsPath(),
                             nullptr, &err),
                  0)
            << err.toStdString();
    }
    // A failed run is noted but does not stop the test here; the caller checks that the text it
    // compares against is not empty.
    QByteArray MasteryCsv(const QString& path) {
        QByteArray out;
        QByteArray err;
        EXPECT_EQ(RunProgram(kTool, {"mastery", "--database", path}, &out, &err), 0)
            << err.toStdString();
        return out;
    }
    // Each pupil's counts as the results window reads them.
    std::map<QString, std::string> WindowsMastery(const QString& path) {
        std::map<QString, std::string> out;
        // Read-only access matters for the older format, which opening for writing would bring
        // forward.
        TRecordsOpen opened = OpenSqliteRecords(path, TRecordsAccess::raReadOnly);
        EXPECT_TRUE(opened.Db) << opened.Problem.Text.toStdString();
        if (!opened.Db) {
            return out;
        }
        const auto pupils = opened.Db->Pupils();
        EXPECT_TRUE(pupils.Value);
        // value_or turns a failed reading into an empty list, so the loop is skipped and no empty
        // optional is read. Each pupil is read by the plain function and by the reader, and the
        // two must agree.
        for (const TPupil& pupil : pupils.Value.value_or(std::vector<TPupil>())) {
            const auto mastery = ReadPupilMastery(*opened.Db, pupil.Id);
            EXPECT_TRUE(mastery.Value);
            TPupilMasteryReader reader;
            EXPECT_EQ(reader.Read(*opened.Db, pupil.Id).Kind, TProblemKind::pkNone);
            EXPECT_EQ(Counts(reader.Mastery()), Counts(mastery.Value.value_or(TMastery())));
            out[pupil.Name + "|" + pupil.Class] = Counts(mastery.Value.value_or(TMastery()));
        }
        return out;
    }
};

TEST_P(StoredEvidenceTest, ReadsTheMasteryTheWorkingGives) {
    const TStoredCase& c = GetParam();
    // The change comes before the copy, so both files hold the same answers and differ in the
    // stored evidence alone.
    c.Change(*this);
    // The copy, with nothing stored.
    const QString copy = DataHome() + "/reviewed.sqlite";
    ASSERT_TRUE(QFile::copy(RecordsPath(), copy));
    // The result is not checked because there may be no log to copy. If there is one, the copy
    // needs it, as the latest answers may lie there and not in the main file.
    QFile::copy(RecordsPath() + "-wal", copy + "-wal");
    if (!c.ReadOnly) {
        Change(copy, {"UPDATE answers SET evidence = NULL"});
    }
    const QByteArray reviewed = MasteryCsv(copy);
    const std::map<QString, std::string> reviewedPupils = WindowsMastery(copy);
    // Two failed runs would both give nothing and so compare as equal; this stops the test before
    // that.
    ASSERT_FALSE(reviewed.isEmpty());

    // Taken after the work on the copy and before the original is read, so a difference can come
    // from these readings alone.
    const QByteArray before = Fingerprint();
    EXPECT_EQ(MasteryCsv(RecordsPath()), reviewed);
    EXPECT_EQ(WindowsMastery(RecordsPath()), reviewedPupils);
    if (c.ReadOnly) {
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_EQ(Rows(RecordsPath(), "PRAGMA user_version"), QStringList{"4"});
        return;
    }
    EXPECT_EQ(Rows(RecordsPath(), "PRAGMA user_version"),
              QStringList{QString::number(kRecordsVersion)});
    if (c.EvidenceRight) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(RecordsPath());
        ASSERT_TRUE(db.open());
        EXPECT_EQ(WrongEvidence(db), QStringList{});
        // Assigning an empty handle lets go of the connection, which must have no user left when
        // it is removed on the next line.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("check");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoredEvidenceTest,
    ::testing::Values(
        TStoredCase{"as_recorded", [](MasteryToolTest&) {}, false, true},
        TStoredCase{
            "fourth_format_read_as_it_lies",
            [](MasteryToolTest& t) { static_cast<StoredEvidenceTest&>(t).MakeFourthFormat(); },
            true, false},
        TStoredCase{"fourth_format_brought_forward",
                    [](MasteryToolTest& t) {
                        auto& test = static_cast<StoredEvidenceTest&>(t);
                        test.MakeFourthFormat();
                        test.BringForward();
                    },
                    false, true},
        TStoredCase{"another_rules_evidence",
                    [](MasteryToolTest& t) {
                        // The same text is given to all answers, whatever their workings, yet the
                        // mastery must equal the cleared copy's. The evidence therefore cannot be
                        // counted as it stands.
                        static_cast<StoredEvidenceTest&>(t).ChangeFile(
                            {"UPDATE answers SET evidence = '2:A9x'"});
                    },
                    false, false},
        TStoredCase{"damaged_evidence",
                    [](MasteryToolTest& t) {
                        // Changing just the even ids mixes altered and unaltered evidence within
                        // one reading. In SQL a NULL joined with 'y' stays NULL, so an answer
                        // without evidence would remain without.
                        static_cast<StoredEvidenceTest&>(t).ChangeFile(
                            {"UPDATE answers SET evidence = evidence || 'y' WHERE id % 2 "
                             "= 0"});
                    },
                    false, false},
        TStoredCase{"one_answer_written_without",
                    [](MasteryToolTest& t) {
                        static_cast<StoredEvidenceTest&>(t).ChangeFile(
                            {"UPDATE answers SET evidence = NULL WHERE id = 3"});
                    },
                    false, false},
        // The answers' order is their numbers', whatever order they were written in.
        TStoredCase{"numbers_against_the_ids",
                    [](MasteryToolTest& t) {
                        // Ada's numbers 1 to 12 become 99 to 88, which turns her worked answers
                        // round. The slips then stand at places 3, 6, 9 and 12, all within the
                        // last ten answers, so the recent slips are 4 in place of 3 and a reading
                        // by id would show. The new numbers do not meet the old ones during the
                        // update.
                        static_cast<StoredEvidenceTest&>(t).ChangeFile(
                            {"UPDATE answers SET number = 100 - number WHERE test_id = "
                             "(SELECT MAX(test_id) FROM answers WHERE question = '47 x "
                             "8')"});
                    },
                    false, true},
        TStoredCase{"merged",
                    [](MasteryToolTest& t) {
                        // Here and in the next two cases the tool itself changes the file, so the
                        // answers that remain must keep evidence that matches their workings.
                        static_cast<StoredEvidenceTest&>(t).Tool({"merge", "--pupil", "Ben",
                                                                  "--class", "4B", "--into", "Ada",
                                                                  "--into-class", "4B"});
                    },
                    false, true},
        TStoredCase{"renamed",
                    [](MasteryToolTest& t) {
                        static_cast<StoredEvidenceTest&>(t).Tool(
                            {"rename", "--pupil", "Ada", "--class", "4B", "--to", "Bea"});
                    },
                    false, true},
        TStoredCase{"deleted",
                    [](MasteryToolTest& t) {
                        static_cast<StoredEvidenceTest&>(t).Tool(
                            {"delete", "--pupil", "Ben", "--class", "4B", "--yes"});
                    },
                    false, true}),
    [](const ::testing::TestParamInfo<TStoredCase>& info) { return std::string(info.param.Name); });

// A file of the first format, read as it lies and brought forward, reads the mastery of its
// answer as the review gives it.
TEST_F(MasteryToolTest, TheFirstFormatReadsAndGainsTheEvidence) {
    QFile::remove(RecordsPath());
    QFile::remove(RecordsPath() + "-wal");
    // The log and the shared-memory file belong to the database they were made for and must not
    // lie beside the new one.
    QFile::remove(RecordsPath() + "-shm");
    MakeVersionOneFile(RecordsPath());
    QByteArray read;
    QByteArray err;
    const QByteArray before = Fingerprint();
    ASSERT_EQ(RunProgram(kTool, {"mastery", "--database", RecordsPath()}, &read, &err), 0)
        << err.toStdString();
    EXPECT_EQ(Fingerprint(), before);
    // The answer in this file gives no carry chance, so the row shows zeros; the empty class
    // leaves two commas together.
    EXPECT_TRUE(read.contains("Ada,,Carry in a row,0,0,not seen,0,0"));
    {
        // The block closes the writing connection before the tool opens the file again.
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
        EXPECT_EQ(WrongEvidence(db->Database()), QStringList{});
    }
    EXPECT_EQ(Rows(RecordsPath(), "SELECT COUNT(*) FROM answers WHERE evidence IS NOT NULL"),
              QStringList{"1"});
    QByteArray broughtForward;
    ASSERT_EQ(RunProgram(kTool, {"mastery", "--database", RecordsPath()}, &broughtForward, &err), 0)
        << err.toStdString();
    // Bringing the file forward stores the evidence but must not change a byte of what is
    // reported.
    EXPECT_EQ(broughtForward, read);
}

struct TFilterCase {
    const char* name;
    QStringList arguments;
    int status;
    // Each pupil stands for a block of kSkillCount rows, of which the test looks at the first.
    QStringList pupils;   // the pupils written, in order
    const char* message;  // the start of the line on stderr for a refusal
};

class MasteryFilterTest : public MasteryToolTest,
                          public ::testing::WithParamInterface<TFilterCase> {};

TEST_P(MasteryFilterTest, WritesThePupilsAskedFor) {
#ifdef _WIN32
    GTEST_SKIP() << "Python's csv module is a Linux program here, which Wine cannot wait for";
#endif
    const TFilterCase& c = GetParam();
    const QString file = DataHome() + "/out.csv";
    QStringList arguments{"mastery", "--database", RecordsPath()};
    for (const QString& a : c.arguments) {
        // The parameters are built before a fixture exists, so they carry @OUT in place of the
        // path. The copy is needed because replace changes the string it is called on.
        arguments << QString(a).replace("@OUT", file);
    }
    QByteArray out;
    QByteArray err;
    ASSERT_EQ(RunProgram(kTool, arguments, &out, &err), c.status) << err.toStdString();
    if (c.status != 0) {
        EXPECT_TRUE(err.startsWith(QByteArray("quillsum-records: ") + c.message))
            << err.toStdString();
        // A refusal has to come before the output is opened, or an empty file would be left
        // behind.
        EXPECT_FALSE(QFile::exists(file));
        return;
    }
    // c.arguments still holds @OUT, as the path was put into copies, so it tells where the table
    // was written.
    const QByteArray csv = c.arguments.contains("@OUT") ? FileBytes(file) : out;
    const QStringList rows = ReadCsv(csv, DataHome());
    ASSERT_EQ(rows.size(), 1 + c.pupils.size() * kSkillCount);
    for (qsizetype i = 0; i < c.pupils.size(); ++i) {
        // The header shifts the blocks by one: with three pupils they begin at rows 1, 1 +
        // kSkillCount and 1 + 2 * kSkillCount. The '|' makes the name match in full and not as the
        // start of a longer one.
        EXPECT_TRUE(rows[1 + i * kSkillCount].startsWith(c.pupils[i] + "|")) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Filters, MasteryFilterTest,
    ::testing::Values(
        TFilterCase{"pupil", {"--pupil", "Ada"}, 0, {"Ada"}, ""},
        TFilterCase{"pupil_in_class", {"--pupil", "Ben", "--class", "4B"}, 0, {"Ben"}, ""},
        TFilterCase{"class", {"--class", "4B", "--output", "@OUT"}, 0, {"Ada", "Ben"}, ""},
        TFilterCase{"without_class", {"--class", ""}, 0, {"Cy"}, ""},
        TFilterCase{"to_file", {"--output", "@OUT"}, 0, {"Ada", "Ben", "Cy"}, ""},
        TFilterCase{"nobody",
                    {"--pupil", "Nobody", "--output", "@OUT"},
                    2,
                    {},
                    "no pupil is named \"Nobody\""},
        TFilterCase{"wrong_class",
                    {"--pupil", "Ada", "--class", "5C", "--output", "@OUT"},
                    2,
                    {},
                    "no pupil is named \"Ada\" in class \"5C\""},
        TFilterCase{"option_of_another_command", {"--to", "x"}, 2, {}, "--to belongs to"}),
    [](const ::testing::TestParamInfo<TFilterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillsum::testing
