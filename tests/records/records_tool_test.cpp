// quillsum-records run as a program: its arguments, exit codes and output, and that it never
// changes the records.

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>

#include "records_csv.h"
#include "records_fixture.h"

namespace quillsum::testing {
namespace {

const QString kTool = QStringLiteral(QUILLSUM_RECORDS_TOOL);

class ToolTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
        const QDateTime start(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
        RecordSampleTest(*db, QString::fromUtf8("Zoë \"the\" great"), 3, start);
        RecordSampleTest(*db, "Ada", 2, start.addDays(1));
        QBuffer buffer(&expectedCsv_);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(WriteAnswersCsv(*db, buffer, TExportFilter{}, error));
    }

    // The file and its journals, to prove they are left as they were.
    QByteArray Fingerprint() const {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char* suffix : {"", "-wal"}) {
            hash.addData(FileBytes(RecordsPath() + QString::fromLatin1(suffix)));
        }
        return hash.result();
    }

    QByteArray expectedCsv_;
};

TEST_F(ToolTest, ListsPupilsAndExportsTheLibrarysRows) {
    const QByteArray before = Fingerprint();
    QByteArray out;
    QByteArray err;
    // Found through XDG_DATA_HOME like the program, and through --database.
    EXPECT_EQ(RunProgram(kTool, {"pupils"}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(out, QByteArray("Ada\nZoë \"the\" great\n"));
    EXPECT_EQ(RunProgram(kTool, {"export", "--database", RecordsPath()}, &out, &err), 0);
    EXPECT_EQ(out, expectedCsv_);
    EXPECT_EQ(RunProgram(kTool, {"export", "--pupil", "Ada", "--output", "-"}, &out, &err), 0);
    EXPECT_EQ(out.count("\r\n"), 3);
    const QString file = DataHome() + "/out.csv";
    EXPECT_EQ(
        RunProgram(kTool, {"--database", RecordsPath(), "export", "--output", file}, &out, &err),
        0);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(FileBytes(file), expectedCsv_);
    EXPECT_EQ(RunProgram(kTool, {"--help"}, &out, &err), 0);
    EXPECT_TRUE(out.contains("export --pupil") || out.contains("--pupil <NAME>"))
        << out.toStdString();
    EXPECT_EQ(Fingerprint(), before);
}

struct TToolCase {
    const char* name;
    std::vector<const char*> arguments;  // "@DB" is the records file, "@HOME" the data home
    int status;
    const char* message;  // the start of the one line on stderr
};

class ToolArgumentsTest : public ToolTest, public ::testing::WithParamInterface<TToolCase> {};

TEST_P(ToolArgumentsTest, ExitsWithOneClearLine) {
    QFile garbage(DataHome() + "/garbage.sqlite");
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(3000, 'g'));
    garbage.close();
    QStringList arguments;
    for (const char* a : GetParam().arguments) {
        arguments
            << QString::fromUtf8(a).replace("@DB", RecordsPath()).replace("@HOME", DataHome());
    }
    const QByteArray before = Fingerprint();
    QByteArray out;
    QByteArray err;
    EXPECT_EQ(RunProgram(kTool, arguments, &out, &err), GetParam().status) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QByteArray("quillsum-records: ") + GetParam().message))
        << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_EQ(FileBytes(garbage.fileName()), QByteArray(3000, 'g'));
    EXPECT_EQ(QDir(DataHome() + "/quillsum").entryList({"*damaged*"}).size(), 0);
    EXPECT_FALSE(QFile::exists(DataHome() + "/none.sqlite"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolArgumentsTest,
    ::testing::Values(
        TToolCase{"no_command", {}, 2, "name a command"},
        TToolCase{"unknown_command", {"drop"}, 2, "unknown command \"drop\""},
        TToolCase{"two_commands", {"pupils", "export"}, 2, "one command only"},
        TToolCase{"unknown_option", {"pupils", "--force"}, 2, "Unknown option 'force'"},
        TToolCase{"missing_value", {"export", "--pupil"}, 2, "Missing value after '--pupil'"},
        TToolCase{"pupil_on_pupils",
                  {"pupils", "--pupil", "Ada"},
                  2,
                  "--pupil belongs to export, rename, merge and delete only"},
        TToolCase{"class_on_pupils",
                  {"pupils", "--class", "4a"},
                  2,
                  "--class belongs to export, rename, merge and delete only"},
        TToolCase{"output_on_delete",
                  {"delete", "--pupil", "Ada", "--output", "x"},
                  2,
                  "--output belongs to export only"},
        TToolCase{"yes_on_rename",
                  {"rename", "--pupil", "Ada", "--to", "B", "--yes"},
                  2,
                  "--yes belongs to delete only"},
        TToolCase{"rename_without_to", {"rename", "--pupil", "Ada"}, 2, "rename needs --to"},
        TToolCase{"merge_without_into", {"merge", "--pupil", "Ada"}, 2, "merge needs --into"},
        TToolCase{"delete_without_pupil", {"delete", "--yes"}, 2, "delete needs --pupil"},
        TToolCase{"change_without_file",
                  {"rename", "--pupil", "Ada", "--to", "B", "--database", "@HOME/none.sqlite"},
                  1,
                  "There are no records"},
        TToolCase{"long_class",
                  {"export", "--class", "123456789012345678901"},
                  2,
                  "--class: The class is too long: 21 characters, at most 20."},
        TToolCase{"unknown_class", {"export", "--class", "9z"}, 2, "no pupil is in class \"9z\""},
        TToolCase{"pupil_not_in_class",
                  {"export", "--pupil", "Ada", "--class", "4a"},
                  2,
                  "no pupil is named \"Ada\" in class \"4a\""},
        TToolCase{
            "twice", {"export", "--pupil", "Ada", "--pupil", "Ben"}, 2, "--pupil given twice"},
        TToolCase{"empty_output", {"export", "--output", ""}, 2, "--output needs"},
        TToolCase{
            "unknown_pupil", {"export", "--pupil", "Nobody"}, 2, "no pupil is named \"Nobody\""},
        TToolCase{"missing_file",
                  {"pupils", "--database", "@HOME/none.sqlite"},
                  1,
                  "There are no records"},
        TToolCase{
            "damaged_file", {"export", "--database", "@HOME/garbage.sqlite"}, 1, "The records in "},
        TToolCase{"folder_as_file", {"pupils", "--database", "@HOME"}, 1, "There are no records"},
        TToolCase{"unwritable_output", {"export", "--output", "@DB/x.csv"}, 1, "cannot write "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolTest, ListsClassesAndExportsByNameAndClass) {
    {
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
        const QDateTime start(QDate(2026, 2, 3), QTime(9, 0), QTimeZone::utc());
        for (const char* className : {"4b", "4a"}) {
            TTestStart test{"Ada", start, 1, 99, 9, false, std::nullopt, className};
            const auto id = db->StartTest(test);
            ASSERT_TRUE(id);
            ASSERT_TRUE(db->RecordAnswer(*id, {1, "2 x 3", "6", "6", true, 1, ""}));
        }
    }
    const QByteArray before = Fingerprint();
    QByteArray out;
    QByteArray err;
    EXPECT_EQ(RunProgram(kTool, {"pupils"}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(out, QByteArray("Ada\nAda\t4a\nAda\t4b\nZoë \"the\" great\n"));
    const struct {
        const char* row;
        QStringList arguments;
        QByteArray lines;  // the start of every line after the header, in order
    } cases[] = {
        {"every_ada", {"--pupil", "Ada"}, "Ada,,|Ada,,|Ada,4a,|Ada,4b,"},
        {"ada_in_4b", {"--pupil", "Ada", "--class", " 4b "}, "Ada,4b,"},
        {"ada_without_class", {"--pupil", "Ada", "--class", ""}, "Ada,,|Ada,,"},
        {"class_4a", {"--class", "4a"}, "Ada,4a,"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunProgram(kTool, QStringList{"export"} + c.arguments, &out, &err), 0)
            << c.row << err.toStdString();
        QList<QByteArray> lines = out.split('\n');
        ASSERT_GE(lines.size(), 2) << c.row;
        EXPECT_TRUE(lines.takeFirst().startsWith("pupil,class,test start,")) << c.row;
        lines.removeAll(QByteArray());
        const QList<QByteArray> starts = c.lines.split('|');
        ASSERT_EQ(lines.size(), starts.size()) << c.row << out.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].startsWith(starts[i])) << c.row << " " << lines[i].toStdString();
        }
    }
    EXPECT_EQ(Fingerprint(), before);
}

TEST_F(ToolTest, ReadsTheFirstFormatWithoutMigratingIt) {
    const QString older = DataHome() + "/first.sqlite";
    MakeVersionOneFile(older);
    const QByteArray before = FileBytes(older);
    QByteArray out;
    QByteArray err;
    EXPECT_EQ(RunProgram(kTool, {"pupils", "--database", older}, &out, &err), 0)
        << err.toStdString();
    EXPECT_EQ(out, QByteArray("Ada\n"));
    EXPECT_EQ(RunProgram(kTool, {"export", "--database", older, "--pupil", "Ada", "--class", ""},
                         &out, &err),
              0)
        << err.toStdString();
    EXPECT_EQ(out, QByteArray("pupil,class,test start,number,question,expected,given,correct,"
                              "seconds,findings\r\nAda,,2025-01-02T08:00:00Z,1,2 x 3,6,6,1,2.500,"
                              "\r\n"));
    EXPECT_EQ(FileBytes(older), before);
    EXPECT_EQ(Rows(older, "PRAGMA user_version"), QStringList{"1"});
}

TEST_F(ToolTest, LeavesAnOlderFormatAsItIs) {
    const QString older = DataHome() + "/older.sqlite";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older-tool");
        db.setDatabaseName(older);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE notes (text TEXT)"));
    }
    QSqlDatabase::removeDatabase("older-tool");
    const QByteArray before = FileBytes(older);
    QByteArray err;
    EXPECT_EQ(RunProgram(kTool, {"pupils", "--database", older}, nullptr, &err), 1);
    EXPECT_TRUE(err.contains("format is 0")) << err.toStdString();
    EXPECT_EQ(FileBytes(older), before);
}

}  // namespace
}  // namespace quillsum::testing
