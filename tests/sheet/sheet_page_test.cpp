// Runs the built quillsum-sheet (its path is the first argument) and checks its pages as a
// reader sees them: text and places read back with pdftotext, pixels rendered with pdftoppm.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "column_working.h"
#include "number_text.h"
#include "practice.h"
#include "question_generator.h"
#include "question_text.h"
#include "sheet_draw.h"
#include "test_state.h"
#include "tool_run.h"
#include "tool_suite_main.h"

namespace quillsum {
namespace {

// main hands this to RunToolSuite by name, and the tests read it each time they start the tool, so
// it must hold the path before the first test runs.
QString g_tool;

// One word of a page with its box in points.
struct Word {
    QString text;
    // Measured from the top left corner with y growing downwards, as pdftotext reports it.
    // DarkPixels scales the same numbers straight to pixels, so no axis needs flipping.
    double xMin, yMin, xMax, yMax;
    double cx() const { return (xMin + xMax) / 2; }
    double cy() const { return (yMin + yMax) / 2; }
};

struct Page {
    double width = 0;
    double height = 0;
    std::vector<Word> words;
    // Joins the words with single blanks in the order pdftotext gave them. The patterns below are
    // matched against this string, so a label such as "Page 1 of 2" is found although it was read
    // as four words.
    QString Text() const {
        QStringList all;
        for (const Word& w : words) {
            all << w.text;
        }
        return all.join(QLatin1Char(' '));
    }
    // Compares whole words, case included, and returns the first match in reading order, or null
    // when there is none. The pointer leads into words, so it holds only as long as that vector
    // lives unchanged.
    const Word* Find(const QString& text) const {
        for (const Word& w : words) {
            if (w.text == text) {
                return &w;
            }
        }
        return nullptr;
    }
};

// The ampersand is restored last. If it came first, a printed "&lt;", escaped as "&amp;lt;", would
// turn into "&lt;" and then wrongly into "<".
QString Unescaped(QString s) {
    return s.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// With -bbox pdftotext writes markup in which each page element is followed by its words with
// their boxes; the final "-" sends it to standard output. The function returns a value, so it
// can't use ASSERT: after a failed run it reports the failure and returns whatever pages could be
// read.
std::vector<Page> ReadPages(const QString& pdf) {
    const ToolRun r =
        Execute(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::vector<Page> pages;
    // One pattern with two alternatives, so a single pass meets pages and words in document order.
    // Groups 1 and 2 are a page's size, 3 to 6 a word's box and 7 its text.
    static const QRegularExpression token(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = token.globalMatch(QString::fromUtf8(r.bytes)); it.hasNext();) {
        const auto m = it.next();
        // Group 1 is filled only when the page alternative matched, which tells the two kinds of
        // match apart.
        if (!m.captured(1).isEmpty()) {
            pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        } else if (!pages.empty()) {
            // A word belongs to the page opened last; one that came before any page would be
            // dropped.
            pages.back().words.push_back({Unescaped(m.captured(7)), m.captured(3).toDouble(),
                                          m.captured(4).toDouble(), m.captured(5).toDouble(),
                                          m.captured(6).toDouble()});
        }
    }
    return pages;
}

// Page n (1-based) rendered in grey at two pixels a point.
constexpr double kPixelsPerPoint = 2;

// A point is 1/72 inch, so 72 * 2 asks for 144 dots an inch and a place in points times
// kPixelsPerPoint is its pixel. Setting both -f and -l to n renders that page alone.
QImage RenderPage(const QString& pdf, int n, const QString& dir) {
    const QString base = dir + QStringLiteral("/page");
    const ToolRun r = Execute(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(72 * kPixelsPerPoint), QStringLiteral("-gray"),
         QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"), QString::number(n),
         QStringLiteral("-singlefile"), pdf, base});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // -singlefile keeps the page number out of the file name, so the result is page.pgm whatever n
    // is. A later call for the same directory overwrites the file, which is harmless because the
    // image has been loaded by then.
    QImage image(base + QStringLiteral(".pgm"));
    EXPECT_FALSE(image.isNull()) << "no rendering of page " << n;
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// Pixels darker than the boxes' grey in the rectangle, given in points.
int DarkPixels(const QImage& image, double x0, double y0, double x1, double y1, int below = 100) {
    int dark = 0;
    // Both ends are included, so a rectangle without height or width still covers one row or
    // column of pixels: y0 = y1 = 100 reads row 200. The header test relies on this to probe
    // single pixels and thin lines.
    for (int y = static_cast<int>(y0 * kPixelsPerPoint);
         y <= static_cast<int>(y1 * kPixelsPerPoint); ++y) {
        for (int x = static_cast<int>(x0 * kPixelsPerPoint);
             x <= static_cast<int>(x1 * kPixelsPerPoint); ++x) {
            // Parts of the rectangle that lie off the page count as not dark, so callers may reach
            // past an edge.
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < below) {
                ++dark;
            }
        }
    }
    return dark;
}

// One run of the tool with its output. The temporary directory is deleted together with this
// object, so the PDF and any rendering in it can be used only while the Sheet is alive.
struct Sheet {
    QTemporaryDir dir;
    QString pdf;
    ToolRun run;
    std::vector<Page> pages;
};

std::unique_ptr<Sheet> MakeSheet(const QStringList& args) {
    auto s = std::make_unique<Sheet>();
    EXPECT_TRUE(s->dir.isValid());
    s->pdf = s->dir.filePath(QStringLiteral("sheet.pdf"));
    // --output is added here, so args must not hold one: the parser refuses an option given twice.
    s->run = Execute(g_tool, args + QStringList{QStringLiteral("--output"), s->pdf});
    EXPECT_EQ(s->run.exitCode, 0) << s->run.err.toStdString();
    // After a failed run pages stays empty and the exit code has already been reported. Tests that
    // index pages therefore check its size first.
    if (s->run.exitCode == 0) {
        s->pages = ReadPages(s->pdf);
    }
    return s;
}

// Collects words such as "12." and nothing longer, so a decimal like 2.5 is not taken for a
// question number. Duplicates are kept, which makes a question printed twice on a page show up in
// the comparison.
std::vector<int> QuestionNumbers(const Page& page) {
    std::vector<int> numbers;
    static const QRegularExpression number(QStringLiteral(R"(^(\d+)\.$)"));
    for (const Word& w : page.words) {
        const auto m = number.match(w.text);
        if (m.hasMatch()) {
            numbers.push_back(m.captured(1).toInt());
        }
    }
    // pdftotext may read across the columns of a page, so the numbers need not arrive in rising
    // order.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

struct PagingCase {
    const char* name;
    QStringList args;
    int questions;
    // The number of questions a full page should hold with this paper and box size; the expected
    // page count and each page's question range follow from it.
    int perPage;
    // True when a key is expected, which doubles the number of pages: the key has as many as the
    // pupil part.
    bool key;
    double width;  // points
    double height;
};

void PrintTo(const PagingCase& c, std::ostream* os) {
    *os << c.name;
}

class SheetPaging : public ::testing::TestWithParam<PagingCase> {};

// Pupil pages count among themselves, key pages among themselves; each page holds its share
// of the questions in order, and only the key shows the seed.
TEST_P(SheetPaging, EachPartNumbersItsOwnPages) {
    const PagingCase& c = GetParam();
    const auto sheet = MakeSheet(
        c.args + QStringList{QStringLiteral("--seed"), QStringLiteral("31"),
                             QStringLiteral("--questions"), QString::number(c.questions)});
    // Division rounded up: 25 questions at 12 a page give (25 + 11) / 12 = 3 pages, the last with
    // one question.
    const int part = (c.questions + c.perPage - 1) / c.perPage;
    ASSERT_EQ(static_cast<int>(sheet->pages.size()), c.key ? 2 * part : part) << c.name;
    for (std::size_t i = 0; i < sheet->pages.size(); ++i) {
        const Page& page = sheet->pages[i];
        const bool key = static_cast<int>(i) >= part;
        // Page number within its own part, from 1. With three pages a part, index 4 is past the
        // pupil pages and gives 4 % 3 + 1 = 2, the second page of the key.
        const int n = static_cast<int>(i) % part + 1;
        const QString text = page.Text();
        const std::string where = std::string(c.name) + ", page " + std::to_string(i + 1);
        EXPECT_NEAR(page.width, c.width, 1) << where;
        EXPECT_NEAR(page.height, c.height, 1) << where;
        // The match is case-sensitive, so the "page" of a key's numbering can't satisfy the "Page"
        // expected on a pupil page.
        const QString numbering = key ? QStringLiteral("Answer key, page %1 of %2").arg(n).arg(part)
                                      : QStringLiteral("Page %1 of %2").arg(n).arg(part);
        EXPECT_TRUE(text.contains(numbering)) << where << ": " << text.toStdString();
        // Comparing the two truth values checks both directions at once: the seed must be on a key
        // page and must be absent from a pupil page. The next two checks work the same way.
        EXPECT_EQ(text.contains(QStringLiteral("seed: 31")), key) << where;
        EXPECT_EQ(text.contains(QStringLiteral("Name:")), !key) << where;
        EXPECT_EQ(text.contains(QStringLiteral("___ / %1").arg(c.questions)), !key && n == 1)
            << where;
        std::vector<int> expected;
        // For 25 questions at 12 a page, page 3 starts at 2 * 12 + 1 = 25 and ends at min(25, 36)
        // = 25, so a short last page is expected to hold only what is left.
        for (int q = (n - 1) * c.perPage + 1; q <= std::min(c.questions, n * c.perPage); ++q) {
            expected.push_back(q);
        }
        EXPECT_EQ(QuestionNumbers(page), expected) << where;
    }
}

// The counts sit at the page limits: 12 fills one page exactly, while 13, 25, 9, 10 and 5 each
// leave a last page with a single question.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SheetPaging,
    ::testing::Values(
        PagingCase{"a4_one_page", {}, 12, 12, true, 595.3, 841.9},
        PagingCase{"a4_three_pages", {}, 25, 12, true, 595.3, 841.9},
        PagingCase{"a4_no_key", {QStringLiteral("--no-key")}, 13, 12, false, 595.3, 841.9},
        PagingCase{"a4_large_boxes",
                   {QStringLiteral("--boxes"), QStringLiteral("large")},
                   9,
                   4,
                   true,
                   595.3,
                   841.9},
        PagingCase{
            "letter", {QStringLiteral("--paper"), QStringLiteral("letter")}, 10, 9, true, 612, 792},
        PagingCase{"letter_large_boxes",
                   {QStringLiteral("--paper=letter"), QStringLiteral("--boxes=large")},
                   5,
                   4,
                   true,
                   612,
                   792}),
    [](const auto& info) { return std::string(info.param.name); });

// Every single-character word in a question grid, with the box it should stand in.
struct Cell {
    Word glyph;
    double pitch;  // points from one column to the next
};

// On the rendered page the digit's pixels are there (no box painted over it) and the box's
// frame stands around it, half a box width to either side.
void ExpectCellsDrawn(const Page& page, const QImage& image, double scale,
                      const std::string& where) {
    constexpr double kPt = 0.45;  // points a design pixel
    // 12 design pixels are half a box: 5.4 points at scale 1 and 8.1 points for large boxes.
    const double halfBox = 12 * kPt * scale;
    int cells = 0;
    for (const Word& w : page.words) {
        static const QRegularExpression digit(QStringLiteral("^[0-9]$"));
        // Blocks start 190 design pixels down, 405 apart (times the box scale), each with a
        // 40-pixel caption above its grid; the footer is the last 80 pixels.
        const double inBlock = std::fmod(w.cy() / kPt - 190, 405 * scale);
        const bool inGrid =
            w.cy() / kPt > 190 && inBlock > 40 * scale && w.cy() < page.height - 80 * kPt;
        // Numbers in captions can be single digits too, so the place has to be tested as well as
        // the text.
        if (!digit.match(w.text).hasMatch() || !inGrid) {
            continue;
        }
        ++cells;
        // A failed ASSERT leaves this helper only, not the calling test: the first bad digit ends
        // the check of this page and the caller goes on with the next one.
        ASSERT_GE(DarkPixels(image, w.xMin, w.yMin, w.xMax, w.yMax), 6)
            << where << ": digit " << w.text.toStdString() << " at " << w.cx() << "," << w.cy()
            << " is not visible";
        // Looks at a strip 2 points wide and 4 high where each side of the box should run. The
        // limit is raised to 200 because the frame is grey and would not count under the default
        // of 100.
        for (const double side : {-halfBox, halfBox}) {
            ASSERT_GE(DarkPixels(image, w.cx() + side - 1, w.cy() - 2, w.cx() + side + 1,
                                 w.cy() + 2, 200),
                      2)
                << where << ": no box frame beside " << w.text.toStdString() << " at " << w.cx()
                << "," << w.cy();
        }
    }
    // Guards against an empty success: if the layout moved and no digit passed the place test, the
    // loop above would check nothing.
    EXPECT_GT(cells, 16) << where;
}

TEST(SheetPixels, DigitsStandVisibleInsideTheirBoxes) {
    for (const bool large : {false, true}) {
        const auto sheet =
            MakeSheet({QStringLiteral("--seed"), QStringLiteral("8"), QStringLiteral("--boxes"),
                       large ? QStringLiteral("large") : QStringLiteral("normal")});
        ASSERT_GE(sheet->pages.size(), 2u);
        // The first page is a pupil page and the last belongs to the key, so both kinds are
        // rendered for each box size.
        for (const int n : {1, static_cast<int>(sheet->pages.size())}) {
            const QImage image = RenderPage(sheet->pdf, n, sheet->dir.path());
            ASSERT_FALSE(image.isNull());
            ExpectCellsDrawn(
                sheet->pages[static_cast<std::size_t>(n - 1)], image, large ? 1.5 : 1.0,
                std::string(large ? "large" : "normal") + " page " + std::to_string(n));
        }
    }
}

TEST(SheetPixels, HeaderHasTitleScoreBoxAndLinesToWriteOn) {
    const auto sheet = MakeSheet(
        {QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--questions"),
         QStringLiteral("14"), QStringLiteral("--title"), QStringLiteral("Times tables & more")});
    // 14 questions need two pages at 12 a page, and the key needs two more. Pages 1 and 2 are
    // therefore the pupil part, and index 2 is the first page of the key.
    ASSERT_EQ(sheet->pages.size(), 4u);
    for (const int n : {1, 2}) {
        const Page& page = sheet->pages[static_cast<std::size_t>(n - 1)];
        const QImage image = RenderPage(sheet->pdf, n, sheet->dir.path());
        const std::string where = "page " + std::to_string(n);
        // The ampersand in the title also shows that the text survives the PDF and the unescaping
        // in ReadPages.
        EXPECT_TRUE(page.Text().startsWith(QStringLiteral("Times tables & more")))
            << where << ": " << page.Text().toStdString();
        for (const char* label : {"Name:", "Class:", "Date:"}) {
            const Word* w = page.Find(QString::fromLatin1(label));
            ASSERT_NE(w, nullptr) << where << ": " << label;
            // The line starts just after the label, near its foot, and runs on for a while.
            int longest = 0;
            // Half a point is one pixel row, so no row in the range is skipped, however thin the
            // line is. Starting at the label's top and going 6 points past its foot allows for the
            // line's exact height.
            for (double y = w->yMin; y <= w->yMax + 6; y += 0.5) {
                int run = 0;
                // Takes 64 samples a point apart, starting 6 points after the label so that its
                // own letters don't count.
                for (double x = w->xMax + 6; x < w->xMax + 70; x += 1) {
                    // Both corners are the same point, so this asks about one pixel. A light pixel
                    // sets the run back to zero, which means that only an unbroken line reaches
                    // the 60 samples required below.
                    run = DarkPixels(image, x, y, x, y) > 0 ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
            }
            EXPECT_GE(longest, 60) << where << ": no line to write on after " << label;
        }
        const Word* slash = page.Find(QStringLiteral("/"));
        if (n == 1) {
            ASSERT_NE(slash, nullptr);
            ASSERT_NE(page.Find(QStringLiteral("14")), nullptr);
            // The box frame left of "___" and right of "14", on the slash's line.
            const Word* blank = page.Find(QStringLiteral("___"));
            ASSERT_NE(blank, nullptr);
            // A rectangle without height reads one row of pixels from 40 to 2 points left of the
            // blank. The gap of 2 points keeps the text itself out, so a dark pixel here has to
            // come from the frame.
            EXPECT_GT(
                DarkPixels(image, blank->xMin - 40, slash->cy(), blank->xMin - 2, slash->cy()), 0);
            EXPECT_GT(DarkPixels(image, page.Find(QStringLiteral("14"))->xMax + 2, slash->cy(),
                                 page.Find(QStringLiteral("14"))->xMax + 40, slash->cy()),
                      0);
        } else {
            EXPECT_EQ(slash, nullptr) << "the score box belongs on the first page only";
        }
    }
    const Page& key = sheet->pages[2];
    EXPECT_TRUE(key.Text().startsWith(QStringLiteral("Answer key Times tables & more")))
        << key.Text().toStdString();
    // The seed is small print: lower than the page numbers beside it.
    const Word* seed = key.Find(QStringLiteral("seed:"));
    const Word* numbering = key.Find(QStringLiteral("Answer"));
    ASSERT_NE(seed, nullptr);
    ASSERT_NE(numbering, nullptr);
    // The loop has no break, so the last "page" in reading order is kept. The comparison is
    // case-sensitive and the word is part of the numbering "Answer key, page 1 of 2".
    const Word* footer = nullptr;
    for (const Word& w : key.words) {
        if (w.text == QStringLiteral("page")) {
            footer = &w;
        }
    }
    ASSERT_NE(footer, nullptr);
    // Heights of the word boxes stand in for the font sizes: the seed must be less than 80 percent
    // as tall as the numbering.
    EXPECT_LT(seed->yMax - seed->yMin, 0.8 * (footer->yMax - footer->yMin));
}

// What the engine's practice draw gives for this seed, as the sheet lists it.
std::vector<std::string> PracticeQuestions(TPracticeFocus focus, std::uint32_t seed, int count) {
    TTestState state;
    state.SetDefaults();
    // The draws take their numbers from the generator seeded here, so this must come before the
    // first question and nothing else may draw in between.
    SeedRandom(seed);
    std::vector<std::string> out;
    // The same state goes through every draw, so question i depends on all those before it and
    // can't be produced alone.
    for (int i = 0; i < count; ++i) {
        MakePracticeQuestion(state, focus);
        const TColumnWorking w = MakeColumnWorking(state.Multiplicand, state.Multiplier, '.');
        // Cuts the ending, so "12 x 3 = ?" becomes "12 x 3"; the test puts it back when it looks
        // for the printed line. Without that ending the whole text is kept.
        out.push_back(w.Question.substr(0, w.Question.find(" = ?")));
    }
    return out;
}

TEST(SheetPractice, EveryFocusPrintsThePracticeDraw) {
    for (const TPracticeFocus focus : kPracticeFoci) {
        // The name is given as a pointer with a length, so the conversion does not count on a
        // terminating zero.
        const QString name =
            QString::fromLatin1(PracticeFocusName(focus).data(),
                                static_cast<qsizetype>(PracticeFocusName(focus).size()));
        const auto sheet = MakeSheet({QStringLiteral("--practice"), name, QStringLiteral("--seed"),
                                      QStringLiteral("77"), QStringLiteral("--questions"),
                                      QStringLiteral("6"), QStringLiteral("--separator"),
                                      QStringLiteral("."), QStringLiteral("--no-key")});
        // Six questions fit on one page and --no-key leaves out the rest, so the whole draw is to
        // be found in the text of pages[0].
        ASSERT_EQ(sheet->pages.size(), 1u) << name.toStdString();
        const QString text = sheet->pages[0].Text();
        const auto expected = PracticeQuestions(focus, 77, 6);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(text.contains(
                QStringLiteral("%1. %2 = ?").arg(i + 1).arg(QString::fromStdString(expected[i]))))
                << name.toStdString() << ": " << expected[i] << " in " << text.toStdString();
        }
    }
}

struct CopiesCase {
    const char* name;
    QStringList args;  // besides --seed, --questions and --separator
    std::uint32_t seed;
    int questions;
    // Each page in order: P for a pupil page, K for a key page, the sheet number when it has
    // one, then the page's number in its part, e.g. "P2:1/2".
    const char* pages;
};

void PrintTo(const CopiesCase& c, std::ostream* os) {
    *os << c.name;
}

class SheetCopies : public ::testing::TestWithParam<CopiesCase> {};

// The engine's default draw from this seed, as the sheet writes each question.
std::vector<TColumnWorking> DefaultQuestions(std::uint32_t seed, int count,
                                             std::vector<std::string>& texts) {
    TTestState state;
    state.SetDefaults();
    // Seeding on every call makes the result depend on seed and count alone, whatever an earlier
    // test or page has drawn.
    SeedRandom(seed);
    std::vector<TColumnWorking> out;
    for (int i = 0; i < count; ++i) {
        DrawSheetQuestion(state);
        // The separator is fixed to a point here, so tests comparing with these texts must run the
        // tool with --separator "." as well.
        out.push_back(MakeColumnWorking(state.Multiplicand, state.Multiplier, '.'));
        // Appended without clearing, so callers pass an empty vector. Entry i of texts and entry i
        // of the result then describe the same question.
        texts.push_back(QuestionText(state.Multiplicand, state.Multiplier, '.'));
    }
    return out;
}

// Pupil copies and keys come in the order asked for; a numbered sheet shows its number on its
// pupil pages, beside the title and clear of the score box, and on its key; each sheet holds
// the engine's draw from its own seed, which its key prints.
TEST_P(SheetCopies, PagesComeInTheOrderAskedWithEachSheetsOwnQuestions) {
    const CopiesCase& c = GetParam();
    const auto sheet =
        MakeSheet(c.args + QStringList{QStringLiteral("--seed"), QString::number(c.seed),
                                       QStringLiteral("--questions"), QString::number(c.questions),
                                       QStringLiteral("--separator"), QStringLiteral(".")});
    static const QRegularExpression sheetLabel(QStringLiteral(R"(^Sheet (\d+) )"));
    static const QRegularExpression keyLabel(QStringLiteral(R"(^Answer key, sheet (\d+) )"));
    static const QRegularExpression pupilNumbering(QStringLiteral(R"( Page (\d+) of (\d+))"));
    static const QRegularExpression keyNumbering(
        QStringLiteral(R"(Answer key, page (\d+) of (\d+))"));
    static const QRegularExpression seedLine(QStringLiteral(R"(seed: (\d+))"));
    // Matches both kinds of page: a pupil line ends in "= ?", a key line in "= " and the product.
    // The groups are the question's number, the question and that ending.
    static const QRegularExpression questionLine(QStringLiteral(R"((\d+)\. (\S+ x \S+) = (\S+))"));
    QStringList got;
    for (std::size_t i = 0; i < sheet->pages.size(); ++i) {
        const Page& page = sheet->pages[i];
        const QString text = page.Text();
        const std::string where =
            std::string(c.name) + ", page " + std::to_string(i + 1) + ": " + text.toStdString();
        const bool key = text.startsWith(QStringLiteral("Answer key"));
        // The sheet number stands after the title on a pupil page, in the heading of a key.
        QString number;
        if (key) {
            // A key without a sheet number does not match, and captured then returns an empty
            // string, which the code below takes to mean that the sheet is unnumbered.
            number = keyLabel.match(text).captured(1);
        } else {
            const Word* label = page.Find(QStringLiteral("Sheet"));
            if (label != nullptr) {
                const qsizetype at = text.indexOf(QStringLiteral(" Sheet "));
                // at points to the blank before the label, so one is added to make the text begin
                // with "Sheet" as the anchored pattern demands.
                number = sheetLabel.match(text.mid(at + 1)).captured(1);
                const Word* blank = page.Find(QStringLiteral("___"));
                if (blank != nullptr) {
                    // The label's box ends with the word "Sheet", so the 20 points leave room for
                    // the number printed after it. Pages without a score box skip this check.
                    EXPECT_LT(label->xMax + 20, blank->xMin) << where << ": into the score box";
                }
                // The title's words on the label's line, however long the title, end before it.
                int titleWords = 0;
                // Words within 3 points of the label's height count as standing on its line. Those
                // ending to the left of it are title words; any other that overlaps it sideways is
                // an error, apart from the label, its number and the score box.
                for (const Word& w : page.words) {
                    const bool scoreBox = blank != nullptr && w.xMin >= blank->xMin;
                    if (std::abs(w.cy() - label->cy()) < 3 && w.xMax < label->xMin + 1) {
                        ++titleWords;
                    } else if (std::abs(w.cy() - label->cy()) < 3 && !scoreBox &&
                               w.xMin < label->xMax + 1 && w.xMax > label->xMin - 1 &&
                               w.text != QStringLiteral("Sheet") && w.text != number) {
                        ADD_FAILURE()
                            << where << ": " << w.text.toStdString() << " over the sheet number";
                    }
                }
                EXPECT_GT(titleWords, 0) << where << ": no title beside the sheet number";
            }
        }
        const auto numbering = (key ? keyNumbering : pupilNumbering).match(text);
        ASSERT_TRUE(numbering.hasMatch()) << where;
        // Builds the notation of the table: page 1 of 2 in the key of sheet 2 gives "K2:1/2", and
        // an unnumbered one gives "K:1/2".
        got << (key ? QStringLiteral("K") : QStringLiteral("P")) + number + u':' +
                   numbering.captured(1) + u'/' + numbering.captured(2);

        // The sheet's seed: its own for a numbered sheet, the one given otherwise.
        const std::uint32_t seed =
            number.isEmpty() ? c.seed : c.seed + static_cast<std::uint32_t>(number.toInt() - 1);
        const auto seedShown = seedLine.match(text);
        EXPECT_EQ(seedShown.hasMatch(), key) << where;
        if (key) {
            // Read as 64 bits, since a seed up to 4294967295 does not fit a signed int.
            EXPECT_EQ(seedShown.captured(1).toULongLong(), seed) << where;
        }
        std::vector<std::string> texts;
        // The whole sheet is drawn again for each page, because the questions of a second page
        // come after those of the first. Sheet k uses the given seed plus k - 1 in unsigned 32-bit
        // arithmetic, so sheet 2 after seed 4294967295 is expected to use seed 0.
        const auto workings = DefaultQuestions(seed, c.questions, texts);
        int lines = 0;
        for (auto it = questionLine.globalMatch(text); it.hasNext(); ++lines) {
            const auto m = it.next();
            const auto n = static_cast<std::size_t>(m.captured(1).toInt());
            // Has to come before the lookups below: a number of 0 or one past the count would
            // index outside both vectors.
            ASSERT_TRUE(n >= 1 && n <= texts.size()) << where;
            EXPECT_EQ(m.captured(2).toStdString(), texts[n - 1]) << where << ", question " << n;
            const std::string& result = workings[n - 1].ResultRow;
            // ResultRow can begin with blanks that align it in the working, and the printed line
            // has none, so they are cut off first. A pupil page must show a question mark in place
            // of the product.
            EXPECT_EQ(m.captured(3).toStdString(),
                      key ? result.substr(result.find_first_not_of(' ')) : std::string("?"))
                << where << ", question " << n;
        }
        EXPECT_GT(lines, 0) << where;
    }
    // Compared as one string, so a page that is missing, extra or out of order shows up together
    // with all its neighbours.
    EXPECT_EQ(got.join(u' ').toStdString(), c.pages) << c.name;
}

// Three questions keep a part to one page, while 14, or 5 in large boxes, make it two. A sheet
// number is expected only when --different comes with more than one copy.
INSTANTIATE_TEST_SUITE_P(
    ForAClass, SheetCopies,
    ::testing::Values(
        CopiesCase{"one_copy_as_before", {}, 40, 3, "P:1/1 K:1/1"},
        CopiesCase{"same_copies_then_one_key",
                   {QStringLiteral("--copies"), QStringLiteral("3")},
                   40,
                   3,
                   "P:1/1 P:1/1 P:1/1 K:1/1"},
        CopiesCase{"same_copies_each_with_its_key",
                   {QStringLiteral("--copies=2"), QStringLiteral("--key=after-each")},
                   40,
                   3,
                   "P:1/1 K:1/1 P:1/1 K:1/1"},
        CopiesCase{"different_copies_then_their_keys",
                   {QStringLiteral("--copies"), QStringLiteral("3"), QStringLiteral("--different")},
                   40,
                   3,
                   "P1:1/1 P2:1/1 P3:1/1 K1:1/1 K2:1/1 K3:1/1"},
        CopiesCase{"different_copies_of_two_pages_each_with_its_key",
                   {QStringLiteral("--copies"), QStringLiteral("2"), QStringLiteral("--different"),
                    QStringLiteral("--key"), QStringLiteral("after-each")},
                   40,
                   14,
                   "P1:1/2 P1:2/2 K1:1/2 K1:2/2 P2:1/2 P2:2/2 K2:1/2 K2:2/2"},
        CopiesCase{"different_copies_without_a_key",
                   {QStringLiteral("--copies"), QStringLiteral("2"), QStringLiteral("--different"),
                    QStringLiteral("--no-key")},
                   40,
                   3,
                   "P1:1/1 P2:1/1"},
        CopiesCase{"different_large_copies_key_none",
                   {QStringLiteral("--copies"), QStringLiteral("2"), QStringLiteral("--different"),
                    QStringLiteral("--key"), QStringLiteral("none"), QStringLiteral("--boxes"),
                    QStringLiteral("large")},
                   40,
                   5,
                   "P1:1/2 P1:2/2 P2:1/2 P2:2/2"},
        CopiesCase{"longest_title_ends_before_the_sheet_number",
                   {QStringLiteral("--copies"), QStringLiteral("2"), QStringLiteral("--different"),
                    QStringLiteral("--title"),
                    QStringLiteral("Times tables and more, times tables and more, times tables "
                                   "and more, times")},
                   40,
                   14,
                   "P1:1/2 P1:2/2 P2:1/2 P2:2/2 K1:1/2 K1:2/2 K2:1/2 K2:2/2"},
        CopiesCase{"one_different_copy_has_no_number",
                   {QStringLiteral("--different")},
                   40,
                   3,
                   "P:1/1 K:1/1"},
        CopiesCase{"seeds_wrap_round",
                   {QStringLiteral("--copies"), QStringLiteral("2"), QStringLiteral("--different")},
                   4294967295u,
                   3,
                   "P1:1/1 P2:1/1 K1:1/1 K2:1/1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AnswersCase {
    const char* name;
    QStringList args;  // besides --seed, --separator and --key answers
    int questions;
    int sheets;  // different sheets, numbered when more than one
    // The pupil pages, then the answers' pages: "P1/1 ... A1/3 A2/3 A3/3".
    const char* pages;
};

void PrintTo(const AnswersCase& c, std::ostream* os) {
    *os << c.name;
}

class SheetAnswers : public ::testing::TestWithParam<AnswersCase> {};

// The page's lines as its columns hold them: words side by side on one line make a line, and
// the lines read column by column, each from the top (pdftotext reads across the columns).
QStringList LinesByColumn(const Page& page) {
    std::vector<Word> words = page.words;
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return std::abs(a.yMin - b.yMin) > 1 ? a.yMin < b.yMin : a.xMin < b.xMin;
    });
    struct Line {
        double x, y, right;
        QString text;
    };
    std::vector<Line> lines;
    // Walks the words row by row. A word on the same row less than 15 points after the last one
    // continues the line; a wider gap means the next column and starts a new line. A line ending
    // at x = 100 takes in a word at 104, but not one at 180.
    for (const Word& w : words) {
        if (!lines.empty() && std::abs(lines.back().y - w.yMin) <= 1 &&
            w.xMin - lines.back().right < 15) {
            lines.back().text += u' ' + w.text;
            // The right edge has to move with each word, because the gap is measured from the end
            // of the line so far and not from its start.
            lines.back().right = w.xMax;
        } else {
            lines.push_back({w.xMin, w.yMin, w.xMax, w.text});
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return std::abs(a.x - b.x) > 1 ? a.x < b.x : a.y < b.y;
    });
    QStringList out;
    for (const Line& line : lines) {
        out << line.text;
    }
    return out;
}

// Only the answers, one compact list after all the pupil pages: every sheet's heading with its
// seed, then each of its questions once with the right product, nothing of the working, in
// columns that stay on the page.
TEST_P(SheetAnswers, OneCompactListOfEverySheetsAnswers) {
    const AnswersCase& c = GetParam();
    constexpr std::uint32_t kSeed = 4242;
    const auto sheet = MakeSheet(
        c.args + QStringList{QStringLiteral("--seed"), QString::number(kSeed),
                             QStringLiteral("--questions"), QString::number(c.questions),
                             QStringLiteral("--separator"), QStringLiteral("."),
                             QStringLiteral("--key"), QStringLiteral("answers"),
                             QStringLiteral("--title"), QStringLiteral("Practice for 4a")});
    static const QRegularExpression pupilNumbering(QStringLiteral(R"( Page (\d+) of (\d+))"));
    static const QRegularExpression listNumbering(
        QStringLiteral(R"(Answers, page (\d+) of (\d+))"));
    // Matches either a heading with its seed, where the sheet number is optional, or a complete
    // answer line. Only the whole match is used later, so both kinds go into one sequence in the
    // order read.
    static const QRegularExpression entry(
        QStringLiteral(R"((?:Sheet (\d+) )?seed: (\d+)|(\d+)\. (\S+ x \S+) = (\S+))"));
    QStringList got;
    QString list;
    for (std::size_t i = 0; i < sheet->pages.size(); ++i) {
        const Page& page = sheet->pages[i];
        const QString text = page.Text();
        const std::string where = std::string(c.name) + ", page " + std::to_string(i + 1);
        // Sorts the pages by their first word: only the answers' pages start with "Answers". Pupil
        // pages are checked for their number and for having no seed, and add nothing to the list.
        if (!text.startsWith(QStringLiteral("Answers"))) {
            const auto numbering = pupilNumbering.match(text);
            ASSERT_TRUE(numbering.hasMatch()) << where << ": " << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("seed"))) << where;
            got << QStringLiteral("P%1/%2").arg(numbering.captured(1), numbering.captured(2));
            continue;
        }
        const auto numbering = listNumbering.match(text);
        ASSERT_TRUE(numbering.hasMatch()) << where << ": " << text.toStdString();
        got << QStringLiteral("A%1/%2").arg(numbering.captured(1), numbering.captured(2));
        EXPECT_TRUE(text.contains(QStringLiteral("Practice for 4a"))) << where;
        // Every word on the paper, inside the margins.
        for (const Word& w : page.words) {
            EXPECT_GT(w.xMin, 20) << where << ": " << w.text.toStdString();
            EXPECT_LT(w.xMax, page.width - 20) << where << ": " << w.text.toStdString();
            EXPECT_LT(w.yMax, page.height - 20) << where << ": " << w.text.toStdString();
        }
        // The closing line break keeps the last line of one page apart from the first of the next.
        // The pages go into one string, so a sheet that continues on another page is still read as
        // one run.
        list += LinesByColumn(page).join(u'\n') + u'\n';
    }
    EXPECT_EQ(got.join(u' ').toStdString(), c.pages);

    // Every sheet in order, each with all its answers once.
    QStringList expected;
    // Identical copies count as one sheet, so three copies without --different are expected once.
    // With 28 different sheets the last seed is 4242 + 27 = 4269.
    for (int k = 1; k <= c.sheets; ++k) {
        const std::uint32_t seed = kSeed + static_cast<std::uint32_t>(k - 1);
        expected << (c.sheets > 1 ? QStringLiteral("Sheet %1 ").arg(k) : QString()) +
                        QStringLiteral("seed: %1").arg(seed);
        std::vector<std::string> texts;
        const auto workings = DefaultQuestions(seed, c.questions, texts);
        for (int n = 1; n <= c.questions; ++n) {
            const std::string& result = workings[static_cast<std::size_t>(n - 1)].ResultRow;
            // The question and the product are filled in by one call, after the number, so text
            // already inserted is not searched for place marks again.
            expected << QStringLiteral("%1. %2 = %3")
                            .arg(n)
                            .arg(QString::fromStdString(texts[static_cast<std::size_t>(n - 1)]),
                                 QString::fromStdString(
                                     result.substr(result.find_first_not_of(' '))));
        }
    }
    QStringList read;
    for (auto it = entry.globalMatch(list); it.hasNext();) {
        read << it.next().captured(0);
    }
    // Comparing the joined sequences catches a missing, repeated, misplaced or wrong answer, and
    // also one listed under another sheet's heading.
    EXPECT_EQ(read.join(u'|').toStdString(), expected.join(u'|').toStdString());
}

// Ten questions fit on one pupil page, and 200 need 17, since 16 pages hold only 192. On letter
// paper with large boxes, 12 questions at 4 a page make three.
INSTANTIATE_TEST_SUITE_P(
    ForAClass, SheetAnswers,
    ::testing::Values(
        AnswersCase{
            "a_class_of_28_different_sheets",
            {QStringLiteral("--copies"), QStringLiteral("28"), QStringLiteral("--different")},
            10,
            28,
            "P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 "
            "P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 P1/1 "
            "A1/3 A2/3 A3/3"},
        AnswersCase{"copies_of_one_sheet_list_it_once",
                    {QStringLiteral("--copies"), QStringLiteral("3")},
                    10,
                    1,
                    "P1/1 P1/1 P1/1 A1/1"},
        AnswersCase{"a_sheet_longer_than_a_column_goes_on_in_the_next",
                    {},
                    200,
                    1,
                    "P1/17 P2/17 P3/17 P4/17 P5/17 P6/17 P7/17 P8/17 P9/17 P10/17 P11/17 "
                    "P12/17 P13/17 P14/17 P15/17 P16/17 P17/17 A1/2 A2/2"},
        AnswersCase{"letter_paper_and_large_boxes",
                    {QStringLiteral("--copies"), QStringLiteral("2"), QStringLiteral("--different"),
                     QStringLiteral("--paper"), QStringLiteral("letter"), QStringLiteral("--boxes"),
                     QStringLiteral("large")},
                    12,
                    2,
                    "P1/3 P2/3 P3/3 P1/3 P2/3 P3/3 A1/1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SheetOutput, DashWritesThePdfToStandardOutputAndTheSeedToStandardError) {
    // Calls the tool directly, because MakeSheet would add a second --output.
    const ToolRun r = Execute(g_tool, {QStringLiteral("--seed"), QStringLiteral("5"),
                                       QStringLiteral("--output"), QStringLiteral("-")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.bytes.startsWith("%PDF-"));
    EXPECT_TRUE(r.bytes.trimmed().endsWith("%%EOF"));
    // An exact comparison: standard error may hold the seed line and nothing else. Standard output
    // is taken up by the PDF.
    EXPECT_EQ(r.err, QStringLiteral("seed: 5\n"));

    const auto file = MakeSheet({QStringLiteral("--seed"), QStringLiteral("5")});
    const QString piped = file->dir.filePath(QStringLiteral("piped.pdf"));
    // Opened without the text flag, so the bytes are written as they came, with no line ending
    // translated.
    QFile out(piped);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(r.bytes);
    // Closing flushes the buffer; pdftotext, a separate process, could otherwise read an
    // incomplete file.
    out.close();
    const auto a = ReadPages(piped);
    ASSERT_EQ(a.size(), file->pages.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The texts are compared and not the bytes, because two PDFs with the same pages can still
        // differ in details such as their creation time.
        EXPECT_EQ(a[i].Text(), file->pages[i].Text()) << "page " << i + 1;
    }
}

TEST(SheetOutput, VersionPrintsOneLine) {
    const ToolRun r = Execute(g_tool, {QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0);
    // Anchored at both ends, so a second line or any extra word after the number fails the match.
    static const QRegularExpression line(QStringLiteral(R"(^quillsum-sheet \d+\.\d+\n$)"));
    EXPECT_TRUE(line.match(r.out).hasMatch()) << r.out.toStdString();
}

}  // namespace
}  // namespace quillsum

// The result of the suite becomes the exit code, which is how a test runner learns of a failure.
int main(int argc, char** argv) {
    return quillsum::RunToolSuite(argc, argv, "sheet_page_test", quillsum::g_tool);
}
