// Runs the built quillsum-sheet (its path is the first argument) and reads its PDFs back with
// pdftotext, comparing every question and answer with the engine's own drawing.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include "column_working.h"
#include "number_text.h"
#include "question_generator.h"
#include "sheet_draw.h"
#include "test_state.h"
#include "tool_run.h"
#include "tool_suite_main.h"

namespace quillsum {
namespace {

// Holds the path of the program under test. It is empty until main passes it to RunToolSuite, so
// use it inside test bodies and not while parameters or other globals are being built.
QString g_tool;

// Options in extra go ahead of the file name, and the final "-" makes pdftotext write to standard
// output, which Execute captures. A failed conversion is recorded with EXPECT because ASSERT
// cannot be used in a function that returns a value; the caller then goes on with whatever text
// came back.
QString PdfText(const QString& pdf, const QStringList& extra = {}) {
    const ToolRun r =
        Execute(QStringLiteral("pdftotext"), extra + QStringList{pdf, QStringLiteral("-")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out;
}

// What the engine draws for these settings and seed, as the sheet must show it.
std::vector<TColumnWorking> EngineQuestions(int count, int multiplicandMax, int multiplierMax,
                                            bool decimals, std::uint32_t seed, char separator) {
    // The settings here must match those the tool runs with, and the seed is set once, before the
    // first draw. The questions then come from one running random sequence, so question n depends
    // on all the draws before it and the loop must neither skip nor add one.
    TTestState state;
    state.SetDefaults();
    state.SetMultiplicandMax(multiplicandMax);
    state.SetMultiplierMax(multiplierMax);
    state.SetDecimalNumbers(decimals);
    SeedRandom(seed);
    std::vector<TColumnWorking> out;
    for (int i = 0; i < count; ++i) {
        DrawSheetQuestion(state);
        out.push_back(MakeColumnWorking(state.Multiplicand, state.Multiplier, separator));
        // Checks the expected data itself: the result row, without its leading padding, must read
        // the same as the product formatted on its own. Otherwise a fault in the column working
        // could pass as a fault of the sheet.
        EXPECT_EQ(out.back().ResultRow.substr(out.back().ResultRow.find_first_not_of(' ')),
                  NumberToText(state.Product, separator));
    }
    return out;
}

// Strips leading spaces only, since the rows are padded on the left. A row of nothing but spaces
// gives an empty string, where substr with npos would throw.
std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// Cuts the text before its " = ?" ending, so "12 x 34 = ?" becomes "12 x 34", which can be
// compared with a question and also extended with an answer. Text without that ending comes back
// whole.
std::string QuestionText(const TColumnWorking& w) {
    return w.Question.substr(0, w.Question.find(" = ?"));
}

// One run of the tool together with the settings the engine needs to draw the same questions. The
// fields after args repeat by hand what args asks for, or the tool's default where args is silent,
// so a change to one side needs the same change to the other.
struct SheetCase {
    const char* name;
    QStringList args;  // besides --output
    int count;
    int multiplicandMax;
    int multiplierMax;
    bool decimals;
    std::uint32_t seed;
    char separator;
    const char* locale;  // LC_ALL for the run, or nullptr
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SheetCase. Failure messages then show the case's name instead of a dump of its bytes.
void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.name;
}

class SheetTool : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetTool, ShowsEveryQuestionAndAnswerOfTheEngine) {
    const SheetCase& c = GetParam();
    if (c.locale != nullptr &&
        QProcess::execute(QStringLiteral("sh"),
                          {QStringLiteral("-c"), QStringLiteral("locale -a | grep -qi de_DE")}) !=
            0) {
        GTEST_SKIP() << "locale " << c.locale << " is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    // Starts from the inherited environment so that PATH and the like survive. LC_ALL is the
    // variable to set because it overrides LANG and the single LC_ categories, whatever the
    // machine running the test has in them.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (c.locale != nullptr) {
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale));
    }
    const ToolRun r = Execute(g_tool, c.args + QStringList{QStringLiteral("--output"), pdf}, env);
    ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err.toStdString();
    // The whole of standard output is compared, so any additional line fails as well as a wrong
    // seed.
    EXPECT_EQ(r.out, QStringLiteral("seed: %1\n").arg(c.seed)) << c.name;

    const auto expected = EngineQuestions(c.count, c.multiplicandMax, c.multiplierMax, c.decimals,
                                          c.seed, c.separator);
    const QString text = PdfText(pdf);
    std::map<int, std::string> questions;
    std::map<int, std::string> answers;
    // Matches questions and answers alike: "3. 12 x 34 = ?" and "3. 12 x 34 = 408" both give
    // number 3 and the text "12 x 34", and only the last group tells them apart.
    static const QRegularExpression line(QStringLiteral(R"((\d+)\.\s+(\S+ x \S+) = (\S+))"));
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const int n = m.captured(1).toInt();
        const std::string q = m.captured(2).toStdString();
        const std::string a = m.captured(3).toStdString();
        auto& target = a == "?" ? questions : answers;
        // emplace keeps the first entry and returns false for a number already present, so a
        // question or answer printed twice is reported instead of silently replacing the other.
        EXPECT_TRUE(target.emplace(n, a == "?" ? q : q + " = " + a).second)
            << c.name << ": number " << n << " twice";
    }
    // Equal sizes matter for the loop below. With as many entries as expected, a stray number
    // means that one from 1 to count is missing; operator[] then yields an empty string and the
    // comparison fails.
    ASSERT_EQ(questions.size(), expected.size()) << c.name;
    ASSERT_EQ(answers.size(), expected.size()) << c.name;
    for (int n = 1; n <= c.count; ++n) {
        const TColumnWorking& w = expected[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(questions[n], QuestionText(w)) << c.name << ", question " << n;
        EXPECT_EQ(answers[n], QuestionText(w) + " = " + Trimmed(w.ResultRow))
            << c.name << ", answer " << n;
    }
}

// The first case passes only a seed, so it pins the tool's defaults: 10 questions, limits 9999 and
// 99, no decimals. Seed 4000000000 lies above the signed 32-bit limit of 2147483647 but still fits
// in 32 unsigned bits. The comma is reached in two ways, by option under the C locale and from the
// German locale with no option given.
INSTANTIATE_TEST_SUITE_P(
    Settings, SheetTool,
    ::testing::Values(
        SheetCase{"defaults", {"--seed", "12345"}, 10, 9999, 99, false, 12345, '.', "C"},
        SheetCase{"twenty_with_decimals",
                  {"--questions", "20", "--decimals", "--seed", "7"},
                  20,
                  9999,
                  99,
                  true,
                  7,
                  '.',
                  "C"},
        SheetCase{"three_pages_comma_given",
                  {"--questions", "30", "--multiplicand-max", "99", "--multiplier-max", "9999",
                   "--decimals", "--seed", "4000000000", "--separator", ","},
                  30,
                  99,
                  9999,
                  true,
                  4000000000u,
                  ',',
                  "C"},
        SheetCase{"separator_from_the_users_locale",
                  {"--questions", "12", "--multiplier-max", "999", "--decimals", "--seed", "99"},
                  12,
                  9999,
                  999,
                  true,
                  99,
                  ',',
                  "de_DE.UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every single-character word of a page, at its centre in points.
struct Glyph {
    double x;
    double y;
    char ch;
};

// One pattern matches both page starts and words, so a single pass in document order is enough: a
// page start opens a new list and the words after it go into that list. Words of several
// characters are dropped. Digits of a grid count as separate words because their boxes lie 35
// design pixels, or 15.75 pt, apart.
std::vector<std::vector<Glyph>> PageGlyphs(const QString& pdf) {
    const QString html = PdfText(pdf, {QStringLiteral("-bbox")});
    std::vector<std::vector<Glyph>> pages;
    static const QRegularExpression token(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            pages.emplace_back();
        } else if (m.captured(5).size() == 1 && !pages.empty()) {
            pages.back().push_back({(m.captured(1).toDouble() + m.captured(3).toDouble()) / 2,
                                    (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2,
                                    m.captured(5).at(0).toLatin1()});
        }
    }
    return pages;
}

// The first question block's grid as drawn: the window's boxes (24 wide, 35 apart, rows 31
// high at 152, 192, 256, 296, 336, 376, carries at 416, result at 466) in design pixels,
// 0.45 pt each on the page, the block's first box at (80, 230) below the header.
struct Grid {
    // Each row becomes eight characters with a space for an empty box, the same form as the rows
    // of TColumnWorking, so the two compare directly.
    std::array<std::string, 6> table;
    std::string carries;
    std::string result;
    bool sign = false;
};

Grid ReadFirstGrid(const std::vector<Glyph>& glyphs) {
    constexpr double kPt = 0.45;
    // Centres measured from the top of the first box, at 152 in the window. A table or result row
    // is centred 15.5 below its own top: 192 - 152 + 15.5 = 55.5, and 466 - 152 + 15.5 = 329.5.
    // The carry row uses 11.5 instead: 416 - 152 + 11.5 = 275.5.
    constexpr std::array<double, 8> kRowCentres = {15.5,  55.5,  119.5, 159.5,
                                                   199.5, 239.5, 275.5, 329.5};
    Grid g;
    // Pointers into g let one loop serve all eight rows. Their order must be that of kRowCentres:
    // six table rows, then carries, then result.
    std::array<std::string*, 8> rows{};
    for (std::size_t r = 0; r < 6; ++r) {
        g.table[r].assign(8, ' ');
        rows[r] = &g.table[r];
    }
    g.carries.assign(8, ' ');
    g.result.assign(8, ' ');
    rows[6] = &g.carries;
    rows[7] = &g.result;
    for (const Glyph& glyph : glyphs) {
        // Turns points back into design pixels relative to the block's first box. A glyph centred
        // at (57.15, 128.475) pt is at (127, 285.5) in pixels, hence (47, 55.5) here: column 1,
        // since 35 + 12 = 47, and row index 1.
        const double x = glyph.x / kPt - 80;
        const double y = glyph.y / kPt - 230;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Row centres are at least 36 apart and column centres 35, so a tolerance of 6 can
            // match one box at most. Glyphs of the header or of other text fall outside and are
            // ignored.
            if (std::abs(y - kRowCentres[r]) > 6) {
                continue;
            }
            // The sign is expected at 301, well right of the last column's centre at 7 * 35 + 12 =
            // 257, so it never lands in a table row and needs its own flag.
            if (r == 0 && std::abs(x - (289 + 12)) < 6 && glyph.ch == 'x') {
                g.sign = true;
            }
            for (int c = 0; c < 8; ++c) {
                if (std::abs(x - (c * 35 + 12)) < 6) {
                    (*rows[r])[static_cast<std::size_t>(c)] = glyph.ch;
                }
            }
        }
    }
    return g;
}

// A one-question sheet puts its grid on page 1 (factors only) and on page 2 (full working).
TEST(SheetToolGrid, QuestionGridHoldsOnlyTheFactorsAndTheKeyTheWholeWorking) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("one.pdf"));
        const ToolRun r =
            Execute(g_tool, {QStringLiteral("--questions"), QStringLiteral("1"),
                             QStringLiteral("--multiplier-max"), QStringLiteral("9999"),
                             QStringLiteral("--decimals"), QStringLiteral("--seed"),
                             QString::number(seed), QStringLiteral("--separator"),
                             QStringLiteral("."), QStringLiteral("--output"), pdf});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The limits and the decimals flag repeat the command above; the multiplicand limit of
        // 9999 is the tool's default, as no option sets it.
        const TColumnWorking w = EngineQuestions(1, 9999, 9999, true, seed, '.').front();
        const auto pages = PageGlyphs(pdf);
        // Has to be an ASSERT, because pages[0] and pages[1] are read next.
        ASSERT_EQ(pages.size(), 2u) << "seed " << seed;

        const Grid question = ReadFirstGrid(pages[0]);
        const Grid key = ReadFirstGrid(pages[1]);
        const std::string blank(8, ' ');
        for (std::size_t row = 0; row < 6; ++row) {
            // Rows 0 and 1 hold the factors. The rest must be blank on the question page, or the
            // sheet would give away part of the working.
            EXPECT_EQ(question.table[row], row < 2 ? w.Table[row] : blank)
                << "seed " << seed << ", question grid row " << row + 1;
            EXPECT_EQ(key.table[row], w.Table[row]) << "seed " << seed << ", key row " << row + 1;
        }
        EXPECT_EQ(question.carries, blank) << "seed " << seed;
        EXPECT_EQ(question.result, blank) << "seed " << seed;
        EXPECT_EQ(key.carries, w.CarryRow) << "seed " << seed;
        EXPECT_EQ(key.result, w.ResultRow) << "seed " << seed;
        EXPECT_TRUE(question.sign) << "seed " << seed;
        EXPECT_TRUE(key.sign) << "seed " << seed;
    }
}

TEST(SheetToolRepeat, TheSeedPrintedMakesTheSameSheetAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first.pdf"));
    const ToolRun r1 =
        Execute(g_tool, {QStringLiteral("--decimals"), QStringLiteral("--output"), first});
    ASSERT_EQ(r1.exitCode, 0) << r1.err.toStdString();
    // Anchored at both ends, so the seed line must be the only output. The captured digits go back
    // to the tool as they were printed.
    static const QRegularExpression seedLine(QStringLiteral(R"(^seed: (\d+)\n$)"));
    const auto m = seedLine.match(r1.out);
    ASSERT_TRUE(m.hasMatch()) << r1.out.toStdString();

    const QString again = dir.filePath(QStringLiteral("again.pdf"));
    const ToolRun r2 = Execute(g_tool, {QStringLiteral("--decimals"), QStringLiteral("--seed"),
                                        m.captured(1), QStringLiteral("--output"), again});
    ASSERT_EQ(r2.exitCode, 0) << r2.err.toStdString();
    EXPECT_EQ(r2.out, r1.out);
    // Compares the extracted text and not the files' bytes, since a PDF can carry things such as
    // its creation time that differ between runs.
    EXPECT_EQ(PdfText(again), PdfText(first));

    const QString other = dir.filePath(QStringLiteral("other.pdf"));
    // Flipping the lowest bit always gives a different seed and keeps it within 32 bits, where
    // adding 1 to 4294967295 would not.
    const quint64 otherSeed = m.captured(1).toULongLong() ^ 1u;
    ASSERT_EQ(Execute(g_tool, {QStringLiteral("--decimals"), QStringLiteral("--seed"),
                               QString::number(otherSeed), QStringLiteral("--output"), other})
                  .exitCode,
              0);
    EXPECT_NE(PdfText(other), PdfText(first));
}

// Hidden entries are included so that a leftover temporary file with a leading dot is noticed too.
// The "." and ".." entries are left out, or no folder would ever count as empty.
QStringList Entries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(SheetToolFailures, BadArgumentsExitTwoWithOneLineAndWriteNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("s.pdf"));
    // Covers an unknown option, values out of range or of the wrong form, an option at the end
    // with no value, and a missing --output. The cases share one folder, so a file written by one
    // of them also fails those that follow.
    const std::vector<QStringList> cases = {
        {QStringLiteral("--bogus"), QStringLiteral("--output"), pdf},
        {QStringLiteral("--questions"), QStringLiteral("0"), QStringLiteral("--output"), pdf},
        {QStringLiteral("--questions"), QStringLiteral("ten"), QStringLiteral("--output"), pdf},
        {QStringLiteral("--multiplier-max"), QStringLiteral("50"), QStringLiteral("--output"), pdf},
        {QStringLiteral("--seed"), QStringLiteral("-3"), QStringLiteral("--output"), pdf},
        {QStringLiteral("--separator"), QStringLiteral("ab"), QStringLiteral("--output"), pdf},
        {QStringLiteral("--output"), pdf, QStringLiteral("--questions")},
        {QStringLiteral("--decimals")},
        {QStringLiteral("--paper"), QStringLiteral("a5"), QStringLiteral("--output"), pdf},
    };
    for (const QStringList& args : cases) {
        const std::string context = args.join(QLatin1Char(' ')).toStdString();
        const ToolRun r = Execute(g_tool, args);
        EXPECT_EQ(r.exitCode, 2) << context;
        EXPECT_TRUE(r.out.isEmpty()) << context << ": " << r.out.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << context << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("quillsum-sheet: "))) << context;
        EXPECT_TRUE(Entries(dir.path()).isEmpty()) << context;
    }
}

TEST(SheetToolFailures, UnwritableOutputExitsOneAndLeavesNoFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder with the output's name blocks the write without relying on permission bits, which
    // would not stop a test run as root.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.pdf")));
    const std::vector<QString> targets = {
        dir.filePath(QStringLiteral("missing/s.pdf")),  // a folder that is not there
        dir.filePath(QStringLiteral("taken.pdf")),      // a folder where the file should go
    };
    for (const QString& target : targets) {
        const ToolRun r = Execute(g_tool, {QStringLiteral("--seed"), QStringLiteral("5"),
                                           QStringLiteral("--output"), target});
        EXPECT_EQ(r.exitCode, 1) << target.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(target)) << r.err.toStdString();
        // Comparing the full listing shows that the missing folder was not created and that no
        // partial file was left next to the target. The check after it looks inside taken.pdf as
        // well.
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("taken.pdf")})
            << target.toStdString();
        EXPECT_TRUE(Entries(dir.filePath(QStringLiteral("taken.pdf"))).isEmpty());
    }
}

// Names as teachers write them: the title and the file's name reach the sheet as typed, also
// where Windows' ANSI code page has no form for a letter.
struct NameCase {
    const char* name;
    const char* text;  // UTF-8
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class SheetToolNames : public ::testing::TestWithParam<NameCase> {};

// On a German teacher's computer (Windows' ANSI code page 1252 there, under Wine too).
TEST_P(SheetToolNames, TitleAndFileNameKeepEveryLetter) {
    // grep -q prints nothing and reports by its exit status, which sh passes on: 0 means the
    // locale is listed. The pattern stops at de_DE because systems spell the encoding after it
    // differently.
    if (QProcess::execute(QStringLiteral("sh"),
                          {QStringLiteral("-c"), QStringLiteral("locale -a | grep -qi de_DE")}) !=
        0) {
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    const QString text = QString::fromUtf8(GetParam().text);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(text + QStringLiteral(".pdf"));
    const ToolRun r = Execute(g_tool,
                              {QStringLiteral("--seed"), QStringLiteral("3"),
                               QStringLiteral("--title"), text, QStringLiteral("--output"), pdf},
                              env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Matching the whole listing catches a file name with a changed letter as well as a second
    // file beside it.
    EXPECT_EQ(Entries(dir.path()), QStringList{text + QStringLiteral(".pdf")});
    EXPECT_TRUE(PdfText(pdf).contains(text)) << PdfText(pdf).toStdString();

    // A folder that is not there is named in the message as it was given.
    const QString missing = dir.filePath(text + QStringLiteral("/s.pdf"));
    const ToolRun failed = Execute(g_tool, {QStringLiteral("--output"), missing}, env);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains(text)) << failed.err.toStdString();
}

// A \x escape takes in all the hex digits that follow it, so a literal must end before a letter
// such as "b" or "d"; otherwise "\x9C" and "b" would be read as one number.
INSTANTIATE_TEST_SUITE_P(Names, SheetToolNames,
                         ::testing::Values(NameCase{"umlauts",
                                                    "\xC3\x9C"
                                                    "bung f\xC3\xBC"
                                                    "r die 4a"},
                                           NameCase{"beyond_western_code_pages",
                                                    "\xC5\x81\xC3\xB3"
                                                    "d\xC5\xBA \xE2\x80\x93 Zo\xC3\xAB "
                                                    "\xC3\x98rjan"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             // Test names may hold only ASCII letters, digits and underscores, so
                             // the name field is used here and not the text.
                             return std::string(info.param.name);
                         });

TEST(SheetToolHelp, PrintsUsageAndExitsZero) {
    // Help must work without --output, although a command such as --decimals alone exits with 2
    // for lack of it. The usage text belongs on standard output, leaving the error stream empty.
    const ToolRun r = Execute(g_tool, {QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: quillsum-sheet"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

}  // namespace
}  // namespace quillsum

// The unnamed namespace does not hide g_tool here, since main is in the same source file and can
// reach it as quillsum::g_tool.
int main(int argc, char** argv) {
    return quillsum::RunToolSuite(argc, argv, "sheet_tool_test", quillsum::g_tool);
}
