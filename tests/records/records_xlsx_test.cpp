// The workbook export read back with openpyxl against the CSV of the same records: the same
// table, numbers as numbers, times as times and every text exactly as recorded, never a formula.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimeZone>
#include <ctime>

#include "records_csv.h"
#include "records_fixture.h"
#include "records_xlsx.h"

namespace quillsum::testing {
namespace {

const QString kTool = QStringLiteral(QUILLSUM_RECORDS_TOOL);

// What xlsx_against_csv.py found: the workbook's sheets, its rows and every disagreement.
QJsonObject Compare(const QString& workbook, const QString& csv, int numbersFrom = -1) {
    QStringList arguments{QStringLiteral(QUILLSUM_XLSX_AGAINST_CSV), workbook, csv};
    if (numbersFrom >= 0) {
        arguments << QString::number(numbersFrom);
    }
    QByteArray out;
    QByteArray err;
    EXPECT_EQ(RunProgram(QStringLiteral(QUILLSUM_SYSTEM_PYTHON), arguments, &out, &err), 0)
        << err.toStdString();
    return QJsonDocument::fromJson(out).object();
}

QString Problems(const QJsonObject& compared) {
    return QJsonDocument(compared.value("problems").toArray()).toJson();
}

// Names, classes and answers a spreadsheet could take for something else: formulas, a quote,
// Excel's own escape for characters, decomposed and astral characters, spaces at the ends; tests
// and practice, finished and not; 2 answers each for 9 pupils, and Ada's 7.
void RecordHostileClass(TRecordsDb& db) {
    const QDateTime start(QDate(2026, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    const struct {
        const char* name;
        const char* className;
        const char* given;
        const char* practice;  // nullptr: a test
        bool finished;
    } cases[] = {
        {"Zoë \"Z\", O'Neil", "4, \"b\" ü", "3,0", nullptr, true},
        {"=HYPERLINK(\"http://evil.example\",\"Marks\")", "@4a", "-1", nullptr, true},
        {"@SUM(1+1)*cmd|' /C calc'!A0", "+4b", "=1+1", nullptr, true},
        {"-Ben", "=4c", "+7", "carry", true},
        {"'Quoted", "4d", "0042", nullptr, false},
        {"_x0041_ Anna", "", "12,5", nullptr, true},
        {"Ju\xcc\x88rgen", "4a", "", "decimal-point", false},
        {"Mia \xf0\x9f\x99\x82 ", " 4e", "42", nullptr, true},
        {"Line\r\nbreak\tand _x005F_ tab", "4f", "7", nullptr, true},
    };
    int day = 0;
    for (const auto& c : cases) {
        TTestStart test{
            QString::fromUtf8(c.name),     start.addDays(day++), 3, 999, 99, true, std::nullopt,
            QString::fromUtf8(c.className)};
        if (c.practice != nullptr) {
            test.Practice = QString::fromUtf8(c.practice);
        }
        const auto id = db.StartTest(test);
        ASSERT_TRUE(id) << c.name;
        ASSERT_TRUE(db.RecordAnswer(
            *id, {1, "6 x 7", "42", QString::fromUtf8(c.given), false, 2.0 / 3, "fkFact"}));
        ASSERT_TRUE(db.RecordAnswer(*id, {2, "1,5 x 2", "3", "3", true, 12.25, ""}));
        if (c.finished) {
            ASSERT_TRUE(db.FinishTest(*id, start.addDays(day).addSecs(-60)));
        }
    }
    RecordSampleTest(db, "Ada", 7, start.addDays(30));
}

class XlsxTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        savedZone_ = qgetenv("TZ");
        hadZone_ = qEnvironmentVariableIsSet("TZ");
        // The tool inherits the zone, so local times are the same on every machine, and a
        // German locale, whose decimal comma must not reach the workbook's numbers.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        savedLocale_ = qgetenv("LC_ALL");
        qputenv("LC_ALL", "de_DE.UTF-8");
    }
    void TearDown() override {
        if (hadZone_) {
            qputenv("TZ", savedZone_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
        qputenv("LC_ALL", savedLocale_);
        RecordsTest::TearDown();
    }

    QByteArray savedZone_;
    bool hadZone_ = false;
    QByteArray savedLocale_;
};

TEST_F(XlsxTest, TheToolsWorkbookReadsBackEqualToItsCsv) {
#ifdef _WIN32
    GTEST_SKIP() << "openpyxl is a Linux program here, which Wine cannot wait for";
#endif
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    RecordHostileClass(*db);
    db.reset();

    const QString csv = DataHome() + "/answers.csv";
    QByteArray err;
    ASSERT_EQ(RunProgram(kTool, {"export", "--output", csv}, nullptr, &err), 0)
        << err.toStdString();
    // Asked for by --format, and by the name alone.
    const QString byFormat = DataHome() + "/answers";
    const QString byName = DataHome() + "/Answers.XLSX";
    ASSERT_EQ(
        RunProgram(kTool, {"export", "--format", "xlsx", "--output", byFormat}, nullptr, &err), 0)
        << err.toStdString();
    ASSERT_EQ(RunProgram(kTool, {"export", "--output", byName}, nullptr, &err), 0)
        << err.toStdString();
    for (const QString& workbook : {byFormat, byName}) {
        const QJsonObject compared = Compare(workbook, csv);
        EXPECT_EQ(compared.value("sheets").toArray(), QJsonArray{"answers"});
        EXPECT_EQ(compared.value("rows").toInt(), 2 * 9 + 7);
        EXPECT_TRUE(compared.value("problems").toArray().isEmpty())
            << Problems(compared).toStdString();
    }
    // A CSV asked for by name or by --format stays the CSV it was.
    QByteArray csvAgain;
    ASSERT_EQ(RunProgram(kTool, {"export", "--format", "csv"}, &csvAgain, &err), 0);
    EXPECT_EQ(csvAgain, FileBytes(csv));
    // Piped, the workbook's bytes go to the standard output as into a file.
    QByteArray piped;
    ASSERT_EQ(RunProgram(kTool, {"export", "--format", "xlsx", "--pupil", "Ada"}, &piped, &err), 0)
        << err.toStdString();
    EXPECT_TRUE(piped.startsWith("PK\x03\x04"));
}

// The tool's working folder and the export's folder named with umlauts, as a Windows user
// "Schüler" has them (the library names its working files in the ANSI code page there). On
// Windows the files go to QUILLSUM_EXPORT_CHECK_DIR, where the host's openpyxl reads them.
TEST_F(XlsxTest, TheToolsWorkbookInFoldersNamedWithUmlauts) {
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    RecordHostileClass(*db);
    db.reset();
    const QString exports = DataHome() + QString::fromUtf8("/Jürgens Exporte");
    ASSERT_TRUE(QDir().mkpath(exports));
    const QString workbook = exports + QString::fromUtf8("/Übung 4ä.xlsx");
    const QString csv = exports + QString::fromUtf8("/Übung 4ä.csv");
    // A name the Western code page spells, and one it cannot.
    for (const char* user : {"Schüler", "Ученик"}) {
        const QString temporary = DataHome() + "/Temp/" + QString::fromUtf8(user);
        ASSERT_TRUE(QDir().mkpath(temporary));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
            environment.insert(QString::fromLatin1(name), QDir::toNativeSeparators(temporary));
        }
        QFile::remove(workbook);
        for (const QString& output : {workbook, csv}) {
            QProcess tool;
            tool.setProcessEnvironment(environment);
            tool.start(kTool, {"export", "--output", output});
            ASSERT_TRUE(tool.waitForFinished(60000));
            EXPECT_EQ(tool.exitCode(), 0) << user << tool.readAllStandardError().toStdString();
        }
        EXPECT_TRUE(FileBytes(workbook).startsWith("PK\x03\x04")) << user;
        // The workbook's working files are gone with it.
        EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList())
            << user;
    }
#ifdef _WIN32
    const QString check = qEnvironmentVariable("QUILLSUM_EXPORT_CHECK_DIR");
    if (check.isEmpty()) {
        GTEST_SKIP() << "openpyxl is a Linux program here: QUILLSUM_EXPORT_CHECK_DIR names the "
                        "folder where the host reads the files";
    }
    ASSERT_TRUE(QDir(check).removeRecursively() || !QFileInfo::exists(check));
    ASSERT_TRUE(QDir().mkpath(check));
    ASSERT_TRUE(QFile::copy(workbook, check + "/answers.xlsx"));
    ASSERT_TRUE(QFile::copy(csv, check + "/answers.csv"));
#else
    const QJsonObject compared = Compare(workbook, csv);
    EXPECT_EQ(compared.value("rows").toInt(), 2 * 9 + 7);
    EXPECT_TRUE(compared.value("problems").toArray().isEmpty()) << Problems(compared).toStdString();
#endif
}

// A sheet holds a million rows: a longer export goes on in further sheets, each with the header,
// and nothing is lost or written twice.
TEST_F(XlsxTest, ALongExportGoesOnInFurtherSheets) {
#ifdef _WIN32
    GTEST_SKIP() << "openpyxl is a Linux program here, which Wine cannot wait for";
#endif
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    RecordSampleTest(*db, "Ada", 5, QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc()));
    const QString csv = DataHome() + "/answers.csv";
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(WriteAnswersCsv(*db, file, TExportFilter{}).Kind, TProblemKind::pkNone);
    }
    const struct {
        int rowsPerSheet;
        QJsonArray sheets;
    } cases[] = {
        {1, {"answers", "answers 2", "answers 3", "answers 4", "answers 5"}},
        {2, {"answers", "answers 2", "answers 3"}},
        {5, {"answers"}},
        {kXlsxRowsPerSheet, {"answers"}},
    };
    for (const auto& c : cases) {
        const QString workbook = DataHome() + QStringLiteral("/rows-%1.xlsx").arg(c.rowsPerSheet);
        QFile file(workbook);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const TRecordsProblem written =
            WriteAnswersXlsx(*db, file, TExportFilter{}, c.rowsPerSheet);
        ASSERT_EQ(written.Kind, TProblemKind::pkNone) << written.Text.toStdString();
        file.close();
        const QJsonObject compared = Compare(workbook, csv);
        EXPECT_EQ(compared.value("sheets").toArray(), c.sheets) << c.rowsPerSheet;
        EXPECT_EQ(compared.value("rows").toInt(), 5) << c.rowsPerSheet;
        EXPECT_TRUE(compared.value("problems").toArray().isEmpty())
            << c.rowsPerSheet << Problems(compared).toStdString();
    }
}

}  // namespace
}  // namespace quillsum::testing
