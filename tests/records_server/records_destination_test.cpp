// Where the records go: the environment first, then the user's and the system's records.conf.

#include "records_destination.h"

#include "configured_records.h"
#include "records_location.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quillsum {
namespace {

using TKind = TRecordsDestination::TKind;

class RecordsDestination : public testing::Test {
protected:
    // Writes `text` as quillsum/records.conf in the config folder `folder` (user or school).
    QString WriteConf(const QString& folder, const QByteArray& text) {
        const QString path = dir_.filePath(folder + QStringLiteral("/quillsum/records.conf"));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    QStringList Folders() const { return {dir_.filePath("user"), dir_.filePath("school")}; }

    QTemporaryDir dir_;
};

TEST_F(RecordsDestination, WithNothingSetTheFileIsUsed) {
    const TRecordsDestination location = FindRecordsDestination(QString(), Folders());
    EXPECT_EQ(location.Kind, TKind::rkLocalFile);
    EXPECT_TRUE(location.Source.isEmpty());
}

TEST_F(RecordsDestination, SchoolConfServesWhenTheUserHasNone) {
    const QString path = WriteConf("school", "# set by the school\nurl = postgresql://srv/rec\n");
    const TRecordsDestination location = FindRecordsDestination(QString(), Folders());
    ASSERT_EQ(location.Kind, TKind::rkServer);
    EXPECT_EQ(location.Server.Host, "srv");
    EXPECT_EQ(location.Source, path);
}

TEST_F(RecordsDestination, UserConfComesBeforeTheSchoolAndEmptyMeansTheFile) {
    WriteConf("school", "url=postgresql://srv/rec\n");
    WriteConf("user", "url=\n");
    EXPECT_EQ(FindRecordsDestination(QString(), Folders()).Kind, TKind::rkLocalFile);
    WriteConf("user", "; no url here\nother=1\n");
    EXPECT_EQ(FindRecordsDestination(QString(), Folders()).Server.Host, "srv");
}

TEST_F(RecordsDestination, EnvironmentComesFirst) {
    WriteConf("user", "url=postgresql://fromconf/rec\n");
    const TRecordsDestination location =
        FindRecordsDestination(QStringLiteral("postgresql://fromenv/rec"), Folders());
    EXPECT_EQ(location.Server.Host, "fromenv");
    EXPECT_EQ(location.Source, "QUILLSUM_RECORDS");
}

TEST_F(RecordsDestination, BadValueNamesItsSourceWithoutThePassword) {
    const QString path = WriteConf("school", "url = postgresql://anna:secret@srv:99999/rec\n");
    const TRecordsDestination fromConf = FindRecordsDestination(QString(), Folders());
    EXPECT_EQ(fromConf.Kind, TKind::rkInvalid);
    EXPECT_EQ(fromConf.Problem.Kind, TProblemKind::pkInvalid);
    EXPECT_TRUE(fromConf.Problem.Text.startsWith(path)) << fromConf.Problem.Text.toStdString();
    EXPECT_TRUE(fromConf.Problem.Text.contains("port"));
    const TRecordsDestination fromEnv =
        FindRecordsDestination(QStringLiteral("mysql://anna:secret@srv/rec"), Folders());
    EXPECT_EQ(fromEnv.Kind, TKind::rkInvalid);
    EXPECT_TRUE(fromEnv.Problem.Text.startsWith("QUILLSUM_RECORDS: "));
    EXPECT_FALSE(fromEnv.Problem.Text.contains("secret"));
}

// A bad setting is told with its kind and the tests are still recorded, in the file.
TEST_F(RecordsDestination, ABadValueKeepsTheRecordsOnThisComputer) {
#ifdef _WIN32
    GTEST_SKIP() << "the data folder is named by XDG_DATA_HOME on Unix systems only";
#endif
    struct TEnvironment {
        explicit TEnvironment(const QString& data) {
            qputenv("XDG_DATA_HOME", data.toUtf8());
            qputenv("QUILLSUM_RECORDS", "mysql://anna:secret@srv/rec");
        }
        ~TEnvironment() {
            qunsetenv("XDG_DATA_HOME");
            qunsetenv("QUILLSUM_RECORDS");
        }
    } const environment(dir_.filePath("data"));
    SetRecordsApplicationNames();
    const TConfiguredWriter opened = OpenConfiguredWriter();
    ASSERT_EQ(opened.Problems.size(), 1u);
    EXPECT_EQ(opened.Problems.front().Kind, TProblemKind::pkInvalid);
    const QString& text = opened.Problems.front().Text;
    EXPECT_TRUE(text.startsWith("QUILLSUM_RECORDS: ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" The records are kept on this computer.")) << text.toStdString();
    EXPECT_FALSE(text.contains("secret"));
    ASSERT_TRUE(opened.Writer);
    EXPECT_FALSE(opened.Writer->OnServer());
    EXPECT_EQ(opened.Writer->FilePath(), RecordsFilePath());
    EXPECT_TRUE(RecordsFilePath().startsWith(dir_.filePath("data")));
}

TEST(RecordsConf, ReadsTheUrlKeyOnly) {
    EXPECT_FALSE(RecordsConfUrl("# url=postgresql://x/y\nurls=a\n"));
    EXPECT_EQ(RecordsConfUrl("[General]\n  url  =  \"postgresql://h/d\"  \r\n"),
              QString("postgresql://h/d"));
    EXPECT_EQ(RecordsConfUrl("url=postgresql://a/b\nurl=postgresql://c/d\n"),
              QString("postgresql://c/d"));
}

}  // namespace
}  // namespace quillsum
