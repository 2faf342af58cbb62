// Records on a real PostgreSQL server: read back as the file reads them, hostile names, a newer
// schema refused, passwords kept out of every message.

#include "server_records.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QUrl>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "answer_working.h"
#include "class_overview.h"
#include "configured_records.h"
#include "evidence_check.h"
#include "mastery_export.h"
#include "pg_test_database.h"
#include "pupil_changes.h"
#include "server_connection.h"
#include "server_schema.h"
#include "sqlite_records.h"

namespace quillsum {
namespace {

// A practice of the carries unless practice is null.
TTestStart MakeTest(const QString& pupil, const char* practice = "carries") {
    // Each value here is fixed, so a test recorded on the server and one recorded in a file can be
    // compared field by field. Class is left as TTestStart starts it; a test that needs one sets
    // it afterwards.
    TTestStart test;
    test.Pupil = pupil;
    // The time is given in UTC, so the text read back does not depend on the time zone of the
    // machine: it has to be 2026-03-04T08:15:30Z, which ReadsBackAsTheFileDoes checks letter for
    // letter.
    test.Started = QDateTime(QDate(2026, 3, 4), QTime(8, 15, 30), Qt::UTC);
    test.Questions = 3;
    test.MultiplicandMax = 999;
    test.MultiplierMax = 99;
    test.Decimals = true;
    // For null the field is not touched. The difference matters to the class overview, where a
    // test without a practice counts towards a pupil's success and one with "carries" does not.
    if (practice != nullptr) {
        test.Practice = QString::fromLatin1(practice);
    }
    return test;
}

// Several tests rest on this set: three answers, numbered 1 to 3 in order, of which only the first
// is correct, so a recorded test reads Answered 3 and Correct 1. Callers that need a single answer
// take front(), the correct one, which has no findings. Changing the number of entries changes the
// queue sizes expected below, such as 5 for a start, three answers and a finish.
std::vector<TAnswerRecord> MakeAnswers() {
    // The first as recorded before the working was kept.
    return {{1, "12 x 3", "36", "36", true, 4.25, ""},
            {2, "4,5 x 12", "54", "5,4", false, 11.5, "fkDecimalPoint", "[\"4\",\",\"]"},
            {3, "307 x 24", "7368", "6368", false, 30, "fkShift,fkAdditionCarry", "[\"'\"]"}};
}

// The tool's mastery CSV of all the records, or a failure and nothing.
QByteArray MasteryCsv(TRecordsDb& records) {
    // The buffer writes into csv through the pointer it is given, so csv is declared first and
    // outlives it.
    QByteArray csv;
    QBuffer out(&csv);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    const TRecordsProblem problem = WriteMasteryCsv(records, out, TExportFilter{});
    EXPECT_EQ(problem.Kind, TProblemKind::pkNone) << problem.Text.toStdString();
    // A failed export gives an empty array. Two failed exports would compare equal, but the check
    // above has already marked the test as failed by then.
    return problem.Kind == TProblemKind::pkNone ? csv : QByteArray();
}

// Records one test through the given start/answer/finish steps.
template <typename Start, typename Answer, typename Finish>
void RecordOneTest(const QString& pupil, Start start, Answer answer, Finish finish,
                   const char* practice = "carries") {
    // The type of test is left open because the two stores name a test differently: TServerRecords
    // gives a QString uid, the file a qint64 id. Whatever start returns is handed on unchanged to
    // answer and finish. An ASSERT that fails in here ends only this function, and the calling
    // test goes on with its next line.
    const auto test = start(MakeTest(pupil, practice));
    for (const TAnswerRecord& a : MakeAnswers()) {
        ASSERT_TRUE(answer(test, a));
    }
    // The end is fixed as well, four and a half minutes after the start at 08:15:30, so that the
    // Finished values of both stores can be compared.
    ASSERT_TRUE(finish(test, QDateTime(QDate(2026, 3, 4), QTime(8, 20), Qt::UTC)));
}

// Gathers the rows in the order the store hands them out, so that callers can compare two stores
// index by index. The check is an EXPECT because an ASSERT cannot be used in a function that
// returns a value; after a failure the caller gets the rows read so far.
std::vector<TExportRow> ExportRows(TRecordsDb& db) {
    std::vector<TExportRow> rows;
    const TRecordsProblem read =
        db.ForEachExportRow(TExportFilter{}, [&rows](const TExportRow& row) {
            rows.push_back(row);
            return true;
        });
    EXPECT_EQ(read.Kind, TProblemKind::pkNone) << read.Text.toStdString();
    return rows;
}

// The helpers look at the records from three sides: RecordOnServer writes through the queue to the
// server, Reader opens a separate connection to see what arrived, and QueueRows opens the queue
// file itself to see what still waits. They all use uri_ and QueueFile() of the test, so a test
// that replaces uri_ sends the later calls to the other database.
class ServerRecords : public ServerTest {
protected:
    // The uids waiting in the local queue, oldest first.
    QStringList QueueRows() {
        QStringList uids;
        // The file is opened apart from the writer, which may still be alive, so the result is
        // what is stored on disk and not the count the writer reports through Queued().
        TRecordsOpen file = OpenSqliteRecords(QueueFile(), TRecordsAccess::raReadOnly);
        if (!file.Db) {
            // The reason is returned as if it were a uid. A test that expects an empty queue then
            // fails and shows why, where an empty list would have let it pass.
            return {QStringLiteral("no queue file: ") + file.Problem.Text};
        }
        // Declared after file and therefore destroyed before it: a QSqlQuery should be gone before
        // its connection is closed.
        QSqlQuery rows(file.Db->Database());
        EXPECT_TRUE(rows.exec(QStringLiteral("SELECT uid FROM server_queue ORDER BY seq")));
        while (rows.next()) {
            uids << rows.value(0).toString();
        }
        return uids;
    }
    // The writer lives only for this call. The lambdas fit its uid-based methods to RecordOneTest,
    // which drives one whole test from start to finish.
    void RecordOnServer(const QString& pupil, const char* practice = "carries") {
        TServerRecords server(uri_, QueueFile());
        RecordOneTest(
            pupil, [&](const TTestStart& t) { return server.StartTest(t); },
            [&](const QString& uid, const TAnswerRecord& a) { return server.RecordAnswer(uid, a); },
            [&](const QString& uid, const QDateTime& at) { return server.FinishTest(uid, at); },
            practice);
        // Checked while the writer still exists: with an empty queue and no problem told, the
        // whole test is on the server, and a Reader() opened next can rely on finding it.
        EXPECT_EQ(server.Queued(), 0);
        EXPECT_EQ(server.TakeProblem().Text, QString());
    }
    // Returns null when the server cannot be read, after noting the failure, so callers assert the
    // pointer before they use it. The problem is a reference into openedReader and stays valid
    // after Db has been moved out.
    std::unique_ptr<TRecordsDb> Reader() {
        TRecordsOpen openedReader = TServerRecords::OpenReader(uri_);
        const TRecordsProblem& problem = openedReader.Problem;
        auto reader = std::move(openedReader.Db);
        EXPECT_TRUE(reader) << problem.Text.toStdString();
        return reader;
    }
};

// The same test goes to the server and to a new file, and then each reading of the server is held
// against the file's. Some values are also compared with literals or with MakeAnswers(), since a
// mistake made by both stores alike would not show in a comparison of the two.
TEST_F(ServerRecords, ReadsBackAsTheFileDoes) {
    RecordOnServer(QStringLiteral("Anna"));
    TRecordsOpen file = OpenSqliteRecords(local_.filePath("same.sqlite"), TRecordsAccess::raWrite);
    ASSERT_TRUE(file.Db) << file.Problem.Text.toStdString();
    RecordOneTest(
        "Anna", [&](const TTestStart& t) { return *file.Db->StartTest(t); },
        [&](qint64 id, const TAnswerRecord& a) { return file.Db->RecordAnswer(id, a); },
        [&](qint64 id, const QDateTime& at) { return file.Db->FinishTest(id, at); });

    auto server = Reader();
    ASSERT_TRUE(server);
    const auto pupils = server->Pupils().Value;
    ASSERT_TRUE(pupils && pupils->size() == 1);
    EXPECT_EQ(pupils->front().Name, "Anna");
    const auto serverTests = server->Tests(pupils->front().Id).Value;
    const auto fileTests = file.Db->Tests(file.Db->Pupils().Value->front().Id).Value;
    ASSERT_TRUE(serverTests && fileTests);
    ASSERT_EQ(serverTests->size(), 1u);
    const TTestSummary& s = serverTests->front();
    const TTestSummary& f = fileTests->front();
    EXPECT_EQ(s.Started, f.Started);
    EXPECT_EQ(s.Started, "2026-03-04T08:15:30Z");
    EXPECT_EQ(s.Finished, f.Finished);
    EXPECT_EQ(s.Answered, 3);
    // Of the three answers only 12 x 3 = 36 is correct; 5,4 for 54 and 6368 for 7368 are not.
    EXPECT_EQ(s.Correct, 1);
    EXPECT_EQ(s.Percent, f.Percent);
    EXPECT_EQ(s.Practice, f.Practice);

    const auto answers = server->Answers(s.Id).Value;
    ASSERT_TRUE(answers);
    const std::vector<TAnswerRecord> expected = MakeAnswers();
    ASSERT_EQ(answers->size(), expected.size());
    // Index i pairs what was written with what was read, so this also checks that the answers come
    // back in the order they were recorded. The first answer was written without a working and has
    // to come back as such from both stores.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*answers)[i].Number, expected[i].Number);
        EXPECT_EQ((*answers)[i].Given, expected[i].Given);
        EXPECT_EQ((*answers)[i].Correct, expected[i].Correct);
        EXPECT_DOUBLE_EQ((*answers)[i].Seconds, expected[i].Seconds);
        EXPECT_EQ((*answers)[i].Findings, expected[i].Findings);
        EXPECT_EQ((*answers)[i].Working, expected[i].Working);
        EXPECT_EQ((*answers)[i].Working, file.Db->Answers(f.Id).Value->at(i).Working);
    }
    const auto recurring = server->RecurringFindings(pupils->front().Id, 10).Value;
    ASSERT_TRUE(recurring);
    // The file was made for this test and holds one pupil, so the literal 1 is that pupil's id.
    // The server's id is taken from the pupil just read.
    EXPECT_EQ(recurring->size(), file.Db->RecurringFindings(1, 10).Value->size());

    const auto serverRows = ExportRows(*server);
    const auto fileRows = ExportRows(*file.Db);
    ASSERT_EQ(serverRows.size(), fileRows.size());
    for (std::size_t i = 0; i < fileRows.size(); ++i) {
        EXPECT_EQ(serverRows[i].TestStarted, fileRows[i].TestStarted);
        EXPECT_EQ(serverRows[i].Question, fileRows[i].Question);
        EXPECT_EQ(serverRows[i].Expected, fileRows[i].Expected);
    }
    // With the server up nothing waits on this computer: each answer passed through the queue
    // and left it once the server had it.
    EXPECT_EQ(QueueRows(), QStringList());
}

// The class view's reading and the newest tests, as the file gives them.
TEST_F(ServerRecords, ClassOverviewAsTheFileGivesIt) {
    TRecordsOpen file = OpenSqliteRecords(local_.filePath("same.sqlite"), TRecordsAccess::raWrite);
    ASSERT_TRUE(file.Db) << file.Problem.Text.toStdString();
    // Anna's test counts in her success, her practice does not.
    for (const auto& [pupil, practice] : {std::pair<const char*, const char*>{"Anna", nullptr},
                                          {"Ben", "carries"},
                                          {"Anna", "carries"}}) {
        // Both stores get the three tests in the same order, Anna's test, Ben's practice and
        // Anna's practice, so that the newest test of a pupil is the same one in both.
        RecordOnServer(QString::fromLatin1(pupil), practice);
        RecordOneTest(
            pupil, [&](const TTestStart& t) { return *file.Db->StartTest(t); },
            [&](qint64 id, const TAnswerRecord& a) { return file.Db->RecordAnswer(id, a); },
            [&](qint64 id, const QDateTime& at) { return file.Db->FinishTest(id, at); }, practice);
    }
    auto server = Reader();
    ASSERT_TRUE(server);
    // The limit 1 is the telling case: Anna's newest record is her practice, yet Tests and Counted
    // stay 1 and Answered stays 3, so a practice does not push the counted test out of the
    // overview. With 10 the limit is larger than all that was recorded.
    for (const int recent : {1, 10}) {
        const auto onServerRead = ClassOverview(*server, std::nullopt, recent);
        const auto& onServer = onServerRead.Value;
        ASSERT_TRUE(onServer) << onServerRead.Problem.Text.toStdString();
        const auto inFileRead = ClassOverview(*file.Db, std::nullopt, recent);
        const auto& inFile = inFileRead.Value;
        ASSERT_TRUE(inFile) << inFileRead.Problem.Text.toStdString();
        ASSERT_EQ(onServer->size(), 2u);
        ASSERT_EQ(inFile->size(), 2u);
        // Comparing by index requires both stores to list the pupils in the same order; the checks
        // after the loop need Anna in front and Ben at the back.
        for (std::size_t i = 0; i < inFile->size(); ++i) {
            const TPupilOverview& s = (*onServer)[i];
            const TPupilOverview& f = (*inFile)[i];
            EXPECT_EQ(s.Pupil.Name, f.Pupil.Name);
            EXPECT_EQ(s.Tests, f.Tests);
            EXPECT_EQ(s.Counted, f.Counted);
            EXPECT_EQ(s.Answered, f.Answered);
            EXPECT_EQ(s.Correct, f.Correct);
            EXPECT_EQ(s.Percent, f.Percent);
            EXPECT_EQ(s.Mistakes, f.Mistakes);
        }
        EXPECT_EQ(onServer->front().Tests, 1);
        EXPECT_EQ(onServer->front().Counted, 1);
        EXPECT_EQ(onServer->front().Answered, 3);
        // Ben has only a practice. He is still listed, with nothing counted, so a pupil does not
        // vanish from the overview for lack of a test.
        EXPECT_EQ(onServer->back().Tests, 0);
        EXPECT_EQ(onServer->back().Answered, 0);
        const auto newest = server->RecentTests(onServer->front().Pupil.Id, recent).Value;
        ASSERT_TRUE(newest);
        // RecentTests, unlike the overview's counts, includes practices: Anna has two records, so
        // the limit 1 gives one and the limit 10 gives two.
        ASSERT_EQ(newest->size(), static_cast<std::size_t>(std::min(recent, 2)));
        EXPECT_EQ(newest->back().Answered, 3);
        EXPECT_EQ(newest->back().Correct, 1);
    }
}

// The mastery read from the server as from the file: the same workings give the same table.
TEST_F(ServerRecords, MasteryAsTheFileGivesIt) {
    // Workings as a pupil writes them: 47 x 8 with the carry into the tens forgotten, and
    // 47 x 38 worked right in two rows.
    const auto working = [](const std::vector<std::string>& rows, const std::string& result) {
        // Fills a worksheet from strings and returns it as the text stored in Working. Each string
        // must be 8 characters long, one for each column, because the characters are read by index
        // without a length check. The columns count from 1 and the strings from 0: in "      47"
        // the 4 at index 6 goes to column 7 and the 7 to column 8. A space becomes an empty cell.
        TWorksheet sheet;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (int c = 1; c <= 8; ++c) {
                const char ch = rows[r][static_cast<std::size_t>(c - 1)];
                sheet.Table(static_cast<int>(r) + 1, c)
                    .SetText(ch == ' ' ? std::string() : std::string(1, ch));
            }
        }
        for (int c = 1; c <= 8; ++c) {
            const char ch = result[static_cast<std::size_t>(c - 1)];
            sheet.ResultRow(c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
        }
        return WorkingText(sheet);
    };
    // Twelve answers in turn: the six odd ones are 47 x 38 worked right, the six even ones 47 x 8
    // with the mistake. The counts in the CSV lines expected below follow from this number and
    // mix.
    std::vector<TAnswerRecord> answers;
    for (int n = 1; n <= 12; ++n) {
        if (n % 2 == 0) {
            // 7 x 8 = 56 writes 6 and carries 5; 4 x 8 = 32 should become 37 with the carry,
            // giving 376. Without it the row reads 326, which is also the given answer.
            answers.push_back({n, "47 x 8", "376", "326", false, 5, "fkCarry",
                               working({"      47", "       8", "     326"}, "     326")});
        } else {
            // The first row is 47 x 8 = 376. The second is 47 x 3 = 141, set one column to the
            // left with the last column empty, so it counts as 1410, and 376 + 1410 = 1786.
            answers.push_back(
                {n, "47 x 38", "1786", "1786", true, 5, "",
                 working({"      47", "      38", "     376", "    141 "}, "    1786")});
        }
    }
    TRecordsOpen file = OpenSqliteRecords(local_.filePath("same.sqlite"), TRecordsAccess::raWrite);
    ASSERT_TRUE(file.Db) << file.Problem.Text.toStdString();
    {
        TServerRecords server(uri_, QueueFile());
        const QString uid = server.StartTest(MakeTest("Anna", nullptr));
        const auto id = file.Db->StartTest(MakeTest("Anna", nullptr));
        ASSERT_TRUE(id);
        for (const TAnswerRecord& a : answers) {
            ASSERT_TRUE(server.RecordAnswer(uid, a));
            ASSERT_TRUE(file.Db->RecordAnswer(*id, a));
        }
        EXPECT_EQ(server.Queued(), 0);
    }
    auto server = Reader();
    ASSERT_TRUE(server);
    const QByteArray fromServer = MasteryCsv(*server);
    EXPECT_EQ(fromServer, MasteryCsv(*file.Db));
    // Literal lines, since two tables that are equal could both be wrong. The 6 in this line
    // agrees with the six even answers that forgot a carry. In the line for shifting, the 6 agrees
    // with the six odd answers, the only ones with a second row to shift, and the 0 with none of
    // them being shifted wrongly.
    EXPECT_TRUE(fromServer.contains("Anna,,Carry in a row,36,6,practising,20,4\r\n"))
        << fromServer.toStdString();
    EXPECT_TRUE(fromServer.contains("Anna,,Shifting the rows,6,0,too few,6,0\r\n"));
    // Each answer's evidence made as it was recorded, on the server as in the file.
    EXPECT_EQ(WrongEvidence(server->Database()), QStringList{});
    EXPECT_EQ(WrongEvidence(file.Db->Database()), QStringList{});
}

// The answers a server of the schema before the evidence holds gain theirs from the next
// program that writes there, while its own answers go first; the mastery read from the server
// is the one their workings give.
TEST_F(ServerRecords, TheAnswersOfAnOlderSchemaGainTheirEvidence) {
    // The answers are recorded with the present schema first and the schema is then taken back to
    // version 3, so that the server holds real answers with workings but without evidence.
    RecordOnServer("Anna");
    {
        QSqlDatabase db = AddServerDatabase(uri_, "third");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The order matters: PostgreSQL removes an index together with a column it uses, so
        // dropping the column first could leave nothing for DROP INDEX to find and make it fail.
        // The version is set last, when the tables have the form it stands for.
        for (const char* statement :
             {"DROP INDEX answers_evidence", "DROP INDEX answers_without_evidence",
              "ALTER TABLE answers DROP COLUMN evidence",
              "UPDATE quillsum_schema SET version = 3"}) {
            ASSERT_TRUE(q.exec(statement)) << statement;
        }
    }
    // Called after the block, because Qt wants each QSqlDatabase copy and each query on a
    // connection destroyed before the connection is removed by name. The same pattern returns in
    // the tests below.
    QSqlDatabase::removeDatabase("third");
    // Opening a reader does not bring the schema forward, it only refuses. The next line records
    // for Ben, and that writer is the one that upgrades the server.
    EXPECT_EQ(TServerRecords::OpenReader(uri_).Problem.Kind, TProblemKind::pkOlderFormat);
    RecordOnServer("Ben");
    auto server = Reader();
    ASSERT_TRUE(server);
    QSqlQuery count(server->Database());
    ASSERT_TRUE(count.exec("SELECT COUNT(*) FROM answers") && count.next());
    // Three answers of Anna from before the upgrade and three of Ben from after it. All six are in
    // the table when WrongEvidence looks at it, so the old ones have to have been filled in by
    // now.
    EXPECT_EQ(count.value(0).toInt(), 6);
    EXPECT_EQ(WrongEvidence(server->Database()), QStringList{});
    // As a file of the same answers gives it.
    TRecordsOpen file = OpenSqliteRecords(local_.filePath("same.sqlite"), TRecordsAccess::raWrite);
    ASSERT_TRUE(file.Db) << file.Problem.Text.toStdString();
    for (const char* pupil : {"Anna", "Ben"}) {
        RecordOneTest(
            pupil, [&](const TTestStart& t) { return *file.Db->StartTest(t); },
            [&](qint64 id, const TAnswerRecord& a) { return file.Db->RecordAnswer(id, a); },
            [&](qint64 id, const QDateTime& at) { return file.Db->FinishTest(id, at); });
    }
    const QByteArray fromServer = MasteryCsv(*server);
    EXPECT_EQ(fromServer, MasteryCsv(*file.Db));
}

// Each name is written, listed and looked up again, and must come back unchanged. That holds only
// while names travel as bound values and are compared for equality.
TEST_F(ServerRecords, HostileNamesAreStoredAsTyped) {
    // The names try different ways a text could be taken for syntax: a single quote, a quote that
    // would end a statement, a double quote and a backslash, $1 as PostgreSQL writes a parameter,
    // and % and _ as LIKE uses them. The last is 60 characters long but 120 bytes in UTF-8, so a
    // limit counted in bytes would show.
    const QStringList names{
        QStringLiteral("O'Brien"), QStringLiteral("Robert'); DROP TABLE pupils;--"),
        QStringLiteral("a\"b\\c$1%_"),
        QString::fromUtf8("\xE5\x90\x8D\xE5\x89\x8D \xF0\x9F\x98\x80"), QString(60, QChar(0x00E9))};
    for (const QString& name : names) {
        RecordOnServer(name);
    }
    RecordOnServer(names.front());  // the same pupil again: no second pupil
    auto reader = Reader();
    ASSERT_TRUE(reader);
    const auto pupils = reader->Pupils().Value;
    ASSERT_TRUE(pupils);
    ASSERT_EQ(pupils->size(), static_cast<std::size_t>(names.size()));
    for (const QString& name : names) {
        const auto found = reader->FindPupil(name).Value;
        ASSERT_TRUE(found) << name.toStdString();
        EXPECT_EQ(found->Name, name);
        // The first name was recorded once in the loop and once after it, so that pupil has two
        // tests and each other one.
        EXPECT_EQ(reader->Tests(found->Id).Value->size(), name == names.front() ? 2u : 1u);
    }
}

// A pupil is name and class together: four tests for "Anna" in the classes 4a, 4b, none and 4a
// make three pupils, with two tests for the one in 4a.
TEST_F(ServerRecords, PupilsOfOneNameAreToldApartByClass) {
    {
        TServerRecords server(uri_, QueueFile());
        int number = 0;
        for (const char* className : {"4a", "4b", "", "4a"}) {
            TTestStart test = MakeTest("Anna");
            test.Class = QString::fromLatin1(className);
            const QString id = server.StartTest(test);
            ASSERT_FALSE(id.isEmpty());
            TAnswerRecord answer = MakeAnswers().front();
            // The number runs on over the four tests instead of starting again at 1, so that a row
            // of the export tells which test it came from: 1 and 4 are class 4a, 2 is 4b and 3 has
            // no class.
            answer.Number = ++number;
            ASSERT_TRUE(server.RecordAnswer(id, answer));
        }
        EXPECT_EQ(server.Queued(), 0);
    }
    auto reader = Reader();
    ASSERT_TRUE(reader);
    const auto pupils = reader->Pupils().Value;
    ASSERT_TRUE(pupils);
    ASSERT_EQ(pupils->size(), 3u);
    // The list is ordered by class within one name, the empty class first, so index 1 is 4a with
    // two tests and index 2 is 4b with one.
    EXPECT_EQ((*pupils)[0].Class, "");
    EXPECT_EQ((*pupils)[1].Class, "4a");
    EXPECT_EQ(reader->Tests((*pupils)[1].Id).Value->size(), 2u);
    EXPECT_EQ(reader->Tests((*pupils)[2].Id).Value->size(), 1u);
    // The export picks the pupils by name and class on the server as in the file.
    const struct {
        const char* row;
        TExportFilter filter;
        QStringList lines;  // "class|number" in order
    } cases[] = {
        {"anna_in_4a", {"Anna", "4a"}, {"4a|1", "4a|4"}},
        {"without_class", {std::nullopt, ""}, {"|3"}},
        {"every_anna", {"Anna", std::nullopt}, {"|3", "4a|1", "4a|4", "4b|2"}},
    };
    // In the filter an unset class means any class, while an empty one means only the pupil
    // recorded without a class. The expected lines are in export order, by class and then as
    // recorded, so the third case starts with "|3" although that test came third.
    for (const auto& c : cases) {
        QStringList lines;
        ASSERT_EQ(reader
                      ->ForEachExportRow(c.filter,
                                         [&lines](const TExportRow& row) {
                                             lines
                                                 << row.Class + u'|' + QString::number(row.Number);
                                             return true;
                                         })
                      .Kind,
                  TProblemKind::pkNone);
        EXPECT_EQ(lines, c.lines) << c.row;
    }
}

TEST_F(ServerRecords, HostileDatabaseNameInTheUri) {
    // Ends in the name of this test's own database, so that a second run on the same server (a
    // repeated test) makes a new one.
    const QString name = QString::fromUtf8("Schul'e \"4b\" \xC3\xA9; DROP ") + uri_.Database;
    // The name is needed in two spellings. As an SQL identifier its double quotes are doubled
    // here, so "4b" becomes ""4b"" inside the outer quotes; in the URI further down it is
    // percent-encoded instead. PostgreSQL cuts identifiers longer than 63 bytes by default, and
    // the part added in front already takes 22.
    QString quoted = name;
    quoted.replace(u'"', QLatin1String("\"\""));
    ASSERT_TRUE(RunAsSuperuser(uri_, QStringLiteral("CREATE DATABASE \"%1\"").arg(quoted)));
    // Both values go into one arg call, which fills the two lowest markers in a single pass. The
    // %27 in application_name is therefore left for ParseServerUri to decode, and the percent
    // signs of the encoded database name are not taken for markers.
    const TServerUriResult parsed =
        ParseServerUri(QStringLiteral("postgresql://quillsum@/%1?host=%2&application_name=it%27s")
                           .arg(QString::fromLatin1(QUrl::toPercentEncoding(name)), folder_));
    ASSERT_TRUE(parsed.Uri) << parsed.Problem.Text.toStdString();
    EXPECT_EQ(parsed.Uri->Database, name);
    // From here RecordOnServer and Reader use the new database. It has no schema yet, so the first
    // send has to make it there.
    uri_ = *parsed.Uri;
    RecordOnServer(QStringLiteral("Anna"));
    auto reader = Reader();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Pupils().Value->size(), 1u);
}

// A reader kept out is told why by a kind, the same one the program decides on: an empty server
// is "nothing recorded yet", not a failure to report.
TEST_F(ServerRecords, AReaderKeptOutIsToldTheKindOfProblem) {
    // The program's way to the server, for OpenConfiguredRecords; taken away again however the
    // test ends.
    struct TEnvironment {
        explicit TEnvironment(const QString& uri) { qputenv("QUILLSUM_RECORDS", uri.toUtf8()); }
        ~TEnvironment() { qunsetenv("QUILLSUM_RECORDS"); }
    } const environment(ServerUriDisplay(uri_));
    // The order of the cases counts: the schema is never removed again, so the case without one
    // must come first. The later cases only change the version number on the same database, and
    // the last sets it back to the present one after 99.
    struct {
        int version;  // 0: no schema yet
        TProblemKind kind;
        bool nothingRecorded;
    } const cases[] = {
        {0, TProblemKind::pkNothingRecorded, true},
        {kServerSchemaVersion - 1, TProblemKind::pkOlderFormat, false},
        {99, TProblemKind::pkNewerFormat, false},
        {kServerSchemaVersion, TProblemKind::pkNone, false},
    };
    bool made = false;
    for (const auto& c : cases) {
        if (c.version > 0) {
            QSqlDatabase db = AddServerDatabase(uri_, "version");
            ASSERT_TRUE(db.open());
            // The schema is made once and not touched again: a second call would bring the older
            // version forward, or refuse at 99, before the case has set its own number.
            ASSERT_TRUE(made || EnsureServerSchema(db).Usable);
            made = true;
            QSqlQuery set(db);
            set.prepare(QStringLiteral("UPDATE quillsum_schema SET version = ?"));
            set.addBindValue(c.version);
            ASSERT_TRUE(set.exec());
        }
        // Also reached in the first case, where no such connection was added; Qt then does
        // nothing.
        QSqlDatabase::removeDatabase("version");
        TRecordsOpen openedReader = TServerRecords::OpenReader(uri_);
        const TRecordsProblem& problem = openedReader.Problem;
        const bool opened = openedReader.Db != nullptr;
        // Only the connection is let go. Problem stays in openedReader, so the reference can still
        // be compared with what OpenConfiguredRecords tells below.
        openedReader.Db.reset();
        EXPECT_EQ(opened, c.kind == TProblemKind::pkNone) << c.version;
        EXPECT_EQ(problem.Kind, c.kind) << c.version;
        EXPECT_EQ(problem.Text.isEmpty(), c.kind == TProblemKind::pkNone) << c.version;
        const TConfiguredRecords configured = OpenConfiguredRecords();
        EXPECT_TRUE(configured.OnServer);
        EXPECT_EQ(configured.Problem.Kind == TProblemKind::pkNothingRecorded, c.nothingRecorded)
            << c.version;
        EXPECT_EQ(configured.Problem.Kind, c.kind) << c.version;
        EXPECT_EQ(configured.Problem.Text, problem.Text) << c.version;
    }
    // libpq takes a host that is an absolute path as the folder of a Unix socket. With no such
    // folder the connection fails at once, without any network being involved.
    TServerUri away = uri_;
    away.Host = QDir(folder_).filePath(QStringLiteral("no-server-here"));
    TRecordsOpen openedReader = TServerRecords::OpenReader(away);
    const TRecordsProblem& problem = openedReader.Problem;
    EXPECT_FALSE(openedReader.Db);
    EXPECT_EQ(problem.Kind, TProblemKind::pkUnreachable);
}

// The writer may only learn of the newer schema when it tries to send, so starting and answering
// succeed as usual and the events stay in the queue. The sum of pupils and tests at the end shows
// that the refusal came before anything was written.
TEST_F(ServerRecords, NewerSchemaIsRefusedAndNothingWritten) {
    {
        QSqlDatabase db = AddServerDatabase(uri_, "newer");
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(EnsureServerSchema(db).Usable);
        QSqlQuery(db).exec(QStringLiteral("UPDATE quillsum_schema SET version = 99"));
    }
    QSqlDatabase::removeDatabase("newer");
    {
        TServerRecords server(uri_, QueueFile());
        const QString test = server.StartTest(MakeTest("Anna"));
        ASSERT_FALSE(test.isEmpty());
        EXPECT_TRUE(server.RecordAnswer(test, MakeAnswers().front()));
        EXPECT_FALSE(server.Flush());
        const TRecordsProblem refused = server.TakeProblem();
        // Nothing is written there again: a newer format, not an outage.
        EXPECT_EQ(refused.Kind, TProblemKind::pkNewerFormat);
        const QString& problem = refused.Text;
        EXPECT_TRUE(problem.contains("newer format (version 99)")) << problem.toStdString();
        EXPECT_EQ(server.TakeProblem().Text, QString());  // said once
        // The start of the test and its one answer.
        EXPECT_EQ(server.Queued(), 2);                    // kept on this computer
    }
    TRecordsOpen openedReader = TServerRecords::OpenReader(uri_);
    const TRecordsProblem& problem = openedReader.Problem;
    EXPECT_FALSE(openedReader.Db);
    EXPECT_TRUE(problem.Text.contains("newer format"));
    EXPECT_EQ(problem.Kind, TProblemKind::pkNewerFormat);
    QSqlDatabase db = AddServerDatabase(uri_, "count");
    ASSERT_TRUE(db.open());
    QSqlQuery count(db);
    ASSERT_TRUE(count.exec("SELECT (SELECT COUNT(*) FROM pupils) + (SELECT COUNT(*) FROM tests)"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 0);
}

// The tables are written out by hand in the form of version 1 and have to keep that form when the
// schema moves on, since the steps of EnsureServerSchema start from them.
TEST_F(ServerRecords, OlderSchemaIsBroughtForward) {
    {
        QSqlDatabase db = AddServerDatabase(uri_, "older");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Version 1 as an earlier program left it, with a pupil in it.
        ASSERT_TRUE(
            q.exec("CREATE TABLE quillsum_schema (one boolean PRIMARY KEY DEFAULT true "
                   "CHECK (one), version integer NOT NULL)"));
        ASSERT_TRUE(q.exec("INSERT INTO quillsum_schema (version) VALUES (1)"));
        // Here the name alone is unique. The upgrade has to give that up for name and class
        // together, or the second Anna, inserted further down with class 4b, would be refused.
        ASSERT_TRUE(
            q.exec("CREATE TABLE pupils (id bigserial PRIMARY KEY, name text NOT NULL "
                   "UNIQUE)"));
        ASSERT_TRUE(q.exec("INSERT INTO pupils (name) VALUES ('Anna')"));
        ASSERT_TRUE(q.exec(
            "CREATE TABLE tests (id bigserial PRIMARY KEY, uid text UNIQUE, pupil_id bigint NOT "
            "NULL REFERENCES pupils, started timestamptz NOT NULL, finished timestamptz, "
            "questions integer NOT NULL, multiplicand_max integer NOT NULL, multiplier_max "
            "integer NOT NULL, decimals integer NOT NULL, practice text)"));
        ASSERT_TRUE(q.exec(
            "CREATE TABLE answers (id bigserial PRIMARY KEY, uid text UNIQUE, test_id bigint "
            "NOT NULL REFERENCES tests, number integer NOT NULL, question text NOT NULL, "
            "expected text NOT NULL, given text NOT NULL, correct integer NOT NULL, seconds "
            "double precision NOT NULL, findings text NOT NULL)"));
        EXPECT_TRUE(EnsureServerSchema(db).Usable);
        ASSERT_TRUE(q.exec("SELECT version FROM quillsum_schema") && q.next());
        EXPECT_EQ(q.value(0).toInt(), kServerSchemaVersion);
        ASSERT_TRUE(q.exec("SELECT class FROM pupils WHERE name = 'Anna'") && q.next());
        EXPECT_EQ(q.value(0).toString(), "");
        // Two pupils of one name in two classes.
        EXPECT_TRUE(q.exec("INSERT INTO pupils (name, class) VALUES ('Anna', '4b')"));
        // The settings and each answer's working, none for the answers already there.
        EXPECT_TRUE(q.exec("SELECT COUNT(*) FROM answers WHERE working IS NOT NULL") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        // That the query runs is the main check, as it would fail without the table; the 0 shows
        // that the upgrade puts no settings in.
        EXPECT_TRUE(q.exec("SELECT COUNT(*) FROM settings") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase("older");
}

TEST_F(ServerRecords, UserWhoMayNotCreateTheSchemaWaitsForTheAdministrator) {
    // Both statements are needed: a role also has what is granted to PUBLIC, so taking the rights
    // from quillsum_pw alone could still leave it able to create tables.
    ASSERT_TRUE(RunAsSuperuser(uri_, "REVOKE ALL ON SCHEMA public FROM quillsum_pw"));
    ASSERT_TRUE(RunAsSuperuser(uri_, "REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
    const TServerUri teacher = PasswordRoleUri();
    TServerRecords server(teacher, QueueFile());
    // With no interval to wait out, a failed attempt does not put off the next one, and the Flush
    // after the grants can succeed straight away.
    server.SetRetryInterval(0);
    const QString test = server.StartTest(MakeTest("Anna"));
    ASSERT_TRUE(server.RecordAnswer(test, MakeAnswers().front()));
    EXPECT_FALSE(server.Flush());
    const TRecordsProblem told = server.TakeProblem();
    // Not a newer format: the answers wait and are tried again, as in an outage.
    EXPECT_EQ(told.Kind, TProblemKind::pkUnreachable);
    const QString& problem = told.Text;
    EXPECT_TRUE(problem.contains("cannot be set up")) << problem.toStdString();
    EXPECT_TRUE(problem.contains("permission denied")) << problem.toStdString();
    // The cause told inside the outage's sentence, not a second sentence patched into it.
    EXPECT_TRUE(
        problem.startsWith("The school's records server cannot be used (the records on "
                           "the server cannot be set up: "))
        << problem.toStdString();
    // The start and the one answer; neither is dropped because of the missing rights.
    EXPECT_EQ(server.Queued(), 2);

    // The administrator makes the schema and lets the teachers' role write.
    {
        QSqlDatabase db = AddServerDatabase(uri_, "admin");
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(EnsureServerSchema(db).Usable);
    }
    QSqlDatabase::removeDatabase("admin");
    // Given after the schema is made, because GRANT ... ON ALL TABLES covers only the tables that
    // exist at that moment. The sequences need a grant of their own: the bigserial ids are drawn
    // from them with each INSERT.
    for (const char* grant : {"GRANT USAGE ON SCHEMA public TO quillsum_pw",
                              "GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA public TO "
                              "quillsum_pw",
                              "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO quillsum_pw"}) {
        ASSERT_TRUE(RunAsSuperuser(uri_, QString::fromLatin1(grant)));
    }
    // The same writer object goes on, so the program need not be started again once the
    // administrator is done.
    EXPECT_TRUE(server.Flush());
    EXPECT_EQ(server.Queued(), 0);
    auto reader = Reader();
    ASSERT_TRUE(reader);
    const auto pupils = reader->Pupils().Value;
    ASSERT_TRUE(pupils && pupils->size() == 1);
    EXPECT_EQ(reader->Tests(pupils->front().Id).Value->front().Answered, 1);
}

// A peer on 127.0.0.1 that accepts the connection and never answers: no call waits for it,
// everything is kept on this computer, the end of the program is not held up, and the next run
// sends what waits at once to the real server.
TEST_F(ServerRecords, ASilentPeerHoldsUpNothingAndTheNextRunSends) {
    // Listening is enough: the system completes the connection, nobody ever reads from it.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    // Owns the socket and closes it however the test ends, also when an ASSERT returns early. It
    // is declared before the writer and so outlives it: the port stays open while the writer still
    // tries to reach it.
    struct TClose {
        int socket;
        ~TClose() { ::close(socket); }
    } closeAtEnd{silent};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port in address is 0, so the system picks a free one, and getsockname below writes it
    // into the same struct. A fixed port could already be taken on the machine.
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    TServerUri hanging;
    hanging.Host = QStringLiteral("127.0.0.1");
    hanging.Port = ntohs(address.sin_port);
    hanging.Database = uri_.Database;
    hanging.User = uri_.User;
    // For libpq this is a limit in seconds on making a connection. The peer never answers the
    // first message, so without a limit the attempt that Flush waits on would have no end of its
    // own.
    hanging.Options.append({QStringLiteral("connect_timeout"), QStringLiteral("2")});
    {
        TServerRecords server(hanging, QueueFile());
        const QString test = server.StartTest(MakeTest("Anna"));
        for (const TAnswerRecord& answer : MakeAnswers()) {
            ASSERT_TRUE(server.RecordAnswer(test, answer));
        }
        ASSERT_TRUE(server.FinishTest(test, QDateTime::currentDateTimeUtc()));
        EXPECT_FALSE(server.Flush());
        // One start, three answers and one finish, read from the file itself.
        EXPECT_EQ(QueueRows().size(), 5);
        const QString problem = server.TakeProblem().Text;
        EXPECT_TRUE(problem.contains("kept on this computer")) << problem.toStdString();
    }
    // No method is called on this writer before the wait: creating it with the same queue file is
    // what starts the sending.
    TServerRecords next(uri_, QueueFile());
    std::unique_ptr<TRecordsDb> reader;
    // Up to 200 rounds with a pause of 100 ms, so about 20 seconds in pauses before the test gives
    // up. In the first rounds OpenReader may well give null, as the schema is only made by the
    // first send.
    for (int wait = 0; wait < 200; ++wait) {
        reader = TServerRecords::OpenReader(uri_).Db;
        // The finish is the last event in the queue and events go out in order, so once the test
        // reads as finished its answers are there too.
        if (reader && reader->Pupils().Value && !reader->Pupils().Value->empty() &&
            reader->Tests(reader->Pupils().Value->front().Id).Value->front().Finished) {
            break;
        }
        // Dropped after each round that found too little, so that a null reader after the loop
        // means the time ran out.
        reader.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(reader) << "the queue was not sent at the start";
    const auto tests = reader->Tests(reader->Pupils().Value->front().Id).Value;
    ASSERT_TRUE(tests);
    ASSERT_EQ(tests->size(), 1u);
    EXPECT_EQ(tests->front().Answered, 3);
    EXPECT_EQ(next.Queued(), 0);
}

// A server that takes the connection but refuses the answers: they stay in the queue, in order,
// until it takes them.
TEST_F(ServerRecords, ARefusedSendStaysQueued) {
    {
        QSqlDatabase db = AddServerDatabase(uri_, "admin");
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(EnsureServerSchema(db).Usable);
    }
    QSqlDatabase::removeDatabase("admin");
    // The role may write everything a test needs except the answers: it has SELECT on that table
    // but no INSERT. The start alone could be stored, an answer cannot.
    for (const char* grant :
         {"GRANT USAGE ON SCHEMA public TO quillsum_pw",
          "GRANT SELECT, INSERT, UPDATE ON pupils, tests, quillsum_schema TO quillsum_pw",
          "GRANT SELECT ON answers TO quillsum_pw",
          "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO quillsum_pw"}) {
        ASSERT_TRUE(RunAsSuperuser(uri_, QString::fromLatin1(grant)));
    }
    const TServerUri teacher = PasswordRoleUri();
    TServerRecords server(teacher, QueueFile());
    server.SetRetryInterval(0);
    const QString test = server.StartTest(MakeTest("Anna"));
    for (const TAnswerRecord& answer : MakeAnswers()) {
        ASSERT_TRUE(server.RecordAnswer(test, answer));
    }
    EXPECT_FALSE(server.Flush());
    const QStringList waiting = QueueRows();
    // The start is still among them, though its tables can be written: one start and three answers
    // make 4.
    ASSERT_EQ(waiting.size(), 4);
    EXPECT_EQ(waiting.front(), test);
    // The uid of an answer is the uid of its test, a slash and the answer's number, so the list
    // begins with the test itself and ends with answer 3.
    EXPECT_EQ(waiting.back(), test + "/3");
    EXPECT_TRUE(server.TakeProblem().Text.contains("permission denied"));
    ASSERT_TRUE(RunAsSuperuser(uri_, "GRANT INSERT ON answers TO quillsum_pw"));
    EXPECT_TRUE(server.Flush());
    EXPECT_EQ(QueueRows(), QStringList());
    auto reader = Reader();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Tests(reader->Pupils().Value->front().Id).Value->front().Answered, 3);
}

// An event in the queue that this program cannot read (a newer one wrote it) stops the sending
// there, so nothing goes out of order; it is said once, and everything stays in the file.
TEST_F(ServerRecords, AnUnreadableQueuedEventHoldsTheRestBackAndSaysSo) {
    {
        // This run makes the queue file and the schema and leaves the queue empty after the flush,
        // so the event added by hand next is the oldest one waiting.
        TServerRecords server(uri_, QueueFile());
        ASSERT_FALSE(server.StartTest(MakeTest("Anna")).isEmpty());
        ASSERT_TRUE(server.Flush());
    }
    {
        TRecordsOpen file = OpenSqliteRecords(QueueFile(), TRecordsAccess::raWrite);
        ASSERT_TRUE(file.Db);
        QSqlQuery later(file.Db->Database());
        ASSERT_TRUE(
            later.exec("INSERT INTO server_queue (uid, kind, test_uid, fields) VALUES "
                       "('later', 'pause', 'later', '{}')"));
    }
    TServerRecords server(uri_, QueueFile());
    const QString test = server.StartTest(MakeTest("Ben"));
    ASSERT_FALSE(test.isEmpty());
    ASSERT_TRUE(server.RecordAnswer(test, MakeAnswers().front()));
    EXPECT_FALSE(server.Flush());
    // Ben's start and answer could be read and sent but were queued after the unreadable event, so
    // they wait behind it.
    EXPECT_EQ(QueueRows(), (QStringList{"later", test, test + "/1"}));
    const TRecordsProblem held = server.TakeProblem();
    EXPECT_EQ(held.Kind, TProblemKind::pkFailed);
    EXPECT_TRUE(held.Text.contains("cannot be read by this program")) << held.Text.toStdString();
    // The second attempt fails like the first, which shows that the silence after it is not a
    // success.
    EXPECT_FALSE(server.Flush());
    EXPECT_EQ(server.TakeProblem().Kind, TProblemKind::pkNone);  // said once
    auto reader = Reader();
    ASSERT_TRUE(reader);
    const auto pupils = reader->Pupils().Value;
    ASSERT_TRUE(pupils);
    ASSERT_EQ(pupils->size(), 1u);
    EXPECT_EQ(pupils->front().Name, "Anna");
}

// The pupils' class column, made fresh or added to the first version's table, is never NULL and
// is '' for a pupil recorded without one.
// A pupil renamed, merged into another or deleted on another computer while this one records
// them: the title's name follows once the next answer is sent, the next test goes to the pupil as
// they are now (never bringing the old name back), and a deleted pupil is said once.
struct TChangeElsewhere {
    // Also the last part of the test's name, so it may hold only what GoogleTest allows there:
    // letters, digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the list below may not capture anything; all
    // they need comes in as the database and the two ids.
    TChangeOutcome (*change)(TRecordsDb& db, qint64 tom, qint64 anna);
    const char* now;     // the pupil's name after it; null: deleted
    const char* pupils;  // "name|tests" in the end, by name
};

// The parameter comes from WithParamInterface and not from TestWithParam, because ServerRecords
// already brings in testing::Test and a second copy of that base would not work.
class ServerFollows : public ServerRecords, public testing::WithParamInterface<TChangeElsewhere> {};

TEST_P(ServerFollows, TheNextTestGoesToThePupilAsTheyAreNow) {
    const TChangeElsewhere& c = GetParam();
    TServerRecords server(uri_, QueueFile());
    TAnswerRecord answer = MakeAnswers().front();
    // Anna gets one test before anything else. She is the pupil Tom is merged into, and in the
    // other cases the one whose records must stay as they are.
    ASSERT_TRUE(server.RecordAnswer(server.StartTest(MakeTest("Anna")), answer));
    const QString first = server.StartTest(MakeTest("Tom"));
    ASSERT_TRUE(server.RecordAnswer(first, answer));
    EXPECT_EQ(server.Queued(), 0);
    // Nothing has changed yet, so nothing may be told; a change found after the next answer is
    // then surely the one made below.
    EXPECT_EQ(server.TakePupilChange(), std::nullopt);
    {
        // The other computer's change, on a connection of its own.
        TRecordsOpen other = TServerRecords::OpenReader(uri_, TSchemaUse::suWrite);
        // Opened for writing with suWrite, as the changes need it. The connection ends with the
        // block, before the first computer sends again.
        ASSERT_TRUE(other.Db) << other.Problem.Text.toStdString();
        const TPupil tom = *other.Db->FindPupil("Tom").Value;
        const TPupil anna = *other.Db->FindPupil("Anna").Value;
        ASSERT_EQ(c.change(*other.Db, tom.Id, anna.Id), TChangeOutcome::coDone);
    }
    answer.Number = 2;
    // This answer belongs to the test begun under Tom's name. Sending it is what lets the writer
    // notice the change, so the checks that follow depend on it.
    ASSERT_TRUE(server.RecordAnswer(first, answer));
    EXPECT_EQ(server.Queued(), 0);
    // The queue was empty just above in this case too: the answer of a deleted pupil does not stay
    // behind to be tried again.
    if (c.now == nullptr) {
        const TRecordsProblem problem = server.TakeProblem();
        EXPECT_EQ(problem.Kind, TProblemKind::pkPupilGone);
        EXPECT_EQ(problem.Text,
                  "The records of Tom were deleted by another program or on another "
                  "computer; this pupil's tests are no longer recorded.");
    } else {
        const std::optional<TPupil> now = server.TakePupilChange();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->Name, QString::fromUtf8(c.now));
        EXPECT_EQ(server.TakePupilChange(), std::nullopt);  // once
        // The program records under the name it was told.
        const QString next = server.StartTest(MakeTest(now->Name));
        answer.Number = 1;
        ASSERT_TRUE(server.RecordAnswer(next, answer));
        EXPECT_EQ(server.Queued(), 0);
        EXPECT_EQ(server.TakeProblem().Kind, TProblemKind::pkNone);
    }
    EXPECT_EQ(server.TakeProblem().Kind, TProblemKind::pkNone);
    auto reader = Reader();
    ASSERT_TRUE(reader);
    QStringList pupils;
    // A failed reading becomes an empty list, so the comparison below fails with a message and
    // nothing is read from a missing value.
    for (const TPupil& pupil : reader->Pupils().Value.value_or(std::vector<TPupil>{})) {
        pupils << pupil.Name + u'|' + QString::number(reader->Tests(pupil.Id).Value->size());
    }
    EXPECT_EQ(pupils.join(' '), QString::fromUtf8(c.pupils));
}

// The expected counts follow from the tests recorded. Renamed, Tim has Tom's first test and the
// next one, 2. Merged, Anna has her own, Tom's and the next, 3. Deleted, Tom's test goes with him
// and no next one is started, so only Anna's 1 remains.
INSTANTIATE_TEST_SUITE_P(
    Changes, ServerFollows,
    testing::Values(TChangeElsewhere{"rename",
                                     [](TRecordsDb& db, qint64 tom, qint64) {
                                         return RenamePupil(db, tom, "Tim", "").Outcome;
                                     },
                                     "Tim", "Anna|1 Tim|2"},
                    TChangeElsewhere{"merge",
                                     [](TRecordsDb& db, qint64 tom, qint64 anna) {
                                         return MergePupils(db, tom, anna).Outcome;
                                     },
                                     "Anna", "Anna|3"},
                    TChangeElsewhere{"delete",
                                     [](TRecordsDb& db, qint64 tom, qint64) {
                                         return DeletePupil(db, tom).Outcome;
                                     },
                                     nullptr, "Anna|1"}),
    [](const auto& info) { return std::string(info.param.name); });

class ServerClassColumn : public ServerRecords, public testing::WithParamInterface<bool> {};

// The column is reached in two ways, made with a new table or added to an old one by the upgrade.
// Both must end with the same definition, or the same INSERT would behave differently from server
// to server.
TEST_P(ServerClassColumn, IsNotNullWithAnEmptyDefault) {
    const bool fromVersionOne = GetParam();
    {
        QSqlDatabase db = AddServerDatabase(uri_, "class");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        if (fromVersionOne) {
            ASSERT_TRUE(
                q.exec("CREATE TABLE quillsum_schema (one boolean PRIMARY KEY DEFAULT true "
                       "CHECK (one), version integer NOT NULL)"));
            ASSERT_TRUE(q.exec("INSERT INTO quillsum_schema (version) VALUES (1)"));
            ASSERT_TRUE(q.exec(
                "CREATE TABLE pupils (id bigserial PRIMARY KEY, name text NOT NULL UNIQUE)"));
            ASSERT_TRUE(q.exec("INSERT INTO pupils (name) VALUES ('Anna')"));
            ASSERT_TRUE(q.exec("CREATE TABLE tests (id bigserial PRIMARY KEY)"));
            // The columns of the first version that later steps index.
            ASSERT_TRUE(
                q.exec("CREATE TABLE answers (id bigserial PRIMARY KEY, test_id bigint, "
                       "number integer)"));
        }
        ASSERT_TRUE(EnsureServerSchema(db).Usable);
        ASSERT_TRUE(q.exec("SELECT is_nullable, column_default FROM information_schema.columns "
                           "WHERE table_name = 'pupils' AND column_name = 'class'") &&
                    q.next());
        EXPECT_EQ(q.value(0).toString(), "NO");
        // This is how PostgreSQL writes out a default of an empty text, cast included; an empty
        // result here would mean that the column has no default.
        EXPECT_EQ(q.value(1).toString(), "''::text");
        ASSERT_TRUE(q.exec("INSERT INTO pupils (name) VALUES ('Ben')"));
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM pupils WHERE class = ''") && q.next());
        // Ben is inserted without a class and gets the default. On the upgraded table Anna, who
        // was there before the column, must have it too, which makes 2.
        EXPECT_EQ(q.value(0).toInt(), fromVersionOne ? 2 : 1);
        // A NULL given outright is not replaced by the default, so only the NOT NULL rule can
        // refuse this row.
        EXPECT_FALSE(q.exec("INSERT INTO pupils (name, class) VALUES ('Cleo', NULL)"));
    }
    QSqlDatabase::removeDatabase("class");
}

INSTANTIATE_TEST_SUITE_P(Schema, ServerClassColumn, testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "AddedToVersionOne" : "MadeFresh");
});

struct TPasswordCase {
    const char* name;
    bool passFile;  // the right password in PGPASSFILE
};

// GoogleTest finds this function by the type's namespace and uses it to show the parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const TPasswordCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerPassword : public ServerRecords, public testing::WithParamInterface<TPasswordCase> {};

// The URI carries a password that differs from the one in the pass file. A connection can then
// succeed only through the file, and any message that holds the URI's password can be recognised
// by its text.
TEST_P(ServerPassword, UriPasswordIsNeverUsedNorShown) {
    const QString secret = QStringLiteral("UriSecret-4711");
    const QString uriText = QStringLiteral("postgresql://quillsum_pw:%1@/%2?host=%3")
                                .arg(secret, uri_.Database, folder_);
    const TServerUriResult parsed = ParseServerUri(uriText);
    ASSERT_TRUE(parsed.Uri);
    EXPECT_FALSE(ServerUriDisplay(*parsed.Uri).contains(secret));
    const QString passFile = local_.filePath("pgpass");
    {
        QFile file(passFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // In the second case the file exists but is empty. PGPASSFILE still points to it, so libpq
        // does not look into the pass file of the user who runs the tests.
        file.write(GetParam().passFile ? "*:*:*:quillsum_pw:quillsum-pw-Secret-7\n" : "");
        // On Unix libpq ignores a password file that the group or others can read, so the rights
        // are narrowed to the owner. The block then closes the file, and its content is written
        // out before a connection needs it.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    qputenv("PGPASSFILE", passFile.toUtf8());
    // PGPASSWORD would take precedence over the pass file and decide both cases in the same way.
    qunsetenv("PGPASSWORD");
    TServerRecords server(*parsed.Uri, QueueFile());
    const QString test = server.StartTest(MakeTest("Anna"));
    ASSERT_FALSE(test.isEmpty());
    // Sending works exactly when the pass file holds the password; that the URI has one as well
    // makes no difference.
    EXPECT_EQ(server.Flush(), GetParam().passFile);
    const QString problem = server.TakeProblem().Text;
    EXPECT_FALSE(problem.contains(secret)) << problem.toStdString();
    TRecordsOpen openedReader = TServerRecords::OpenReader(*parsed.Uri);
    const TRecordsProblem& readProblem = openedReader.Problem;
    const bool readable = openedReader.Db != nullptr;
    openedReader.Db.reset();
    EXPECT_FALSE(readProblem.Text.contains(secret));
    if (GetParam().passFile) {
        EXPECT_EQ(problem, QString());
        EXPECT_EQ(server.Queued(), 0);
        EXPECT_TRUE(readable) << readProblem.Text.toStdString();
    } else {
        // libpq was never given the URI's password.
        EXPECT_TRUE(problem.contains("no password supplied")) << problem.toStdString();
        // Only the start was recorded, and it waits in the queue like any event the server could
        // not take.
        EXPECT_EQ(server.Queued(), 1);
        EXPECT_FALSE(readable);
    }
}

INSTANTIATE_TEST_SUITE_P(Auth, ServerPassword,
                         testing::Values(TPasswordCase{"FromPassFile", true},
                                         TPasswordCase{"NoneButTheUris", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillsum
