// Damaged records files found when they open or in the middle of a test: set aside, and what
// SQLite can still read carried into the new file, with the real file and real damage.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>

#include "evidence_check.h"
#include "records_fixture.h"

namespace quillsum::testing {
namespace {

const QDateTime kStart(QDate(2026, 3, 4), QTime(8, 15, 30), QTimeZone::utc());
constexpr int kPageSize = 4096;
const QString kAnswerRows = QStringLiteral(
    "SELECT id, test_id, number, question, expected, given, correct, seconds, findings FROM "
    "answers ORDER BY id");

// Three pupils of 200 answers each: the answers fill several leaf pages.
void RecordThreePupils(TRecordsDb& db) {
    RecordSampleTest(db, "Ada", 200, kStart);
    RecordSampleTest(db, "Ben", 200, kStart.addDays(1));
    RecordSampleTest(db, "Cleo", 200, kStart.addDays(2));
}

int PageOf(RecordsTest& test, const QString& path, const char* table, const char* type, bool last) {
    const QStringList pages =
        test.Rows(path, QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND "
                                       "pagetype = '%2' ORDER BY pageno")
                            .arg(QLatin1String(table), QLatin1String(type)));
    if (pages.isEmpty()) {
        return 0;
    }
    return (last ? pages.last() : pages[pages.size() / 2]).toInt();
}

void Overwrite(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void Cut(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.resize(size));
}

struct TSalvageCase {
    const char* name;
    // Spoils the closed file; gives how many of the 600 answers must be kept at least.
    int (*spoil)(RecordsTest& test, const QString& path);
    int changedAtMost;  // rows kept whose bytes were cut away in part (read with zeros there)
};

// Eight bytes of an answers leaf page's header, in the middle of the table.
int FlipLeafHeader(RecordsTest& test, const QString& path) {
    const int page = PageOf(test, path, "answers", "leaf", false);
    EXPECT_GT(page, 1);
    Overwrite(path, static_cast<qint64>(page - 1) * kPageSize, QByteArray(8, '\xEE'));
    return 600 - 200;  // one page of answers is lost at most
}

// Eight bytes of the answers table's root page: SQLite reaches none of its rows any more, though
// every leaf page holding them is sound.
int FlipRootHeader(RecordsTest& test, const QString& path) {
    const int page = test.Rows(path, "SELECT rootpage FROM sqlite_master WHERE name = 'answers'")
                         .value(0)
                         .toInt();
    EXPECT_EQ(PageOf(test, path, "answers", "internal", false), page)
        << "the root is no inner page";
    Overwrite(path, static_cast<qint64>(page - 1) * kPageSize, QByteArray(8, '\xEE'));
    return 600;
}

// One byte cut off the end.
int CutOneByte(RecordsTest&, const QString& path) {
    Cut(path, QFileInfo(path).size() - 1);
    return 600 - 200;
}

// The file rebuilt so that an index page is last, and cut before it: every row is still there.
int CutTheLastIndexPage(RecordsTest& test, const QString& path) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "vacuum");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec("VACUUM"));
    }
    QSqlDatabase::removeDatabase("vacuum");
    const qint64 pages = QFileInfo(path).size() / kPageSize;
    EXPECT_EQ(PageOf(test, path, "answers_by_test", "leaf", true), pages)
        << "the last page is not the answers' index";
    Cut(path, (pages - 1) * kPageSize);
    return 600;
}

// A file whose name index no longer matches its table (the state in which writing into a cut
// file let a pupil in twice), then cut: one pupil "Kim" with both pupils' tests.
TEST_F(RecordsTest, APupilLetInTwiceIsOnePupilWithEveryTest) {
    const QString path = RecordsPath();
    {
        auto db = OpenWritable(path);
        ASSERT_TRUE(db);
        RecordSampleTest(*db, "Kim", 3, kStart);
        RecordSampleTest(*db, "Kin", 4, kStart.addDays(1));
    }
    // "Kin" becomes "Kim" in the table's page only; the index still says "Kin".
    const int page = PageOf(*this, path, "pupils", "leaf", false);
    ASSERT_GT(page, 1);
    QByteArray bytes = FileBytes(path);
    const qint64 at = bytes.indexOf("Kin", static_cast<qint64>(page - 1) * kPageSize);
    ASSERT_TRUE(at >= 0 && at < static_cast<qint64>(page) * kPageSize);
    Overwrite(path, at, "Kim");
    EXPECT_EQ(Rows(path, "SELECT name FROM pupils ORDER BY id"), (QStringList{"Kim", "Kim"}));
    Cut(path, QFileInfo(path).size() - 1);

    TRecordsOpen opened = OpenSqliteRecords(path, TRecordsAccess::raWrite);
    ASSERT_TRUE(opened.Db) << opened.Problem.Text.toStdString();
    EXPECT_TRUE(opened.Problem.Text.endsWith("1 pupils, 2 tests and 7 answers."))
        << opened.Problem.Text.toStdString();
    EXPECT_EQ(Rows(path, "SELECT id, name FROM pupils"), QStringList{"1|Kim"});
    EXPECT_EQ(Rows(path, "SELECT id, pupil_id FROM tests ORDER BY id"),
              (QStringList{"1|1", "2|1"}));
    EXPECT_EQ(Rows(path, "PRAGMA integrity_check"), QStringList{"ok"});
}

class SalvageTest : public RecordsTest, public ::testing::WithParamInterface<TSalvageCase> {};

TEST_P(SalvageTest, WhatCanBeReadIsCarriedIntoTheNewFile) {
    const QString path = RecordsPath();
    {
        auto db = OpenWritable(path);
        ASSERT_TRUE(db);
        RecordThreePupils(*db);
    }
    const QStringList original = Rows(path, kAnswerRows);
    ASSERT_EQ(original.size(), 600);
    const int atLeast = GetParam().spoil(*this, path);
    const QByteArray spoilt = FileBytes(path);

    TRecordsOpen opened = OpenSqliteRecords(path, TRecordsAccess::raWrite);
    ASSERT_TRUE(opened.Db) << opened.Problem.Text.toStdString();
    const QStringList aside =
        QDir(QFileInfo(path).absolutePath()).entryList({"records.sqlite.damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
    EXPECT_EQ(FileBytes(QFileInfo(path).absolutePath() + u'/' + aside.front()), spoilt);

    const int pupils = Rows(path, "SELECT COUNT(*) FROM pupils").value(0).toInt();
    const int tests = Rows(path, "SELECT COUNT(*) FROM tests").value(0).toInt();
    const int answers = Rows(path, "SELECT COUNT(*) FROM answers").value(0).toInt();
    EXPECT_EQ(pupils, 3);
    EXPECT_EQ(tests, 3);
    EXPECT_GE(answers, atLeast);
    EXPECT_LE(answers, 600);
    EXPECT_EQ(
        opened.Problem.Text,
        QStringLiteral("The records file was damaged. It was kept as %1 and a new one was "
                       "started with what could still be read: %2 pupils, %3 tests and %4 "
                       "answers.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath() + u'/' + aside.front()))
            .arg(pupils)
            .arg(tests)
            .arg(answers));
    // Kept as they were, ids included, and sound.
    EXPECT_EQ(Rows(path, "SELECT id, name FROM pupils ORDER BY id"),
              (QStringList{"1|Ada", "2|Ben", "3|Cleo"}));
    EXPECT_EQ(Rows(path, "PRAGMA integrity_check"), QStringList{"ok"});
    EXPECT_EQ(Rows(path, "PRAGMA foreign_key_check"), QStringList{});
    QStringList kept = Rows(path, kAnswerRows);
    for (const QString& row : original) {
        kept.removeOne(row);
    }
    EXPECT_LE(kept.size(), GetParam().changedAtMost)
        << "not as they were: " << kept.join(' ').toStdString();
    // Each answer's evidence made again from what was kept of it, never the damaged file's.
    EXPECT_EQ(WrongEvidence(opened.Db->Database()), QStringList{});

    // The next test goes into the new file as to any other.
    RecordSampleTest(*opened.Db, "Ada", 1, kStart.addDays(5));
    EXPECT_EQ(Rows(path, "SELECT COUNT(*) FROM pupils").value(0).toInt(), 3);
    EXPECT_EQ(Rows(path, "SELECT COUNT(*) FROM answers").value(0).toInt(), answers + 1);
}

INSTANTIATE_TEST_SUITE_P(Damage, SalvageTest,
                         ::testing::Values(TSalvageCase{"leaf_header", FlipLeafHeader, 0},
                                           TSalvageCase{"root_header", FlipRootHeader, 0},
                                           TSalvageCase{"one_byte_cut", CutOneByte, 1},
                                           TSalvageCase{"index_page_cut", CutTheLastIndexPage, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers on their way to the server are carried into the new file with the rest, in order.
TEST_F(RecordsTest, ADamagedFileKeepsWhatWaitsForTheServer) {
    const QString path = RecordsPath();
    {
        auto db = OpenWritable(path);
        ASSERT_TRUE(db);
        RecordThreePupils(*db);
        QSqlQuery queue(db->Database());
        for (const char* uid : {"first", "second"}) {
            ASSERT_TRUE(
                queue.prepare("INSERT INTO server_queue (uid, kind, test_uid, fields) "
                              "VALUES (?, 'answer', 't1', '{}')"));
            queue.addBindValue(QString::fromLatin1(uid));
            ASSERT_TRUE(queue.exec());
        }
    }
    FlipLeafHeader(*this, path);
    TRecordsOpen opened = OpenSqliteRecords(path, TRecordsAccess::raWrite);
    ASSERT_TRUE(opened.Db) << opened.Problem.Text.toStdString();
    EXPECT_EQ(opened.Problem.Kind, TProblemKind::pkRecovered);
    EXPECT_EQ(Rows(path, "SELECT seq, uid FROM server_queue ORDER BY seq"),
              (QStringList{"1|first", "2|second"}));
}

// Answers not yet moved from the journal (-wal) into the file, as a killed program leaves them,
// and the file then found damaged while another program has it open: the answers only the
// journal holds are carried over too.
TEST_F(RecordsTest, AnswersOnlyInTheJournalSurviveASalvage) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows cannot move aside a file that another program holds open";
#endif
    const QString path = RecordsPath();
    {
        auto db = OpenWritable(path);
        ASSERT_TRUE(db);
        RecordThreePupils(*db);
    }
    const int page = PageOf(*this, path, "answers", "leaf", false);
    ASSERT_GT(page, 1);
    const QString crashed = DataHome() + "/crashed/records.sqlite";
    ASSERT_TRUE(QDir().mkpath(DataHome() + "/crashed"));
    {
        auto db = OpenWritable(path);
        ASSERT_TRUE(db);
        RecordSampleTest(*db, "Dora", 5, kStart.addDays(3));
        // What a killed program leaves: the file and its journal, as they are while it runs.
        ASSERT_TRUE(QFileInfo(path + "-wal").size() > 0);
        ASSERT_TRUE(QFile::copy(path, crashed));
        ASSERT_TRUE(QFile::copy(path + "-wal", crashed + "-wal"));
    }
    Overwrite(crashed, static_cast<qint64>(page - 1) * kPageSize, QByteArray(8, '\xEE'));
    TRecordsOpen opened;
    {
        // A second program still has the file open, so closing it moves nothing out of the
        // journal into the file.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "still-running");
        other.setDatabaseName(crashed);
        ASSERT_TRUE(other.open());
        QSqlQuery query(other);
        ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM pupils") && query.next());
        ASSERT_EQ(query.value(0).toInt(), 4);
        query.finish();
        opened = OpenSqliteRecords(crashed, TRecordsAccess::raWrite);
    }
    QSqlDatabase::removeDatabase("still-running");
    ASSERT_TRUE(opened.Db) << opened.Problem.Text.toStdString();
    EXPECT_EQ(opened.Problem.Kind, TProblemKind::pkRecovered);
    EXPECT_EQ(Rows(crashed,
                   "SELECT COUNT(*) FROM answers a JOIN tests t ON t.id = a.test_id "
                   "JOIN pupils p ON p.id = t.pupil_id WHERE p.name = 'Dora'"),
              QStringList{"5"});
}

// Pupils lost with a damaged page take their tests and the tests' answers with them: nothing is
// left pointing at a row that is gone.
TEST_F(RecordsTest, ASalvageLeavesNoAnswerWithoutItsTest) {
    const QString path = RecordsPath();
    constexpr int kPupils = 150;
    {
        auto db = OpenWritable(path);
        ASSERT_TRUE(db);
        // Long names, so that the pupils fill several pages.
        for (int i = 0; i < kPupils; ++i) {
            RecordSampleTest(
                *db, QStringLiteral("Pupil %1 ").arg(i, 3, 10, QChar(u'0')) + QString(50, u'x'), 2,
                kStart.addSecs(i * 60));
        }
    }
    const int page = PageOf(*this, path, "pupils", "leaf", false);
    ASSERT_GT(page, 1);
    Overwrite(path, static_cast<qint64>(page - 1) * kPageSize, QByteArray(8, '\xEE'));
    TRecordsOpen opened = OpenSqliteRecords(path, TRecordsAccess::raWrite);
    ASSERT_TRUE(opened.Db) << opened.Problem.Text.toStdString();
    EXPECT_EQ(opened.Problem.Kind, TProblemKind::pkRecovered);
    const int pupils = Rows(path, "SELECT COUNT(*) FROM pupils").value(0).toInt();
    EXPECT_LT(pupils, kPupils) << "no pupil was lost: the damage missed the pupils";
    EXPECT_GT(pupils, 0);
    EXPECT_EQ(Rows(path, "SELECT COUNT(*) FROM tests").value(0).toInt(), pupils);
    EXPECT_EQ(Rows(path, "SELECT COUNT(*) FROM answers").value(0).toInt(), 2 * pupils);
    EXPECT_EQ(Rows(path, "PRAGMA foreign_key_check"), QStringList{});
}

// Damage that appears while the file is open for a test: the answer that finds it is not lost;
// the file is set aside, the rest carried over, the answer written into the new file.
TEST_F(RecordsTest, DamageFoundByAnAnswerIsMendedAndTheAnswerKept) {
    const QString path = RecordsPath();
    {
        auto db = OpenWritable(path);
        ASSERT_TRUE(db);
        RecordThreePupils(*db);
    }
    auto db = OpenWritable(path);
    ASSERT_TRUE(db);
    TTestStart start{"Ben", kStart.addDays(3), 10, 9999, 99, false, std::nullopt};
    const std::optional<qint64> test = db->StartTest(start);
    ASSERT_TRUE(test);
    // Everything is checkpointed into the file now, so the spoilt page is the one SQLite reads
    // once its cache is gone; a second program's write (same value) makes it drop its cache.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-writer");
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery query(other);
        ASSERT_TRUE(query.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QSqlDatabase::removeDatabase("other-writer");
    const int page = PageOf(*this, path, "answers", "leaf", true);
    ASSERT_GT(page, 1);
    Overwrite(path, static_cast<qint64>(page - 1) * kPageSize, QByteArray(8, '\xEE'));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-writer");
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery query(other);
        ASSERT_TRUE(query.exec("PRAGMA user_version = 2"));
    }
    QSqlDatabase::removeDatabase("other-writer");

    ASSERT_TRUE(db->RecordAnswer(*test, {1, "9 x 9", "81", "81", true, 2, ""}))
        << db->LastError().toStdString();
    const TRecordsProblem told = db->TakeNotice();
    // Told, but the records work: the writer goes on.
    EXPECT_EQ(told.Kind, TProblemKind::pkRecovered);
    const QString& notice = told.Text;
    EXPECT_TRUE(notice.startsWith("The records file was damaged. It was kept as "))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(" with what could still be read: 3 pupils, 4 tests and "))
        << notice.toStdString();
    EXPECT_TRUE(db->TakeNotice().Text.isEmpty());
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath())
                  .entryList({"records.sqlite.damaged-*Z"}, QDir::Files)
                  .size(),
              1);
    EXPECT_EQ(
        Rows(path, QStringLiteral("SELECT question FROM answers WHERE test_id = %1").arg(*test)),
        QStringList{"9 x 9"});
    ASSERT_TRUE(db->RecordAnswer(*test, {2, "8 x 8", "64", "64", true, 2, ""}));
    ASSERT_TRUE(db->FinishTest(*test, kStart.addDays(3).addSecs(60)));
    EXPECT_TRUE(db->TakeNotice().Text.isEmpty());
    EXPECT_EQ(Rows(path, "PRAGMA integrity_check"), QStringList{"ok"});
}

}  // namespace
}  // namespace quillsum::testing
