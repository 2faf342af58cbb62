// quillsum-records run as a program: its arguments, exit codes and output, and that it never
// changes the records.

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <string_view>

#include "records_csv.h"
#include "records_fixture.h"
#include "small_mount.h"

namespace quillsum::testing {
namespace {

// Starts the quillsum-records program as a child process and compares its exit status, both output
// streams and the bytes left on disk with what is expected. The fixture records two pupils and
// keeps the CSV that the library itself writes for them, so a full export is held against
// WriteAnswersCsv and not against a text typed in here. Tests that need another environment or a
// redirected output drive QProcess themselves; the others go through RunProgram. Writers must be
// closed before a fingerprint is taken or the tool is started, which is why they live in inner
// blocks. The program's path comes from the build as a string literal.
const QString kTool = QStringLiteral(QUILLSUM_RECORDS_TOOL);

class ToolTest : public RecordsTest {
protected:
    // Runs the tool with that standard input; its exit status.
    int RunProgramWithInput(const QStringList& arguments, const QByteArray& input,
                            QByteArray* err = nullptr) {
        QProcess tool;
        tool.start(kTool, arguments);
        tool.write(input);
        tool.waitForBytesWritten();
        tool.closeWriteChannel();
        if (!tool.waitForFinished(60000)) {
            tool.kill();
            tool.waitForFinished();
            return -1;
        }
        if (err != nullptr) {
            *err = tool.readAllStandardError();
        }
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

    // The base class goes first, since the records path lies in the data home it looks after. The
    // writer is a local, so its connection is closed when this returns and the tool meets a file
    // at rest.
    void SetUp() override {
        RecordsTest::SetUp();
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
        const QDateTime start(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
        // The name has a non-ASCII letter and double quotes, so the export must both keep UTF-8
        // and escape quotes. It is recorded before Ada, so a listing in order of recording would
        // differ from the sorted one the tests expect.
        RecordSampleTest(*db, QString::fromUtf8("Zoë \"the\" great"), 3, start);
        RecordSampleTest(*db, "Ada", 2, start.addDays(1));
        // The buffer writes straight into expectedCsv_. The empty filter passed below selects no
        // pupil or class, so this is what a plain "export" must give byte for byte.
        QBuffer buffer(&expectedCsv_);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_EQ(WriteAnswersCsv(*db, buffer, TExportFilter{}).Kind, TProblemKind::pkNone);
    }

    // The file and its journals, to prove they are left as they were.
    QByteArray Fingerprint() const {
        // One hash runs over the main file and then the -wal file. FileBytes gives nothing for an
        // absent file, so a missing -wal counts the same as an empty one. The -shm file is not
        // covered; SQLite may change it even for a reader.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char* suffix : {"", "-wal"}) {
            hash.addData(FileBytes(RecordsPath() + QString::fromLatin1(suffix)));
        }
        return hash.result();
    }

    QByteArray expectedCsv_;
};

// The same data is asked for in several ways: by the default path, by --database, to standard
// output and to a file. The fingerprint around them shows that none of these runs wrote to the
// records.
TEST_F(ToolTest, ListsPupilsAndExportsTheLibrarysRows) {
    const QByteArray before = Fingerprint();
    QByteArray out;
    QByteArray err;
    // Found through XDG_DATA_HOME like the program, and through --database.
    EXPECT_EQ(RunProgram(kTool, {"pupils"}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(out, QByteArray("Ada\nZoë \"the\" great\n"));
    EXPECT_EQ(RunProgram(kTool, {"export", "--database", RecordsPath()}, &out, &err), 0);
    EXPECT_EQ(out, expectedCsv_);
    // "-" stands for standard output. Ada has two answers, so with the header there are three
    // lines, each ended by CRLF as the count below checks.
    EXPECT_EQ(RunProgram(kTool, {"export", "--pupil", "Ada", "--output", "-"}, &out, &err), 0);
    EXPECT_EQ(out.count("\r\n"), 3);
    const QString file = DataHome() + "/out.csv";
    // Here the option stands before the command, which must work as well as after it. With a named
    // output file nothing may appear on standard output.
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
    // "@DB" is the records file, "@HOME" the data home, "@FULL" a full device of the test's own
    std::vector<const char*> arguments;
    int status;
    const char* message;  // the start of the one line on stderr
};

class ToolArgumentsTest : public ToolTest, public ::testing::WithParamInterface<TToolCase> {};

TEST_P(ToolArgumentsTest, ExitsWithOneClearLine) {
    // A full device of the test's own, never the machine's /dev/full.
    QString device;
    for (const char* a : GetParam().arguments) {
        if (std::string_view(a) == "@FULL") {
            QString whyNot;
            device = MakePrivateDevice(DataHome(), "full", &whyNot);
            if (device.isEmpty()) {
                GTEST_SKIP() << whyNot.toStdString();
            }
        }
    }
    QFile garbage(DataHome() + "/garbage.sqlite");
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(3000, 'g'));
    garbage.close();
    QStringList arguments;
    for (const char* a : GetParam().arguments) {
        arguments << QString::fromUtf8(a)
                         .replace("@DB", RecordsPath())
                         .replace("@HOME", DataHome())
                         .replace("@FULL", device);
    }
    const QByteArray before = Fingerprint();
    QByteArray out;
    QByteArray err;
    EXPECT_EQ(RunProgram(kTool, arguments, &out, &err), GetParam().status) << err.toStdString();
    const QByteArray message = QString::fromUtf8(GetParam().message)
                                   .replace("@DB", QDir::toNativeSeparators(RecordsPath()))
                                   .replace("@FULL", device)
                                   .toUtf8();
    EXPECT_TRUE(err.startsWith(QByteArray("quillsum-records: ") + message)) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_EQ(FileBytes(garbage.fileName()), QByteArray(3000, 'g'));
    EXPECT_EQ(QDir(DataHome() + "/quillsum").entryList({"*damaged*"}).size(), 0);
    EXPECT_FALSE(QFile::exists(DataHome() + "/none.sqlite"));
    EXPECT_FALSE(QFile::exists(RecordsPath() + "-journal"));
    // A device is written into, never replaced by a file.
    if (!device.isEmpty()) {
        EXPECT_TRUE(IsCharacterDevice(device));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolArgumentsTest,
    ::testing::Values(
        TToolCase{"no_command",
                  {},
                  2,
                  "name a command: pupils, export, mastery, copy, rename, merge, delete or "
                  "set-password\n"},
        TToolCase{"unknown_command", {"drop"}, 2, "unknown command \"drop\""},
        TToolCase{"two_commands", {"pupils", "export"}, 2, "one command only"},
        TToolCase{"unknown_option", {"pupils", "--force"}, 2, "Unknown option 'force'"},
        TToolCase{"missing_value", {"export", "--pupil"}, 2, "Missing value after '--pupil'"},
        TToolCase{"pupil_on_pupils",
                  {"pupils", "--pupil", "Ada"},
                  2,
                  "--pupil belongs to export, mastery, rename, merge and delete only"},
        TToolCase{"class_on_pupils",
                  {"pupils", "--class", "4a"},
                  2,
                  "--class belongs to export, mastery, rename, merge and delete only"},
        TToolCase{"output_on_delete",
                  {"delete", "--pupil", "Ada", "--output", "x"},
                  2,
                  "--output belongs to export and mastery only"},
        TToolCase{"yes_on_rename",
                  {"rename", "--pupil", "Ada", "--to", "B", "--yes"},
                  2,
                  "--yes belongs to delete only"},
        TToolCase{"rename_without_to", {"rename", "--pupil", "Ada"}, 2, "rename needs --to"},
        // A character the name cannot hold is named, as the pupil dialog names it.
        TToolCase{"rename_to_zero_width_space",
                  {"rename", "--pupil", "Ada", "--to", "A\u200Bda"},
                  2,
                  "--to: The name cannot hold the invisible character U+200B."},
        TToolCase{"rename_to_right_to_left_override",
                  {"rename", "--pupil", "Ada", "--to", "Ada\u202E"},
                  2,
                  "--to: The name cannot hold the invisible character U+202E."},
        TToolCase{"rename_to_line_separator",
                  {"rename", "--pupil", "Ada", "--to", "A\u2028da"},
                  2,
                  "--to: The name cannot hold"},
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
        TToolCase{"unknown_format",
                  {"export", "--format", "ods", "--output", "@HOME/x.ods"},
                  2,
                  "--format: csv or xlsx, not \"ods\""},
        TToolCase{"format_on_pupils",
                  {"pupils", "--format", "csv"},
                  2,
                  "--format belongs to export and mastery only"},
        TToolCase{"workbook_into_a_folder",
                  {"export", "--format", "xlsx", "--output", "@DB/x.xlsx"},
                  1,
                  "cannot write "},
        TToolCase{
            "unknown_pupil", {"export", "--pupil", "Nobody"}, 2, "no pupil is named \"Nobody\""},
        TToolCase{"missing_file",
                  {"pupils", "--database", "@HOME/none.sqlite"},
                  1,
                  "There are no records"},
        TToolCase{
            "damaged_file", {"export", "--database", "@HOME/garbage.sqlite"}, 1, "The records in "},
        TToolCase{"folder_as_file", {"pupils", "--database", "@HOME"}, 1, "There are no records"},
        TToolCase{"unwritable_output", {"export", "--output", "@DB/x.csv"}, 1, "cannot write "},
        TToolCase{"device_full",
                  {"export", "--output", "@FULL"},
                  1,
                  "cannot write @FULL: No space left on device"},
        TToolCase{"the_records_file",
                  {"export", "--output", "@DB"},
                  2,
                  "--output: cannot write @DB: it is the records file"},
        TToolCase{"a_journal_not_made_yet",
                  {"export", "--output", "@DB-journal"},
                  2,
                  "--output: cannot write @DB-journal: it is the records file"},
        TToolCase{"a_journal_not_made_yet_by_another_path",
                  {"export", "--output", "@HOME/quillsum/../quillsum/records.sqlite-shm"},
                  2,
                  "--output: cannot write "},
        TToolCase{"the_records_file_by_another_path",
                  {"export", "--output", "@HOME/quillsum/../quillsum/records.sqlite"},
                  2,
                  "--output: cannot write "}),
    [](const auto& info) { return std::string(info.param.name); });

// The export of a disk that fills up: the tool says so, exits 1 and leaves the earlier export as
// it was, into a named file and into standard output alike.
TEST_F(ToolTest, AFullDiskFailsTheExportAndKeepsTheEarlierFile) {
    {
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
        RecordSampleTest(*db, "Ben", 300,
                         QDateTime(QDate(2026, 4, 1), QTime(9, 0), QTimeZone::utc()));
    }
    const struct {
        const char* row;
        int freeKib;  // left free after filling: 0, or room for a part of the export only
        bool standardOutput;
        bool workbook = false;
    } cases[] = {
        {"full_file", 0, false},
        {"full_stdout", 0, true},
        {"part_file", 8, false},
        {"part_stdout", 8, true},
        {"full_workbook", 0, false, true},
        {"part_workbook", 8, false, true},
        {"part_workbook_stdout", 8, true, true},
    };
    for (const auto& c : cases) {
        const QString folder = DataHome() + "/small-" + c.row;
        SmallMount mount(folder, 64);
        if (!mount.WhyNot().isEmpty()) {
            GTEST_SKIP() << mount.WhyNot().toStdString();
        }
        const QString earlier = folder + "/all.csv";
        QFile old(earlier);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the earlier export\r\n");
        old.close();
        mount.Fill("filler");
        if (c.freeKib > 0) {
            QFile filler(folder + "/filler");
            ASSERT_TRUE(filler.resize(filler.size() - c.freeKib * 1024));
        }
        QProcess tool;
        const QStringList format = c.workbook ? QStringList{"--format", "xlsx"} : QStringList{};
        if (c.standardOutput) {
            tool.setStandardOutputFile(folder + "/out.csv");
            tool.start(kTool, QStringList{"export"} + format);
        } else {
            tool.start(kTool, QStringList{"export", "--output", earlier} + format);
        }
        ASSERT_TRUE(tool.waitForFinished());
        const QByteArray err = tool.readAllStandardError();
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << c.row;
        EXPECT_EQ(tool.exitCode(), 1) << c.row << err.toStdString();
        EXPECT_TRUE(err.startsWith("quillsum-records: cannot write "))
            << c.row << err.toStdString();
        EXPECT_TRUE(err.endsWith(": No space left on device\n")) << c.row << err.toStdString();
        EXPECT_EQ(FileBytes(earlier), QByteArray("the earlier export\r\n")) << c.row;
        QStringList expected{"all.csv", "filler"};
        if (c.standardOutput) {
            expected << "out.csv";
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), expected) << c.row;
    }
}

#ifndef _WIN32
// A FIFO named by --output is opened and written into: the reader gets the export and the FIFO
// stays a FIFO.
TEST_F(ToolTest, AFifoIsWrittenIntoNotReplaced) {
    const QString fifo = DataHome() + "/answers.fifo";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    reader.start("cat", {fifo});
    ASSERT_TRUE(reader.waitForStarted());
    QByteArray err;
    EXPECT_EQ(RunProgram(kTool, {"export", "--output", fifo}, nullptr, &err), 0)
        << err.toStdString();
    ASSERT_TRUE(reader.waitForFinished(10000));
    EXPECT_EQ(reader.readAllStandardOutput(), expectedCsv_);
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// Every export is as private as the records: its owner's only, under a umask that lets others
// read, and when it replaces a file that others could read.
TEST_F(ToolTest, ExportsAreTheirOwnersOnly) {
    const mode_t savedMask = umask(022);
    const struct {
        const char* row;
        const char* name;
        QStringList format;
        mode_t earlier;  // 0: no file there before
    } cases[] = {
        {"new_csv", "new.csv", {}, 0},
        {"new_workbook", "new.xlsx", {}, 0},
        {"new_workbook_by_format", "new-workbook", {"--format", "xlsx"}, 0},
        {"over_a_readable_csv", "old.csv", {}, 0644},
        {"over_a_shared_workbook", "old.xlsx", {}, 0666},
    };
    for (const auto& c : cases) {
        const QString target = DataHome() + "/" + c.name;
        if (c.earlier != 0) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("earlier");
            old.close();
            ASSERT_EQ(chmod(QFile::encodeName(target).constData(), c.earlier), 0);
        }
        QByteArray err;
        EXPECT_EQ(
            RunProgram(kTool, QStringList{"export", "--output", target} + c.format, nullptr, &err),
            0)
            << c.row << err.toStdString();
        struct stat status {};
        ASSERT_EQ(stat(QFile::encodeName(target).constData(), &status), 0) << c.row;
        EXPECT_EQ(status.st_mode & 07777, 0600u) << c.row;
        EXPECT_GT(status.st_size, 100) << c.row;
    }
    umask(savedMask);
}

// Started with a relative XDG_DATA_HOME the tool reads the HOME's folder, never one under the
// working folder; with HOME unset too it says so.
TEST_F(ToolTest, FindsTheRecordsOnlyInAnAbsoluteFolder) {
    const QString home = DataHome() + "/home";
    // This is an absolute path: the default data folder under HOME, which applies when
    // XDG_DATA_HOME is not absolute. The copy placed there is the one the first row must find.
    const QString relative = QDir(home + "/.local/share/quillsum").absolutePath();
    ASSERT_TRUE(QDir().mkpath(relative));
    ASSERT_TRUE(QFile::copy(RecordsPath(), relative + "/records.sqlite"));
    const struct {
        const char* row;
        QStringList unset;
        QStringList set;
        int status;
        QByteArray out;
    } cases[] = {
        {"relative_data_home",
         {},
         {"XDG_DATA_HOME=quillsum-elsewhere", "HOME=" + home},
         0,
         "Ada\nZoë \"the\" great\n"},
        {"no_home", {"HOME"}, {"XDG_DATA_HOME=quillsum-elsewhere"}, 2, ""},
    };
    for (const auto& c : cases) {
        QProcess tool;
        // Starts from the test's own environment, then applies the removals and after them the
        // settings. Both rows replace the fixture's XDG_DATA_HOME, which would otherwise lead to
        // the right file.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : c.unset) {
            environment.remove(name);
        }
        for (const QString& pair : c.set) {
            // Splits at the first "=" only, so a value may hold more of them: "HOME=/a=b" gives
            // "HOME" and "/a=b".
            environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        }
        tool.setProcessEnvironment(environment);
        // Started in a folder that holds records of its own where the relative path points.
        const QString working = DataHome() + "/working";
        ASSERT_TRUE(QDir().mkpath(working + "/quillsum-elsewhere/quillsum"));
        // The decoy is empty, so a tool that followed the relative path could not print the two
        // names the first row expects, nor the message the second row expects.
        QFile decoy(working + "/quillsum-elsewhere/quillsum/records.sqlite");
        ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
        decoy.close();
        tool.setWorkingDirectory(working);
        tool.start(kTool, {"pupils"});
        ASSERT_TRUE(tool.waitForFinished());
        const QByteArray err = tool.readAllStandardError();
        EXPECT_EQ(tool.exitCode(), c.status) << c.row << err.toStdString();
        EXPECT_EQ(tool.readAllStandardOutput(), c.out) << c.row;
        if (c.status != 0) {
            EXPECT_TRUE(err.startsWith("quillsum-records: the system names no folder"))
                << err.toStdString();
        }
    }
}

// A file this user may read but not write beside (a backup on a read-only mount, another
// user's records) is exported all the same, and nothing is made or changed there.
// A read-only records file, the program's own or one named with --database, is never written,
// narrowed or given journals; a writable named one keeps its permissions.
struct TReadOnlyCase {
    const char* name;
    bool named;  // a copy named with --database, else the program's own file
    QFile::Permissions mode;
    std::vector<const char*> arguments;
    const char* password;
    int status;
    const char* message;  // stderr
    bool unchanged;       // the file's bytes
};

class ReadOnlyFileTest : public ToolTest, public ::testing::WithParamInterface<TReadOnlyCase> {};

TEST_P(ReadOnlyFileTest, IsLeftAsItIs) {
    const TReadOnlyCase& c = GetParam();
    ASSERT_EQ(RunProgramWithInput({"set-password", "--password-stdin"}, "Kreide 7\n"), 0);
    {
        // Checkpointed and closed, so the file alone holds the records.
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
    }
    QString file = RecordsPath();
    if (c.named) {
        file = DataHome() + "/copy/records.sqlite";
        ASSERT_TRUE(QDir().mkpath(DataHome() + "/copy"));
        ASSERT_TRUE(QFile::copy(RecordsPath(), file));
    }
    ASSERT_TRUE(QFile::setPermissions(file, c.mode));
    const auto bytes = [&file] { return FileBytes(file) + FileBytes(file + "-wal"); };
    const QByteArray before = bytes();
    QStringList arguments;
    for (const char* a : c.arguments) {
        arguments << QString::fromUtf8(a);
    }
    if (c.named) {
        arguments << "--database" << file;
    }
    QByteArray err;
    EXPECT_EQ(RunProgramWithInput(arguments, QByteArray(c.password) + "\n", &err), c.status)
        << err.toStdString();
    EXPECT_EQ(err, QByteArray(c.message).replace("@FILE", QDir::toNativeSeparators(file).toUtf8()));
    // The owner's, group's and others' bits; the user's depend on who runs the test.
    EXPECT_EQ(QFile::permissions(file) & 0x7077, c.mode);
    EXPECT_EQ(bytes() == before, c.unchanged);
    if (c.unchanged) {
        EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files),
                  QStringList{"records.sqlite"});
    }
}

constexpr QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kWritable = kReadOnly | QFile::WriteOwner;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyFileTest,
    ::testing::Values(
        TReadOnlyCase{"named_copy_wrong_password",
                      true,
                      kReadOnly,
                      {"pupils", "--password-stdin"},
                      "not it",
                      3,
                      "quillsum-records: wrong password\n",
                      true},
        TReadOnlyCase{"named_copy_changed",
                      true,
                      kReadOnly,
                      {"rename", "--pupil", "Ada", "--to", "Bea", "--password-stdin"},
                      "Kreide 7",
                      1,
                      "quillsum-records: The records cannot be kept in @FILE: the file is "
                      "read-only.\n",
                      true},
        TReadOnlyCase{"own_file_wrong_password",
                      false,
                      kReadOnly,
                      {"pupils", "--password-stdin"},
                      "not it",
                      3,
                      "quillsum-records: wrong password\n",
                      true},
        TReadOnlyCase{"own_file_changed",
                      false,
                      kReadOnly,
                      {"delete", "--pupil", "Ada", "--yes", "--password-stdin"},
                      "Kreide 7",
                      1,
                      "quillsum-records: The records cannot be kept in @FILE: the file is "
                      "read-only.\n",
                      true},
        // The user's own writable copy counts the try, and keeps its permissions.
        TReadOnlyCase{"named_writable_copy",
                      true,
                      kWritable,
                      {"pupils", "--password-stdin"},
                      "not it",
                      3,
                      "quillsum-records: wrong password\n",
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

// A name that is not UTF-8 is refused, not stored with U+FFFD in the place of its bytes.
TEST_F(ToolTest, RefusesAnArgumentThatIsNotUtf8) {
    const QByteArray before = Fingerprint();
    QByteArray out;
    QByteArray err;
    // The shell hands the tool the raw byte, as a terminal in another encoding does.
    EXPECT_EQ(
        RunProgram("/bin/sh",
                   {"-c", "exec \"$0\" rename --pupil Ada --to \"$(printf 'A\\377')\"", kTool},
                   &out, &err),
        2);
    EXPECT_EQ(err, "quillsum-records: argument 5 is not valid UTF-8\n");
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_EQ(Rows(RecordsPath(), "SELECT name FROM pupils ORDER BY name"),
              (QStringList{"Ada", QString::fromUtf8("Zoë \"the\" great")}));
}

TEST_F(ToolTest, ReadsAFileItMayNotWrite) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "a read-only mount and another user need root";
    }
    const QByteArray records = FileBytes(RecordsPath());
    ASSERT_FALSE(QFile::exists(RecordsPath() + "-wal"));
    // Read-only media.
    {
        const QString folder = DataHome() + "/backup";
        SmallMount mount(folder, 1024);
        ASSERT_TRUE(mount.WhyNot().isEmpty()) << mount.WhyNot().toStdString();
        ASSERT_TRUE(QFile::copy(RecordsPath(), folder + "/records.sqlite"));
        ASSERT_TRUE(mount.MakeReadOnly());
        QByteArray out;
        QByteArray err;
        EXPECT_EQ(
            RunProgram(kTool, {"export", "--database", folder + "/records.sqlite"}, &out, &err), 0)
            << err.toStdString();
        EXPECT_EQ(out, expectedCsv_);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"records.sqlite"});
    }
    // Another user's file in a folder only its owner may write.
    for (QDir up(QDir::tempPath()); !up.isRoot(); up.cdUp()) {
        if (!QFileInfo(up.absolutePath()).permission(QFile::ExeOther)) {
            GTEST_SKIP() << "the temporary folder is not open to another user: "
                         << up.absolutePath().toStdString();
        }
    }
    QTemporaryDir shared(QDir::tempPath() + "/quillsum-shared-XXXXXX");
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    const QString file = shared.path() + "/records.sqlite";
    ASSERT_TRUE(QFile::copy(RecordsPath(), file));
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0644), 0);
    QByteArray out;
    QByteArray err;
    const int status = RunProgram(
        "setpriv",
        {"--reuid=65534", "--regid=65534", "--clear-groups", kTool, "export", "--database", file},
        &out, &err);
    if (err.contains("Permission denied") && !err.contains("quillsum-records")) {
        GTEST_SKIP() << "the test's build folder is not open to another user: "
                     << err.toStdString();
    }
    EXPECT_EQ(status, 0) << err.toStdString();
    EXPECT_EQ(out, expectedCsv_);
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files), QStringList{"records.sqlite"});
    EXPECT_EQ(FileBytes(file), records);
}

#endif

// --database reads that file even where a school's server is set (here one that cannot be
// reached: a socket folder that does not exist, so nothing leaves this machine).
TEST_F(ToolTest, TheFileNamedIsReadEvenWhereAServerIsSet) {
    const QString server =
        QStringLiteral("postgresql:///quillsum?host=%1/no-server-here").arg(DataHome());
    const QString badSetting = QStringLiteral("mysql://nobody@somewhere/quillsum");
    const struct {
        const char* row;
        QString setting;
        QStringList arguments;
        int status;
        QByteArray out;
    } cases[] = {
        {"export_the_file", server, {"export", "--database", RecordsPath()}, 0, expectedCsv_},
        {"pupils_of_the_file",
         server,
         {"pupils", "--database", RecordsPath()},
         0,
         "Ada\nZoë \"the\" great\n"},
        {"without_it_the_server", server, {"pupils"}, 1, ""},
        // A wrong setting is refused, and --database still overrides it.
        {"a_wrong_setting", badSetting, {"pupils"}, 2, ""},
        {"a_wrong_setting_overridden",
         badSetting,
         {"pupils", "--database", RecordsPath()},
         0,
         "Ada\nZoë \"the\" great\n"},
    };
    for (const auto& c : cases) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUILLSUM_RECORDS", c.setting);
        tool.setProcessEnvironment(environment);
        tool.start(kTool, c.arguments);
        ASSERT_TRUE(tool.waitForFinished());
        const QByteArray err = tool.readAllStandardError();
        EXPECT_EQ(tool.exitCode(), c.status) << c.row << " " << err.toStdString();
        EXPECT_EQ(tool.readAllStandardOutput(), c.out) << c.row;
    }
}

// The help as the teacher reads it: what the tool is, what each option is for and which
// commands take it, and how the records are found.
TEST_F(ToolTest, TheHelpSaysWhichCommandsTakeEachOption) {
    QByteArray out;
    QByteArray err;
    ASSERT_EQ(RunProgram(kTool, {"--help"}, &out, &err), 0) << err.toStdString();
    // Lines are wrapped to the terminal's width: read as one line of words.
    const QString help = QString::fromUtf8(out).simplified();
    const char* said[] = {
        "The pupils' records of Quillsum. pupils: lists the recorded pupils",
        "Without --database the commands use the server that QUILLSUM_RECORDS or "
        "quillsum/records.conf names, if any (copy always reads the file). Once a teacher "
        "password is set, every command asks for it on the terminal, or reads it (and for "
        "set-password the new one) one a line from standard input with --password-stdin. A "
        "wrong password exits with status 3. Options:",
        "--pupil <NAME> The pupil to change, or whose answers (or mastery) alone to write (any "
        "class unless --class). For export, mastery, rename, merge and delete.",
        "--output <FILE> The file, - for standard output (the default). For export and mastery.",
        "--to <URI|NAME> copy: the server, as postgresql://user@host/db (the password comes from "
        "~/.pgpass); rename: the new name. For copy and rename.",
        "--yes Yes, delete the pupil's tests for good. For delete.",
        "--password-stdin Reads the teacher password(s) from standard input, one a line. For "
        "every command.",
        "--remove Removes the password. For set-password.",
        "command pupils, export, mastery, copy, rename, merge, delete or set-password",
    };
    for (const char* text : said) {
        EXPECT_TRUE(help.contains(QString::fromUtf8(text))) << text << "\n" << out.toStdString();
    }
}

// A server's address the tool cannot take, given for a copy or as the school's setting: one line
// naming where it was given and its fault, without the password, and the records untouched.
struct TBadServerCase {
    const char* name;
    const char* uri;
    const char* fault;
};

class BadServerTest : public ToolTest, public ::testing::WithParamInterface<TBadServerCase> {};

TEST_P(BadServerTest, IsNamedWhereItWasGiven) {
    const QByteArray before = Fingerprint();
    const QString uri = QString::fromUtf8(GetParam().uri);
    const QByteArray fault(GetParam().fault);
    const struct {
        const char* row;
        QString setting;
        QStringList arguments;
        QByteArray line;
    } cases[] = {
        {"copy", QString(), {"copy", "--to", uri}, "quillsum-records: --to: " + fault + "\n"},
        {"setting", uri, {"pupils"}, "quillsum-records: QUILLSUM_RECORDS: " + fault + "\n"},
    };
    for (const auto& c : cases) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QUILLSUM_RECORDS");
        if (!c.setting.isEmpty()) {
            environment.insert("QUILLSUM_RECORDS", c.setting);
        }
        tool.setProcessEnvironment(environment);
        tool.start(kTool, c.arguments);
        ASSERT_TRUE(tool.waitForFinished(60000)) << c.row;
        EXPECT_EQ(tool.exitCode(), 2) << c.row;
        EXPECT_EQ(tool.readAllStandardError(), c.line) << c.row;
        EXPECT_TRUE(tool.readAllStandardOutput().isEmpty()) << c.row;
    }
    EXPECT_EQ(Fingerprint(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadServerTest,
    ::testing::Values(
        TBadServerCase{"other_scheme", "mysql://anna:secret@srv/rec",
                       "not a PostgreSQL connection URI (postgresql://...)"},
        TBadServerCase{"port", "postgresql://anna:secret@srv:99999/rec",
                       "the port must be a number from 1 to 65535"},
        TBadServerCase{"port_in_query", "postgresql://srv/rec?port=0",
                       "the port must be a number from 1 to 65535"},
        TBadServerCase{"user_escape", "postgresql://an%zna@srv/rec",
                       "bad %-escape in the user name"},
        TBadServerCase{"host_escape", "postgresql://sr%v/rec", "bad %-escape in the host"},
        TBadServerCase{"database_escape", "postgresql://srv/re%FFc",
                       "bad %-escape in the database name"},
        TBadServerCase{"parameter_escape", "postgresql://srv/rec?sslmode=%zz",
                       "bad %-escape in a parameter"},
        TBadServerCase{"host_list", "postgresql://a,b/rec",
                       "give one server only, not a list of hosts"},
        TBadServerCase{"host_list_in_query", "postgresql:///rec?host=a,b",
                       "give one server only, not a list of hosts"},
        TBadServerCase{"unclosed_address", "postgresql://[::1/rec",
                       "unclosed [ in the host address"},
        TBadServerCase{"after_the_address", "postgresql://[::1]x/rec",
                       "unexpected text after the host address"},
        TBadServerCase{"parameter_without_value", "postgresql://srv/rec?sslmode",
                       "each parameter after ? must read name=value"},
        TBadServerCase{"semicolon", "postgresql://srv/rec?application_name=a%3Bb",
                       "the parameter application_name may not contain ';'"},
        TBadServerCase{"unknown_parameter", "postgresql://srv/rec?sslmod=require&password=secret",
                       "unknown connection parameter \"sslmod\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolTest, ListsClassesAndExportsByNameAndClass) {
    {
        auto db = OpenWritable(RecordsPath());
        ASSERT_TRUE(db);
        const QDateTime start(QDate(2026, 2, 3), QTime(9, 0), QTimeZone::utc());
        // "4b" is recorded before "4a", so the listing below can only be right if it is sorted by
        // class. The same name in another class is another pupil, which makes three pupils named
        // Ada.
        for (const char* className : {"4b", "4a"}) {
            TTestStart test{"Ada", start, 1, 99, 9, false, std::nullopt, className};
            const auto id = db->StartTest(test);
            ASSERT_TRUE(id);
            ASSERT_TRUE(db->RecordAnswer(*id, {1, "2 x 3", "6", "6", true, 1, ""}));
        }
    }
    // Taken after the writer's block has closed, since those writes and the closing of the
    // connection change the files.
    const QByteArray before = Fingerprint();
    QByteArray out;
    QByteArray err;
    EXPECT_EQ(RunProgram(kTool, {"pupils"}, &out, &err), 0) << err.toStdString();
    // A tab and the class follow the name only where there is a class.
    EXPECT_EQ(out, QByteArray("Ada\nAda\t4a\nAda\t4b\nZoë \"the\" great\n"));
    // Leaving --class out takes every Ada: two answers from the fixture and one from each class,
    // four lines. An empty --class takes only the Ada without a class, two lines. Spaces around a
    // class are ignored, as " 4b " shows.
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
        // The text after the last newline is an empty piece, which is removed below. Each line
        // keeps its "\r", which does no harm because only the starts are compared.
        QList<QByteArray> lines = out.split('\n');
        ASSERT_GE(lines.size(), 2) << c.row;
        EXPECT_TRUE(lines.takeFirst().startsWith("pupil,class,test start,")) << c.row;
        lines.removeAll(QByteArray());
        const QList<QByteArray> starts = c.lines.split('|');
        // The sizes must match before the loop, which uses one index for both lists.
        ASSERT_EQ(lines.size(), starts.size()) << c.row << out.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].startsWith(starts[i])) << c.row << " " << lines[i].toStdString();
        }
    }
    EXPECT_EQ(Fingerprint(), before);
}

// The tool has to read a version 1 file as it stands. Its pupil is exported with an empty class
// and is found by an empty --class.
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
    QByteArray expected(
        "pupil,class,test start,number,question,expected,given,correct,"
        "seconds,findings,mistakes,local time,practice,questions set\r\n"
        "Ada,,2025-01-02T08:00:00Z,1,2 x 3,6,6,1,2.500,,,LOCAL,,1\r\n");
    // The local time depends on the time zone of the machine running the test, so it is worked out
    // here. The replacement is case-sensitive and leaves "local time" in the header alone.
    expected.replace(
        "LOCAL",
        LocalIsoTime(QDateTime(QDate(2025, 1, 2), QTime(8, 0), QTimeZone::utc())).toUtf8());
    EXPECT_EQ(out, expected);
    EXPECT_EQ(FileBytes(older), before);
    // The version number is still 1, so the file was not brought to a newer format on the way.
    EXPECT_EQ(Rows(older, "PRAGMA user_version"), QStringList{"1"});
}

// A database that never sets user_version has 0 there, which is the format the message must name.
// The tool refuses such a file with status 1 and does not convert it.
TEST_F(ToolTest, LeavesAnOlderFormatAsItIs) {
    const QString older = DataHome() + "/older.sqlite";
    {
        // The connection and query must be gone before removeDatabase is called, or Qt warns that
        // the connection is still in use; the inner block sees to that.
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
