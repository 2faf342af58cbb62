// quillsum-records copy --to URI while two programs write to the same server: nothing lost,
// nothing doubled, copying again adds nothing, and the URI's password is in no output.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include <pty.h>
#include <unistd.h>

#include "evidence_check.h"
#include "mastery_export.h"
#include "pg_test_database.h"
#include "records_copy.h"
#include "server_connection.h"
#include "server_records.h"
#include "server_schema.h"
#include "sqlite_records.h"
#include "version_one_file.h"

namespace quillsum {
namespace {

class RecordsCopy : public ServerTest {
protected:
    // A records file of this computer with `tests` tests of 4 answers each for Cleo.
    QString MakeFile(int tests) {
        const QString path = local_.filePath(QStringLiteral("computer.sqlite"));
        TRecordsOpen file = OpenSqliteRecords(path, TRecordsAccess::raWrite);
        EXPECT_TRUE(file.Db) << file.Problem.Text.toStdString();
        for (int t = 0; t < tests; ++t) {
            TTestStart start;
            start.Pupil = QStringLiteral("Cleo 'the' \"copied\"");
            start.Started = QDateTime(QDate(2025, 9, 1 + t), QTime(9, 0), Qt::UTC);
            start.Questions = 4;
            start.MultiplicandMax = 99;
            start.MultiplierMax = 9;
            const auto id = file.Db->StartTest(start);
            EXPECT_TRUE(id);
            for (int n = 1; n <= 4; ++n) {
                // The wrong one with its working, which the copy carries along.
                const bool wrong = n == 2;
                const TAnswerRecord answer{
                    n,
                    "2 x 2",
                    "4",
                    wrong ? "5" : "4",
                    !wrong,
                    2.0,
                    wrong ? "fkTimesTable" : "",
                    wrong ? std::optional<QString>(QStringLiteral("[\"5\"]")) : std::nullopt};
                file.Db->RecordAnswer(*id, answer);
            }
            file.Db->FinishTest(*id, start.Started.addSecs(300));
        }
        return path;
    }
    QString UriText(const QString& userInfo) const {
        return QStringLiteral("postgresql://%1@/%2?host=%3&application_name=copy%20test")
            .arg(userInfo, uri_.Database, folder_);
    }
    int Count(const QString& sql) {
        int value = -1;
        {
            QSqlDatabase db = AddServerDatabase(uri_, QStringLiteral("count"));
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            if (query.exec(sql) && query.next()) {
                value = query.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("count"));
        return value;
    }
    // Runs the tool's copy of `file`; its exit code and standard output.
    std::pair<int, QByteArray> CopyFile(const QString& file) {
        QProcess tool;
        tool.start(QUILLSUM_RECORDS_TOOL,
                   {"copy", "--to", UriText(QStringLiteral("quillsum")), "--database", file});
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.readAllStandardError(), QByteArray());  // no progress into a pipe
        return {tool.exitCode(), tool.readAllStandardOutput()};
    }
    // The server's answers whose evidence is not what their working gives.
    QStringList ServerEvidenceWrong() {
        QStringList wrong;
        {
            QSqlDatabase db = AddServerDatabase(uri_, QStringLiteral("evidence"));
            EXPECT_TRUE(db.open());
            wrong = WrongEvidence(db);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("evidence"));
        return wrong;
    }
    static QProcess* Run(const QString& program, const QStringList& args) {
        auto* process = new QProcess;
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(program, args);
        return process;
    }
};

TEST_F(RecordsCopy, TwoProgramsAndTheCopyAtOnce) {
    const QString file = MakeFile(5);
    const QString uri = UriText(QStringLiteral("quillsum"));
    std::vector<std::unique_ptr<QProcess>> running;
    running.emplace_back(
        Run(QUILLSUM_WRITER_PROBE, {uri, local_.filePath("a.sqlite"), "Dana", "40"}));
    running.emplace_back(
        Run(QUILLSUM_WRITER_PROBE, {uri, local_.filePath("b.sqlite"), "Emil", "40"}));
    running.emplace_back(Run(QUILLSUM_RECORDS_TOOL, {"copy", "--to", uri, "--database", file}));
    for (auto& process : running) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAll().toStdString();
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM tests"), 7);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM answers"), 5 * 4 + 2 * 40);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT (test_id, number)) FROM answers"), 5 * 4 + 2 * 40);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM answers WHERE findings = 'fkTimesTable'"), 5);

    // Twice adds nothing.
    QProcess again;
    again.start(QUILLSUM_RECORDS_TOOL, {"copy", "--to", uri, "--database", file});
    ASSERT_TRUE(again.waitForFinished(60000));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_TRUE(again.readAllStandardOutput().contains("copied 0 tests with 0 answers"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM answers"), 5 * 4 + 2 * 40);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupils"), 3);
}

TEST_F(RecordsCopy, ToolReadsTheServerAndNeverShowsThePassword) {
    const QString file = MakeFile(2);
    const QString secret = QStringLiteral("Tool-Secret-99");
    QProcess copy;
    copy.start(QUILLSUM_RECORDS_TOOL,
               {"copy", "--to", UriText("quillsum:" + secret), "--database", file});
    ASSERT_TRUE(copy.waitForFinished(60000));
    const QByteArray copyOutput = copy.readAllStandardOutput() + copy.readAllStandardError();
    EXPECT_EQ(copy.exitCode(), 0) << copyOutput.toStdString();
    EXPECT_FALSE(copyOutput.contains(secret.toUtf8())) << copyOutput.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM answers WHERE working = '[\"5\"]' AND number = 2"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM answers WHERE working IS NULL"), 6);

    // The tool reads the server QUILLSUM_RECORDS names: the same CSV as from the file.
    const auto run = [](const QStringList& args, const QString& records) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUILLSUM_RECORDS", records);
        tool.setProcessEnvironment(env);
        tool.start(QUILLSUM_RECORDS_TOOL, args);
        tool.waitForFinished(60000);
        return std::make_pair(tool.exitCode(),
                              tool.readAllStandardOutput() + tool.readAllStandardError());
    };
    const auto fromServer = run({"export"}, UriText("quillsum:" + secret));
    const auto fromFile = run({"export", "--database", file}, UriText("quillsum"));
    EXPECT_EQ(fromServer.first, 0) << fromServer.second.toStdString();
    EXPECT_EQ(fromServer.second, fromFile.second);
    const auto pupils = run({"pupils"}, UriText("quillsum:" + secret));
    EXPECT_EQ(pupils.second, QByteArray("Cleo 'the' \"copied\"\n"));
    // A refused login or a bad URI: one line, no password.
    for (const QString& bad :
         {UriText("nobody:" + secret), "postgresql://u:" + secret + "@h:0/x"}) {
        const auto refused = run({"pupils"}, bad);
        EXPECT_NE(refused.first, 0);
        EXPECT_FALSE(refused.second.contains(secret.toUtf8())) << refused.second.toStdString();
        EXPECT_EQ(refused.second.count('\n'), 1) << refused.second.toStdString();
    }
}

TEST_F(RecordsCopy, AFileOfTheFirstFormatIsCopiedAsItIsAndOnceOnly) {
    const QString file = local_.filePath(QStringLiteral("first.sqlite"));
    quillsum::testing::MakeVersionOneFile(file);
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    const QString uri = UriText(QStringLiteral("quillsum"));
    const auto copy = [&uri, &file] {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QUILLSUM_RECORDS_TOOL, {"copy", "--to", uri, "--database", file});
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0);
        return tool.readAll();
    };
    const QByteArray first = copy();
    EXPECT_TRUE(first.contains("copied 1 tests with 1 answers")) << first.toStdString();
    EXPECT_EQ(ServerEvidenceWrong(), QStringList{});
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_EQ(before.readAll(), bytes);
    before.close();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupils WHERE name = 'Ada' AND class = ''"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM answers a JOIN tests t ON t.id = a.test_id WHERE "
                    "t.started = '2025-01-02T08:00:00Z' AND a.question = '2 x 3'"),
              1);
    // Once the program has brought the file forward, copying it again still adds nothing.
    ASSERT_TRUE(OpenSqliteRecords(file, TRecordsAccess::raWrite).Db);
    const QByteArray second = copy();
    EXPECT_TRUE(second.contains("copied 0 tests with 0 answers")) << second.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM answers"), 1);
}

// The copy carries each answer's evidence of this rule, and makes it where the file holds none
// or another rule's: the server reads the mastery the file's workings give.
TEST_F(RecordsCopy, EachAnswerArrivesWithTheEvidenceItsWorkingGives) {
    const QString file = MakeFile(3);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "stale");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("UPDATE answers SET evidence = '2:A9x' WHERE test_id = 1"));
        ASSERT_TRUE(q.exec("UPDATE answers SET evidence = NULL WHERE test_id = 2"));
    }
    QSqlDatabase::removeDatabase("stale");
    const auto [status, out] = CopyFile(file);
    ASSERT_EQ(status, 0) << out.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM answers"), 12);
    EXPECT_EQ(ServerEvidenceWrong(), QStringList{});
    TRecordsOpen server = TServerRecords::OpenReader(uri_);
    TRecordsOpen local = OpenSqliteRecords(file, TRecordsAccess::raReadOnly);
    ASSERT_TRUE(server.Db && local.Db);
    QByteArray fromServer;
    QByteArray fromFile;
    QBuffer serverOut(&fromServer);
    QBuffer fileOut(&fromFile);
    ASSERT_TRUE(serverOut.open(QIODevice::WriteOnly) && fileOut.open(QIODevice::WriteOnly));
    ASSERT_EQ(WriteMasteryCsv(*server.Db, serverOut, TExportFilter{}).Kind, TProblemKind::pkNone);
    ASSERT_EQ(WriteMasteryCsv(*local.Db, fileOut, TExportFilter{}).Kind, TProblemKind::pkNone);
    EXPECT_EQ(fromServer, fromFile);
}

// A copy that cannot be made says why by its kind, and copies nothing; then it is made.
TEST_F(RecordsCopy, AFailedCopyCarriesItsKind) {
    TRecordsOpen file = OpenSqliteRecords(MakeFile(2), TRecordsAccess::raReadOnly);
    ASSERT_TRUE(file.Db) << file.Problem.Text.toStdString();
    TServerUri away = uri_;
    away.Host = local_.filePath(QStringLiteral("no-server-here"));
    const TCopyResult unreachable = CopyRecordsToServer(*file.Db, away);
    EXPECT_EQ(unreachable.Problem.Kind, TProblemKind::pkUnreachable);
    EXPECT_TRUE(unreachable.Problem.Text.startsWith("the server cannot be reached: "))
        << unreachable.Problem.Text.toStdString();
    {
        QSqlDatabase db = AddServerDatabase(uri_, QStringLiteral("newer"));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(EnsureServerSchema(db).Usable);
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("UPDATE quillsum_schema SET version = 99")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    const TCopyResult newer = CopyRecordsToServer(*file.Db, uri_);
    EXPECT_EQ(newer.Problem.Kind, TProblemKind::pkNewerFormat);
    EXPECT_EQ(newer.TestsAdded, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM tests"), 0);
    ASSERT_EQ(Count(QStringLiteral("UPDATE quillsum_schema SET version = %1 RETURNING version")
                        .arg(kServerSchemaVersion)),
              kServerSchemaVersion);
    const TCopyResult copied = CopyRecordsToServer(*file.Db, uri_);
    EXPECT_EQ(copied.Problem.Kind, TProblemKind::pkNone) << copied.Problem.Text.toStdString();
    EXPECT_EQ(copied.TestsAdded, 2);
    EXPECT_EQ(copied.AnswersAdded, 8);
}

// Copied while a test was still running, copied again once it ended: the rest of its answers and
// its end follow, and a third copy adds nothing.
TEST_F(RecordsCopy, ACopyDuringATestIsCompletedByTheNextCopy) {
    const QString file = local_.filePath(QStringLiteral("running.sqlite"));
    TRecordsOpen opened = OpenSqliteRecords(file, TRecordsAccess::raWrite);
    ASSERT_TRUE(opened.Db);
    TTestStart start;
    start.Pupil = QStringLiteral("Dana");
    start.Class = QStringLiteral("3b");
    start.Started = QDateTime(QDate(2026, 2, 3), QTime(10, 0), Qt::UTC);
    start.Questions = 10;
    start.MultiplicandMax = 99;
    start.MultiplierMax = 9;
    const auto test = opened.Db->StartTest(start);
    ASSERT_TRUE(test);
    const auto answer = [&](int n) {
        ASSERT_TRUE(opened.Db->RecordAnswer(*test, {n, "3 x 4", "12", "12", true, 2.0, ""}));
    };
    for (int n = 1; n <= 3; ++n) {
        answer(n);
    }
    const struct {
        const char* step;
        int firstAnswer, lastAnswer;  // recorded before this copy
        bool finish;
        const char* said;
        int answers;        // on the server afterwards
        int finishedThere;  // tests with an end there
        const char* there;  // the end of the line
    } steps[] = {
        {"while running", 0, -1, false, "copied 1 tests with 3 answers", 3, 0,
         "; 0 tests were there already\n"},
        {"after its end", 4, 10, true, "copied 0 tests with 7 answers to postgresql://quillsum@/",
         10, 1, "; 1 tests were there already, 1 of them brought up to date\n"},
        {"once more", 0, -1, false, "copied 0 tests with 0 answers", 10, 1,
         "; 1 tests were there already\n"},
    };
    // The server as shown, its socket folder's slashes escaped: never taken for place markers.
    const QString shown =
        ServerUriDisplay(*ParseServerUri(UriText(QStringLiteral("quillsum"))).Uri);
    ASSERT_TRUE(shown.contains("%2F")) << shown.toStdString();
    for (const auto& step : steps) {
        for (int n = step.firstAnswer; n <= step.lastAnswer; ++n) {
            answer(n);
        }
        if (step.finish) {
            ASSERT_TRUE(opened.Db->FinishTest(*test, start.Started.addSecs(600)));
        }
        const auto [code, said] = CopyFile(file);
        EXPECT_EQ(code, 0) << step.step;
        EXPECT_TRUE(said.contains(step.said)) << step.step << ": " << said.toStdString();
        EXPECT_TRUE(said.endsWith(" to " + shown.toUtf8() + step.there))
            << step.step << ": " << said.toStdString();
        EXPECT_EQ(Count("SELECT COUNT(*) FROM answers"), step.answers) << step.step;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM tests WHERE finished IS NOT NULL"),
                  step.finishedThere)
            << step.step;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM tests"), 1);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT number) FROM answers"), 10);
    const auto [code, said] = CopyFile(file);
    EXPECT_FALSE(said.contains("brought up to date")) << said.toStdString();
}

// A test left running by one copy and finished later is completed by a copy that also brings
// a new test: the new test does not hide the old one's later answers.
TEST_F(RecordsCopy, ALaterCopyCompletesATestBesideANewOne) {
    const QString file = local_.filePath(QStringLiteral("two.sqlite"));
    TRecordsOpen opened = OpenSqliteRecords(file, TRecordsAccess::raWrite);
    ASSERT_TRUE(opened.Db);
    TTestStart start;
    start.Pupil = QStringLiteral("Dana");
    start.Started = QDateTime(QDate(2026, 2, 3), QTime(10, 0), Qt::UTC);
    start.Questions = 5;
    start.MultiplicandMax = 99;
    start.MultiplierMax = 9;
    const auto record = [&](qint64 test, int from, int to) {
        for (int n = from; n <= to; ++n) {
            ASSERT_TRUE(opened.Db->RecordAnswer(test, {n, "3 x 4", "12", "12", true, 2.0, ""}));
        }
    };
    const auto a = opened.Db->StartTest(start);
    ASSERT_TRUE(a);
    record(*a, 1, 2);
    EXPECT_EQ(CopyFile(file).first, 0);
    record(*a, 3, 5);
    ASSERT_TRUE(opened.Db->FinishTest(*a, start.Started.addSecs(300)));
    start.Started = start.Started.addDays(1);
    const auto b = opened.Db->StartTest(start);
    ASSERT_TRUE(b);
    record(*b, 1, 5);
    ASSERT_TRUE(opened.Db->FinishTest(*b, start.Started.addSecs(300)));
    const auto [code, said] = CopyFile(file);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(said.contains("copied 1 tests with 8 answers")) << said.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM answers a JOIN tests t ON t.id = a.test_id WHERE "
                    "t.started = '2026-02-03T10:00:00Z'"),
              5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM tests WHERE finished IS NOT NULL"), 2);
}

// COPY's text format gives a backslash a meaning of its own: names and classes that hold one
// (or read like its NULL) come back from the server exactly as the file holds them.
TEST_F(RecordsCopy, BackslashesArriveAsTyped) {
    const QString file = local_.filePath(QStringLiteral("backslash.sqlite"));
    const std::pair<QString, QString> pupils[] = {
        {QStringLiteral("Back\\slash"), QStringLiteral("5\\b")},
        {QStringLiteral("\\N"), QStringLiteral("\\t")},
        {QStringLiteral("Ends\\"), QString()},
    };
    {
        TRecordsOpen opened = OpenSqliteRecords(file, TRecordsAccess::raWrite);
        ASSERT_TRUE(opened.Db);
        for (const auto& [name, className] : pupils) {
            TTestStart start;
            start.Pupil = name;
            start.Class = className;
            start.Started = QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC);
            start.Questions = 1;
            start.MultiplicandMax = 99;
            start.MultiplierMax = 9;
            const auto test = opened.Db->StartTest(start);
            ASSERT_TRUE(test);
            ASSERT_TRUE(opened.Db->RecordAnswer(*test, {1, "3 x 4", "12", "12", true, 2.0, ""}));
        }
    }
    EXPECT_EQ(CopyFile(file).first, 0);
    TRecordsOpen server = TServerRecords::OpenReader(uri_);
    ASSERT_TRUE(server.Db) << server.Problem.Text.toStdString();
    const auto read = server.Db->Pupils().Value;
    ASSERT_TRUE(read);
    std::vector<std::pair<QString, QString>> there;
    for (const TPupil& pupil : *read) {
        there.emplace_back(pupil.Name, pupil.Class);
        const auto tests = server.Db->Tests(pupil.Id).Value;
        ASSERT_TRUE(tests);
        EXPECT_EQ(tests->size(), 1u) << pupil.Name.toStdString();
    }
    std::vector<std::pair<QString, QString>> expected(std::begin(pupils), std::end(pupils));
    for (auto& pupil : expected) {
        pupil.second = pupil.second.isNull() ? QStringLiteral("") : pupil.second;
    }
    std::sort(there.begin(), there.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(there, expected);
}

// A copy again sends only what the server lacks: the answers it reads and sends (its progress)
// are those of the tests not there in full, and none at all once everything is there.
TEST_F(RecordsCopy, ACopyAgainSendsOnlyWhatTheServerLacks) {
    const QString file = MakeFile(3);
    TRecordsOpen opened = OpenSqliteRecords(file, TRecordsAccess::raWrite);
    ASSERT_TRUE(opened.Db);
    TTestStart start;
    start.Pupil = QStringLiteral("Dana");
    start.Started = QDateTime(QDate(2026, 2, 3), QTime(10, 0), Qt::UTC);
    start.Questions = 5;
    start.MultiplicandMax = 99;
    start.MultiplierMax = 9;
    const auto running = opened.Db->StartTest(start);
    ASSERT_TRUE(running);
    const auto answer = [&](int n) {
        ASSERT_TRUE(opened.Db->RecordAnswer(*running, {n, "3 x 4", "12", "12", true, 2.0, ""}));
    };
    answer(1);
    answer(2);
    const struct {
        const char* step;
        int answerBefore;  // recorded before the copy (0: none)
        qint64 sent;       // answers read and sent: the progress's last total
        int added, there, completed;
        qint64 answersAdded;
    } steps[] = {
        {"first", 0, 14, 4, 0, 0, 14},
        {"a new answer", 3, 3, 0, 4, 1, 1},
        {"nothing new", 0, 0, 0, 4, 0, 0},
    };
    for (const auto& step : steps) {
        if (step.answerBefore > 0) {
            answer(step.answerBefore);
        }
        qint64 lastDone = 0;
        qint64 lastTotal = 0;
        const TCopyResult copied =
            CopyRecordsToServer(*opened.Db, uri_, [&](qint64 done, qint64 total) {
                lastDone = done;
                lastTotal = total;
            });
        ASSERT_EQ(copied.Problem.Kind, TProblemKind::pkNone) << copied.Problem.Text.toStdString();
        EXPECT_EQ(lastTotal, step.sent) << step.step;
        EXPECT_EQ(lastDone, step.sent) << step.step;
        EXPECT_EQ(copied.TestsAdded, step.added) << step.step;
        EXPECT_EQ(copied.TestsThere, step.there) << step.step;
        EXPECT_EQ(copied.TestsCompleted, step.completed) << step.step;
        EXPECT_EQ(copied.AnswersAdded, step.answersAdded) << step.step;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM answers"), 15);
}

// On a terminal the copy shows how far it is; into a pipe it writes nothing but its result.
TEST_F(RecordsCopy, ProgressIsShownOnATerminalOnly) {
    const QString file = MakeFile(3);
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    QProcess tool;
    tool.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
    tool.start(QUILLSUM_RECORDS_TOOL,
               {"copy", "--to", UriText(QStringLiteral("quillsum")), "--database", file});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ::close(slave);
    QByteArray shown;
    char buffer[4096];
    for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;) {
        shown.append(buffer, got);
    }
    ::close(master);
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_TRUE(shown.contains("\rcopying: 12 of 12 answers (100%)")) << shown.toStdString();
    EXPECT_TRUE(tool.readAllStandardOutput().contains("copied 3 tests with 12 answers"));
    // The same copy into a pipe: nothing on standard error (CopyFile checks it).
    EXPECT_EQ(CopyFile(file).first, 0);
}

}  // namespace
}  // namespace quillsum
