// quillsum-records' changes to the pupils and the teacher password, run as a program against
// the real records file and the real server alike: the records read back, a SIGKILL half way
// through leaves them as before or as after, and the password is never kept in the clear.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include "pg_test_database.h"
#include "pupil_changes.h"
#include "server_connection.h"
#include "server_records.h"
#include "sqlite_records.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace quillsum {
namespace {

// The two kinds of store the tests run against. Prepare keeps the choice in where_, and the
// helpers that open, start or read the store branch on it, so one test body serves both.
enum class TWhere { File, Server };

// Used as the front part of the parameterized test names, so it must stay letters, digits and
// underscores, which is what gtest accepts there.
std::string WhereName(TWhere where) {
    return where == TWhere::File ? "file" : "server";
}

// What one finished run of the tool left behind. The -1 stands for a run that timed out or died by
// a signal, so it cannot be mistaken for the exit codes 0, 2 and 3 that the tests expect.
struct TToolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The tool runs as a process of its own, while the fixture looks at the records through
// connections it opens itself. A test calls Prepare first, since the other helpers depend on
// where_, then seeds, runs the tool and reads the records again.
class ChangesTest : public ServerTest {
protected:
    // Stands in for SetUp because the place comes from the test. An ASSERT or a skip in here
    // leaves only this function, not the calling test.
    void Prepare(TWhere where) {
        where_ = where;
        if (where == TWhere::Server) {
            ServerTest::SetUp();
        } else {
            ASSERT_TRUE(local_.isValid());
        }
    }
    // Deliberately empty: gtest calls it before the test body, and the inherited version would ask
    // for a server even for a test on the file. Prepare calls the inherited one when the server is
    // wanted.
    void SetUp() override {}

    // A connection to the records that may write (the server's schema is made on first use).
    std::unique_ptr<TRecordsDb> Open() {
        if (where_ == TWhere::File) {
            // A failed open is recorded as a test failure and a null pointer comes back. EXPECT is
            // used since ASSERT cannot stand in a function that returns a value, so callers check
            // the pointer where they need to stop.
            TRecordsOpen opened = OpenSqliteRecords(FilePath(), TRecordsAccess::raWrite);
            EXPECT_TRUE(opened.Db) << opened.Problem.Text.toStdString();
            // The move is needed: a member of a local object is not moved by a plain return, and a
            // unique_ptr cannot be copied.
            return std::move(opened.Db);
        }
        TRecordsOpen openedReader = TServerRecords::OpenReader(uri_, TSchemaUse::suWrite);
        const TRecordsProblem& problem = openedReader.Problem;
        auto db = std::move(openedReader.Db);
        EXPECT_TRUE(db) << problem.Text.toStdString();
        return db;
    }
    // Inside the fixture's temporary folder, so the file goes with the test.
    QString FilePath() const { return local_.filePath(QStringLiteral("records.sqlite")); }

    // Runs the tool to its end, with input as the whole of its standard input. Closing the channel
    // gives the tool an end of file, so a command that waits for a password line and gets none
    // ends instead of hanging.
    TToolRun Tool(QStringList arguments, const QByteArray& input = QByteArray()) {
        QProcess tool;
        Start(tool, arguments);
        tool.write(input);
        tool.closeWriteChannel();
        TToolRun run;
        // After two minutes the tool is killed and waited for, so the QProcess is not destroyed
        // with a live child. The run then comes back with status -1 and no output.
        if (!tool.waitForFinished(120000)) {
            tool.kill();
            tool.waitForFinished();
            return run;
        }
        // An exit code means something only after a normal exit, hence -1 for a crash.
        run.status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        run.out = tool.readAllStandardOutput();
        run.err = tool.readAllStandardError();
        return run;
    }
    // Starts the tool on the prepared records without waiting, so a caller can hold back its input
    // or kill it. Tool builds on this for the plain case.
    void Start(QProcess& tool, QStringList arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (where_ == TWhere::File) {
            // Replaces whatever value the test run inherited, so the tool cannot be led to other
            // records; the file is named on the command line instead.
            env.insert("QUILLSUM_RECORDS", "");
            arguments << "--database" << FilePath();
        } else {
            // No host stands before the slash; the host parameter carries the folder of the
            // server's socket, as libpq allows.
            env.insert(
                "QUILLSUM_RECORDS",
                QStringLiteral("postgresql://quillsum@/%1?host=%2").arg(uri_.Database, folder_));
        }
        tool.setProcessEnvironment(env);
        // The arguments go to the program as a list and through no shell, so blanks at the ends of
        // a name and empty arguments arrive as written.
        tool.start(QUILLSUM_RECORDS_TOOL, arguments);
    }

    // Every pupil with the start days of the tests and their answers: "Ada|4a|03:2,05:1".
    QStringList Snapshot() {
        // A fresh connection for each snapshot, closed on return, so it shows what was committed
        // and holds nothing open while the tool runs. Rows keep the order in which the records
        // give them, and comparisons depend on that order.
        auto db = Open();
        QStringList rows;
        if (!db) {
            return rows;
        }
        const auto pupils = db->Pupils().Value;
        EXPECT_TRUE(pupils);
        for (const TPupil& pupil : pupils.value_or(std::vector<TPupil>{})) {
            QStringList tests;
            const auto found = db->Tests(pupil.Id).Value;
            for (const TTestSummary& test : found.value_or(std::vector<TTestSummary>{})) {
                // Takes the day out of an ISO time: "2026-03-02T09:00:00Z" gives "02", and with
                // one answer the entry is "02:1". The day is enough to tell tests apart because
                // Record puts them all in March 2026.
                tests << test.Started.mid(8, 2) + u':' + QString::number(test.Answered);
            }
            rows << pupil.Name + u'|' + pupil.Class + u'|' + tests.join(u',');
        }
        return rows;
    }

    // Writes one test through the records' own interface, at 09:00 UTC on that day of March 2026.
    // A failing ASSERT ends only this helper; the caller goes on.
    void Record(TRecordsDb& db, const QString& name, const QString& className, int day,
                int answers) {
        TTestStart start{name,
                         QDateTime(QDate(2026, 3, day), QTime(9, 0), Qt::UTC),
                         answers,
                         99,
                         9,
                         false,
                         std::nullopt,
                         className};
        const auto id = db.StartTest(start);
        ASSERT_TRUE(id) << db.LastError().toStdString();
        // Answers are numbered from 1, and each is the same right one, as only their count shows
        // in a snapshot.
        for (int n = 1; n <= answers; ++n) {
            ASSERT_TRUE(db.RecordAnswer(*id, {n, "2 x 3", "6", "6", true, 1.0, ""}));
        }
    }

    // Ada without a class on days 1 and 3, Ada in 4a on day 2, Ben in 4b on day 4.
    void Seed() {
        auto db = Open();
        ASSERT_TRUE(db);
        Record(*db, "Ada", "", 1, 2);
        // This test lies between the other Ada's two in time, so a merge that merely appended it
        // would give 01, 03, 02 and fail. The shared name also makes "Ada" ambiguous unless a
        // class is given, while "Ben" is not.
        Record(*db, "Ada", "4a", 2, 1);
        Record(*db, "Ada", "", 3, 2);
        Record(*db, "Ben", "4b", 4, 3);
    }

    // Every row of the records as text, to look for a password in it.
    QByteArray Everything() {
        if (where_ == TWhere::File) {
            // File names and raw bytes rather than rows, so text left in unused parts of the file
            // is found too. Recent commits may still sit in the write-ahead log, so that is read
            // as well; when it does not exist it adds nothing.
            return QDir(local_.path()).entryList(QDir::Files).join(u' ').toUtf8() +
                   ReadAll(FilePath()) + ReadAll(FilePath() + "-wal");
        }
        auto db = Open();
        QByteArray all;
        QSqlQuery query(db->Database());
        for (const char* table : {"settings", "pupils", "tests", "answers", "quillsum_schema"}) {
            // Casting the whole row to text covers its columns without naming them. A query that
            // fails must fail the test, or a table that was not read would pass for one without a
            // password.
            EXPECT_TRUE(query.exec(QStringLiteral("SELECT t::text FROM %1 t").arg(table)))
                << query.lastError().text().toStdString();
            while (query.next()) {
                all += query.value(0).toString().toUtf8();
            }
        }
        return all;
    }
    // A file that is missing or cannot be opened reads as empty, which suits the write-ahead log,
    // as SQLite removes it when the last connection closes in good order.
    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Set by Prepare before any other helper is used.
    TWhere where_ = TWhere::File;
};

// One command line with its expected result. Since an empty after means the seeded rows, a case
// that ends with no pupils at all cannot be written this way.
struct TChangeCase {
    const char* name;
    std::vector<const char*> arguments;
    int status;
    const char* line;                // the start of the one line on stdout (status 0) or stderr
    std::vector<const char*> after;  // the snapshot afterwards; empty: unchanged
};

// What Snapshot returns right after Seed, so the two change together. The first row is the Ada
// without a class: two answers on day 1 and two on day 3.
const std::vector<const char*> kSeeded{"Ada||01:2,03:2", "Ada|4a|02:1", "Ben|4b|04:3"};

// A change the records refuse half way is undone whole and says so by its kind.
TEST_F(ChangesTest, ARefusedChangeIsUndoneAndCarriesItsKind) {
    Prepare(TWhere::File);
    Seed();
    const QStringList before = Snapshot();
    auto db = Open();
    ASSERT_TRUE(db);
    // A TEMP trigger belongs to this connection alone, so the records file itself stays as it was.
    // RAISE(ABORT) takes back only the failing DELETE and leaves the transaction open with its
    // earlier writes, so undoing those is up to DeletePupil. The SQL is SQLite's, which is why
    // this test runs on the file only.
    ASSERT_TRUE(QSqlQuery(db->Database())
                    .exec(QStringLiteral("CREATE TEMP TRIGGER keep BEFORE DELETE ON main.pupils "
                                         "BEGIN SELECT RAISE(ABORT, 'kept by the school'); END")));
    const auto ben = db->FindPupil(QStringLiteral("Ben"), QStringLiteral("4b")).Value;
    ASSERT_TRUE(ben);
    const TChangeResult result = DeletePupil(*db, ben->Id);
    EXPECT_EQ(result.Outcome, TChangeOutcome::coFailed);
    EXPECT_EQ(result.Problem.Kind, TProblemKind::pkFailed);
    EXPECT_TRUE(result.Problem.Text.contains(QStringLiteral("kept by the school")))
        << result.Problem.Text.toStdString();
    // Closing the connection takes the trigger away with it, so the checks that follow see
    // ordinary records.
    db.reset();
    EXPECT_EQ(Snapshot(), before);
    db = Open();
    ASSERT_TRUE(db);
    // The id found before the refused deletion must still lead to Ben and his one test.
    const TRecordsRead<int> tests = PupilTestCount(*db, ben->Id);
    EXPECT_EQ(tests.Value, std::optional<int>(1));
    EXPECT_EQ(tests.Problem.Kind, TProblemKind::pkNone);
    ASSERT_TRUE(QSqlQuery(db->Database()).exec(QStringLiteral("DROP TABLE answers")));
    ASSERT_TRUE(QSqlQuery(db->Database()).exec(QStringLiteral("DROP TABLE tests")));
    // With the tables gone the count cannot be read. That has to come back as no value with a kind
    // and a text, not as a count of 0, which would read as a pupil without tests.
    const TRecordsRead<int> unread = PupilTestCount(*db, ben->Id);
    EXPECT_FALSE(unread.Value);
    EXPECT_EQ(unread.Problem.Kind, TProblemKind::pkFailed);
    EXPECT_FALSE(unread.Problem.Text.isEmpty());
}

// Each of the twelve cases runs in both places, which makes 24 tests, each on newly seeded
// records.
class PupilChange : public ChangesTest,
                    public testing::WithParamInterface<std::tuple<TWhere, TChangeCase>> {};

TEST_P(PupilChange, ReadsBackAsChangedOrNotAtAll) {
    const auto& [where, change] = GetParam();
    Prepare(where);
    // A skip inside Prepare returns only from there, so without this check the test would go on
    // with no server behind it.
    if (IsSkipped()) {
        return;
    }
    Seed();
    // Checked before the tool runs, so a mismatch afterwards can be put down to the tool.
    ASSERT_EQ(Snapshot(), QStringList(kSeeded.begin(), kSeeded.end()));
    QStringList arguments;
    for (const char* a : change.arguments) {
        arguments << QString::fromUtf8(a);
    }
    const TToolRun run = Tool(arguments);
    EXPECT_EQ(run.status, change.status) << run.err.toStdString();
    // The status picks the stream. With 0 the line is on stdout as it stands; with 2 it is on
    // stderr behind the program's name, as in "quillsum-records: a pupil cannot be merged into
    // itself". The other stream must stay empty.
    const QByteArray& said = change.status == 0 ? run.out : run.err;
    const QByteArray expected =
        (change.status == 0 ? QByteArray() : QByteArray("quillsum-records: ")) + change.line;
    // Only the start is compared, so a case may leave off the tail of a long message; the count of
    // line ends still holds the output to a single line.
    EXPECT_TRUE(said.startsWith(expected)) << said.toStdString();
    EXPECT_EQ(said.count('\n'), 1) << said.toStdString();
    EXPECT_TRUE((change.status == 0 ? run.err : run.out).isEmpty());
    const auto& after = change.after.empty() ? kSeeded : change.after;
    EXPECT_EQ(Snapshot(), QStringList(after.begin(), after.end()));
}

// Successes and refusals side by side. A new name is trimmed, so "  Benjamin " becomes "Benjamin";
// without --to-class the old class stays, as for Ana in 4a; a class of 21 characters is refused. A
// rename onto an existing name and class is refused too, since joining two pupils is left to
// merge, and delete does nothing without --yes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PupilChange,
    testing::Combine(
        testing::Values(TWhere::File, TWhere::Server),
        testing::Values(
            TChangeCase{"rename_and_move",
                        {"rename", "--pupil", "Ben", "--to", "  Benjamin ", "--to-class", "4c"},
                        0,
                        "renamed \"Ben (4b)\" to \"Benjamin (4c)\"",
                        {"Ada||01:2,03:2", "Ada|4a|02:1", "Benjamin|4c|04:3"}},
            TChangeCase{
                "change_class_only",
                {"rename", "--pupil", "Ada", "--class", "4a", "--to", "Ada", "--to-class", ""},
                2,
                "another pupil has that name and class: merge them instead",
                {}},
            TChangeCase{"rename_keeps_class",
                        {"rename", "--pupil", "Ada", "--class", "4a", "--to", "Ana"},
                        0,
                        "renamed \"Ada (4a)\" to \"Ana (4a)\"",
                        {"Ada||01:2,03:2", "Ana|4a|02:1", "Ben|4b|04:3"}},
            TChangeCase{"two_of_that_name",
                        {"rename", "--pupil", "Ada", "--to", "X"},
                        2,
                        "2 pupils are named \"Ada\" (classes \"\", \"4a\"): name the class",
                        {}},
            TChangeCase{"empty_new_name",
                        {"rename", "--pupil", "Ben", "--to", "  "},
                        2,
                        "--to: a name has 1 to 60 characters",
                        {}},
            TChangeCase{
                "long_new_class",
                {"rename", "--pupil", "Ben", "--to", "Ben", "--to-class", "123456789012345678901"},
                2,
                "--to-class: The class is too long",
                {}},
            TChangeCase{
                "merge_in_time_order",
                {"merge", "--pupil", "Ada", "--class", "4a", "--into", "Ada", "--into-class", ""},
                0,
                "merged \"Ada (4a)\" into \"Ada\": 1 test moved",
                {"Ada||01:2,02:1,03:2", "Ben|4b|04:3"}},
            TChangeCase{"merge_into_itself",
                        {"merge", "--pupil", "Ben", "--into", "Ben"},
                        2,
                        "a pupil cannot be merged into itself",
                        {}},
            TChangeCase{"merge_into_nobody",
                        {"merge", "--pupil", "Ben", "--into", "Nobody"},
                        2,
                        "no pupil is named \"Nobody\"",
                        {}},
            TChangeCase{"delete_asks_first",
                        {"delete", "--pupil", "Ben"},
                        2,
                        "delete removes \"Ben (4b)\" and 1 test for good: add --yes",
                        {}},
            TChangeCase{"delete_with_every_test",
                        {"delete", "--pupil", "Ada", "--class", "", "--yes"},
                        0,
                        "deleted \"Ada\" with 2 tests",
                        {"Ada|4a|02:1", "Ben|4b|04:3"}},
            TChangeCase{"delete_in_no_class",
                        {"delete", "--pupil", "Ben", "--class", "4a", "--yes"},
                        2,
                        "no pupil is named \"Ben\" in class \"4a\"",
                        {}})),
    [](const auto& info) {
        // Gives names such as server_merge_into_nobody. The place in front keeps the two runs of
        // one case apart, as gtest wants unique names.
        return WhereName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// A SIGKILL while the change is being written: the records are as before or as after.
struct TKillCase {
    const char* name;
    std::vector<const char*> arguments;
    const char* after;  // the big pupil's row afterwards, or "" when gone
    const char* ada;    // Ada's row afterwards
};

// Adds records large enough to interrupt, and two probes that differ by place: one sees that the
// tool is writing, the other that the server has finished with the killed tool.
class KilledChange : public ChangesTest,
                     public testing::WithParamInterface<std::tuple<TWhere, TKillCase>> {
protected:
    // Bo's tests in all, including the one from Record. The number has to keep the tool's
    // transaction open long enough for polling to see it; if the tool ends unseen, the test fails.
    static constexpr int kBigTests = 100000;

    // Bo with many one-answer tests, written in one statement per table.
    void SeedBig() {
        auto db = Open();
        ASSERT_TRUE(db);
        Record(*db, "Ada", "", 1, 2);
        // Makes the pupil row that the bulk INSERT looks up by name, and the first of Bo's tests.
        Record(*db, "Bo", "", 2, 1);
        QSqlQuery query(db->Database());
        const bool file = where_ == TWhere::File;
        // The numbers 1 to 99999, one per further test: 99999 and the one already recorded make
        // 100000. SQLite counts by recursion, adding 1 while i is below the limit; PostgreSQL has
        // generate_series.
        const QString numbers =
            file ? QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %1) ")
                 : QStringLiteral("WITH n(i) AS (SELECT generate_series(1, %1)) ");
        // Joining the numbers with the single pupil named Bo gives one test per number. The %1 in
        // each of the two texts is filled before they are joined, so the limit and the time cannot
        // be mixed up.
        ASSERT_TRUE(query.exec(
            numbers.arg(kBigTests - 1) +
            QStringLiteral("INSERT INTO tests (pupil_id, started, questions, multiplicand_max, "
                           "multiplier_max, decimals) SELECT p.id, %1, 1, 99, 9, 0 FROM n, "
                           "pupils p WHERE p.name = 'Bo'")
                .arg(file ? "'2026-03-05T09:00:00Z'" : "TIMESTAMPTZ '2026-03-05T09:00:00Z'")))
            << query.lastError().text().toStdString();
        // The date leaves out Bo's test of day 2, which already has its answer number 1, and takes
        // those of day 5. In the file the times compare as text, and "2026-03-05T09:00:00Z" sorts
        // after "2026-03-03" while "2026-03-02T09:00:00Z" sorts before it.
        ASSERT_TRUE(
            query.exec(QStringLiteral("INSERT INTO answers (test_id, number, question, expected, "
                                      "given, correct, seconds, "
                                      "findings) SELECT t.id, 1, '2 x 3', '6', '6', 1, 1.0, '' "
                                      "FROM tests t JOIN pupils p "
                                      "ON p.id = t.pupil_id WHERE p.name = 'Bo' AND t.started > %1")
                           .arg(file ? "'2026-03-03'" : "TIMESTAMPTZ '2026-03-03'")))
            << query.lastError().text().toStdString();
    }

    // True while another connection holds a write transaction on the records.
    bool Writing(TRecordsDb& watcher) {
        QSqlQuery query(watcher.Database());
        if (where_ == TWhere::File) {
            // Refused at once while the tool holds the write lock; taken and let go otherwise.
            if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                return true;
            }
            // The lock just taken must go at once, or this probe would itself keep the tool from
            // writing.
            query.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        // PostgreSQL gives a transaction an id only once it writes, so a session that is merely
        // connected or reading does not count. The other conditions leave out the watcher itself
        // and the other databases of the shared server. A failed query counts as not writing, and
        // the caller asks again.
        return query.exec(QStringLiteral(
                   "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                   "AND pid <> pg_backend_pid() AND backend_xid IS NOT NULL")) &&
               query.next() && query.value(0).toInt() > 0;
    }

    // Waits until the killed tool's server session is gone (the server rolls it back).
    void AwaitNoOtherSession(TRecordsDb& watcher) {
        // With the file there is no server process to outlive the tool: its locks end with it, and
        // SQLite sorts out an unfinished write when the file is next read.
        if (where_ == TWhere::File) {
            return;
        }
        QSqlQuery query(watcher.Database());
        QElapsedTimer waited;
        waited.start();
        // The session can outlast its client for a while, so its end is awaited before the outcome
        // is read. It counts every session but the watcher's own, so the test may hold no further
        // connection open here.
        while (waited.elapsed() < 60000) {
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                          "current_database() AND pid <> pg_backend_pid()")) &&
                query.next() && query.value(0).toInt() == 0) {
                return;
            }
            QThread::msleep(20);
        }
        // Recorded as a failure without stopping, so the comparison of the records still runs and
        // tells more.
        ADD_FAILURE() << "the killed tool's session did not end";
    }
};

TEST_P(KilledChange, LeavesTheRecordsAsBeforeOrAsAfter) {
    // The name kill hides the system call of that name in this test, hence the :: where the signal
    // is sent.
    const auto& [where, kill] = GetParam();
    Prepare(where);
    if (IsSkipped()) {
        return;
    }
    SeedBig();
    // Counted, not listed: the big pupil has too many tests to compare one by one.
    const auto shape = [this] {
        // Its connection closes when the lambda returns, so it is not among the sessions counted
        // later.
        auto db = Open();
        QStringList rows;
        for (const TPupil& p : db->Pupils().Value.value_or(std::vector<TPupil>{})) {
            const auto tests = db->Tests(p.Id).Value.value_or(std::vector<TTestSummary>{});
            rows << p.Name + u'|' + QString::number(tests.size());
        }
        return rows;
    };
    const QStringList start = shape();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    ASSERT_EQ(start, (QStringList{"Ada|1", QStringLiteral("Bo|%1").arg(kBigTests)}));
    auto watcher = Open();
    ASSERT_TRUE(watcher);
    if (where == TWhere::File) {
        QSqlQuery timeout(watcher->Database());
        // With a timeout the watcher's BEGIN IMMEDIATE would wait for the tool's lock and might
        // get it only after the tool had committed, so the write would go unseen. The setting
        // holds for this connection alone.
        timeout.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    }
    QStringList arguments;
    for (const char* a : kill.arguments) {
        arguments << QString::fromUtf8(a);
    }
    QProcess tool;
    Start(tool, arguments);
    ASSERT_TRUE(tool.waitForStarted());
    bool caught = false;
    // Polled without waiting, so the write is seen early in its transaction.
    while (!tool.waitForFinished(0) && tool.state() == QProcess::Running) {
        // The probe runs once per turn, and waitForFinished(0) in the loop's condition lets
        // QProcess notice an exit although no event loop runs here.
        if (Writing(*watcher)) {
            ::kill(static_cast<pid_t>(tool.processId()), SIGKILL);
            caught = true;
            break;
        }
    }
    // The exit status is valid only once the process has been waited for.
    tool.waitForFinished(60000);
    ASSERT_TRUE(caught) << "the tool ended before it was seen writing: "
                        << tool.readAllStandardOutput().toStdString()
                        << tool.readAllStandardError().toStdString();
    // A tool that finished by itself just before the signal would show a normal exit, and the run
    // would then say nothing about an interrupted write.
    EXPECT_EQ(tool.exitStatus(), QProcess::CrashExit);
    AwaitNoOtherSession(*watcher);
    watcher.reset();
    const QStringList now = shape();
    // The rows a completed change leaves. For the merge the start is "Ada|1" and "Bo|100000" and
    // the end is "Ada|100001" alone; a state in between, with some tests moved and Bo still there,
    // matches neither list.
    const QStringList after = kill.after[0] == '\0' ? QStringList{QString::fromUtf8(kill.ada)}
                                                    : QStringList{QString::fromUtf8(kill.ada),
                                                                  QString::fromUtf8(kill.after)};
    EXPECT_TRUE(now == start || now == after)
        << now.join(' ').toStdString() << " is neither before nor after";
    // The counts compared so far would not show a damaged file or answers whose test is gone, so
    // the file is checked for both.
    if (where == TWhere::File) {
        auto db = Open();
        QSqlQuery check(db->Database());
        ASSERT_TRUE(check.exec("PRAGMA integrity_check") && check.next());
        EXPECT_EQ(check.value(0).toString(), "ok");
        ASSERT_TRUE(check.exec("SELECT COUNT(*) FROM answers WHERE test_id NOT IN (SELECT id FROM "
                               "tests)") &&
                    check.next());
        EXPECT_EQ(check.value(0).toInt(), 0);
    }
}

// Two changes in two places, four tests. A completed merge adds Bo's 100000 tests to Ada's one,
// and a completed delete leaves Ada's one alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, KilledChange,
    testing::Combine(
        testing::Values(TWhere::File, TWhere::Server),
        testing::Values(
            TKillCase{"merge", {"merge", "--pupil", "Bo", "--into", "Ada"}, "", "Ada|100001"},
            TKillCase{"delete", {"delete", "--pupil", "Bo", "--yes"}, "", "Ada|1"})),
    [](const auto& info) {
        return WhereName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// The parameter is the place itself, as these tests carry their own cases.
class TeacherPassword : public ChangesTest, public testing::WithParamInterface<TWhere> {};

TEST_P(TeacherPassword, RightWrongChangedAndRemovedNeverInTheClear) {
    Prepare(GetParam());
    if (IsSkipped()) {
        return;
    }
    Seed();
    // A blank and hyphens belong to the password; the tool takes a line up to its end, so the line
    // feed is added where the input is put together.
    const QByteArray first = "Kreide-und-Tafel 7";
    const QByteArray second = "Zweites Passwort";
    // With no password set yet, the one line is the new password. Once one is set, the same
    // command takes the old password from the first line and the new one from the second.
    TToolRun run = Tool({"set-password", "--password-stdin"}, first + "\n");
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "the teacher password is set\n");

    // Every reading and changing command now asks for it.
    std::vector<QStringList> guarded{
        {"pupils"},
        {"export"},
        {"rename", "--pupil", "Ben", "--to", "Bea"},
        {"merge", "--pupil", "Ben", "--into", "Ada", "--into-class", ""},
        {"delete", "--pupil", "Ben", "--yes"}};
    if (GetParam() == TWhere::File) {
        // Copying the file onto a server asks for the file's password before connecting.
        guarded.push_back({"copy", "--to", "postgresql://nobody@/none?host=/nonexistent"});
    }
    // The count is kept in the records, not in the tool, so it carries over from one run to the
    // next. "none" means that there is no such row.
    const auto wrongTries = [this] {
        auto db = Open();
        QSqlQuery query(db->Database());
        EXPECT_TRUE(
            query.exec("SELECT value FROM settings WHERE key = "
                       "'teacher_password_wrong_tries'"));
        return query.next() ? query.value(0).toString() : QStringLiteral("none");
    };
    // Per command: a wrong password, then none, then a right one. The count is still 1 after the
    // second step because a missing password is not a try. Clearing it each time keeps the pause
    // from growing over the loop.
    for (const QStringList& command : guarded) {
        run = Tool(command + QStringList{"--password-stdin"}, "not it\n");
        EXPECT_EQ(run.status, 3) << command.join(' ').toStdString() << run.err.toStdString();
        EXPECT_EQ(run.err, "quillsum-records: wrong password\n");
        EXPECT_TRUE(run.out.isEmpty());
        run = Tool(command + QStringList{"--password-stdin"});
        EXPECT_EQ(run.status, 2) << command.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("a teacher password is needed")) << run.err.toStdString();
        // A right one clears the count of wrong tries in a row.
        EXPECT_EQ(wrongTries(), "1");
        // Clears the count with a command that only reads, so the records are still the seeded
        // ones after the loop.
        EXPECT_EQ(Tool({"pupils", "--password-stdin"}, first + "\n").status, 0);
        EXPECT_EQ(wrongTries(), "0");
    }
    EXPECT_EQ(Snapshot(), QStringList(kSeeded.begin(), kSeeded.end()));
    // Each wrong try in a row is counted, so the pause after it doubles.
    EXPECT_EQ(Tool({"export", "--password-stdin"}, "no\n").status, 3);
    EXPECT_EQ(Tool({"export", "--password-stdin"}, "still no\n").status, 3);
    EXPECT_EQ(wrongTries(), "2");
    run = Tool({"pupils", "--password-stdin"}, first + "\n");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // A pupil without a class is printed as the bare name, with no tab after it.
    EXPECT_EQ(run.out, "Ada\nAda\t4a\nBen\t4b\n");
    run = Tool({"rename", "--pupil", "Ben", "--to", "Bea", "--password-stdin"}, first + "\n");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();

    // Changed: the old one first, then the new one.
    run = Tool({"set-password", "--password-stdin"}, "wrong old\n" + second + "\n");
    EXPECT_EQ(run.status, 3);
    run = Tool({"set-password", "--password-stdin"}, first + "\n" + second + "\n");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // The old password must stop working as soon as the new one is taken, not merely work beside
    // it.
    EXPECT_EQ(Tool({"pupils", "--password-stdin"}, first + "\n").status, 3);
    EXPECT_EQ(Tool({"pupils", "--password-stdin"}, second + "\n").status, 0);

    // Read after both passwords have been in use, so leftovers of the old one would show as well.
    // Finding the Argon2id mark proves that the place where the hash is kept was really read,
    // which gives the two absences their meaning.
    const QByteArray kept = Everything();
    EXPECT_FALSE(kept.contains(first));
    EXPECT_FALSE(kept.contains(second));
    EXPECT_TRUE(kept.contains("$argon2id$"));

    // Removed (after the old one): nothing is asked any more.
    EXPECT_EQ(Tool({"set-password", "--remove", "--password-stdin"}, first + "\n").status, 3);
    run = Tool({"set-password", "--remove", "--password-stdin"}, second + "\n");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "the teacher password is removed\n");
    run = Tool({"pupils"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // For the file this searches raw bytes, so a hash left behind in freed space would fail here
    // even with its row deleted.
    EXPECT_FALSE(Everything().contains("$argon2id$"));
    run = Tool({"set-password", "--remove", "--password-stdin"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quillsum-records: no teacher password is set\n");
}

// What the teacher is told when a password cannot be taken: one line each, and nothing changed.
TEST_P(TeacherPassword, EachRefusalIsOneLine) {
    Prepare(GetParam());
    if (IsSkipped()) {
        return;
    }
    Seed();
    const QByteArray password = "Kreide-und-Tafel 7";
    // The rows differ in what is already set and how many lines come in. "empty_new" sends the old
    // password and an empty line, "no_new" the old password alone, and both must end in the same
    // message.
    const struct {
        const char* row;
        bool set;  // with the password set first
        QStringList arguments;
        QByteArray input;
        const char* line;
    } cases[] = {
        {"empty_first", false, {"set-password"}, "\n", "the new password cannot be empty"},
        {"none_to_remove", false, {"set-password", "--remove"}, "", "no teacher password is set"},
        {"none_given", true, {"pupils"}, "", "a teacher password is needed on standard input"},
        {"empty_new",
         true,
         {"set-password"},
         password + "\n\n",
         "the new password cannot be empty"},
        {"no_new", true, {"set-password"}, password + "\n", "the new password cannot be empty"},
    };
    for (const auto& c : cases) {
        // The rows share one set of records, so each has to end without a password. Were one left
        // over, the next set-password would take its only line as the old password and find no new
        // one.
        if (c.set) {
            const TToolRun set = Tool({"set-password", "--password-stdin"}, password + "\n");
            ASSERT_EQ(set.status, 0) << c.row << set.err.toStdString();
        }
        const TToolRun run = Tool(c.arguments + QStringList{"--password-stdin"}, c.input);
        EXPECT_EQ(run.status, 2) << c.row;
        EXPECT_EQ(run.err, QByteArray("quillsum-records: ") + c.line + "\n") << c.row;
        EXPECT_TRUE(run.out.isEmpty()) << c.row;
        EXPECT_EQ(Snapshot(), QStringList(kSeeded.begin(), kSeeded.end())) << c.row;
        if (c.set) {
            // The password is still the one set, and is taken off for the next row.
            const TToolRun removed =
                Tool({"set-password", "--remove", "--password-stdin"}, password + "\n");
            EXPECT_EQ(removed.status, 0) << c.row << removed.err.toStdString();
        }
    }
}

// Tries made at once, as a pupil might script them: each is counted once, before it is checked,
// and none is checked before the pause the tries counted before it earned is over.
TEST_P(TeacherPassword, TriesAtOnceAreEachCountedAndWaitTheirTurns) {
    Prepare(GetParam());
    if (IsSkipped()) {
        return;
    }
    Seed();
    const QByteArray right = "Kreide-und-Tafel 7";
    ASSERT_EQ(Tool({"set-password", "--password-stdin"}, right + "\n").status, 0);
    // Gives -1 when there is no row, which no wanted count can equal.
    const auto wrongTries = [this] {
        auto db = Open();
        QSqlQuery query(db->Database());
        EXPECT_TRUE(
            query.exec("SELECT value FROM settings WHERE key = 'teacher_password_wrong_tries'"));
        return query.next() ? query.value(0).toInt() : -1;
    };
    // Started and waiting for their passwords, which then come all at once.
    const auto waitingTries = [this](int count) {
        // Starting a process takes a while, so the tries are started first and their input held
        // back; the passwords can then arrive nearly together. They are held by pointer because a
        // QProcess can be neither copied nor moved.
        std::vector<std::unique_ptr<QProcess>> tries;
        for (int i = 0; i < count; ++i) {
            tries.push_back(std::make_unique<QProcess>());
            Start(*tries.back(), {"pupils", "--password-stdin"});
            EXPECT_TRUE(tries.back()->waitForStarted());
        }
        return tries;
    };
    // True while at least one try is alive. The wait of 0 ms is there to bring the process state
    // up to date.
    const auto running = [](const std::vector<std::unique_ptr<QProcess>>& tries) {
        return std::any_of(tries.begin(), tries.end(), [](const auto& p) {
            return !p->waitForFinished(0) && p->state() != QProcess::NotRunning;
        });
    };
    // Waits until the count reaches the number of tries, but no longer than the tries live, and at
    // most 20 s. The count is read once more at the end, so the caller compares the real number in
    // each case.
    const auto countedOrEnded = [&](const std::vector<std::unique_ptr<QProcess>>& tries) {
        const auto wanted = static_cast<int>(tries.size());
        QElapsedTimer waited;
        waited.start();
        while (wrongTries() != wanted && running(tries) && waited.elapsed() < 20000) {
            QThread::msleep(20);
        }
        return wrongTries();
    };

    // Every wrong try counted once, each before it is checked.
    {
        // Only the counting is of interest here. With pauses that double, the eighth try has seven
        // before it, 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127 s, so the tries are killed once counted
        // instead of being waited for.
        auto tries = waitingTries(8);
        QThread::msleep(500);  // each has the records open and reads its standard input
        for (auto& p : tries) {
            p->write("not it\n");
            // No event loop runs here, so the bytes are pushed out explicitly before the channel
            // closes.
            p->waitForBytesWritten();
            p->closeWriteChannel();
        }
        EXPECT_EQ(countedOrEnded(tries), 8);
        for (auto& p : tries) {
            p->kill();
            p->waitForFinished();
        }
    }
    // The killed tries keep their turns, over two minutes ahead; the test starts afresh.
    {
        // Removes the count together with the other settings under that prefix, while the password
        // stays set: the wrong tries below still end with 3. The block closes the connection
        // before new tries start.
        auto db = Open();
        QSqlQuery reset(db->Database());
        ASSERT_TRUE(reset.exec("DELETE FROM settings WHERE key LIKE 'teacher_password_wrong_%'"));
    }

    // The right one after four wrong ones made at once waits the four turns: 1 + 2 + 4 + 8 s.
    auto tries = waitingTries(4);
    // Started along with the wrong tries, so the time it needs to start is not part of what is
    // measured.
    QProcess teacher;
    Start(teacher, {"pupils", "--password-stdin"});
    ASSERT_TRUE(teacher.waitForStarted());
    QThread::msleep(500);
    QElapsedTimer since;
    // Taken before the first wrong password is sent, so the measured time cannot be shorter than
    // the wait it is to prove.
    since.start();
    for (auto& p : tries) {
        p->write("not it\n");
        p->waitForBytesWritten();
        p->closeWriteChannel();
    }
    // The right password may go in only when all four wrong ones are counted; otherwise it could
    // get an earlier turn and the 15 s would not be owed.
    ASSERT_EQ(countedOrEnded(tries), 4);
    teacher.write(right + "\n");
    teacher.waitForBytesWritten();
    teacher.closeWriteChannel();
    ASSERT_TRUE(teacher.waitForFinished(60000));
    EXPECT_GE(since.elapsed(), 15000);
    EXPECT_EQ(teacher.exitCode(), 0) << teacher.readAllStandardError().toStdString();
    for (auto& p : tries) {
        // The state is asked first because waitForFinished returns false for a process that has
        // already ended.
        ASSERT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 3);
    }
    // Since wrong tries are counted before they are checked, none can add to the count after the
    // right password has cleared it.
    EXPECT_EQ(wrongTries(), 0);
}

// Three tests in two places, six runs, named by the place alone.
INSTANTIATE_TEST_SUITE_P(Where, TeacherPassword, testing::Values(TWhere::File, TWhere::Server),
                         [](const auto& info) { return WhereName(info.param); });

}  // namespace
}  // namespace quillsum
