#pragma once
// The test run's PostgreSQL server (scripts/pg_test_server) and a fresh database on it per test.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "server_uri.h"

namespace quillsum {

// The state folder of the shared server, or of the outage server when QUILLSUM_PG_OUTAGE is set.
QString TestServerState();
// The server's socket folder; empty with whyNot set when it could not be started.
QString TestServerFolder(QString& whyNot);
// Runs scripts/pg_test_server COMMAND on the test's server (halt, resume); true on success.
bool TestServerCommand(const QString& command);
// Runs one statement as the server's superuser; false with a test failure on error.
bool RunAsSuperuser(const TServerUri& uri, const QString& statement);

// A test on a database of its own; skipped when no server could be started.
class ServerTest : public testing::Test {
protected:
    void SetUp() override;
    // The superuser's URI of this test's database.
    TServerUri uri_;
    QString folder_;
    QTemporaryDir local_;  // the local records file (the queue) lives here
    QString QueueFile() const { return local_.filePath(QStringLiteral("records.sqlite")); }
    // The URI of the role that needs its password, which a private PGPASSFILE then gives.
    TServerUri PasswordRoleUri();
};

}  // namespace quillsum
