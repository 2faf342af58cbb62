// The teacher password's hash and pauses on the real records file: a right, a wrong, a changed
// and a removed password; the pause doubling with each wrong try in a row and holding across
// programs through the records.

#include <QSqlQuery>

#include "records_fixture.h"
#include "teacher_password.h"

namespace quillsum::testing {
namespace {

// One row of the table: wrong tries in a row and the pause they must give.
struct TPauseCase {
    int tries;
    int pauseMs;
};

class PasswordPause : public ::testing::TestWithParam<TPauseCase> {};

TEST_P(PasswordPause, DoublesWithEachWrongTryInARow) {
    EXPECT_EQ(PasswordPauseMs(GetParam().tries), GetParam().pauseMs);
}

// The pause is 1000 ms doubled for each try after the first: 3 tries give 1000 x 2 x 2 = 4000. It
// stops growing at 64000 with the seventh try, so 8 tries do not give 128000 and a million cannot
// overflow the int. Zero and negative counts give no pause.
INSTANTIATE_TEST_SUITE_P(Tries, PasswordPause,
                         ::testing::Values(TPauseCase{-1, 0}, TPauseCase{0, 0}, TPauseCase{1, 1000},
                                           TPauseCase{2, 2000}, TPauseCase{3, 4000},
                                           TPauseCase{7, 64000}, TPauseCase{8, 64000},
                                           TPauseCase{1000000, 64000}));

// The steps build on each other through the stored hash and the stored count of wrong tries, so
// their order matters.
TEST_F(RecordsTest, RightWrongChangedAndRemoved) {
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    EXPECT_EQ(TeacherPasswordSet(*db), std::optional<bool>(false));
    EXPECT_EQ(CheckTeacherPassword(*db, "anything", db.get()).Verdict,
              TPasswordVerdict::pvNoPassword);
    // An empty password is refused and leaves the records without one; removing is asked for with
    // nullopt instead, as at the end of this test.
    EXPECT_EQ(StoreTeacherPassword(*db, QByteArray()).Kind, TProblemKind::pkInvalid);
    EXPECT_EQ(TeacherPasswordSet(*db), std::optional<bool>(false));
    const TRecordsProblem stored = StoreTeacherPassword(*db, QByteArray("Ä-Kreide 1"));
    ASSERT_EQ(stored.Kind, TProblemKind::pkNone) << stored.Text.toStdString();
    EXPECT_EQ(TeacherPasswordSet(*db), std::optional<bool>(true));
    EXPECT_EQ(CheckTeacherPassword(*db, "Ä-Kreide 1", db.get()).Verdict, TPasswordVerdict::pvRight);
    const TPasswordCheck wrong = CheckTeacherPassword(*db, "Ä-Kreide", db.get());
    EXPECT_EQ(wrong.Verdict, TPasswordVerdict::pvWrong);
    EXPECT_EQ(wrong.PauseMs, 1000);
    // Differs in case only, yet counts as the second wrong try in a row, hence 2000.
    EXPECT_EQ(CheckTeacherPassword(*db, "ä-kreide 1", db.get()).PauseMs, 2000);
    // Another program right after the wrong try waits what is left of the pause.
    const int wait = PasswordWaitMs(*db);
    // More than 1000 shows that the second try's pause counts, not the first's; it leaves the
    // machine a second to get here.
    EXPECT_GT(wait, 1000);
    EXPECT_LE(wait, 2000);
    // The right password is accepted while a pause is still running, so waiting is up to the
    // caller. It also clears the count, which is why the next wrong try costs 1000 again.
    EXPECT_EQ(CheckTeacherPassword(*db, "Ä-Kreide 1", db.get()).Verdict, TPasswordVerdict::pvRight);
    EXPECT_EQ(PasswordWaitMs(*db), 0);
    EXPECT_EQ(CheckTeacherPassword(*db, "wrong", db.get()).PauseMs, 1000);

    ASSERT_EQ(StoreTeacherPassword(*db, QByteArray("Zweites Wort")).Kind, TProblemKind::pkNone);
    EXPECT_EQ(CheckTeacherPassword(*db, "Ä-Kreide 1", db.get()).Verdict, TPasswordVerdict::pvWrong);
    EXPECT_EQ(CheckTeacherPassword(*db, "Zweites Wort", db.get()).Verdict,
              TPasswordVerdict::pvRight);
    // Only the salted Argon2id hash is kept, a new salt each time.
    const QStringList hash =
        Rows(RecordsPath(), "SELECT value FROM settings WHERE key = 'teacher_password'");
    ASSERT_EQ(hash.size(), 1);
    EXPECT_TRUE(hash[0].startsWith("$argon2id$v=19$")) << hash[0].toStdString();
    ASSERT_EQ(StoreTeacherPassword(*db, QByteArray("Zweites Wort")).Kind, TProblemKind::pkNone);
    EXPECT_NE(Rows(RecordsPath(), "SELECT value FROM settings WHERE key = 'teacher_password'"),
              hash);
    db.reset();
    // The write-ahead log is searched too, since new pages may not have reached the main file yet.
    // Raw bytes also show text left behind in freed pages, which a query would not.
    QByteArray bytes = FileBytes(RecordsPath()) + FileBytes(RecordsPath() + "-wal");
    EXPECT_FALSE(bytes.contains("Zweites Wort"));
    EXPECT_FALSE(bytes.contains("Kreide"));

    db = OpenWritable(RecordsPath());
    ASSERT_EQ(StoreTeacherPassword(*db, std::nullopt).Kind, TProblemKind::pkNone);
    EXPECT_EQ(TeacherPasswordSet(*db), std::optional<bool>(false));
    EXPECT_EQ(CheckTeacherPassword(*db, "Zweites Wort", db.get()).Verdict,
              TPasswordVerdict::pvNoPassword);
}

// Tries are text, as the settings table holds them, so that a value that is no number can be
// tried. The wait is given as a range because time passes between the insert and the reading.
struct TWaitCase {
    const char* name;
    const char* tries;
    int secondsAgo;  // of the last wrong try; negative: a clock ahead of this one
    int atLeastMs;
    int atMostMs;
};

class PasswordWait : public RecordsTest, public ::testing::WithParamInterface<TWaitCase> {};

TEST_P(PasswordWait, IsWhatIsLeftOfThePause) {
    const TWaitCase& c = GetParam();
    auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    QSqlQuery query(db->Database());
    query.prepare(
        "INSERT INTO settings (key, value) VALUES ('teacher_password_wrong_tries', ?), "
        "('teacher_password_wrong_at', ?)");
    query.addBindValue(QString::fromLatin1(c.tries));
    // A negative secondsAgo puts the stamp in the future: -3600 becomes one hour ahead.
    query.addBindValue(
        QDateTime::currentDateTimeUtc().addSecs(-c.secondsAgo).toString(Qt::ISODateWithMs));
    ASSERT_TRUE(query.exec());
    const int wait = PasswordWaitMs(*db);
    EXPECT_GE(wait, c.atLeastMs) << c.name;
    EXPECT_LE(wait, c.atMostMs) << c.name;
}

// Three tries pause for 4000 ms: right away up to 4000 are left, after 10 seconds nothing. A stamp
// one hour ahead must not give an hour of waiting, so the wait stays within the 1000 of a single
// try. Text that is no number gives no wait.
INSTANTIATE_TEST_SUITE_P(Cases, PasswordWait,
                         ::testing::Values(TWaitCase{"just_now", "3", 0, 3000, 4000},
                                           TWaitCase{"long_ago", "3", 10, 0, 0},
                                           TWaitCase{"cleared", "0", 0, 0, 0},
                                           TWaitCase{"clock_ahead", "1", -3600, 1, 1000},
                                           TWaitCase{"not_a_number", "many", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillsum::testing
