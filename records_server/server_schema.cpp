/*
 * Brings the quillsum tables on a PostgreSQL connection to kServerSchemaVersion, or finds out why
 * they cannot be used. EnsureServerSchema does everything in one transaction: it reads the stored
 * version, runs the arrays of statements still lacking and writes the new version number. A
 * refusal goes through Refuse, which rolls back, so a half-made step is not left behind. A new
 * version needs its own array, its own term in the chain of steps and a higher
 * kServerSchemaVersion.
 */
#include "server_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <array>
#include <utility>

#include "records_messages.h"
#include "server_connection.h"

namespace quillsum {

namespace {

// Any fixed number, so that programs starting at once create the schema one after the other.
constexpr qint64 kSchemaLock = 0x7175696c6c73756d;  // "quillsum"

// Version 1 as the file's first format, plus the ids that make a resend harmless.
constexpr std::array<const char*, 7> kVersion1{
    "CREATE TABLE quillsum_schema (one boolean PRIMARY KEY DEFAULT true CHECK (one),"
    " version integer NOT NULL)",
    "CREATE TABLE pupils (id bigserial PRIMARY KEY, name text NOT NULL UNIQUE)",
    "CREATE TABLE tests (id bigserial PRIMARY KEY,"
    " uid text UNIQUE,"
    " pupil_id bigint NOT NULL REFERENCES pupils,"
    " started timestamptz NOT NULL, finished timestamptz,"
    " questions integer NOT NULL, multiplicand_max integer NOT NULL,"
    " multiplier_max integer NOT NULL, decimals integer NOT NULL, practice text)",
    "CREATE TABLE answers (id bigserial PRIMARY KEY,"
    " uid text UNIQUE,"
    " test_id bigint NOT NULL REFERENCES tests,"
    " number integer NOT NULL, question text NOT NULL, expected text NOT NULL,"
    " given text NOT NULL, correct integer NOT NULL, seconds double precision NOT NULL,"
    " findings text NOT NULL)",
    "CREATE INDEX tests_pupil ON tests (pupil_id, started)",
    "CREATE INDEX answers_test ON answers (test_id, number)",
    "INSERT INTO quillsum_schema (version) VALUES (1)",
};

// Version 2: pupils are told apart by name and class ('' for none).
constexpr std::array<const char*, 3> kVersion2{
    "ALTER TABLE pupils ADD COLUMN class text NOT NULL DEFAULT ''",
    "ALTER TABLE pupils DROP CONSTRAINT pupils_name_key",
    "ALTER TABLE pupils ADD CONSTRAINT pupils_name_class_key UNIQUE (name, class)",
};

// Version 3: the teacher's settings (the password's hash) and each answer's working.
constexpr std::array<const char*, 2> kVersion3{
    "CREATE TABLE settings (key text PRIMARY KEY, value text NOT NULL)",
    "ALTER TABLE answers ADD COLUMN working text",
};

// Version 4: each answer's evidence of every skill, read a test at a time through the covering
// index; the answers already there are filled by the programs that write (evidence_fill.h),
// found through the partial index.
constexpr std::array<const char*, 3> kVersion4{
    "ALTER TABLE answers ADD COLUMN evidence text",
    "CREATE INDEX answers_evidence ON answers (test_id, number, id) INCLUDE (evidence)",
    "CREATE INDEX answers_without_evidence ON answers (id) WHERE evidence IS NULL",
};

// Stops at the first statement that fails and leaves its error in query, where the caller reads
// it. What ran before is undone by the caller's rollback, not here.
template <std::size_t N>
bool RunAll(QSqlQuery& query, const std::array<const char*, N>& statements) {
    for (const char* statement : statements) {
        if (!query.exec(QString::fromLatin1(statement))) {
            return false;
        }
    }
    return true;
}

// Ends the transaction, and with it the advisory lock if one was taken. Usable keeps its default
// of false.
TServerSchemaCheck Refuse(QSqlDatabase& database, TRecordsProblem problem) {
    database.rollback();
    TServerSchemaCheck check;
    check.Problem = std::move(problem);
    return check;
}

// The tables cannot be made or brought forward: detail is the server's line.
TServerSchemaCheck NotSetUp(QSqlDatabase& database, const QString& detail) {
    return Refuse(database, {TProblemKind::pkFailed, messages::ServerRecordsNotSetUp(detail),
                             messages::ServerRecordsNotSetUpCause(detail)});
}

}  // namespace

TServerSchemaCheck EnsureServerSchema(QSqlDatabase& database, TSchemaUse use) {
    // The detail is put together before NotSetUp rolls back, as the rollback may replace the
    // connection's last error. The connection's own text stands in when the query has none.
    const auto failed = [&database](const QSqlQuery& query) {
        const QString detail = query.lastError().databaseText().simplified();
        return NotSetUp(database, detail.isEmpty() ? ServerErrorText(database) : detail);
    };
    if (!database.transaction()) {
        const QString detail = ServerErrorText(database);
        return Refuse(database, {TProblemKind::pkFailed, messages::ServerRecordsUnusable(detail),
                                 messages::ServerRecordsUnusableCause(detail)});
    }
    QSqlQuery query(database);
    // The lock lasts until the transaction ends. A second program starting at once waits here,
    // then reads the version the first one committed and finds nothing left to create. Readers
    // skip the lock.
    query.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
    query.addBindValue(kSchemaLock);
    if (use == TSchemaUse::suWrite && !query.exec()) {
        return failed(query);
    }
    // to_regclass gives NULL for a table that does not exist. Selecting from it directly would
    // raise an error, and PostgreSQL then refuses every further statement of the transaction.
    if (!query.exec(QStringLiteral("SELECT to_regclass('quillsum_schema') IS NOT NULL")) ||
        !query.next()) {
        return failed(query);
    }
    // 0 stands for a database without the version table, so all the steps below apply.
    int version = 0;
    if (query.value(0).toBool()) {
        if (!query.exec(QStringLiteral("SELECT version FROM quillsum_schema")) || !query.next()) {
            return failed(query);
        }
        version = query.value(0).toInt();
    }
    // Must come before the steps: a newer schema would pass all their version tests and be
    // reported as usable.
    if (version > kServerSchemaVersion) {
        return Refuse(database, {TProblemKind::pkNewerFormat,
                                 messages::ServerNewerFormat(version, kServerSchemaVersion)});
    }
    if (use == TSchemaUse::suReadOnly && version < kServerSchemaVersion) {
        if (version == 0) {
            return Refuse(database,
                          {TProblemKind::pkNothingRecorded, messages::NoServerRecordsYet()});
        }
        return Refuse(database,
                      {TProblemKind::pkOlderFormat, messages::ServerOlderFormat(version)});
    }
    // Each term runs when the stored version is below its own, so version 2 runs kVersion3 and
    // then kVersion4. The first failure makes the whole condition true and the later steps are not
    // tried.
    if ((version < 1 && !RunAll(query, kVersion1)) || (version < 2 && !RunAll(query, kVersion2)) ||
        (version < 3 && !RunAll(query, kVersion3)) || (version < 4 && !RunAll(query, kVersion4))) {
        return failed(query);
    }
    // A fresh schema holds 1 here, from the last statement of kVersion1, and an older one its old
    // number. The UPDATE needs no WHERE because the table's key allows a single row.
    if (version < kServerSchemaVersion) {
        query.prepare(QStringLiteral("UPDATE quillsum_schema SET version = ?"));
        query.addBindValue(kServerSchemaVersion);
        if (!query.exec()) {
            return failed(query);
        }
    }
    // Readers and writers with nothing to change come through here too, which ends their
    // transaction.
    if (!database.commit()) {
        return NotSetUp(database, ServerErrorText(database));
    }
    TServerSchemaCheck check;
    check.Usable = true;
    return check;
}

}  // namespace quillsum
