/*
 * Finds the PostgreSQL server started for the test run through files in a state folder and gives
 * each server test a fresh database on it. SetUp reads the socket folder, creates and grants a
 * database through RunAsSuperuser, and leaves its address in uri_, from which PasswordRoleUri
 * derives the one for the restricted role. Without a server the test is skipped.
 */
#include "pg_test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "server_connection.h"

namespace quillsum {

QString TestServerState() {
    return qEnvironmentVariableIsSet("QUILLSUM_PG_OUTAGE")
               ? QStringLiteral(QUILLSUM_PG_OUTAGE_STATE)
               : QStringLiteral(QUILLSUM_PG_STATE);
}

QString TestServerFolder(QString& whyNot) {
    QFile server(TestServerState() + QStringLiteral("/server"));
    if (server.open(QIODevice::ReadOnly)) {
        return QString::fromUtf8(server.readAll()).trimmed();
    }
    QFile unavailable(TestServerState() + QStringLiteral("/unavailable"));
    // The reason comes from the "unavailable" file if there is one; with neither file the server
    // was not started at all.
    whyNot = unavailable.open(QIODevice::ReadOnly)
                 ? QString::fromUtf8(unavailable.readAll()).trimmed()
                 : QStringLiteral("no server was started (run the tests through ctest)");
    return QString();
}

bool TestServerCommand(const QString& command) {
    // execute() gives a negative number when the script cannot start or crashes, so those count as
    // failure too.
    return QProcess::execute(QStringLiteral(QUILLSUM_PG_SCRIPT), {command, TestServerState()}) == 0;
}

bool RunAsSuperuser(const TServerUri& uri, const QString& statement) {
    static std::atomic<int> counter{0};
    // Qt keeps connections by name, and adding a name again replaces the earlier connection, hence
    // the counter.
    const QString name = QStringLiteral("superuser-%1").arg(++counter);
    bool ok = false;
    {
        QSqlDatabase db = AddServerDatabase(uri, name);
        if (!db.open()) {
            // ADD_FAILURE lets the function go on to clean up and return false; the ASSERT macros
            // need a function returning void.
            ADD_FAILURE() << "cannot connect: " << db.lastError().text().toStdString();
        } else {
            QSqlQuery query(db);
            ok = query.exec(statement);
            if (!ok) {
                ADD_FAILURE() << statement.toStdString() << ": "
                              << query.lastError().text().toStdString();
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void ServerTest::SetUp() {
    QString whyNot;
    folder_ = TestServerFolder(whyNot);
    if (folder_.isEmpty()) {
        GTEST_SKIP() << "PostgreSQL test server unavailable: " << whyNot.toStdString();
    }
    TServerUri admin;
    admin.Host = folder_;
    admin.User = QStringLiteral("quillsum");
    admin.Database = QStringLiteral("quillsum_test");
    // A local socket: connecting waits as long as a machine busy with the other tests needs,
    // not the program's few seconds; the outage tests that time a connection use URIs of
    // their own.
    admin.Options.append({QStringLiteral("connect_timeout"), QStringLiteral("60")});
    // Each test on a database of its own, so that tests run at once never meet.
    static std::atomic<int> counter{0};
    // Test programs running side by side each count from 1, so the process id keeps their names
    // apart: t4711_2 is the second database of process 4711.
    const QString name =
        QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    // template0 accepts no connections, while copying the default template fails when another
    // session is using it.
    ASSERT_TRUE(
        RunAsSuperuser(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(name)));
    ASSERT_TRUE(
        RunAsSuperuser(admin, QStringLiteral("GRANT ALL ON DATABASE %1 TO quillsum_pw").arg(name)));
    uri_ = admin;
    uri_.Database = name;
    // Schemas belong to one database, so this grant has to run on the new one, through uri_
    // instead of admin.
    ASSERT_TRUE(RunAsSuperuser(uri_, QStringLiteral("GRANT ALL ON SCHEMA public TO quillsum_pw")));
    ASSERT_TRUE(local_.isValid());
}

TServerUri ServerTest::PasswordRoleUri() {
    const QString passFile = local_.filePath(QStringLiteral("pgpass"));
    QFile file(passFile);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("*:*:*:quillsum_pw:quillsum-pw-Secret-7\n");
    // libpq ignores a password file that the group or others can read.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.close();
    // Set for the whole process, so programs started from here on inherit it as well.
    qputenv("PGPASSFILE", passFile.toUtf8());
    TServerUri uri = uri_;
    uri.User = QStringLiteral("quillsum_pw");
    return uri;
}

}  // namespace quillsum
