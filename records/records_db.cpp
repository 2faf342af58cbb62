/*
 * Keeps pupils, tests and answers in an SQL database, SQLite or PostgreSQL, and reads them back.
 * Starting a test, recording an answer and finishing a test run through one wrapper that may
 * repair the database and try once more; they leave the reason for a failure in shared error
 * fields, while reads return theirs with the result. The start time remembered for a test ties
 * later writes to that very test, not just to its id. Filtered and mastery reads build their
 * conditions in one place and hand rows to a callback, which ends the read by returning false.
 */
#include "records_db.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <map>

#include "finding_list.h"
#include "recorded_evidence.h"
#include "records_messages.h"

namespace quillsum {
namespace {

// Whole seconds in UTC, such as 2026-09-07T08:30:00Z. Texts of this one shape sort in time order,
// which ORDER BY started depends on where the column is text, and they can be compared for
// equality.
QString IsoUtc(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODate);
}

// A null QString would be bound as SQL NULL; an empty text is still a text.
QString Text(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// Pupils are told apart by their names and classes in normalisation form C, however typed.
QString PupilText(const QString& text) {
    return Text(text.normalized(QString::NormalizationForm_C));
}

// The spelling a pupil is kept under: the name and class in form C, or those of a pupil recorded
// earlier in another form of the same text (kept as typed then), so both are one pupil.
std::optional<std::pair<QString, QString>> StoredSpelling(QSqlDatabase& db, const QString& name,
                                                          const QString& className,
                                                          QSqlError& error) {
    const std::pair<QString, QString> typed{PupilText(name), PupilText(className)};
    // The cheap lookup comes first. The whole table is read only when no pupil is stored under
    // exactly the typed form C.
    QSqlQuery exact(db);
    exact.prepare(QStringLiteral("SELECT COUNT(*) FROM pupils WHERE name = ? AND class = ?"));
    exact.addBindValue(typed.first);
    exact.addBindValue(typed.second);
    if (!exact.exec() || !exact.next()) {
        error = exact.lastError();
        return std::nullopt;
    }
    if (exact.value(0).toInt() > 0) {
        return typed;
    }
    // Read in id order, so if several stored spellings match, the one recorded first is chosen.
    QSqlQuery all(db);
    all.setForwardOnly(true);
    if (!all.exec(QStringLiteral("SELECT name, class FROM pupils ORDER BY id"))) {
        error = all.lastError();
        return std::nullopt;
    }
    while (all.next()) {
        const QString storedName = all.value(0).toString();
        const QString storedClass = all.value(1).toString();
        if (PupilText(storedName) == typed.first && PupilText(storedClass) == typed.second) {
            return std::pair{storedName, storedClass};
        }
    }
    // No pupil matches: the form C text is returned, under which a new pupil is then added or a
    // search finds nothing. A missing pupil is therefore not an error here; nullopt means that a
    // query failed.
    return typed;
}

// Chooses between two fixed statements in StoredSpellings, so no column name is ever put together
// from text.
enum class TPupilColumn { pcName, pcClass };

// The typed name or class in form C and every other stored spelling whose form C it is.
std::optional<QStringList> StoredSpellings(QSqlDatabase& db, TPupilColumn column,
                                           const QString& typed, QSqlError& error) {
    const QString wanted = PupilText(typed);
    QSqlQuery all(db);
    all.setForwardOnly(true);
    const bool ofName = column == TPupilColumn::pcName;
    if (!all.exec(ofName ? QStringLiteral("SELECT DISTINCT name FROM pupils")
                         : QStringLiteral("SELECT DISTINCT class FROM pupils"))) {
        error = all.lastError();
        return std::nullopt;
    }
    // The form C text is in the list even when nobody is stored under it, so the IN (...) built
    // from the list is never empty. The loop leaves it out to avoid listing it twice.
    QStringList spellings{wanted};
    while (all.next()) {
        const QString stored = all.value(0).toString();
        if (stored != wanted && PupilText(stored) == wanted) {
            spellings << stored;
        }
    }
    return spellings;
}

// An absent text becomes a null that still has the string type, so it is bound as SQL NULL and not
// as an empty text. TextOrNothing turns it back into nullopt on reading.
QVariant OptionalText(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant(QMetaType(QMetaType::QString));
}

// A time as the file stores it (ISO 8601 UTC text), also where the driver hands a QDateTime
// (PostgreSQL's timestamptz).
QString StoredTime(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDateTime) {
        return IsoUtc(value.toDateTime());
    }
    return value.toString();
}

// Also used for plain text columns such as practice and working: StoredTime changes a QDateTime
// and returns other values as their text.
std::optional<QString> TextOrNothing(const QVariant& value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    return StoredTime(value);
}

// The program's own percent and band for a count of answers.
TTestSummary Scored(TTestSummary summary) {
    // Without answers there is nothing to score, so percent and band keep the values the summary
    // came with.
    if (summary.Answered > 0) {
        const TScore score = ScoreAnswers(summary.Answered, summary.Correct);
        summary.Percent = score.SuccessPercent;
        summary.Band = score.Band;
    }
    return summary;
}

// A read the database failed, with its reason.
TRecordsProblem ReadFailed(const QString& why) {
    return {TProblemKind::pkFailed, why};
}

}  // namespace

// The object takes over the named connection: its destructor closes and removes it, so the name
// must not be relied on by others after that.
TRecordsDb::TRecordsDb(QString connectionName) : connection_(std::move(connectionName)) {}

TRecordsDb::~TRecordsDb() {
    {
        // This handle lives in its own block because Qt expects no QSqlDatabase copy to remain
        // when removeDatabase is called. Passing false stops the lookup from opening a closed
        // connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

QSqlDatabase TRecordsDb::Database() const {
    return QSqlDatabase::database(connection_, false);
}

// For failures that have no SQL error behind them. The flags are cleared so that nothing from an
// earlier failure clings to this message; the result is false so that a bool method can return the
// call directly.
bool TRecordsDb::Fail(const QString& message) {
    lastError_ = message;
    damaged_ = false;
    busy_ = false;
    gone_ = false;
    return false;
}

// Sorts the error by the checks supplied from outside; a check that was not set counts as no.
// gone_ is cleared here too, as a missing test is not an SQL error and is marked by Gone
// afterwards.
bool TRecordsDb::Fail(const QSqlError& error) {
    lastError_ = error.text();
    damaged_ = repair_.IsDamage && repair_.IsDamage(error);
    busy_ = isBusy_ && isBusy_(error);
    gone_ = false;
    return false;
}

// Runs the write, and once more if it failed through damage and the repair gave a notice. This
// relies on the write calling Fail on each failing path, since that sets damaged_ afresh, and on
// the write being repeatable from its beginning. A second failure is returned as it is, so there
// is no endless loop of repairs.
template <typename TWrite>
auto TRecordsDb::Repaired(const TWrite& write) -> decltype(write()) {
    auto result = write();
    if (!result && damaged_ && repair_.Repair) {
        // Cleared before the repair, so that a repair without success does not leave the flag set;
        // a second failing write sets it again through Fail.
        damaged_ = false;
        if (std::optional<QString> notice = repair_.Repair()) {
            notice_ = {TProblemKind::pkRecovered, std::move(*notice)};
            result = write();
        }
    }
    return result;
}

std::optional<qint64> TRecordsDb::StartTest(const TTestStart& test) {
    return Repaired([this, &test] { return StartTestOnce(test); });
}

bool TRecordsDb::RecordAnswer(qint64 testId, const TAnswerRecord& answer) {
    return Repaired([this, testId, &answer] { return RecordAnswerOnce(testId, answer); });
}

bool TRecordsDb::FinishTest(qint64 testId, const QDateTime& finished) {
    return Repaired([this, testId, &finished] { return FinishTestOnce(testId, finished); });
}

// Starts a test for the pupil of an earlier test. If that test no longer exists, or its id now
// belongs to a test with another start, the SELECT yields no row, nothing is inserted and no id
// comes back; AddTest then reports the earlier test as gone.
std::optional<qint64> TRecordsDb::StartTestAfter(qint64 earlierTest, const TTestStart& test) {
    return Repaired([this, earlierTest, &test] {
        QSqlDatabase db = Database();
        if (!db.transaction()) {
            Fail(db.lastError());
            return std::optional<qint64>();
        }
        // The pupil is found from the test in the same statement, so that no other program's
        // change can come between.
        return AddTest(db,
                       QStringLiteral("INSERT INTO tests (pupil_id, started, finished, questions, "
                                      "multiplicand_max, multiplier_max, decimals, practice) "
                                      "SELECT pupil_id, ?, NULL, ?, ?, ?, ?, ? FROM tests WHERE "
                                      "id = ? AND started = COALESCE(?, started) RETURNING id"),
                       test, {earlierTest, StartedOf(earlierTest)});
    });
}

// Needs a transaction already begun on db and always ends it, by commit or rollback. The
// placeholders are filled by position: the statement must take started, questions, both maxima,
// decimals and practice in this order, then the values in after, and must return the new id.
std::optional<qint64> TRecordsDb::AddTest(QSqlDatabase& db, const QString& statement,
                                          const TTestStart& test, const QVariantList& after) {
    QSqlQuery insert(db);
    insert.prepare(statement);
    insert.addBindValue(IsoUtc(test.Started));
    insert.addBindValue(test.Questions);
    insert.addBindValue(test.MultiplicandMax);
    insert.addBindValue(test.MultiplierMax);
    insert.addBindValue(test.Decimals ? 1 : 0);
    insert.addBindValue(OptionalText(test.Practice));
    for (const QVariant& value : after) {
        insert.addBindValue(value);
    }
    if (!insert.exec()) {
        Fail(insert.lastError());
        db.rollback();
        return std::nullopt;
    }
    // The statement succeeded but inserted nothing. StartTestAfter puts the earlier test's id
    // first in after, so the message can name it.
    if (!insert.next()) {
        insert.finish();
        db.rollback();
        Gone(after.isEmpty() ? 0 : after.front().toLongLong());
        return std::nullopt;
    }
    const qint64 testId = insert.value(0).toLongLong();
    // The statement is ended before the commit, since SQLite refuses to commit while a writing
    // statement is still open, as one with RETURNING is until it is finished.
    insert.finish();
    if (!db.commit()) {
        Fail(db.lastError());
        db.rollback();
        return std::nullopt;
    }
    // Remembered only after the commit, so a test that was rolled back leaves no entry. It is the
    // same text that was bound as the start, so the later comparison with the stored value
    // matches.
    started_[testId] = IsoUtc(test.Started);
    return testId;
}

// One attempt at adding the pupil, if new, and the test in a single transaction, so a failed start
// leaves no pupil without a test behind. AddTest finishes the transaction that is begun here.
std::optional<qint64> TRecordsDb::StartTestOnce(const TTestStart& test) {
    QSqlDatabase db = Database();
    // Read before the transaction: a read that then turns into a write cannot wait for another
    // program's write lock (SQLite answers busy at once), the transaction's first write can.
    QSqlError lookAlike;
    const auto spelling = StoredSpelling(db, test.Pupil, test.Class, lookAlike);
    if (!spelling) {
        Fail(lookAlike);
        return std::nullopt;
    }
    if (!db.transaction()) {
        Fail(db.lastError());
        return std::nullopt;
    }
    // The error is taken from the query before the rollback, so the reason kept is that of the
    // statement that failed.
    const auto abandon = [this, &db](const QSqlQuery& failed) {
        Fail(failed.lastError());
        db.rollback();
        return std::nullopt;
    };
    // The pupil may be stored already, or be added by another program after the lookup above. DO
    // NOTHING accepts both cases, but then returns no id, which is why the id is read by a
    // separate SELECT.
    QSqlQuery add(db);
    add.prepare(QStringLiteral(
        "INSERT INTO pupils (name, class) VALUES (?, ?) ON CONFLICT (name, class) DO NOTHING"));
    add.addBindValue(spelling->first);
    add.addBindValue(spelling->second);
    if (!add.exec()) {
        return abandon(add);
    }
    QSqlQuery find(db);
    find.prepare(QStringLiteral("SELECT id FROM pupils WHERE name = ? AND class = ?"));
    find.addBindValue(spelling->first);
    find.addBindValue(spelling->second);
    if (!find.exec() || !find.next()) {
        return abandon(find);
    }
    const qint64 pupilId = find.value(0).toLongLong();
    find.finish();
    return AddTest(db,
                   QStringLiteral("INSERT INTO tests (started, finished, questions, "
                                  "multiplicand_max, multiplier_max, decimals, practice, "
                                  "pupil_id) VALUES (?, NULL, ?, ?, ?, ?, ?, ?) RETURNING id"),
                   test, {pupilId});
}

// One attempt at storing an answer together with its evidence. The values are selected from the
// tests row, so the existence of the test is checked by the same statement that writes, and no gap
// lies between the two.
bool TRecordsDb::RecordAnswerOnce(qint64 testId, const TAnswerRecord& answer) {
    QSqlDatabase db = Database();
    if (!db.transaction()) {
        return Fail(db.lastError());
    }
    // Written only into the test started here: into nothing once it was deleted, even when a
    // later test was given its id.
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO answers (test_id, number, question, expected, given, correct, seconds, "
        "findings, working, evidence) SELECT id, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM tests WHERE id "
        "= ? AND started = COALESCE(?, started)"));
    insert.addBindValue(answer.Number);
    insert.addBindValue(Text(answer.Question));
    insert.addBindValue(Text(answer.Expected));
    insert.addBindValue(Text(answer.Given));
    insert.addBindValue(answer.Correct ? 1 : 0);
    insert.addBindValue(answer.Seconds);
    insert.addBindValue(Text(answer.Findings));
    insert.addBindValue(OptionalText(answer.Working));
    // Derived from the same three values that are stored beside it, so the row's evidence agrees
    // with its question, findings and working.
    insert.addBindValue(StoredEvidence(answer.Question, answer.Findings, answer.Working));
    insert.addBindValue(testId);
    insert.addBindValue(StartedOf(testId));
    if (!insert.exec()) {
        Fail(insert.lastError());
        db.rollback();
        return false;
    }
    // Inserting no row is no error to the database. Here it means that the test with this id and
    // start was not found, so it has to be turned into a failure by hand.
    if (insert.numRowsAffected() == 0) {
        db.rollback();
        return Gone(testId);
    }
    if (!db.commit()) {
        Fail(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

// A single statement, so no transaction is begun here. Finishing a test again replaces the earlier
// finish time; a test that is not found changes no row and is reported as gone.
bool TRecordsDb::FinishTestOnce(qint64 testId, const QDateTime& finished) {
    QSqlQuery update(Database());
    update.prepare(QStringLiteral(
        "UPDATE tests SET finished = ? WHERE id = ? AND started = COALESCE(?, started)"));
    update.addBindValue(IsoUtc(finished));
    update.addBindValue(testId);
    update.addBindValue(StartedOf(testId));
    if (!update.exec()) {
        return Fail(update.lastError());
    }
    if (update.numRowsAffected() == 0) {
        return Gone(testId);
    }
    return true;
}

// The start remembered for a test begun through this object, or a null for one it did not start.
// With the null, COALESCE(?, started) yields the column's own value, so the condition holds and
// the id alone decides.
QVariant TRecordsDb::StartedOf(qint64 testId) const {
    const auto started = started_.find(testId);
    return started != started_.end() ? QVariant(started->second)
                                     : QVariant(QMetaType(QMetaType::QString));
}

// The order matters: Fail clears gone_, so the flag is set after it.
bool TRecordsDb::Gone(qint64 testId) {
    Fail(messages::TestGone(testId));
    gone_ = true;
    return false;
}

// A test that is not found gives no value and no problem, whereas a failed query gives no value
// and a problem. Callers must look at the problem to tell the two apart.
TRecordsRead<TPupil> TRecordsDb::PupilOfTest(qint64 testId) {
    QSqlQuery query(Database());
    query.prepare(QStringLiteral(
        "SELECT p.id, p.name, p.class FROM tests t JOIN pupils p ON p.id = t.pupil_id WHERE "
        "t.id = ? AND t.started = COALESCE(?, t.started)"));
    query.addBindValue(testId);
    query.addBindValue(StartedOf(testId));
    if (!query.exec()) {
        return {std::nullopt, ReadFailed(query.lastError().text())};
    }
    if (!query.next()) {
        return {std::nullopt, {}};
    }
    return {
        TPupil{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()},
        {}};
}

TRecordsRead<std::vector<TPupil>> TRecordsDb::Pupils() {
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT id, name, class FROM pupils ORDER BY name, class, id"))) {
        return {std::nullopt, ReadFailed(query.lastError().text())};
    }
    std::vector<TPupil> pupils;
    while (query.next()) {
        pupils.push_back(
            {query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()});
    }
    return {std::move(pupils), {}};
}

// Finds a pupil whichever normalisation form the name was typed or stored in. With no match,
// StoredSpelling hands back the typed text, the query finds no row, and the result has neither
// value nor problem.
TRecordsRead<TPupil> TRecordsDb::FindPupil(const QString& name, const QString& className) {
    QSqlDatabase db = Database();
    QSqlError lookAlike;
    const auto spelling = StoredSpelling(db, name, className, lookAlike);
    if (!spelling) {
        return {std::nullopt, ReadFailed(lookAlike.text())};
    }
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT id, name, class FROM pupils WHERE name = ? AND class = ?"));
    query.addBindValue(spelling->first);
    query.addBindValue(spelling->second);
    if (!query.exec()) {
        return {std::nullopt, ReadFailed(query.lastError().text())};
    }
    if (!query.next()) {
        return {};
    }
    return {
        TPupil{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()},
        {}};
}

TRecordsRead<std::vector<TTestSummary>> TRecordsDb::Tests(qint64 pupilId) {
    return TestSummaries(QStringLiteral("t.pupil_id = ? ORDER BY t.started, t.id"), {pupilId});
}

// The newest tests are picked by sorting downwards with a limit, then turned round so that the
// result runs from old to new as in Tests. Of tests 1 to 5 with a limit of 2, the query gives 5, 4
// and the caller gets 4, 5.
TRecordsRead<std::vector<TTestSummary>> TRecordsDb::RecentTests(qint64 pupilId, int tests) {
    auto recent =
        TestSummaries(QStringLiteral("t.pupil_id = ? ORDER BY t.started DESC, t.id DESC LIMIT ?"),
                      {pupilId, tests});
    if (recent.Value) {
        std::reverse(recent.Value->begin(), recent.Value->end());
    }
    return recent;
}

// The text is joined into the statement after WHERE, so it must be a fixed fragment; anything
// variable belongs in values, in the order of its placeholders.
TRecordsRead<std::vector<TTestSummary>> TRecordsDb::TestSummaries(const QString& whereAndOrder,
                                                                  const QVariantList& values) {
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    // Counted per test through the answers' test index, one pupil's answers only, in one pass:
    // answers and right answers packed into one number (no test has 2^32 answers).
    query.prepare(QStringLiteral("SELECT t.id, t.started, t.finished, t.questions, t.practice, "
                                 "(SELECT COUNT(*) * 4294967296 + COALESCE(SUM(a.correct), 0) "
                                 "FROM answers a WHERE a.test_id = t.id) FROM tests t WHERE ") +
                  whereAndOrder);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        return {std::nullopt, ReadFailed(query.lastError().text())};
    }
    std::vector<TTestSummary> tests;
    while (query.next()) {
        TTestSummary summary;
        summary.Id = query.value(0).toLongLong();
        summary.Started = StoredTime(query.value(1));
        summary.Finished = TextOrNothing(query.value(2));
        summary.Questions = query.value(3).toInt();
        summary.Practice = TextOrNothing(query.value(4));
        // Ten answers with seven right arrive as 10 * 4294967296 + 7 = 42949672967; the shift
        // gives 10 and the mask 7. A test without answers arrives as 0, because COALESCE replaces
        // the null that SUM gives for no rows.
        const qint64 counts = query.value(5).toLongLong();
        summary.Answered = static_cast<int>(counts >> 32);
        summary.Correct = static_cast<int>(counts & 0xffffffff);
        tests.push_back(Scored(summary));
    }
    return {std::move(tests), {}};
}

// Sorted by number and then id, so answers that share a number keep a fixed order. An answer
// stored without a working comes back with nullopt, not with an empty text.
TRecordsRead<std::vector<TAnswerRecord>> TRecordsDb::Answers(qint64 testId) {
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT number, question, expected, given, correct, seconds, findings, working FROM "
        "answers WHERE test_id = ? ORDER BY number, id"));
    query.addBindValue(testId);
    if (!query.exec()) {
        return {std::nullopt, ReadFailed(query.lastError().text())};
    }
    std::vector<TAnswerRecord> answers;
    while (query.next()) {
        answers.push_back({query.value(0).toInt(), query.value(1).toString(),
                           query.value(2).toString(), query.value(3).toString(),
                           query.value(4).toInt() != 0, query.value(5).toDouble(),
                           query.value(6).toString(), TextOrNothing(query.value(7))});
    }
    return {std::move(answers), {}};
}

// Counts the finding kinds over the pupil's newest tests. The limit applies to tests, not answers,
// and tests without findings use up a place in it too.
TRecordsRead<std::vector<TFindingCount>> TRecordsDb::RecurringFindings(qint64 pupilId, int tests) {
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT a.findings FROM answers a WHERE a.findings <> '' AND a.test_id IN "
        "(SELECT t.id FROM tests t WHERE t.pupil_id = ? ORDER BY t.started DESC, t.id DESC "
        "LIMIT ?)"));
    query.addBindValue(pupilId);
    query.addBindValue(tests);
    if (!query.exec()) {
        return {std::nullopt, ReadFailed(query.lastError().text())};
    }
    std::map<QString, int> counts;
    while (query.next()) {
        const QStringList kinds = SplitFindings(query.value(0).toString());
        for (const QString& kind : kinds) {
            ++counts[kind];
        }
    }
    std::vector<TFindingCount> found;
    for (const auto& [kind, count] : counts) {
        found.push_back({kind, count});
    }
    // The map hands the kinds over sorted by name, and the stable sort keeps that order among
    // equal counts, so the result is the same on every call: fkCarry 2, fkShift 3, fkZero 2
    // becomes fkShift, fkCarry, fkZero.
    std::stable_sort(
        found.begin(), found.end(),
        [](const TFindingCount& a, const TFindingCount& b) { return a.Count > b.Count; });
    return {std::move(found), {}};
}

// Adds one condition for each filter that is set and the texts for its placeholders to bound.
// Pupil comes before class in both, which keeps placeholders and values in step. With no filter
// set, where ends up empty and the caller must leave out WHERE.
TRecordsProblem TRecordsDb::FilterConditions(const TExportFilter& filter, QString& where,
                                             QStringList& bound) {
    QSqlDatabase db = Database();
    QStringList conditions;
    // Each filter matches every stored spelling of its text, so a pupil recorded earlier in
    // another normalisation form of the name or class is found as the one pupil it is.
    const auto match = [&](const std::optional<QString>& typed, TPupilColumn column,
                           const QString& condition) -> TRecordsProblem {
        if (!typed) {
            return {};
        }
        QSqlError error;
        const std::optional<QStringList> spellings = StoredSpellings(db, column, *typed, error);
        if (!spellings) {
            return ReadFailed(error.text());
        }
        QStringList marks;
        for (const QString& spelling : *spellings) {
            marks << QStringLiteral("?");
            bound << spelling;
        }
        // One question mark per spelling: a name stored in two forms gives p.name IN (?, ?) and
        // two bound texts.
        conditions << condition.arg(marks.join(QStringLiteral(", ")));
        return {};
    };
    if (TRecordsProblem problem =
            match(filter.Pupil, TPupilColumn::pcName, QStringLiteral("p.name IN (%1)"));
        problem.Kind != TProblemKind::pkNone) {
        return problem;
    }
    if (TRecordsProblem problem =
            match(filter.Class, TPupilColumn::pcClass, QStringLiteral("p.class IN (%1)"));
        problem.Kind != TProblemKind::pkNone) {
        return problem;
    }
    where = conditions.join(QStringLiteral(" AND "));
    return {};
}

// Runs a statement and passes on its rows one by one without collecting them. A callback that
// returns false makes this a failure with the text in stopped, so a read that was cut short cannot
// be taken for a complete one.
TRecordsProblem TRecordsDb::EachRow(const QString& statement, const QVariantList& bound,
                                    const std::function<bool(const QSqlQuery&)>& row,
                                    const QString& stopped) {
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    query.prepare(statement);
    for (const QVariant& value : bound) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        return ReadFailed(query.lastError().text());
    }
    while (query.next()) {
        if (!row(query)) {
            return ReadFailed(stopped);
        }
    }
    // next() returns false at the end of the rows and also when fetching fails; only the error
    // tells the two apart. Without this check a broken read would look like a short but complete
    // one.
    if (query.lastError().isValid()) {
        return ReadFailed(query.lastError().text());
    }
    return {};
}

// Joins select, the filter's conditions, the caller's own condition and the order into one
// statement. A class filter together with p.id = ? gives WHERE p.class IN (?) AND p.id = ?; with
// neither, there is no WHERE at all.
TRecordsProblem TRecordsDb::FilteredRows(const TExportFilter& filter, const QString& select,
                                         const QString& and_, const QString& order,
                                         const QVariantList& bound,
                                         const std::function<bool(const QSqlQuery&)>& row,
                                         const QString& stopped) {
    QString where;
    QStringList filtered;
    if (TRecordsProblem problem = FilterConditions(filter, where, filtered);
        problem.Kind != TProblemKind::pkNone) {
        return problem;
    }
    QStringList conditions;
    for (const QString& condition : {where, and_}) {
        if (!condition.isEmpty()) {
            conditions << condition;
        }
    }
    QVariantList values;
    for (const QString& value : filtered) {
        values << value;
    }
    // The caller's values go after the filter's, just as and_ follows where in the statement.
    // Changing one order without the other would bind values to the wrong placeholders.
    values << bound;
    return EachRow(select +
                       (conditions.isEmpty() ? QString()
                                             : QStringLiteral(" WHERE ") +
                                                   conditions.join(QStringLiteral(" AND "))) +
                       QStringLiteral(" ") + order,
                   values, row, stopped);
}

// The callback never stops the read, so the text for a stopped read can stay empty. After a
// failure the pupils read so far are dropped and not returned as a partial list.
TRecordsRead<std::vector<TPupil>> TRecordsDb::FilteredPupils(const TExportFilter& filter) {
    std::vector<TPupil> pupils;
    const TRecordsProblem problem = FilteredRows(
        filter, QStringLiteral("SELECT p.id, p.name, p.class FROM pupils p"), QString(),
        QStringLiteral("ORDER BY p.name, p.class, p.id"), {},
        [&pupils](const QSqlQuery& query) {
            pupils.push_back({query.value(0).toLongLong(), query.value(1).toString(),
                              query.value(2).toString()});
            return true;
        },
        QString());
    if (problem.Kind != TProblemKind::pkNone) {
        return {std::nullopt, problem};
    }
    return {std::move(pupils), {}};
}

// With a positive afterId only answers with a higher id are read; 0 or less reads them all. Rows
// come in order of test start and not of id, so the last row need not hold the highest id, and a
// caller that wants to carry on from there has to keep the maximum.
TRecordsProblem TRecordsDb::ForEachPupilMasteryAnswer(
    qint64 pupilId, const std::function<bool(const TMasteryAnswer&)>& answer, qint64 afterId) {
    if (afterId > 0) {
        return MasteryAnswers(QStringLiteral("p.id = ? AND a.id > ?"), {pupilId, afterId}, answer);
    }
    return MasteryAnswers(QStringLiteral("p.id = ?"), {pupilId}, answer);
}

TRecordsProblem TRecordsDb::MasteryAnswers(
    const QString& where, const QVariantList& bound,
    const std::function<bool(const TMasteryAnswer&)>& answer) {
    // One object is refilled for every row, so the reference given to the callback holds that row
    // only until the next one is read. Each field is set every time, the optional ones to nullopt
    // on a null, so nothing is carried over.
    TMasteryAnswer row;
    return FilteredRows(
        {},
        QStringLiteral("SELECT p.id, a.question, a.findings, a.working, a.id, t.started, t.id, "
                       "a.number, a.evidence FROM answers a JOIN tests t ON t.id = a.test_id "
                       "JOIN pupils p ON p.id = t.pupil_id"),
        where, QStringLiteral("ORDER BY p.id, t.started, t.id, a.number, a.id"), bound,
        [&](const QSqlQuery& query) {
            row.PupilId = query.value(0).toLongLong();
            row.Question = query.value(1).toString();
            row.Findings = query.value(2).toString();
            const QVariant working = query.value(3);
            row.Working = working.isNull() ? std::nullopt : std::optional(working.toString());
            row.Id = query.value(4).toLongLong();
            row.TestStarted = StoredTime(query.value(5));
            row.TestId = query.value(6).toLongLong();
            row.Number = query.value(7).toInt();
            const QVariant evidence = query.value(8);
            row.Evidence = evidence.isNull() ? std::nullopt : std::optional(evidence.toString());
            return answer(row);
        },
        messages::ReadingStopped());
}

TRecordsProblem TRecordsDb::ForEachMasteryTest(
    const TExportFilter& filter, const std::function<bool(const TMasteryTest&)>& test) {
    return MasteryTests(filter, QString(), {}, test);
}

TRecordsProblem TRecordsDb::ForEachPupilMasteryTest(
    qint64 pupilId, const std::function<bool(const TMasteryTest&)>& test) {
    return MasteryTests({}, QStringLiteral("p.id = ?"), {pupilId}, test);
}

// Gives one row per test that has answers, with their evidence as one text. A missing evidence
// becomes a question mark, because joining would skip a null and the entries would no longer match
// the answers one to one.
TRecordsProblem TRecordsDb::MasteryTests(const TExportFilter& filter, const QString& where,
                                         const QVariantList& bound,
                                         const std::function<bool(const TMasteryTest&)>& test) {
    // Each test's answers joined inside the database, so that a long history comes in a row a
    // test; "highest number, highest id, evidence;evidence;..." from the covering index
    // answers_evidence. SQLite keeps the order of a subquery it aggregates; PostgreSQL is told.
    static const QString kFileTests = QStringLiteral(
        "SELECT p.id, t.id, t.started, (SELECT CAST(MAX(n) AS TEXT) || ' ' || CAST(MAX(i) AS "
        "TEXT) || ' ' || group_concat(e, ';') FROM (SELECT COALESCE(a.evidence, '?') AS e, "
        "a.number AS n, a.id AS i FROM answers a WHERE a.test_id = t.id ORDER BY a.number, "
        "a.id)) FROM tests t JOIN pupils p ON p.id = t.pupil_id");
    static const QString kServerTests = QStringLiteral(
        "SELECT p.id, t.id, t.started, (SELECT CAST(MAX(a.number) AS text) || ' ' || "
        "CAST(MAX(a.id) AS text) || ' ' || string_agg(COALESCE(a.evidence, '?'), ';' ORDER BY "
        "a.number, a.id) FROM answers a WHERE a.test_id = t.id) FROM tests t JOIN pupils p ON "
        "p.id = t.pupil_id");
    // The two databases join texts with different functions, so the driver of the open connection
    // selects the statement. Both must yield the same columns and the same text layout, as one
    // callback reads them.
    const bool server = Database().driverName() == QLatin1String("QPSQL");
    TMasteryTest row;
    return FilteredRows(
        filter, server ? kServerTests : kFileTests, where,
        QStringLiteral("ORDER BY p.id, t.started, t.id"), bound,
        [&](const QSqlQuery& query) {
            const QVariant joined = query.value(3);
            if (joined.isNull()) {
                return true;  // a test without answers
            }
            const QString text = joined.toString();
            // Only the first two spaces divide the text, so the evidence may contain spaces
            // itself. In "12 345 a;b" they are at 2 and 6: the number is 12, the id is the 3
            // characters from position 3, 345, and the evidence starts at 7.
            const qsizetype afterNumber = text.indexOf(u' ');
            const qsizetype afterId = text.indexOf(u' ', afterNumber + 1);
            // A text without both spaces is skipped and the read goes on with the next test.
            if (afterNumber < 0 || afterId < 0) {
                return true;
            }
            row.PupilId = query.value(0).toLongLong();
            row.TestId = query.value(1).toLongLong();
            row.TestStarted = StoredTime(query.value(2));
            row.LastNumber = QStringView(text).left(afterNumber).toInt();
            row.LastId =
                QStringView(text).mid(afterNumber + 1, afterId - afterNumber - 1).toLongLong();
            row.Evidence = text.mid(afterId + 1);
            return test(row);
        },
        messages::ReadingStopped());
}

// Passes each answer the filter lets through to the callback, through one object that is refilled
// for every row. The order keeps the answers of a test together, which lets WriteAnswersCsv work
// out a local start once per test. If the callback returns false, the result is a failure saying
// that the export stopped.
TRecordsProblem TRecordsDb::ForEachExportRow(const TExportFilter& filter,
                                             const std::function<bool(const TExportRow&)>& row) {
    TExportRow line;
    return FilteredRows(
        filter,
        QStringLiteral(
            "SELECT p.name, p.class, t.started, a.number, a.question, a.expected, a.given, "
            "a.correct, a.seconds, a.findings, t.practice, t.questions FROM answers a "
            "JOIN tests t ON t.id = a.test_id "
            "JOIN pupils p ON p.id = t.pupil_id"),
        QString(),
        QStringLiteral("ORDER BY p.name, p.class, p.id, t.started, t.id, a.number, a.id"), {},
        [&](const QSqlQuery& query) {
            line.Pupil = query.value(0).toString();
            line.Class = query.value(1).toString();
            line.TestStarted = StoredTime(query.value(2));
            line.Number = query.value(3).toInt();
            line.Question = query.value(4).toString();
            line.Expected = query.value(5).toString();
            line.Given = query.value(6).toString();
            line.Correct = query.value(7).toInt() != 0;
            line.Seconds = query.value(8).toDouble();
            line.Findings = query.value(9).toString();
            line.Practice = TextOrNothing(query.value(10));
            line.QuestionsSet = query.value(11).toInt();
            return row(line);
        },
        messages::ExportStopped());
}

}  // namespace quillsum
