#include "records_messages.h"

namespace quillsum::messages {
namespace {

// The answers held in memory because the file cannot keep them either.
QString HeldInMemory(const QString& fileWhy) {
    return QStringLiteral(
               "the records file on this computer cannot be used either (%1), so the "
               "answers are held by the program and sent when the server is back; they "
               "are lost if the program is closed before.")
        .arg(AsClause(fileWhy));
}

}  // namespace

QString AsClause(const QString& sentence) {
    return sentence.endsWith(u'.') ? sentence.chopped(1) : sentence;
}

QString AsSentence(const QString& text) {
    return text.endsWith(u'.') ? text : text + u'.';
}

QString NothingRecorded() {
    return QStringLiteral("No pupil has been recorded yet.");
}

QString RecordsUnreadable() {
    return QStringLiteral("The records cannot be read.");
}

QString SettingsUnreadable() {
    return QStringLiteral("The records' settings cannot be read.");
}

QString AnswersUnreadable(const QString& why) {
    return QStringLiteral("The answers cannot be read: %1").arg(why);
}

QString TestGoesOnUnrecorded(const QString& why) {
    return AsSentence(why) + QStringLiteral(" The test goes on without being recorded.");
}

QString NoDataFolder() {
    return TestGoesOnUnrecorded(QStringLiteral(
        "The records cannot be kept: the system names no folder for the program's data."));
}

QString RecordsCannotBeWritten(const QString& why) {
    return TestGoesOnUnrecorded(QStringLiteral("The records cannot be written: ") +
                                AsSentence(why));
}

QString KeptOnThisComputer(const QString& why) {
    return why + QStringLiteral(" The records are kept on this computer.");
}

QString ServerAway(const QString& why) {
    return QStringLiteral(
               "The school's records server cannot be used (%1); the answers are kept "
               "on this computer and sent when it is back.")
        .arg(why);
}

QString ServerAwayAndFileUnusable(const QString& why, const QString& fileWhy) {
    return QStringLiteral("The school's records server cannot be used (%1); ").arg(why) +
           HeldInMemory(fileWhy);
}

QString ServerStillAwayAndFileUnusable(const QString& fileWhy) {
    return QStringLiteral("The school's records server is still away, and ") +
           HeldInMemory(fileWhy);
}

QString ServerNewerAnswersKept(const QString& why) {
    return why + QStringLiteral(" The answers are kept on this computer.");
}

QString ServerNewerAndFileUnusable(const QString& why, const QString& fileWhy) {
    return why + QStringLiteral(" And ") + HeldInMemory(fileWhy);
}

QString QueueHeldUp() {
    return QStringLiteral(
        "An answer waiting for the school's records server in the records file on this computer "
        "cannot be read by this program (a newer one may have written it): it and every answer "
        "after it stay in the file and are not sent.");
}

}  // namespace quillsum::messages
