// The CSV export read back with Python's csv module: header, quoting, UTF-8, numbers as numbers.

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <ctime>

#include "finding_list.h"
#include "records_csv.h"
#include "records_fixture.h"

namespace quillsum::testing {
namespace {

// The CSV as Python's csv reader sees it, one JSON array of rows with numbers parsed as numbers.
QJsonArray ParseWithPython(const QString& csvPath) {
    // newline='' leaves line breaks inside quoted fields to the csv reader, and strict=True turns
    // bad quoting into an error. Columns 3, 7, 8 and 13 are number, correct, seconds and questions
    // set. A cell there that is not a number raises an exception, so the script exits with an
    // error instead of returning text.
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "rows = []\n"
        "with open(sys.argv[1], newline='', encoding='utf-8', errors='strict') as f:\n"
        "    for i, r in enumerate(csv.reader(f, strict=True)):\n"
        "        if i > 0:\n"
        "            r[3] = int(r[3]); r[7] = int(r[7]); r[8] = float(r[8]); r[13] = int(r[13])\n"
        "        rows.append(r)\n"
        "print(json.dumps(rows))\n");
    QByteArray out;
    QByteArray err;
    // With -c, Python puts the first argument after the script into sys.argv[1], which is where
    // the script looks for the path.
    const int status = RunProgram("python3", {"-c", script, csvPath}, &out, &err);
    // Does not stop the test. When the script printed no JSON, the result is an empty array, which
    // the caller's comparison then reports as well.
    EXPECT_EQ(status, 0) << err.toStdString();
    return QJsonDocument::fromJson(out).array();
}

// Sets TZ for the test's life, so local times are the same on every machine.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone)
        : saved_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        // The C library keeps its own copy of the zone, so tzset must follow each change of TZ,
        // here and in the destructor.
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope() {
        if (had_) {
            qputenv("TZ", saved_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    // A copy would put the old TZ back at its own end, while the original is still supposed to
    // hold the new one.
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    QByteArray saved_;
    // Needed beside saved_, because qgetenv gives an empty array both for an unset variable and
    // for one set to nothing, and the destructor has to tell them apart.
    bool had_;
};

TEST_F(RecordsTest, ExportReadsBackWithACsvParser) {
#ifdef _WIN32
    GTEST_SKIP() << "Python's csv module is a Linux program here, which Wine cannot wait for";
#endif
    // Must be in place before the export, which writes a local time column. Berlin is two hours
    // ahead in May, so 07:08:09Z reads 09:08:09+02:00.
    const TimeZoneScope zone("Europe/Berlin");
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    const QDateTime start(QDate(2026, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    // One name with what CSV can trip over: quotes, a comma, an apostrophe, a line break inside
    // the field, a two-byte letter and an emoji that takes two UTF-16 units.
    const QString hostile = QString::fromUtf8("Zoë \"Z\", O'Neil\r\nline 🙂");
    const QString hostileClass = QString::fromUtf8("4, \"b\" ü");
    const auto test = db->StartTest(
        {hostile, start, 5, 99, 99, true, QStringLiteral("decimal-point"), hostileClass});
    ASSERT_TRUE(test);
    // The decimal commas in question and given force those fields into quotes. The second answer
    // covers an empty given and two findings, whose stored comma also needs quoting.
    ASSERT_TRUE(
        db->RecordAnswer(*test, {1, "1,5 x 2", "3", "3,0", false, 12.25, "fkTrailingZero"}));
    ASSERT_TRUE(
        db->RecordAnswer(*test, {2, "12 x 3", "36", "", false, 0.125, "fkNoAnswer,fkFact"}));
    // Ada's test starts a day later but is expected first in the export, so the lines are not
    // simply in order of time.
    RecordSampleTest(*db, "Ada", 1, start.addDays(1));

    const QString csvPath = DataHome() + "/answers.csv";
    QFile file(csvPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const TRecordsProblem written = WriteAnswersCsv(*db, file, TExportFilter{});
    ASSERT_EQ(written.Kind, TProblemKind::pkNone) << written.Text.toStdString();
    // Closing flushes Qt's write buffer, without which Python could read a shortened file.
    file.close();

    const QJsonArray rows = ParseWithPython(csvPath);
    // HOSTILE and CLASS are filled in before parsing, so their quotes, backslashes and line breaks
    // are escaped twice: once for C++ and once for JSON.
    const QJsonArray expected =
        QJsonDocument::fromJson(
            QString::fromUtf8(R"([
        ["pupil","class","test start","number","question","expected","given","correct","seconds","findings","mistakes","local time","practice","questions set"],
        ["Ada","","2026-05-07T07:08:09Z",1,"101 x 12","1212","1212",1,1.5,"","","2026-05-07T09:08:09+02:00","",1],
        ["HOSTILE","CLASS","2026-05-06T07:08:09Z",1,"1,5 x 2","3","3,0",0,12.25,"fkTrailingZero","Trailing zero","2026-05-06T09:08:09+02:00","decimal-point",5],
        ["HOSTILE","CLASS","2026-05-06T07:08:09Z",2,"12 x 3","36","",0,0.125,"fkNoAnswer,fkFact","No answer; Times table fact","2026-05-06T09:08:09+02:00","decimal-point",5]
    ])")
                .replace("HOSTILE", "Zo\u00eb \\\"Z\\\", O'Neil\\r\\nline \U0001F642")
                .replace("CLASS", "4, \\\"b\\\" \u00fc")
                .toUtf8())
            .array();
    // A typing mistake in the JSON above would parse to an empty array, which would equal an empty
    // result and let the test pass.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(rows, expected) << QJsonDocument(rows).toJson().toStdString();

    // One pupil only, and the same bytes into a buffer as into a file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_EQ(WriteAnswersCsv(*db, buffer, TExportFilter{QStringLiteral("Ada"), std::nullopt}).Kind,
              TProblemKind::pkNone);
    // Compares raw bytes, which show what the Python reader hides: lines end in CRLF, and seconds
    // have three decimals, 1.500 where the parsed value was just 1.5.
    EXPECT_EQ(buffer.data(),
              QByteArray("pupil,class,test start,number,question,expected,given,correct,"
                         "seconds,findings,mistakes,local time,practice,questions set\r\n"
                         "Ada,,2026-05-07T07:08:09Z,1,101 x 12,1212,1212,1,1.500,,,"
                         "2026-05-07T09:08:09+02:00,,1\r\n"));
}

TEST_F(RecordsTest, FormulaLikeNamesClassesAndAnswersReadBackAsText) {
#ifdef _WIN32
    GTEST_SKIP() << "Python's csv module is a Linux program here, which Wine cannot wait for";
#endif
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    const QDateTime start(QDate(2026, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    // Covers the four printable characters that can start a formula, =, @, + and -, across name,
    // class and answer. The last row has none of them and must come back unchanged.
    const struct {
        const char* name;
        const char* className;
        const char* given;
    } cases[] = {
        {"=HYPERLINK(\"http://evil.example\",\"Marks\")", "@4a", "-1"},
        {"@SUM(1+1)*cmd|' /C calc'!A0", "+4b", "=1+1"},
        {"-Ben", "=4c", "+7"},
        {"Plain Anna", "4d", "42"},
    };
    for (const auto& c : cases) {
        const auto test = db->StartTest({QString::fromUtf8(c.name), start, 1, 99, 9, false,
                                         std::nullopt, QString::fromUtf8(c.className)});
        ASSERT_TRUE(test);
        ASSERT_TRUE(
            db->RecordAnswer(*test, {1, "6 x 7", "42", QString::fromUtf8(c.given), false, 1, ""}));
    }
    const QString csvPath = DataHome() + "/formulas.csv";
    QFile file(csvPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const TRecordsProblem written = WriteAnswersCsv(*db, file, TExportFilter{});
    ASSERT_EQ(written.Kind, TProblemKind::pkNone) << written.Text.toStdString();
    file.close();
    const QJsonArray rows = ParseWithPython(csvPath);
    // The header and one line for each of the four answers.
    ASSERT_EQ(rows.size(), 5);
    QStringList cells;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QJsonArray row = rows[i].toArray();
        // Columns 0, 1 and 6 are pupil, class and given, the three texts that a person types.
        cells << row[0].toString() + u'|' + row[1].toString() + u'|' + row[6].toString();
    }
    // Sorting frees the check from the export's order. The apostrophe sorts before letters, so the
    // three marked names come first, ordered by their second character (-, = and @), and Plain
    // Anna is last. The answer -1 gets the apostrophe too, although it is a number.
    cells.sort();
    EXPECT_EQ(cells, (QStringList{"'-Ben|'=4c|'+7",
                                  "'=HYPERLINK(\"http://evil.example\",\"Marks\")|'@4a|'-1",
                                  "'@SUM(1+1)*cmd|' /C calc'!A0|'+4b|'=1+1", "Plain Anna|4d|42"}))
        << cells.join('\n').toStdString();
}

// Three pupils named Anna (4a, 4b, none) and Ben in 4a, one answer each.
TEST_F(RecordsTest, ExportFiltersByNameAndClass) {
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    const QDateTime start(QDate(2026, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    // Anna's classes are added as 4b, 4a and none, the reverse of the order expected below, so the
    // rows cannot pass by coming back in the order they were stored.
    for (const auto& [name, className] :
         {std::pair{"Anna", "4b"}, std::pair{"Anna", "4a"}, std::pair{"Anna", ""},
          std::pair{"Ben", "4a"}, std::pair{"O'Brien", "4'c"},
          std::pair{"x' OR '1'='1", "4a' OR '1'='1"}}) {
        const auto test = db->StartTest({name, start, 1, 99, 9, false, std::nullopt, className});
        ASSERT_TRUE(test);
        ASSERT_TRUE(db->RecordAnswer(*test, {1, "2 x 3", "6", "6", true, 1, ""}));
    }
    const struct {
        const char* row;
        // An absent field does not restrict, while an empty class is a real value: {"Anna",
        // nullopt} gives all three Annas, {"Anna", ""} just the one without a class.
        TExportFilter filter;
        QStringList pupils;  // "name|class" of each line, in order
    } cases[] = {
        {"everyone",
         {},
         {"Anna|", "Anna|4a", "Anna|4b", "Ben|4a", "O'Brien|4'c", "x' OR '1'='1|4a' OR '1'='1"}},
        {"name_in_every_class", {"Anna", std::nullopt}, {"Anna|", "Anna|4a", "Anna|4b"}},
        {"name_and_class", {"Anna", "4b"}, {"Anna|4b"}},
        {"name_without_class", {"Anna", ""}, {"Anna|"}},
        {"whole_class", {std::nullopt, "4a"}, {"Anna|4a", "Ben|4a"}},
        {"nobody", {"Ben", "4b"}, {}},
        // Bound, never pasted into the statement: a quote is a quote, not SQL.
        {"quote_in_name", {"O'Brien", std::nullopt}, {"O'Brien|4'c"}},
        {"quote_in_class", {std::nullopt, "4'c"}, {"O'Brien|4'c"}},
        {"or_in_name", {"x' OR '1'='1", std::nullopt}, {"x' OR '1'='1|4a' OR '1'='1"}},
        {"or_in_class", {std::nullopt, "4a' OR '1'='1"}, {"x' OR '1'='1|4a' OR '1'='1"}},
        {"or_matching_no_one", {"Anna' OR 'a'='a", std::nullopt}, {}},
    };
    for (const auto& c : cases) {
        QStringList pupils;
        ASSERT_EQ(db->ForEachExportRow(c.filter,
                                       [&pupils](const TExportRow& row) {
                                           pupils << row.Pupil + u'|' + row.Class;
                                           return true;
                                       })
                      .Kind,
                  TProblemKind::pkNone);
        // Compares order as well as content: by name first, then by class, with the empty class
        // ahead of 4a.
        EXPECT_EQ(pupils, c.pupils) << c.row;
    }
}

// A field is wrapped in quotes for a comma, a quote, a line feed or a carriage return, and quotes
// inside are doubled, so say "hi" grows from 8 to 12 characters. CsvField leaves =1+1 as it is;
// guarding against formulas is the job of CsvTextField, tested next.
TEST(CsvFieldTest, QuotesOnlyWhatNeedsIt) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"ÄÖ 李", "ÄÖ 李"},
        {"=1+1", "=1+1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvField(QString::fromUtf8(c.text)), QByteArray(c.field)) << c.text;
    }
}

// The apostrophe depends on the first character alone: =, @, +, -, tab, CR or LF. So a=b and " =x"
// stay as they are. It goes in before the CSV quoting, which is why it stands inside the quotes in
// the first row. A tab gets the apostrophe but needs no quoting, while CR and LF get both.
TEST(CsvFieldTest, TextThatASpreadsheetWouldRunGetsAQuote) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"@SUM(1+1)*cmd|' /C calc'!A0", "'@SUM(1+1)*cmd|' /C calc'!A0"},
        {"+1", "'+1"},
        {"-2+3", "'-2+3"},
        {"\tTab", "'\tTab"},
        {"\rCR", "\"'\rCR\""},
        {"\nLF", "\"'\nLF\""},
        {"Anna-Lena", "Anna-Lena"},
        {"a=b", "a=b"},
        {" =x", " =x"},
        {"'quoted", "'quoted"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvTextField(QString::fromUtf8(c.text)), QByteArray(c.field)) << c.text;
    }
}

TEST(CsvFieldTest, LocalTimeCarriesTheZonesOffset) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows program keeps the system's time zone; TZ names one only elsewhere";
#endif
    // Berlin appears in summer and in winter because the offset belongs to the date, not the zone.
    // St. John's covers a negative offset with half an hour that also changes the day: 02:00 minus
    // 3:30 is 22:30 on the 6th. UTC is written as +00:00, not Z.
    const struct {
        const char* zone;
        QDateTime utc;
        const char* local;
    } cases[] = {
        {"Europe/Berlin", QDateTime(QDate(2026, 9, 7), QTime(8, 30), QTimeZone::utc()),
         "2026-09-07T10:30:00+02:00"},
        {"Europe/Berlin", QDateTime(QDate(2026, 1, 7), QTime(8, 30), QTimeZone::utc()),
         "2026-01-07T09:30:00+01:00"},
        {"America/St_Johns", QDateTime(QDate(2026, 1, 7), QTime(2, 0), QTimeZone::utc()),
         "2026-01-06T22:30:00-03:30"},
        {"UTC", QDateTime(QDate(2026, 1, 7), QTime(2, 0, 5), QTimeZone::utc()),
         "2026-01-07T02:00:05+00:00"},
    };
    for (const auto& c : cases) {
        // Lives for one row, so each row's zone is undone before the next one is set.
        const TimeZoneScope zone(c.zone);
        EXPECT_EQ(LocalIsoTime(c.utc), QString::fromLatin1(c.local)) << c.zone;
    }
}

// Whatever a writer joins, every reader splits back into the same kinds in the same order; a
// stored text with empty parts gives only its names.
TEST(FindingListTest, KindsReadBackAsTheyWereJoined) {
    // The empty list matters most: it must be stored as an empty text and read back as no kinds,
    // not as one kind with an empty name.
    const QStringList lists[] = {
        {},
        {"fkShift"},
        {"fkShift", "fkAdditionCarry"},
        {"fkNoAnswer", "fkDecimalSeparator", "fkPoint", "fkTrailingZeros"},
    };
    for (const QStringList& kinds : lists) {
        const QString stored = JoinFindings(kinds);
        EXPECT_EQ(SplitFindings(stored), kinds) << stored.toStdString();
        // An empty text has to mean exactly "no findings", so that code may test the stored text
        // without splitting it.
        EXPECT_EQ(stored.isEmpty(), kinds.isEmpty()) << stored.toStdString();
    }
    // Leading, doubled and trailing commas each make an empty part, and all of them are dropped
    // while the order stays.
    EXPECT_EQ(SplitFindings(QStringLiteral(",fkShift,,fkCarry,")),
              (QStringList{"fkShift", "fkCarry"}));
    EXPECT_EQ(MistakesInWords(JoinFindings({"fkShift", "fkCarry"})),
              MistakesInWords(QStringLiteral("fkShift,fkCarry")));
}

TEST(CsvFieldTest, MistakesReadAsTheWindowNamesThem) {
    // Stored kinds are parted by a comma, their words by a semicolon and a space. The order stays
    // as stored, and an empty text gives an empty one.
    EXPECT_EQ(MistakesInWords("fkShift,fkCarry"),
              QStringLiteral("Shifting the rows; Carry in a row"));
    EXPECT_EQ(MistakesInWords(""), QString());
    EXPECT_EQ(MistakesInWords("fkPoint"), QStringLiteral("Place of the decimal point"));
    // A kind this program does not know is named as stored rather than dropped.
    EXPECT_EQ(MistakesInWords("fkNew,fkFact"), QStringLiteral("fkNew; Times table fact"));
}

}  // namespace
}  // namespace quillsum::testing
