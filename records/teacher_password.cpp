#include "teacher_password.h"

#include "records_messages.h"

#include <sodium.h>

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <algorithm>

#ifdef __EMSCRIPTEN__
#include "browser_storage.h"
#endif

namespace quillsum {
namespace {

const QString kHashKey = QStringLiteral("teacher_password");
const QString kWrongTriesKey = QStringLiteral("teacher_password_wrong_tries");
const QString kWrongAtKey = QStringLiteral("teacher_password_wrong_at");

constexpr int kFirstPauseMs = 1000;
constexpr int kLongestPauseMs = 64000;

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The stored value of a setting: nothing when the records fail, an empty optional when unset.
std::optional<std::optional<QString>> Setting(TRecordsDb& records, const QString& key) {
    QSqlQuery query(records.Database());
    query.prepare(QStringLiteral("SELECT value FROM settings WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec()) {
        return std::nullopt;
    }
    if (!query.next()) {
        return std::optional<QString>();
    }
    return std::optional<QString>(query.value(0).toString());
}

TRecordsProblem PutSetting(TRecordsDb& records, const QString& key,
                           const std::optional<QString>& value) {
    QSqlQuery query(records.Database());
    if (value) {
        query.prepare(QStringLiteral(
            "INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET "
            "value = excluded.value"));
        query.addBindValue(key);
        query.addBindValue(*value);
    } else {
        query.prepare(QStringLiteral("DELETE FROM settings WHERE key = ?"));
        query.addBindValue(key);
    }
    if (!query.exec()) {
        return {TProblemKind::pkFailed, query.lastError().text()};
    }
#ifdef __EMSCRIPTEN__
    KeepInBrowserStorage();
#endif
    return {};
}

// The password's hash (or none) and a cleared count of wrong tries, stopping at the first failure.
TRecordsProblem PutPassword(TRecordsDb& records, const std::optional<QString>& hash) {
    TRecordsProblem problem = PutSetting(records, kHashKey, hash);
    if (problem.Kind == TProblemKind::pkNone) {
        problem = PutSetting(records, kWrongTriesKey, QStringLiteral("0"));
    }
    return problem;
}

int WrongTries(TRecordsDb& records) {
    const auto tries = Setting(records, kWrongTriesKey);
    return tries && *tries ? std::max(0, (*tries)->toInt()) : 0;
}

// How far ahead of now the turn of the last of that many tries counted in a row can lie: each
// waits the pause the ones before it earned. A time further ahead is another computer's clock.
qint64 LongestAheadMs(int wrongTries) {
    qint64 ahead = 0;
    for (int i = 1; i < wrongTries; ++i) {
        ahead += PasswordPauseMs(i);
    }
    return ahead;
}

// When the next try may be checked, after that many tries in a row, the last one's turn at
// `last`; null when at once.
QDateTime NextTurn(int wrongTries, const QDateTime& last, const QDateTime& now) {
    const int pause = PasswordPauseMs(wrongTries);
    if (pause == 0 || !last.isValid()) {
        return QDateTime();
    }
    // A clock behind another computer's counts as no time passed, never as a longer pause.
    const QDateTime turn = std::min(last, now.addMSecs(LongestAheadMs(wrongTries)));
    return turn.addMSecs(pause);
}

QDateTime LastTurn(TRecordsDb& records) {
    const auto at = Setting(records, kWrongAtKey);
    return at && *at ? QDateTime::fromString(**at, Qt::ISODateWithMs) : QDateTime();
}

// Runs change in one write transaction, taken before anything is read, so that tries made at
// once (by other runs, on other computers) are counted one after another: SQLite's write lock
// at once, the count's row locked on a server. False when the records may not be written.
bool InWriteTransaction(TRecordsDb& writer, const std::function<bool()>& change) {
    QSqlDatabase db = writer.Database();
    QSqlQuery query(db);
    if (db.driverName() == QLatin1String("QSQLITE")) {
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            return false;
        }
    } else {
        // The row must be there to be locked; a password set always left it.
        query.prepare(QStringLiteral(
            "INSERT INTO settings (key, value) VALUES (?, '0') ON CONFLICT (key) DO NOTHING"));
        query.addBindValue(kWrongTriesKey);
        if (!query.exec() || !db.transaction()) {
            return false;
        }
        query.prepare(QStringLiteral("SELECT value FROM settings WHERE key = ? FOR UPDATE"));
        query.addBindValue(kWrongTriesKey);
        if (!query.exec()) {
            db.rollback();
            return false;
        }
    }
    query.finish();
    if (!change() || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

// A try's place among the tries in a row, counted as wrong until it proves right, and how long
// it waits for its turn.
struct TTurn {
    int Position = 0;
    int WaitMs = 0;
};

// Counts the try before it is checked and gives it the turn after the last one counted, the
// pause those earned between them; false when the count cannot be kept.
bool TakeTurn(TRecordsDb& writer, TTurn& turn) {
    return InWriteTransaction(writer, [&writer, &turn] {
        const int before = WrongTries(writer);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime after = NextTurn(before, LastTurn(writer), now);
        const QDateTime next = after.isValid() && after > now ? after : now;
        turn.Position = before + 1;
        turn.WaitMs = static_cast<int>(now.msecsTo(next));
        return PutSetting(writer, kWrongTriesKey, QString::number(turn.Position)).Kind ==
                   TProblemKind::pkNone &&
               PutSetting(writer, kWrongAtKey, next.toString(Qt::ISODateWithMs)).Kind ==
                   TProblemKind::pkNone;
    });
}

// A right try clears the count of the tries before it and itself; tries counted after it keep
// their places.
void ClearTriesUpTo(TRecordsDb& writer, int position) {
    InWriteTransaction(writer, [&writer, position] {
        const int now = WrongTries(writer);
        return PutSetting(writer, kWrongTriesKey, QString::number(std::max(0, now - position)))
                   .Kind == TProblemKind::pkNone;
    });
}

}  // namespace

int PasswordWaitMs(TRecordsDb& records) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime next = NextTurn(WrongTries(records), LastTurn(records), now);
    return next.isValid() ? static_cast<int>(std::max<qint64>(0, now.msecsTo(next))) : 0;
}

int PasswordPauseMs(int wrongTries) {
    if (wrongTries <= 0) {
        return 0;
    }
    int pause = kFirstPauseMs;
    for (int i = 1; i < wrongTries && pause < kLongestPauseMs; ++i) {
        pause *= 2;
    }
    return std::min(pause, kLongestPauseMs);
}

void ForgetPassword(QByteArray& password) {
    if (!password.isEmpty()) {
        sodium_memzero(password.data(), static_cast<std::size_t>(password.size()));
    }
    password.clear();
}

std::optional<bool> TeacherPasswordSet(TRecordsDb& records) {
    const auto hash = Setting(records, kHashKey);
    if (!hash) {
        return std::nullopt;
    }
    return hash->has_value();
}

TPasswordCheck CheckTeacherPassword(TRecordsDb& reader, const QByteArray& password,
                                    TRecordsDb* writer,
                                    const std::function<std::unique_ptr<TRecordsDb>()>& openWriter,
                                    const std::function<void(int)>& wait) {
    TPasswordCheck check;
    const auto hash = Setting(reader, kHashKey);
    if (!hash) {
        check.Problem = {TProblemKind::pkFailed, messages::RecordsUnreadable()};
        return check;
    }
    if (!*hash) {
        check.Verdict = TPasswordVerdict::pvNoPassword;
        return check;
    }
    if (!SodiumReady()) {
        check.Problem = {TProblemKind::pkFailed, messages::PasswordCannotBeChecked()};
        return check;
    }
    std::unique_ptr<TRecordsDb> opened;
    if (writer == nullptr && openWriter) {
        opened = openWriter();
        writer = opened.get();
    }
    // Counted before it is checked: no try is checked before the pause the tries counted before
    // it earned is over. Where the count cannot be kept (a read-only copy), the pause the records
    // hold is still waited out.
    TTurn turn;
    const bool counted = writer != nullptr && TakeTurn(*writer, turn);
    const int before = counted ? turn.Position - 1 : WrongTries(reader);
    const int waitMs = counted ? turn.WaitMs : PasswordWaitMs(reader);
    if (waitMs > 0) {
        if (wait) {
            wait(waitMs);
        } else {
            QThread::msleep(static_cast<unsigned long>(waitMs));
        }
    }
    const QByteArray stored = (*hash)->toLatin1();
    const bool right =
        crypto_pwhash_str_verify(stored.constData(), password.constData(),
                                 static_cast<unsigned long long>(password.size())) == 0;
    if (right && counted) {
        ClearTriesUpTo(*writer, turn.Position);
    }
    check.Verdict = right ? TPasswordVerdict::pvRight : TPasswordVerdict::pvWrong;
    check.PauseMs = right ? 0 : PasswordPauseMs(before + 1);
    return check;
}

TRecordsProblem StoreTeacherPassword(TRecordsDb& writer,
                                     const std::optional<QByteArray>& password) {
    if (!password) {
        return PutPassword(writer, std::nullopt);
    }
    if (password->isEmpty()) {
        return {TProblemKind::pkInvalid, messages::PasswordEmpty()};
    }
    if (!SodiumReady()) {
        return {TProblemKind::pkFailed, messages::PasswordCannotBeHashed()};
    }
    char hash[crypto_pwhash_STRBYTES];
    // Interactive limits: a fraction of a second on a school's computer for each try.
    if (crypto_pwhash_str(
            hash, password->constData(), static_cast<unsigned long long>(password->size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return {TProblemKind::pkFailed, messages::PasswordNeedsMoreMemory()};
    }
    return PutPassword(writer, QString::fromLatin1(hash));
}

}  // namespace quillsum
