#include "teacher_password.h"

#include <sodium.h>

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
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

}  // namespace

int PasswordWaitMs(TRecordsDb& records) {
    const int pause = PasswordPauseMs(WrongTries(records));
    const auto at = Setting(records, kWrongAtKey);
    const QDateTime last = at && *at ? QDateTime::fromString(**at, Qt::ISODateWithMs) : QDateTime();
    if (pause == 0 || !last.isValid()) {
        return 0;
    }
    // A clock behind another computer's counts as no time passed, never as a longer pause.
    const qint64 passed = std::max<qint64>(0, last.msecsTo(QDateTime::currentDateTimeUtc()));
    return static_cast<int>(std::max<qint64>(0, pause - passed));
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

TPasswordCheck CheckTeacherPassword(
    TRecordsDb& reader, const QByteArray& password, TRecordsDb* writer,
    const std::function<std::unique_ptr<TRecordsDb>()>& openWriter) {
    TPasswordCheck check;
    const auto hash = Setting(reader, kHashKey);
    if (!hash) {
        check.Problem = {TProblemKind::pkFailed, QStringLiteral("The records cannot be read.")};
        return check;
    }
    if (!*hash) {
        check.Verdict = TPasswordVerdict::pvNoPassword;
        return check;
    }
    if (!SodiumReady()) {
        check.Problem = {TProblemKind::pkFailed, QStringLiteral("The password cannot be checked.")};
        return check;
    }
    const QByteArray stored = (*hash)->toLatin1();
    const bool right =
        crypto_pwhash_str_verify(stored.constData(), password.constData(),
                                 static_cast<unsigned long long>(password.size())) == 0;
    const int before = WrongTries(reader);
    const int after = right ? 0 : before + 1;
    std::unique_ptr<TRecordsDb> opened;
    if (after != before && writer == nullptr && openWriter) {
        opened = openWriter();
        writer = opened.get();
    }
    if (after != before && writer != nullptr) {
        // Counted where it may be written (as an update, which a teacher's role may do); a
        // count that cannot be kept still pauses this try.
        PutSetting(*writer, kWrongTriesKey, QString::number(after));
        if (!right) {
            PutSetting(*writer, kWrongAtKey,
                       QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        }
    }
    check.Verdict = right ? TPasswordVerdict::pvRight : TPasswordVerdict::pvWrong;
    check.PauseMs = PasswordPauseMs(after);
    return check;
}

TRecordsProblem StoreTeacherPassword(TRecordsDb& writer,
                                     const std::optional<QByteArray>& password) {
    if (!password) {
        return PutPassword(writer, std::nullopt);
    }
    if (password->isEmpty()) {
        return {TProblemKind::pkInvalid, QStringLiteral("The password cannot be empty.")};
    }
    if (!SodiumReady()) {
        return {TProblemKind::pkFailed, QStringLiteral("The password cannot be hashed.")};
    }
    char hash[crypto_pwhash_STRBYTES];
    // Interactive limits: a fraction of a second on a school's computer for each try.
    if (crypto_pwhash_str(
            hash, password->constData(), static_cast<unsigned long long>(password->size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return {TProblemKind::pkFailed,
                QStringLiteral("The password cannot be hashed: not enough memory.")};
    }
    return PutPassword(writer, QString::fromLatin1(hash));
}

}  // namespace quillsum
