/*
 * Gives the records tests a data folder of their own and the tools to fill and inspect what is in
 * it. SetUp points XDG_DATA_HOME at a temporary folder before any path is asked for, and TearDown
 * puts the old value back. Tests write through the library, mostly by OpenWritable and
 * RecordSampleTest, but check the result with Rows or FileBytes, which go past the library to the
 * file. The remaining helpers run a program with a time limit and make or recognise device nodes.
 */
#include "records_fixture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <atomic>

#include "records_location.h"

namespace quillsum::testing {

void RecordsTest::SetUp() {
    // Without a valid temporary folder the setup stops here, before the environment is changed.
    ASSERT_TRUE(home_.isValid());
    savedHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home_.path().toUtf8());
    SetRecordsApplicationNames();
}

void RecordsTest::TearDown() {
    qputenv("XDG_DATA_HOME", savedHome_);
}

QString RecordsTest::RecordsPath() const {
    return RecordsFilePath();
}

// The checks do not end the test, since ASSERT cannot be used in a function that returns a value.
// The result may be null, and the caller has to assert it before use.
std::unique_ptr<TRecordsDb> RecordsTest::OpenWritable(const QString& path) {
    TRecordsOpen opened = OpenSqliteRecords(path, TRecordsAccess::raWrite);
    EXPECT_TRUE(opened.Db) << opened.Problem.Text.toStdString();
    EXPECT_TRUE(opened.Problem.Text.isEmpty()) << opened.Problem.Text.toStdString();
    EXPECT_EQ(opened.Problem.Kind, TProblemKind::pkNone);
    return std::move(opened.Db);
}

QStringList RecordsTest::Rows(const QString& path, const QString& sql) {
    // Each call gets its own connection name, because adding a connection under a name already in
    // use replaces the earlier one. Being separate and read-only, it sees just what has been
    // committed.
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("test-reader-%1").arg(++counter);
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i) {
                // NULL is written out as a word so that it differs from an empty text, which
                // leaves nothing between the bars.
                values << (query.value(i).isNull() ? QStringLiteral("NULL")
                                                   : query.value(i).toString());
            }
            rows << values.join(u'|');
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

qint64 RecordSampleTest(TRecordsDb& db, const QString& pupil, int answers,
                        const QDateTime& started) {
    TTestStart start;
    start.Pupil = pupil;
    start.Started = started;
    start.Questions = answers;
    start.MultiplicandMax = 9999;
    start.MultiplierMax = 99;
    const std::optional<qint64> test = db.StartTest(start);
    EXPECT_TRUE(test) << db.LastError().toStdString();
    if (!test) {
        return 0;
    }
    for (int n = 1; n <= answers; ++n) {
        // Every third answer is wrong: with 3 answers, 1 and 2 are right and 3 is wrong. The first
        // question is 101 x 12, with 1212 expected.
        const bool correct = n % 3 != 0;
        TAnswerRecord answer{n,
                             QStringLiteral("%1 x 12").arg(100 + n),
                             QString::number((100 + n) * 12),
                             correct ? QString::number((100 + n) * 12) : QStringLiteral("1"),
                             correct,
                             1.5 * n,
                             correct ? QString() : QStringLiteral("fkShift,fkAdditionCarry")};
        EXPECT_TRUE(db.RecordAnswer(*test, answer)) << db.LastError().toStdString();
    }
    EXPECT_TRUE(db.FinishTest(*test, started.addSecs(60)));
    return *test;
}

int RunProgram(const QString& program, const QStringList& arguments, QByteArray* out,
               QByteArray* err, int timeoutMs) {
    QProcess process;
    process.start(program, arguments);
    // timeoutMs limits only the wait for the end; starting has Qt's own default limit. A program
    // that runs too long is killed and waited for, so none is left running.
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (out != nullptr) {
        *out = process.readAllStandardOutput();
    }
    if (err != nullptr) {
        *err = process.readAllStandardError();
    }
    // After a crash the exit code means nothing, so -1 stands for that as well as for a failed
    // start or a timeout.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString MakePrivateDevice(const QString& folder, const QString& kind, QString* whyNot) {
#ifdef _WIN32
    Q_UNUSED(folder);
    Q_UNUSED(kind);
    *whyNot = QStringLiteral("Windows has no device nodes");
    return {};
#else
    // On Linux the memory devices have major number 1, with null at minor 3 and full at minor 7.
    // Any kind other than "full" gets null.
    const unsigned minor = kind == QLatin1String("full") ? 7 : 3;
    if (geteuid() != 0) {
        *whyNot = QStringLiteral("making a private %1 device needs root").arg(kind);
        return {};
    }
    const QString path = folder + QStringLiteral("/private-") + kind;
    const QByteArray native = QFile::encodeName(path);
    if (mknod(native.constData(), S_IFCHR | 0600, makedev(1, minor)) != 0) {
        *whyNot = QStringLiteral("mknod %1 failed: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    // A folder on a nodev mount holds the node but refuses to open it.
    const int fd = open(native.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        *whyNot = QStringLiteral("the private %1 device cannot be opened here: %2")
                      .arg(kind, QString::fromLocal8Bit(std::strerror(errno)));
        // The reason is taken from errno before this call, which could change it. Removing the
        // node means that a failure leaves nothing in the folder.
        unlink(native.constData());
        return {};
    }
    close(fd);
    return path;
#endif
}

bool IsCharacterDevice(const QString& path) {
#ifdef _WIN32
    Q_UNUSED(path);
    return false;
#else
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a device gives false, and so does a path
    // that does not exist.
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
#endif
}

}  // namespace quillsum::testing
