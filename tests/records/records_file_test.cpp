// The records file itself: what a recorded test leaves in it, names as typed, damaged and
// unwritable files, a full disk and migrations.

#include <sys/stat.h>
#ifdef _WIN32
#include "owner_only_access_check.h"
#endif
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTimeZone>

#include "records_fixture.h"
#include "records_location.h"

namespace quillsum::testing {
namespace {

#ifdef _WIN32
// Windows has no mode bits; its access list stands for them.
unsigned Mode(const QString& path) {
    return WindowsMode(path);
}
#else
// The mask drops the file type bits that st_mode also carries, so the result compares directly
// with 0600 or 0700. A failed stat is reported without ending the calling test.
unsigned Mode(const QString& path) {
    struct stat status {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 0777;
}
#endif

// Fixed and in UTC, so the stored text is the same in whatever time zone the tests run: 75 seconds
// later reads back as 2026-03-04T08:16:45Z.
const QDateTime kStart(QDate(2026, 3, 4), QTime(8, 15, 30), QTimeZone::utc());

TEST_F(RecordsTest, RecordedTestReadsBackRowByRow) {
    const QString path = RecordsPath();
    EXPECT_EQ(path, DataHome() + QStringLiteral("/quillsum/records.sqlite"));
    auto db = OpenWritable(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(Mode(QFileInfo(path).absolutePath()), 0700);
    EXPECT_EQ(Mode(path), 0600);

    // Three questions are planned but only two get answered, which keeps the two numbers apart
    // below: the row stores 3, while Answered is 2.
    TTestStart start{QStringLiteral("Ada"), kStart, 3, 999, 99, true, QStringLiteral("carries")};
    const std::optional<qint64> test = db->StartTest(start);
    ASSERT_TRUE(test);
    ASSERT_TRUE(db->RecordAnswer(*test, {1, "12 x 3", "36", "36", true, 4.25, ""}));
    ASSERT_TRUE(
        db->RecordAnswer(*test, {2, "1,5 x 7", "10,5", "105", false, 9.5, "fkPoint,fkSeparator"}));
    // Answers are committed one by one: another connection sees them before the test ends.
    EXPECT_EQ(Rows(path, "SELECT finished FROM tests"), QStringList{"NULL"});
    EXPECT_EQ(Rows(path, "SELECT COUNT(*) FROM answers"), QStringList{"2"});
    ASSERT_TRUE(db->FinishTest(*test, kStart.addSecs(75)));

    EXPECT_EQ(Rows(path, "PRAGMA user_version"), QStringList{QString::number(kRecordsVersion)});
    // WAL mode is stored in the database file itself, so this separate connection reports it
    // without having set it.
    EXPECT_EQ(Rows(path, "PRAGMA journal_mode"), QStringList{"wal"});
    EXPECT_EQ(Rows(path, "SELECT id, name FROM pupils"), QStringList{"1|Ada"});
    EXPECT_EQ(Rows(path,
                   "SELECT id, pupil_id, started, finished, questions, multiplicand_max, "
                   "multiplier_max, decimals, practice FROM tests"),
              QStringList{"1|1|2026-03-04T08:15:30Z|2026-03-04T08:16:45Z|3|999|99|1|carries"});
    EXPECT_EQ(Rows(path,
                   "SELECT id, test_id, number, question, expected, given, correct, "
                   "seconds, findings FROM answers ORDER BY id"),
              (QStringList{"1|1|1|12 x 3|36|36|1|4.25|",
                           "2|1|2|1,5 x 7|10,5|105|0|9.5|fkPoint,fkSeparator"}));

    // The same through the library, as the results window reads it.
    const auto tests = db->Tests(1).Value;
    ASSERT_TRUE(tests && tests->size() == 1);
    EXPECT_EQ(tests->front().Answered, 2);
    EXPECT_EQ(tests->front().Correct, 1);
    // One right answer out of the two given makes 50; measured against the three planned questions
    // it would be 33.
    EXPECT_EQ(tests->front().Percent, 50);
    EXPECT_EQ(tests->front().Band, TSuccessBand::sbMiddle);
    EXPECT_EQ(tests->front().Practice, std::optional<QString>("carries"));
    const auto answers = db->Answers(*test).Value;
    ASSERT_TRUE(answers && answers->size() == 2);
    EXPECT_EQ(answers->at(1).Given, QStringLiteral("105"));
    EXPECT_EQ(answers->at(1).Findings, QStringLiteral("fkPoint,fkSeparator"));
}

// An existing file's wider mode is narrowed when it is opened for writing.
TEST_F(RecordsTest, AnExistingFileIsNarrowedToItsOwner) {
#ifdef _WIN32
    GTEST_SKIP() << "widening with mode bits is POSIX; Windows keeps an access list, checked above";
#endif
    const QString path = RecordsPath();
    // 0600 is the mode the file should end with anyway, so that pass shows that a file already
    // narrow stays as it is.
    for (const unsigned wide : {0644u, 0666u, 0604u, 0640u, 0600u}) {
        {
            // This connection has to be closed before the chmod: the second open then meets an
            // existing file with the wide mode, and SQLite has removed the -wal of the first one.
            auto db = OpenWritable(path);
            ASSERT_TRUE(db);
        }
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), wide), 0);
        auto db = OpenWritable(path);
        ASSERT_TRUE(db);
        // Writing a test makes sure there is a -wal to look at. The connection stays open during
        // both checks, because SQLite deletes the -wal when the last connection closes. A new -wal
        // takes its mode from the database file, so it would be wide if the file were narrowed too
        // late.
        RecordSampleTest(*db, "Ada", 1, kStart);
        EXPECT_EQ(Mode(path), 0600u) << std::oct << wide;
        EXPECT_EQ(Mode(path + "-wal"), 0600u) << std::oct << wide;
    }
}

// With umask 000 every folder the program makes on the way is still its owner's alone.
TEST_F(RecordsTest, FoldersMadeWithAnOpenUmaskAreTheOwnersOnly) {
    // Four nested folders, none of which exists yet, so the ones in between are checked as well as
    // the last.
    const QString path = DataHome() + "/made/on/the/way/records.sqlite";
    // The umask belongs to the whole process. Between here and the restoring call only EXPECT is
    // used, since a failing ASSERT would leave the function and let later tests run with umask
    // 000.
    const mode_t saved = umask(0);
    {
        auto db = OpenWritable(path);
        EXPECT_TRUE(db);
        if (db) {
            RecordSampleTest(*db, "Ada", 1, kStart);
        }
    }
    umask(saved);
    for (const char* folder : {"/made", "/made/on", "/made/on/the", "/made/on/the/way"}) {
        EXPECT_EQ(Mode(DataHome() + folder), 0700u) << folder;
    }
    EXPECT_EQ(Mode(path), 0600u);
}

#ifndef _WIN32
// The XDG folders are Linux's; elsewhere the system's own data folder is used.
struct TLocation {
    const char* name;
    // An unset variable and an empty one are separate cases, which is why this is a pointer that
    // may be null and not just a text.
    const char* dataHome;  // nullptr: unset; "@" stands for the test's folder
    const char* home;
    const char* path;  // expected; "" for none
};

class LocationTest : public RecordsTest, public ::testing::WithParamInterface<TLocation> {};

TEST_P(LocationTest, OnlyAnAbsoluteFolderIsUsed) {
    // The fixture puts back only XDG_DATA_HOME, so HOME has to be saved and restored in the test
    // itself.
    const QByteArray savedHome = qgetenv("HOME");
    // qgetenv gives an empty array both for an unset variable and for an empty one; this flag lets
    // the end of the test unset HOME again where it was not set before.
    const bool hadHome = qEnvironmentVariableIsSet("HOME");
    // The temporary folder's name is known only while the test runs, so the table writes @ and it
    // is filled in here. The expected path gets the same replacement below.
    const auto set = [this](const char* variable, const char* value) {
        if (value == nullptr) {
            qunsetenv(variable);
        } else {
            qputenv(variable, QString::fromUtf8(value).replace("@", DataHome()).toUtf8());
        }
    };
    set("XDG_DATA_HOME", GetParam().dataHome);
    set("HOME", GetParam().home);
    // The path is taken while both variables hold the row's values, and HOME is restored before
    // anything is checked, so a failed check cannot leave it changed.
    const QString path = RecordsFilePath();
    if (hadHome) {
        qputenv("HOME", savedHome);
    } else {
        qunsetenv("HOME");
    }
    EXPECT_EQ(path, QString::fromUtf8(GetParam().path).replace("@", DataHome()));
    if (path.isEmpty()) {
        // Nothing to open: the program reports it and writes nothing, least of all at the root.
        EXPECT_FALSE(QFileInfo::exists("/.local/share/quillsum"));
    }
}

// A value that is not absolute is passed over, not resolved: "data", "./data" and "~/data" all
// lead to .local/share under HOME, and no tilde is expanded. The newline row is absolute and is
// passed over all the same. HOME must be absolute too, so "home" or an empty HOME leaves no path
// at all, unless XDG_DATA_HOME is usable by itself.
INSTANTIATE_TEST_SUITE_P(
    Variables, LocationTest,
    ::testing::Values(
        TLocation{"absolute", "@/data", "@/home", "@/data/quillsum/records.sqlite"},
        TLocation{"relative", "data", "@/home", "@/home/.local/share/quillsum/records.sqlite"},
        TLocation{"tilde", "~/data", "@/home", "@/home/.local/share/quillsum/records.sqlite"},
        TLocation{"dot", "./data", "@/home", "@/home/.local/share/quillsum/records.sqlite"},
        TLocation{"newline", "@/da\nta", "@/home", "@/home/.local/share/quillsum/records.sqlite"},
        TLocation{"empty", "", "@/home", "@/home/.local/share/quillsum/records.sqlite"},
        TLocation{"unset", nullptr, "@/home", "@/home/.local/share/quillsum/records.sqlite"},
        TLocation{"no_home", nullptr, nullptr, ""},
        TLocation{"relative_without_home", "data", nullptr, ""},
        TLocation{"relative_home", nullptr, "home", ""}, TLocation{"empty_home", nullptr, "", ""},
        TLocation{"absolute_without_home", "@/data", nullptr, "@/data/quillsum/records.sqlite"}),
    [](const auto& info) { return std::string(info.param.name); });

#endif

TEST_F(RecordsTest, ASecondTestOfThePupilReusesThePupilRow) {
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    RecordSampleTest(*db, "Ben", 2, kStart);
    RecordSampleTest(*db, "Ben", 3, kStart.addDays(1));
    RecordSampleTest(*db, "Ada", 1, kStart);
    EXPECT_EQ(Rows(RecordsPath(), "SELECT name FROM pupils ORDER BY id"),
              (QStringList{"Ben", "Ada"}));
    const auto pupils = db->Pupils().Value;
    ASSERT_TRUE(pupils);
    ASSERT_EQ(pupils->size(), 2u);
    // Ada was recorded last and has the higher id, yet comes first: the list is not in the order
    // of recording. That makes back() Ben in the lines below.
    EXPECT_EQ(pupils->front().Name, QStringLiteral("Ada"));
    const auto tests = db->Tests(pupils->back().Id).Value;
    ASSERT_TRUE(tests);
    ASSERT_EQ(tests->size(), 2u);
    // Ben's tests have 2 and 3 answers, so the 3 at the end shows that the later test is listed
    // last.
    EXPECT_EQ(tests->back().Answered, 3);
}

class HostileNameTest : public RecordsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileNameTest, StoredAndFoundExactlyAsTyped) {
    const QString name = QString::fromUtf8(GetParam());
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    RecordSampleTest(*db, "Ada", 1, kStart);
    RecordSampleTest(*db, name, 2, kStart);
    const auto pupils = db->Pupils().Value;
    ASSERT_TRUE(pupils);
    // When the name under test is Ada too, both recordings belong to one pupil; otherwise there
    // are two. The answers add up to 1 + 2 = 3 either way.
    ASSERT_EQ(pupils->size(), name == QStringLiteral("Ada") ? 1u : 2u);
    const auto found = db->FindPupil(name).Value;
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Name, name);
    EXPECT_EQ(found->Name.toUtf8(), name.toUtf8());
    EXPECT_EQ(Rows(RecordsPath(), "SELECT COUNT(*) FROM answers"), QStringList{"3"});
    // If a name were run as SQL, the DROP TABLE row would remove pupils from this list.
    // sqlite_sequence is SQLite's own table, which it adds once a table uses AUTOINCREMENT.
    EXPECT_EQ(
        Rows(RecordsPath(),
             "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY "
             "name"),
        (QStringList{"answers", "pupils", "server_queue", "settings", "sqlite_sequence", "tests"}));
}

// Tests are named by index, as name0, name1 and so on, because the names themselves hold quotes,
// spaces and other characters that GoogleTest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Names, HostileNameTest,
    ::testing::Values("O'Brien", "\"Quoted\" Name", "Robert'); DROP TABLE pupils;--",
                      "x' OR '1'='1", "Zoë Ñúñez", "李小龍", "Ärger 🙂🧮", "עברית", "a,b;c",
                      "%_*?", "Ada"),  // the last is the same name twice: one pupil, two tests
    [](const auto& info) { return "name" + std::to_string(info.index); });

// One way to damage a file. spoil gets the path of a records file that no connection has open any
// more.
struct TDamage {
    const char* name;
    void (*spoil)(const QString& path);
};

// Replaces the whole content, header included, so what is left is not recognisable as an SQLite
// file. The function returns void because ASSERT needs that; a failed ASSERT leaves only this
// helper, not the test that called it.
void WriteGarbage(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(5000, 'x'));
}

void SpoilSchemaPage(const QString& path) {
    // Keeps the 100-byte header, so the file opens, and destroys the table of tables behind it.
    QFile file(path);
    // ReadWrite keeps the existing content, whereas WriteOnly alone would empty the file. Only
    // bytes 100 to 399 are overwritten, and the file keeps its length.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(100));
    file.write(QByteArray(300, '\xA5'));
}

class DamagedFileTest : public RecordsTest, public ::testing::WithParamInterface<TDamage> {};

TEST_P(DamagedFileTest, MovedAsideAndANewFileWorks) {
    const QString path = RecordsPath();
    {
        // Closing this connection moves everything from the -wal into the main file. A -wal left
        // behind could bring sound pages back over the damage that follows.
        auto db = OpenWritable(path);
        ASSERT_TRUE(db);
        RecordSampleTest(*db, "Ada", 2, kStart);
    }
    GetParam().spoil(path);
    // Read before the file is opened again, so that the copy set aside can be compared with it
    // byte for byte.
    const QByteArray spoilt = FileBytes(path);

    // OpenWritable would not do here: it expects no problem text, while a recovery returns a
    // working database together with a problem that tells the user what happened.
    TRecordsOpen opened = OpenSqliteRecords(path, TRecordsAccess::raWrite);
    ASSERT_TRUE(opened.Db) << opened.Problem.Text.toStdString();
    EXPECT_TRUE(opened.Problem.Text.startsWith("The records file was damaged. It was kept as "))
        << opened.Problem.Text.toStdString();
    EXPECT_EQ(opened.Problem.Kind, TProblemKind::pkRecovered);
    // The end of the kept file's name varies, so it is looked up by pattern. Exactly one match is
    // required, and the message has to name that same file.
    const QStringList kept =
        QDir(QFileInfo(path).absolutePath())
            .entryList({QStringLiteral("records.sqlite.damaged-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    EXPECT_TRUE(opened.Problem.Text.contains(kept.front()));
    EXPECT_EQ(FileBytes(QFileInfo(path).absolutePath() + u'/' + kept.front()), spoilt);

    RecordSampleTest(*opened.Db, "Ben", 1, kStart);
    // Ada was in the damaged file and is not carried over: the new file starts empty and holds
    // just what was recorded after the recovery.
    EXPECT_EQ(Rows(path, "SELECT name FROM pupils"), QStringList{"Ben"});
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFileTest,
                         ::testing::Values(TDamage{"garbage", WriteGarbage},
                                           TDamage{"schema_page", SpoilSchemaPage}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordsTest, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    // A regular file where the data folder should be: no one, root included, can create it.
    QFile blocker(DataHome() + QStringLiteral("/quillsum"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TRecordsOpen opened = OpenSqliteRecords(RecordsPath(), TRecordsAccess::raWrite);
    EXPECT_FALSE(opened.Db);
    EXPECT_EQ(opened.Problem.Kind, TProblemKind::pkFailed);
    EXPECT_TRUE(opened.Problem.Text.startsWith("The records cannot be kept in "))
        << opened.Problem.Text.toStdString();
    // The blocking file must still be there as an empty file: the failed open neither replaced it
    // with a folder nor wrote into it.
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
    EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 0);
}

TEST_F(RecordsTest, AFullDiskFailsTheAnswerAndKeepsEveryEarlierOne) {
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    const qint64 test = RecordSampleTest(*db, "Ada", 2, kStart);
    // The file may not grow any more: SQLite answers as it does on a full disk.
    QSqlQuery limit(db->Database());
    // SQLite does not set this limit below the file's present size, so asking for 1 page freezes
    // the file at the size it has now.
    ASSERT_TRUE(limit.exec("PRAGMA max_page_count = 1"));
    limit.finish();
    // Long enough to need new pages. A short answer might still fit into the free room of a page
    // the file already has, and would then be stored in spite of the limit.
    const QString big(50000, u'z');
    EXPECT_FALSE(db->RecordAnswer(test, {3, "1 x 1", "1", big, false, 1, ""}));
    EXPECT_TRUE(db->LastError().contains("full")) << db->LastError().toStdString();
    EXPECT_EQ(Rows(RecordsPath(), "SELECT number FROM answers ORDER BY id"),
              (QStringList{"1", "2"}));
}

// Each read tells a failure of the database (pkFailed and why) from finding nothing (pkNone).
TEST_F(RecordsTest, ReadsTellAFailureFromNothingFound) {
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    const qint64 test = RecordSampleTest(*db, "Ada", 2, QDateTime::currentDateTimeUtc());
    // An unknown name is no error: the value is missing, but the kind stays pkNone and the text
    // empty. A caller therefore has to look at the problem, not just at the missing value.
    const auto none = db->FindPupil(QStringLiteral("Nobody"));
    EXPECT_FALSE(none.Value);
    EXPECT_EQ(none.Problem.Kind, TProblemKind::pkNone);
    EXPECT_TRUE(none.Problem.Text.isEmpty());
    // Answers refer to tests and tests to pupils, so the referring table goes first: where SQLite
    // enforces foreign keys, it refuses to drop a table whose rows are still referred to. Each
    // temporary query ends with its line and leaves no statement open for the next DROP.
    ASSERT_TRUE(QSqlQuery(db->Database()).exec(QStringLiteral("DROP TABLE answers")));
    ASSERT_TRUE(QSqlQuery(db->Database()).exec(QStringLiteral("DROP TABLE tests")));
    ASSERT_TRUE(QSqlQuery(db->Database()).exec(QStringLiteral("DROP TABLE pupils")));
    // Each read is called once for its problem and once more for its value, as both have to show
    // the failure. The export passes its rows to a callback and returns just a problem, so its
    // value is entered as false.
    const struct {
        const char* row;
        TRecordsProblem problem;
        bool value;
    } cases[] = {
        {"pupils", db->Pupils().Problem, db->Pupils().Value.has_value()},
        {"find", db->FindPupil("Ada").Problem, db->FindPupil("Ada").Value.has_value()},
        {"tests", db->Tests(1).Problem, db->Tests(1).Value.has_value()},
        {"recent", db->RecentTests(1, 3).Problem, db->RecentTests(1, 3).Value.has_value()},
        {"answers", db->Answers(test).Problem, db->Answers(test).Value.has_value()},
        {"findings", db->RecurringFindings(1, 10).Problem,
         db->RecurringFindings(1, 10).Value.has_value()},
        {"export", db->ForEachExportRow({}, [](const TExportRow&) { return true; }), false},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.value) << c.row;
        EXPECT_EQ(c.problem.Kind, TProblemKind::pkFailed) << c.row;
        EXPECT_FALSE(c.problem.Text.isEmpty()) << c.row;
    }
}

TEST_F(RecordsTest, RecurringFindingsCountOnlyTheLastTenTests) {
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    for (int day = 0; day < 12; ++day) {
        TTestStart start{"Ada", kStart.addDays(day), 2, 9999, 99, false, std::nullopt};
        const auto test = db->StartTest(start);
        ASSERT_TRUE(test);
        // Days 0 and 1 lie outside the last ten tests, so fkFact must not appear at all. Days 2 to
        // 11 all have fkShift, which gives 10, and the odd days 3, 5, 7, 9 and 11 add fkCarry,
        // which gives 5.
        const QString findings = day < 2 ? "fkFact" : day % 2 ? "fkShift,fkCarry" : "fkShift";
        ASSERT_TRUE(db->RecordAnswer(*test, {1, "1 x 2", "2", "3", false, 1, findings}));
        // A right answer with empty findings must not be counted as a kind of its own; the
        // expected size of 2 would show it.
        ASSERT_TRUE(db->RecordAnswer(*test, {2, "1 x 2", "2", "2", true, 1, ""}));
    }
    // Ben's third answer is wrong with fkShift and fkAdditionCarry, so if his tests were mixed in,
    // a kind that Ada never had would turn up.
    RecordSampleTest(*db, "Ben", 3, kStart.addDays(30));  // another pupil's mistakes stay his
    const auto found = db->RecurringFindings(1, 10).Value;
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ(found->at(0).Kind, QStringLiteral("fkShift"));
    EXPECT_EQ(found->at(0).Count, 10);
    EXPECT_EQ(found->at(1).Kind, QStringLiteral("fkCarry"));
    EXPECT_EQ(found->at(1).Count, 5);
}

// Makes a file of the given user_version holding one table of someone else's.
void MakeOlderFile(const QString& path, int version, const char* table) {
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // The connection and its query live in this inner block because Qt wants no copy of a
        // connection in use when removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QString::fromLatin1(table)));
        // The table is either notes or pupils, and the insert into the one that does not exist
        // fails. One success is enough.
        ASSERT_TRUE(query.exec("INSERT INTO notes VALUES ('keep me')") ||
                    query.exec("INSERT INTO pupils VALUES ('keep me')"));
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
    }
    QSqlDatabase::removeDatabase("older");
}

TEST_F(RecordsTest, AnOlderFormatIsMigratedForwardKeepingWhatItHolds) {
    MakeOlderFile(RecordsPath(), 0, "CREATE TABLE notes (text TEXT)");
    // Makes sure that the file really starts at 0, so that the version read after opening can only
    // come from the migration.
    EXPECT_EQ(Rows(RecordsPath(), "PRAGMA user_version"), QStringList{"0"});
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    RecordSampleTest(*db, "Ada", 1, kStart);
    EXPECT_EQ(Rows(RecordsPath(), "PRAGMA user_version"),
              QStringList{QString::number(kRecordsVersion)});
    EXPECT_EQ(Rows(RecordsPath(), "SELECT text FROM notes"), QStringList{"keep me"});
    EXPECT_EQ(Rows(RecordsPath(), "SELECT name FROM pupils"), QStringList{"Ada"});
}

// A file of the third format, with or without the queue that the server's writer made in it
// then, gains the queue as a step of its own and keeps what is queued.
TEST_F(RecordsTest, TheThirdFormatGainsTheServersQueueKeepingWhatWaits) {
    for (const bool queued : {true, false}) {
        SCOPED_TRACE(queued ? "with its queue" : "without a queue");
        // Both passes use the same path, so the second has to start without the first one's file.
        QFile::remove(RecordsPath());
        {
            auto db = OpenWritable(RecordsPath());
            ASSERT_TRUE(db);
            RecordSampleTest(*db, "Ada", 1, kStart);
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "third");
            db.setDatabaseName(RecordsPath());
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            // The file was made in the current format and is now taken back to the third: either a
            // row is put in the queue, to be found again later, or the queue is removed
            // altogether.
            ASSERT_TRUE(query.exec(queued ? "INSERT INTO server_queue (uid, kind, test_uid, "
                                            "fields) VALUES ('u1', 'answer', 't1', '{}')"
                                          : "DROP TABLE server_queue"));
            // Nothing of the later steps either.
            for (const char* later :
                 {"DROP INDEX answers_evidence", "DROP INDEX answers_without_evidence",
                  "ALTER TABLE answers DROP COLUMN evidence"}) {
                // The indexes go before the column, since SQLite refuses to drop a column that an
                // index still uses.
                ASSERT_TRUE(query.exec(later)) << later;
            }
            ASSERT_TRUE(query.exec("PRAGMA user_version = 3"));
        }
        QSqlDatabase::removeDatabase("third");
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
        EXPECT_EQ(Rows(RecordsPath(), "PRAGMA user_version"),
                  QStringList{QString::number(kRecordsVersion)});
        // With a queue the waiting row must come through unchanged. Without one the table must
        // exist again and be empty; if it were missing, the query itself would fail.
        EXPECT_EQ(Rows(RecordsPath(), "SELECT uid, kind, test_uid, fields FROM server_queue"),
                  queued ? QStringList{"u1|answer|t1|{}"} : QStringList{});
        EXPECT_EQ(Rows(RecordsPath(), "SELECT COUNT(*) FROM answers"), QStringList{"1"});
    }
}

TEST_F(RecordsTest, VersionOneGainsTheClassKeepingItsPupilsAndTests) {
    MakeVersionOneFile(RecordsPath());
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    EXPECT_EQ(Rows(RecordsPath(), "PRAGMA user_version"),
              QStringList{QString::number(kRecordsVersion)});
    // The pupil keeps id 7, and the class is an empty text: a NULL would be printed as the word
    // NULL after the last bar.
    EXPECT_EQ(Rows(RecordsPath(), "SELECT id, name, class FROM pupils"), QStringList{"7|Ada|"});
    EXPECT_EQ(Rows(RecordsPath(), "PRAGMA foreign_key_check"), QStringList{});
    const auto tests = db->Tests(7).Value;
    ASSERT_TRUE(tests);
    ASSERT_EQ(tests->size(), 1u);
    EXPECT_EQ(tests->front().Correct, 1);
    // Two pupils of one name, told apart by their class; the old Ada is the one without.
    TTestStart start{"Ada", kStart, 1, 99, 9, false, std::nullopt, QStringLiteral("4b")};
    ASSERT_TRUE(db->StartTest(start));
    // clear() leaves a null string, which must still find the Ada whose class is an empty text. Id
    // 7 thus has two tests, the old one and this one, and id 8 in 4b has one.
    start.Class.clear();
    ASSERT_TRUE(db->StartTest(start));
    EXPECT_EQ(Rows(RecordsPath(),
                   "SELECT p.id, p.class, COUNT(*) FROM pupils p JOIN tests t ON "
                   "t.pupil_id = p.id GROUP BY p.id ORDER BY p.id"),
              (QStringList{"7||2", "8|4b|1"}));
    const auto found = db->FindPupil("Ada", "4b").Value;
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Class, QStringLiteral("4b"));
}

TEST_F(RecordsTest, VersionOneIsReadWithoutBeingMigrated) {
    MakeVersionOneFile(RecordsPath());
    const QByteArray before = FileBytes(RecordsPath());
    {
        TRecordsOpen opened = OpenSqliteRecords(RecordsPath(), TRecordsAccess::raReadOnly);
        ASSERT_TRUE(opened.Db) << opened.Problem.Text.toStdString();
        const auto pupils = opened.Db->Pupils().Value;
        ASSERT_TRUE(pupils);
        ASSERT_EQ(pupils->size(), 1u);
        EXPECT_EQ(pupils->front().Id, 7);
        EXPECT_EQ(pupils->front().Name, QStringLiteral("Ada"));
        EXPECT_EQ(pupils->front().Class, QStringLiteral(""));
        const auto found = opened.Db->FindPupil("Ada").Value;
        ASSERT_TRUE(found);
        const auto tests = opened.Db->Tests(7).Value;
        ASSERT_TRUE(tests);
        ASSERT_EQ(tests->size(), 1u);
        EXPECT_EQ(tests->front().Correct, 1);
        QStringList rows;
        ASSERT_EQ(opened.Db
                      ->ForEachExportRow({std::nullopt, ""},
                                         [&rows](const TExportRow& r) {
                                             rows << r.Pupil + u'|' + r.Class + u'|' + r.Question;
                                             return true;
                                         })
                      .Kind,
                  TProblemKind::pkNone);
        // The empty middle field is the class, which this file has no column for; reading supplies
        // an empty text in its place.
        EXPECT_EQ(rows, QStringList{"Ada||2 x 3"});
        // Still the first format while it is read.
        EXPECT_EQ(Rows(RecordsPath(), "PRAGMA user_version"), QStringList{"1"});
    }
    // Compared after the reading connection is closed, so a change written only on closing would
    // be noticed too.
    EXPECT_EQ(FileBytes(RecordsPath()), before);
    // The stored CREATE statement of pupils is searched for the word class; 0 means that the
    // column was not added.
    EXPECT_EQ(Rows(RecordsPath(),
                   "SELECT sql LIKE '%class%' FROM sqlite_master WHERE name = "
                   "'pupils'"),
              QStringList{"0"});
}

struct TRefused {
    const char* name;
    int version;
    const char* table;
    TProblemKind kind;
};

class RefusedFileTest : public RecordsTest, public ::testing::WithParamInterface<TRefused> {};

TEST_P(RefusedFileTest, IsLeftUntouchedAndReported) {
    MakeOlderFile(RecordsPath(), GetParam().version, GetParam().table);
    const QByteArray before = FileBytes(RecordsPath());
    // Both kinds of access have to refuse with the same kind of problem, and the bytes are
    // compared after both have had their turn.
    for (const TRecordsAccess access : {TRecordsAccess::raWrite, TRecordsAccess::raReadOnly}) {
        TRecordsOpen opened = OpenSqliteRecords(RecordsPath(), access);
        EXPECT_FALSE(opened.Db);
        EXPECT_FALSE(opened.Problem.Text.isEmpty());
        EXPECT_EQ(opened.Problem.Kind, GetParam().kind);
    }
    EXPECT_EQ(FileBytes(RecordsPath()), before);
    // Refusing is not the same as finding damage: the file stays under its own name and no copy is
    // set aside.
    EXPECT_EQ(QDir(DataHome() + "/quillsum").entryList({"*damaged*"}).size(), 0);
}

// One more than kRecordsVersion stays too new whenever the format moves on. The second file has
// version 0, like the notes file that does get migrated, but its table has the name of one of the
// program's own with other columns.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(TRefused{"newer_format", kRecordsVersion + 1,
                               "CREATE TABLE notes (text TEXT)", TProblemKind::pkNewerFormat},
                      TRefused{"foreign_pupils_table", 0, "CREATE TABLE pupils (nickname TEXT)",
                               TProblemKind::pkFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordsTest, ReadingNeverCreatesAFile) {
    TRecordsOpen opened = OpenSqliteRecords(RecordsPath(), TRecordsAccess::raReadOnly);
    EXPECT_FALSE(opened.Db);
    EXPECT_TRUE(opened.Problem.Text.startsWith("There are no records in "));
    EXPECT_EQ(opened.Problem.Kind, TProblemKind::pkNothingRecorded);
    // Even the folder must not appear: reading leaves the disk as it was and reports
    // pkNothingRecorded, which is kept apart from a failure.
    EXPECT_FALSE(QFileInfo::exists(DataHome() + "/quillsum"));
}

}  // namespace
}  // namespace quillsum::testing
