// The name and class rule: look-alike pupils are one pupil or refused, with the real file.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>

#include "pupil_name.h"
#include "records_fixture.h"

namespace quillsum::testing {
namespace {

// Each typed text gives either a name in form C or no name with the sentence that says why.
// Composition covers more than accents: the jamo U+1100 U+1161 become the one syllable U+AC00.
// Invisible characters are refused at the start, inside and at the end, and the message names the
// code point in hex.
TEST(PupilNameTest, KeptInFormCAndRefusedWhenInvisible) {
    const struct {
        const char* row;
        QString typed;
        // Empty optional when the typed text gives no name at all.
        std::optional<QString> name;
        // Empty when there is nothing to complain about. The "empty" row has neither a name nor a
        // problem, so a caller cannot take a missing problem to mean that there is a name.
        QString problem;
    } cases[] = {
        {"plain", "Anna", "Anna", ""},
        {"composed", QStringLiteral("Zo\u00eb"), QStringLiteral("Zo\u00eb"), ""},
        {"decomposed", QStringLiteral("Zoe\u0308"), QStringLiteral("Zo\u00eb"), ""},
        {"hangul_jamo", QStringLiteral("\u1100\u1161"), QStringLiteral("\uac00"), ""},
        {"zero_width_joiner", QStringLiteral("Anna\u200d"), std::nullopt,
         "The name cannot hold the invisible character U+200D."},
        {"right_to_left_mark", QStringLiteral("\u200fAnna"), std::nullopt,
         "The name cannot hold the invisible character U+200F."},
        {"zero_width_space", QStringLiteral("An\u200bna"), std::nullopt,
         "The name cannot hold the invisible character U+200B."},
        {"zero_width_space_alone", QStringLiteral("\u200b"), std::nullopt,
         "The name cannot hold the invisible character U+200B."},
        {"line_separator", QStringLiteral("An\u2028na"), std::nullopt,
         "The name cannot hold the invisible character U+2028."},
        {"paragraph_separator", QStringLiteral("An\u2029na"), std::nullopt,
         "The name cannot hold the invisible character U+2029."},
        {"byte_order_mark", QStringLiteral("\ufeffAnna"), std::nullopt,
         "The name cannot hold the invisible character U+FEFF."},
        {"tab_inside", "An\tna", std::nullopt, "The name cannot hold tabs or line breaks."},
        {"empty", "", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PupilName(c.typed), c.name) << c.row;
        // The name and the problem come from two separate functions, so each row checks that they
        // agree on the same input.
        const TRecordsProblem problem = PupilNameProblem(c.typed);
        EXPECT_EQ(problem.Text, c.problem) << c.row;
        // The dialog decides on the kind, never on the sentence.
        EXPECT_EQ(problem.Kind,
                  c.problem.isEmpty() ? TProblemKind::pkNone : TProblemKind::pkInvalid)
            << c.row;
    }
    // The class follows the same rule with its own wording: a decomposed "4ä" is composed, and the
    // override U+202E is refused by a sentence that says "class" instead of "name".
    EXPECT_EQ(PupilClass(QStringLiteral("4a\u0308")),
              std::optional<QString>(QStringLiteral("4\u00e4")));
    EXPECT_EQ(PupilClass(QStringLiteral("4\u202ea")), std::nullopt);
    EXPECT_EQ(PupilClassProblem(QStringLiteral("4\u202ea")).Text,
              QStringLiteral("The class cannot hold the invisible character U+202E."));
    EXPECT_EQ(PupilClassProblem(QStringLiteral("4\u202ea")).Kind, TProblemKind::pkInvalid);
    EXPECT_EQ(PupilClassProblem(QStringLiteral("4a")).Kind, TProblemKind::pkNone);
    // Sixty characters in form C, however many code points were typed.
    EXPECT_TRUE(PupilName(QStringLiteral("e\u0301").repeated(60)));
}

// "Zoë" typed composed and decomposed is one pupil of one class, found by either spelling.
TEST_F(RecordsTest, LookAlikeSpellingsAreOnePupil) {
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    const QDateTime start(QDate(2026, 3, 4), QTime(8, 0), QTimeZone::utc());
    for (const QString& name : {QStringLiteral("Zo\u00eb"), QStringLiteral("Zoe\u0308")}) {
        // The class is the last field, after the practice, which nullopt leaves unset. It is typed
        // decomposed in both rounds, while the name is composed in the first round and decomposed
        // in the second.
        TTestStart test{name, start, 1, 99, 9, false, std::nullopt, QStringLiteral("4a\u0308")};
        const std::optional<qint64> id = db->StartTest(test);
        ASSERT_TRUE(id);
        ASSERT_TRUE(db->RecordAnswer(*id, {1, "2 x 3", "6", "6", true, 1, ""}));
    }
    EXPECT_EQ(Rows(RecordsPath(), "SELECT COUNT(*) FROM pupils"), QStringList{"1"});
    // Checks which spelling is stored: both name and class are in form C, though the class was
    // typed decomposed.
    EXPECT_EQ(Rows(RecordsPath(), "SELECT name, class FROM pupils").value(0).toUtf8(),
              QStringLiteral("Zo\u00eb|4\u00e4").toUtf8());
    // Mixes the spellings, a decomposed name with a composed class, so the lookup has to normalize
    // what it is given before it compares.
    const auto found = db->FindPupil(QStringLiteral("Zoe\u0308"), QStringLiteral("4\u00e4")).Value;
    ASSERT_TRUE(found);
    int rows = 0;
    ASSERT_EQ(db->ForEachExportRow({QStringLiteral("Zoe\u0308"), std::nullopt},
                                   [&rows](const TExportRow&) {
                                       ++rows;
                                       return true;
                                   })
                  .Kind,
              TProblemKind::pkNone);
    // One answer from each of the two tests. A second pupil row made for the other spelling would
    // leave one of them out.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(Rows(RecordsPath(), "SELECT COUNT(*) FROM tests"), QStringList{"2"});
}

// A pupil recorded before names were kept in form C ("Zoe" + U+0308, as another program or an
// older one wrote it), as pupil 5 of a new file.
class OlderSpellingTest : public RecordsTest {
protected:
    // With withAnswer, pupil 5 also has a test (id 1) with one right answer to 2 x 3.
    void WriteAsAnOlderProgram(const QString& name, const QString& className, bool withAnswer) {
        {
            // Opening the file the usual way first gives it its tables, which the raw inserts
            // below rely on. The block closes this connection before the other one writes.
            auto db = OpenWritable(RecordsPath());
            ASSERT_TRUE(db);
        }
        {
            // A plain Qt connection goes around the program's own name rule, so the text is stored
            // exactly as given. The block ends the lives of raw and insert before removeDatabase,
            // which Qt requires: no database or query object of a connection may remain when it is
            // removed.
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "older-writer");
            raw.setDatabaseName(RecordsPath());
            ASSERT_TRUE(raw.open());
            QSqlQuery insert(raw);
            // The fixed id 5 lets a test tell this row from one that the program adds itself.
            ASSERT_TRUE(insert.prepare("INSERT INTO pupils (id, name, class) VALUES (5, ?, ?)"));
            insert.addBindValue(name);
            insert.addBindValue(className);
            ASSERT_TRUE(insert.exec());
            if (withAnswer) {
                // The ids tie the three rows together: pupil 5 owns test 1, and the answer below
                // names test 1. The test is left unfinished, with finished as NULL, and must still
                // be exported.
                ASSERT_TRUE(
                    insert.exec("INSERT INTO tests (id, pupil_id, started, finished, questions, "
                                "multiplicand_max, multiplier_max, decimals) VALUES (1, 5, "
                                "'2026-03-04T08:00:00Z', NULL, 1, 99, 9, 0)"));
                ASSERT_TRUE(insert.exec(
                    "INSERT INTO answers (test_id, number, question, expected, given, correct, "
                    "seconds, findings) VALUES (1, 1, '2 x 3', '6', '6', 1, 2.5, '')"));
            }
        }
        QSqlDatabase::removeDatabase("older-writer");
    }
};

// Such a pupil is the same pupil as the "Zoë" typed now, kept under the old spelling.
TEST_F(OlderSpellingTest, IsTheSamePupilAsTheNameTypedNow) {
    const QString decomposed = QStringLiteral("Zoe\u0308");
    // A failed ASSERT inside the helper returns just from the helper. This wrapper ends the test
    // too, so that it does not go on with a half-written file.
    ASSERT_NO_FATAL_FAILURE(WriteAsAnOlderProgram(decomposed, QStringLiteral("4a"), false));
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    const QDateTime start(QDate(2026, 3, 4), QTime(8, 0), QTimeZone::utc());
    ASSERT_TRUE(db->StartTest(
        {QStringLiteral("Zo\u00eb"), start, 1, 99, 9, false, std::nullopt, QStringLiteral("4a")}));
    EXPECT_EQ(Rows(RecordsPath(), "SELECT COUNT(*) FROM pupils"), QStringList{"1"});
    // The new test hangs on the old row 5, so StartTest matched the composed name against the
    // decomposed one instead of adding a pupil.
    EXPECT_EQ(Rows(RecordsPath(), "SELECT pupil_id FROM tests"), QStringList{"5"});
    const auto found = db->FindPupil(QStringLiteral("Zo\u00eb"), QStringLiteral("4a")).Value;
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Id, 5);
    // Finding the pupil does not rewrite it: the name comes back in the spelling it was stored
    // with, even though the composed one was asked for.
    EXPECT_EQ(found->Name.toUtf8(), decomposed.toUtf8());
}

// The export's filters (the tool's --pupil and --class) find such a pupil by either spelling.
TEST_F(OlderSpellingTest, IsExportedByEitherSpellingOfItsNameOrClass) {
    const QString name = QStringLiteral("Zoe\u0308");
    const QString className = QStringLiteral("4a\u0308");
    ASSERT_NO_FATAL_FAILURE(WriteAsAnOlderProgram(name, className, true));
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    // Name alone in both spellings, class alone, and both together. The stored row is decomposed
    // throughout, so three of the four filters differ from it in their bytes.
    const struct {
        std::optional<QString> Pupil;
        std::optional<QString> Class;
    } filters[] = {
        {name, std::nullopt},
        {QStringLiteral("Zo\u00eb"), std::nullopt},
        {std::nullopt, QStringLiteral("4\u00e4")},
        {QStringLiteral("Zo\u00eb"), QStringLiteral("4\u00e4")},
    };
    for (const auto& filter : filters) {
        QStringList exported;
        const TRecordsProblem read =
            db->ForEachExportRow({filter.Pupil, filter.Class}, [&](const TExportRow& row) {
                exported << row.Pupil + "|" + row.Class + "|" + row.Question;
                return true;
            });
        EXPECT_EQ(read.Kind, TProblemKind::pkNone) << read.Text.toStdString();
        // The exported text is the stored spelling, whichever spelling the filter used, and the
        // pupil's one answer appears exactly once.
        EXPECT_EQ(exported, QStringList{name + "|" + className + "|2 x 3"})
            << filter.Pupil.value_or("-").toStdString() << " "
            << filter.Class.value_or("-").toStdString();
    }
    // The tool takes the name as typed now and exports the pupil, not "no recorded pupil".
    QByteArray out;
    // The same check through the real program, run as a separate process while db is still open
    // here. No database path is passed, so the tool has to find the file by itself, and "-" as the
    // output sends the CSV to standard output, where it lands in out.
    QByteArray err;
    EXPECT_EQ(RunProgram(QStringLiteral(QUILLSUM_RECORDS_TOOL),
                         {"export", "--pupil", QStringLiteral("Zo\u00eb"), "--class",
                          QStringLiteral("4\u00e4"), "--output", "-"},
                         &out, &err),
              0)
        << err.toStdString();
    EXPECT_TRUE(out.contains("2 x 3")) << out.toStdString();
}

}  // namespace
}  // namespace quillsum::testing
