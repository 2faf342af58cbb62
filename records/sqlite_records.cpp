#include "sqlite_records.h"

#include "records_messages.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <vector>

#include "connection_name.h"
#include "evidence_fill.h"
#include "records_journal.h"
#include "records_salvage.h"
#include "sqlite_uri.h"

namespace quillsum {
namespace {

// Long enough for another program's answer to be committed; short enough not to hang a pupil.
constexpr int kBusyTimeoutMs = 10000;
// SQLite's primary result codes for a file that is not, or no longer, a database.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;
// Another connection holds the lock (of the file, or of a table in this process).
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;

// One list of statements per step; step n takes user_version n to n + 1. Steps are only ever
// added at the end, so every older file can be brought forward.
const std::vector<std::vector<const char*>>& MigrationSteps() {
    static const std::vector<std::vector<const char*>> steps{
        {
            "CREATE TABLE pupils (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)",
            "CREATE TABLE tests (id INTEGER PRIMARY KEY, pupil_id INTEGER NOT NULL REFERENCES "
            "pupils, started TEXT NOT NULL, finished TEXT, questions INTEGER NOT NULL, "
            "multiplicand_max INTEGER NOT NULL, multiplier_max INTEGER NOT NULL, decimals "
            "INTEGER NOT NULL, practice TEXT)",
            "CREATE TABLE answers (id INTEGER PRIMARY KEY, test_id INTEGER NOT NULL REFERENCES "
            "tests, number INTEGER NOT NULL, question TEXT NOT NULL, expected TEXT NOT NULL, "
            "given TEXT NOT NULL, correct INTEGER NOT NULL, seconds REAL NOT NULL, findings TEXT "
            "NOT NULL)",
            "CREATE INDEX tests_by_pupil ON tests (pupil_id, started)",
            "CREATE INDEX answers_by_test ON answers (test_id, number)",
        },
        // Pupils are told apart by name and class. SQLite cannot drop a column's UNIQUE, so the
        // table is rebuilt (foreign keys are not enforced while migrating, so tests keep
        // pointing at their pupils by id).
        {
            "CREATE TABLE pupils_v2 (id INTEGER PRIMARY KEY, name TEXT NOT NULL, class TEXT NOT "
            "NULL DEFAULT '', UNIQUE (name, class))",
            "INSERT INTO pupils_v2 (id, name) SELECT id, name FROM pupils",
            "DROP TABLE pupils",
            "ALTER TABLE pupils_v2 RENAME TO pupils",
        },
        // The teacher's settings (the password's hash) and each answer's working; answers
        // recorded before have none.
        {
            "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
            "ALTER TABLE answers ADD COLUMN working TEXT",
        },
        // The events on their way to a school's server, oldest first. A file of the step before
        // may hold the table already: the server's writer made it there itself.
        {
            "CREATE TABLE IF NOT EXISTS server_queue (seq INTEGER PRIMARY KEY AUTOINCREMENT, uid "
            "TEXT NOT NULL UNIQUE, kind TEXT NOT NULL, test_uid TEXT NOT NULL, fields TEXT NOT "
            "NULL)",
        },
        // Each answer's evidence of every skill (evidence_code.h), so that a pupil's mastery is
        // read without reviewing each working again: read a test at a time from the index
        // alone, in the answers' order. The answers already there are filled after the step
        // (evidence_fill.h), found through the partial index.
        {
            "ALTER TABLE answers ADD COLUMN evidence TEXT",
            "CREATE INDEX answers_evidence ON answers (test_id, number, id, evidence)",
            "CREATE INDEX answers_without_evidence ON answers (id) WHERE evidence IS NULL",
        },
    };
    return steps;
}

// Counts a test's answers and right answers from the index alone, so a long history opens
// quickly. Not part of any format: files without it read the same, only slower.
constexpr const char* kCountingIndex =
    "CREATE INDEX IF NOT EXISTS answers_counted ON answers (test_id, correct)";

// The first format a reader still reads without migrating it.
constexpr int kOldestReadableVersion = 1;

QString NewConnectionName() {
    return UniqueConnectionName("records");
}

void Discard(const QString& connection) {
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

bool IsDamage(const QSqlError& error) {
    const int primary = error.nativeErrorCode().toInt() & 0xff;
    return primary == kSqliteCorrupt || primary == kSqliteNotADatabase;
}

bool IsBusy(const QSqlError& error) {
    const int primary = error.nativeErrorCode().toInt() & 0xff;
    return primary == kSqliteBusy || primary == kSqliteLocked;
}

// A connection opened for writing, or why not.
struct TAttempt {
    bool Opened = false;
    TRecordsProblem Problem;  // pkRecovered when Opened after a repair
    bool Damaged = false;
};

TAttempt Refuse(const QString& connection, const QString& problem, bool damaged = false,
                TProblemKind kind = TProblemKind::pkFailed) {
    if (!connection.isEmpty()) {
        Discard(connection);
    }
    TAttempt attempt;
    attempt.Problem = {kind, problem};
    attempt.Damaged = damaged;
    return attempt;
}

std::optional<int> ReadVersion(QSqlDatabase& db, QSqlError& error) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        error = query.lastError();
        return std::nullopt;
    }
    return query.value(0).toInt();
}

// True when the three tables are there; an error is left in error.
bool HasTables(QSqlDatabase& db, QSqlError& error) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                   "name IN ('pupils', 'tests', 'answers')")) ||
        !query.next()) {
        error = query.lastError();
        return false;
    }
    return query.value(0).toInt() == 3;
}

bool Exec(QSqlDatabase& db, const QString& statement, QSqlError& error) {
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        error = query.lastError();
        return false;
    }
    return true;
}

// Brings the file to kRecordsVersion under a write lock, so two programs never migrate twice.
bool Migrate(QSqlDatabase& db, QSqlError& error) {
    if (!Exec(db, QStringLiteral("BEGIN IMMEDIATE"), error)) {
        return false;
    }
    const auto undo = [&db] {
        QSqlError ignored;
        Exec(db, QStringLiteral("ROLLBACK"), ignored);
        return false;
    };
    const std::optional<int> version = ReadVersion(db, error);
    if (!version) {
        return undo();
    }
    const auto& steps = MigrationSteps();
    for (int step = *version; step < kRecordsVersion; ++step) {
        for (const char* statement : steps[static_cast<std::size_t>(step)]) {
            if (!Exec(db, QString::fromLatin1(statement), error)) {
                return undo();
            }
        }
    }
    if (!Exec(db, QStringLiteral("PRAGMA user_version = %1").arg(kRecordsVersion), error) ||
        !Exec(db, QStringLiteral("COMMIT"), error)) {
        return undo();
    }
    return true;
}

// Changing the journal mode needs the file to itself, and SQLite answers "locked" at once instead
// of waiting while another program is reading it (several programs opening a new file together
// do), so the change is tried again until the usual wait is over.
bool SetJournalMode(QSqlDatabase& db, const QString& mode, QSqlError& error) {
    const QDeadlineTimer deadline(kBusyTimeoutMs);
    while (!Exec(db, QStringLiteral("PRAGMA journal_mode = ") + mode, error)) {
        if (!IsBusy(error) || deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Makes the folder and each missing one above it 0700, whatever the umask: the pupils' records
// are for this user only.
bool MakeFolders(const QString& folder) {
    QStringList missing;
    for (QString at = QDir::cleanPath(folder); !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        if (up == at) {
            break;
        }
        at = up;
    }
    const QFile::Permissions owner = kOwnerOnly | QFile::ExeOwner;
    for (const QString& made : missing) {
        // Another program may make it at the same moment; that one will do.
        if (QDir().mkdir(made, owner)) {
            QFile::setPermissions(made, owner);
        } else if (!QFileInfo(made).isDir()) {
            return false;
        }
    }
    return QFileInfo(folder).isDir();
}

// A file made wider by hand or by an older program is narrowed to its owner, journals too: the
// group's and others' bits are taken away, the owner's never added (a read-only file stays so).
void NarrowToOwner(const QString& path) {
    constexpr QFile::Permissions kOwners = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString file = path + suffix;
        const QFile::Permissions now = QFile::permissions(file);
        if ((now & ~kOwners) != 0 && QFileInfo(file).isFile()) {
            QFile::setPermissions(file, now & kOwners);
        }
    }
}

// A file of part of a page was cut: SQLite would read the missing bytes as zeros and write on.
// Only the file's size is looked at, never its bytes: opening the file through a descriptor of
// our own while the connection holds it would drop every POSIX lock this process has on it
// (closing any descriptor of a file does), and another program would then take the file for
// unused. A file shorter than its header says SQLite itself reports as damaged. While a -wal
// file holds pages the file may lag behind (a checkpoint cut short), so it is judged only
// without one.
bool LooksCut(QSqlDatabase& db, const QString& path, QSqlError& error) {
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0) {
        return false;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA page_size")) || !query.next()) {
        error = query.lastError();
        return true;
    }
    const qint64 pageSize = query.value(0).toLongLong();
    return pageSize <= 0 || QFileInfo(path).size() % pageSize != 0;
}

// SQLite's own check of every page and row; damage found is never written into.
bool PassesQuickCheck(QSqlDatabase& db, QSqlError& error) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()) {
        error = query.lastError();
        return false;
    }
    return query.value(0).toString() == QStringLiteral("ok") && !query.next();
}

// Opens the file for writing under the connection name, which is removed again on failure.
TAttempt OpenForWriting(const QString& path, const QString& connection, bool narrow) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir() && !MakeFolders(folder)) {
        return Refuse(QString(), messages::CannotBeKeptIn(folder, messages::FolderCannotBeMade()));
    }
    if (info.isFile() && (!info.isWritable() || !info.permission(QFile::WriteOwner))) {
        // SQLite would open it read-only without a word; nothing of it is changed.
        return Refuse(QString(), messages::CannotBeKeptIn(path, messages::FileReadOnly()));
    }
    if (info.exists()) {
        if (narrow) {
            NarrowToOwner(path);
        }
    } else {
        QFile file(path);
        // Another program starting at the same moment may have made it first; that one will do.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly) &&
            !QFileInfo::exists(path)) {
            return Refuse(QString(), messages::CannotBeKeptIn(path, file.errorString() + u'.'));
        }
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        return Refuse(connection, messages::CannotBeKeptIn(path, error.text()), IsDamage(error));
    }
    QSqlError error;
    const std::optional<int> version = ReadVersion(db, error);
    if (!version) {
        db = QSqlDatabase();
        return Refuse(connection, messages::CannotBeKeptIn(path, error.text()), IsDamage(error));
    }
    if (*version > kRecordsVersion || *version < 0) {
        db = QSqlDatabase();
        return Refuse(
            connection, messages::CannotBeKeptIn(path, messages::WrittenByNewer(*version)), false,
            *version > kRecordsVersion ? TProblemKind::pkNewerFormat : TProblemKind::pkFailed);
    }
    if (LooksCut(db, path, error) || !PassesQuickCheck(db, error)) {
        const bool damaged = !error.isValid() || IsDamage(error);
        const QString why = error.isValid() ? error.text() : messages::FileDamaged();
        db = QSqlDatabase();
        return Refuse(connection, messages::CannotBeKeptIn(path, why), damaged);
    }
    // Migrated first, so a file that cannot be brought forward is left exactly as it was. WAL
    // lets a reader and a writer work at once and keeps every committed answer on a crash; a
    // file on another computer keeps the rollback journal (JournalModeFor).
    if ((*version < kRecordsVersion && !Migrate(db, error)) ||
        !SetJournalMode(db, JournalModeName(JournalModeFor(path)), error) ||
        !Exec(db, QStringLiteral("PRAGMA synchronous = FULL"), error) ||
        !Exec(db, QStringLiteral("PRAGMA foreign_keys = ON"), error) ||
        !Exec(db, QString::fromLatin1(kCountingIndex), error)) {
        db = QSqlDatabase();
        return Refuse(connection, messages::CannotBeKeptIn(path, error.text()), IsDamage(error));
    }
    if (!HasTables(db, error)) {
        const bool damaged = !error.isValid() || IsDamage(error);
        const QString why = error.isValid() ? error.text() : messages::TablesMissing();
        db = QSqlDatabase();
        return Refuse(connection, messages::CannotBeKeptIn(path, why), damaged);
    }
    // Answers of an older format, or written in by hand: a batch at a time, so other programs
    // keep writing. What is left unfilled (another program held the lock too long) readers
    // make themselves, and the next opening fills.
    QSqlError unfilled;
    FillMissingEvidence(db, unfilled);
    db = QSqlDatabase();
    TAttempt attempt;
    attempt.Opened = true;
    return attempt;
}

// Renames the file and its journal files to <path>.damaged-<time>; the new name or nothing.
std::optional<QString> MoveAside(const QString& path) {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmssZ"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = path + QStringLiteral(".damaged-") + stamp + QStringLiteral("-%1").arg(n);
    }
    if (!QFile::rename(path, target)) {
        return std::nullopt;
    }
    // A journal left behind would be replayed into the new file.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path + suffix)) {
            QFile::rename(path + suffix, target + suffix);
        }
    }
    return target;
}

TRecordsOpen OpenReadOnly(const QString& path) {
    TRecordsOpen result;
    if (!QFileInfo(path).isFile()) {
        result.Problem = {TProblemKind::pkNothingRecorded, messages::NoRecordsIn(path)};
        return result;
    }
    const QString connection = NewConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    // A WAL file needs its -shm file beside it, which a read-only mount or another user's
    // folder does not let this user make. Without a -wal file no program has the file open for
    // writing, so it is read as it lies: immutable, with no journal, lock or -shm at all. A
    // read-only file, which nobody writes, is read so at once: reading it leaves nothing beside
    // it.
    const QFileInfo info(path);
    const bool unused = !QFileInfo::exists(path + QStringLiteral("-wal"));
    const bool readOnly = unused && (!info.isWritable() || !info.permission(QFile::WriteOwner));
    QSqlError error;
    std::optional<int> version;
    if (!readOnly) {
        db.setDatabaseName(path);
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            error = db.lastError();
        } else {
            version = ReadVersion(db, error);
        }
    }
    if (readOnly || (!version && !IsDamage(error) && unused)) {
        db.close();
        db.setDatabaseName(ImmutableSqliteUri(path));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        QSqlError immutableError;
        if (db.open()) {
            version = ReadVersion(db, immutableError);
        } else {
            error = db.lastError();
        }
    }
    const auto refuse = [&](const QString& why, TProblemKind kind = TProblemKind::pkFailed) {
        db = QSqlDatabase();
        Discard(connection);
        result.Problem = {kind, messages::CannotBeReadIn(path, why)};
        return std::move(result);
    };
    if (!version) {
        return refuse(error.text());
    }
    if (*version < kOldestReadableVersion || *version > kRecordsVersion) {
        return refuse(
            messages::FormatNotRead(*version, kOldestReadableVersion, kRecordsVersion),
            *version > kRecordsVersion ? TProblemKind::pkNewerFormat : TProblemKind::pkFailed);
    }
    if (!HasTables(db, error)) {
        return refuse(error.isValid() ? error.text() : messages::TablesMissing());
    }
    // A reader never migrates. Views of this connection alone (temp objects are found before
    // the file's own) give an older format what it lacks: the first format's pupils the empty
    // class, older answers no working and no evidence (the mastery is then made from the
    // working), no settings. The same statements then read every format
    // and the file is left exactly as it is.
    if (*version == 1 &&
        !Exec(db,
              QStringLiteral("CREATE TEMP VIEW pupils AS SELECT id, name, '' AS class FROM "
                             "main.pupils"),
              error)) {
        return refuse(error.text());
    }
    if (*version < 5 &&
        !Exec(db,
              *version < 3 ? QStringLiteral("CREATE TEMP VIEW answers AS SELECT *, NULL AS "
                                            "working, NULL AS evidence FROM main.answers")
                           : QStringLiteral("CREATE TEMP VIEW answers AS SELECT *, NULL AS "
                                            "evidence FROM main.answers"),
              error)) {
        return refuse(error.text());
    }
    if (*version < 3 &&
        !Exec(db,
              QStringLiteral("CREATE TEMP VIEW settings AS SELECT '' AS key, '' AS value WHERE 0"),
              error)) {
        return refuse(error.text());
    }
    db = QSqlDatabase();
    result.Db = std::make_unique<TRecordsDb>(connection);
    return result;
}

// Moves the damaged file aside, starts a new one under the connection name and carries into it
// what can still be read.
TAttempt Recover(const QString& path, const QString& connection, bool narrow) {
    const std::optional<QString> keptAs = MoveAside(path);
    if (!keptAs) {
        TAttempt failed;
        failed.Problem = {TProblemKind::pkFailed, messages::DamagedAndStuck(path)};
        return failed;
    }
    TAttempt started = OpenForWriting(path, connection, narrow);
    if (!started.Opened) {
        return started;
    }
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    const TSalvaged kept = SalvageRecords(*keptAs, db);
    // The evidence is made again from the rows kept, never taken from the damaged file.
    QSqlError unfilled;
    FillMissingEvidence(db, unfilled);
    started.Problem.Kind = TProblemKind::pkRecovered;
    started.Problem.Text =
        messages::DamagedFileKeptAside(*keptAs, kept.Pupils, kept.Tests, kept.Answers);
    return started;
}

}  // namespace

void WaitForLocks(TRecordsDb& records, bool wait) {
    QSqlQuery query(records.Database());
    query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(wait ? kBusyTimeoutMs : 0));
}

TRecordsOpen OpenSqliteRecords(const QString& path, TRecordsAccess access) {
    if (access == TRecordsAccess::raReadOnly) {
        return OpenReadOnly(path);
    }
    const QString connection = NewConnectionName();
    const bool narrow = access == TRecordsAccess::raWrite;
    TAttempt attempt = OpenForWriting(path, connection, narrow);
    if (attempt.Damaged) {
        attempt = Recover(path, connection, narrow);
    }
    TRecordsOpen result;
    result.Problem = attempt.Problem;
    if (!attempt.Opened) {
        return result;
    }
    result.Db = std::make_unique<TRecordsDb>(connection);
    result.Db->SetBusyCheck(IsBusy);
    // Damage that shows only later, in the middle of a test, is dealt with the same way: the
    // connection is closed, the file set aside, and the same connection name opens the new one.
    result.Db->SetDamageRepair({IsDamage, [path, connection, narrow]() -> std::optional<QString> {
                                    Discard(connection);
                                    const TAttempt again = Recover(path, connection, narrow);
                                    if (!again.Opened) {
                                        return std::nullopt;
                                    }
                                    return again.Problem.Text;
                                }});
    return result;
}

}  // namespace quillsum
