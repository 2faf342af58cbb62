// Which journal the records file keeps, by where it lies, with the real file on this computer.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "records_journal.h"
#include "sqlite_records.h"

namespace quillsum::testing {
namespace {

struct TJournalCase {
    const char* row;
    QString path;
    TJournalMode mode;
};

TEST(RecordsJournalTest, AnotherComputersFileKeepsTheRollbackJournal) {
    const TJournalCase cases[] = {
#ifdef _WIN32
        {"profile_on_this_computer",
         QStringLiteral("C:\\Users\\Sch\u00fcler\\AppData\\Roaming\\quillsum\\records.sqlite"),
         TJournalMode::jmWal},
        {"forward_slashes", QStringLiteral("C:/Users/anna/records.sqlite"), TJournalMode::jmWal},
        {"long_drive_path", QStringLiteral("\\\\?\\C:\\Users\\anna\\records.sqlite"),
         TJournalMode::jmWal},
        {"device_drive_path", QStringLiteral("\\\\.\\C:\\Users\\anna\\records.sqlite"),
         TJournalMode::jmWal},
        {"relative_to_a_local_folder", QStringLiteral("records.sqlite"), TJournalMode::jmWal},
        {"share", QStringLiteral("\\\\schule\\profile$\\anna\\records.sqlite"),
         TJournalMode::jmDelete},
        {"share_with_slashes", QStringLiteral("//schule/profile/anna/records.sqlite"),
         TJournalMode::jmDelete},
        {"share_by_address", QStringLiteral("\\\\10.0.0.5\\profile\\records.sqlite"),
         TJournalMode::jmDelete},
        {"long_share_path", QStringLiteral("\\\\?\\UNC\\schule\\profile\\records.sqlite"),
         TJournalMode::jmDelete},
        {"long_share_path_in_small_letters",
         QStringLiteral("\\\\?\\unc\\schule\\profile\\records.sqlite"), TJournalMode::jmDelete},
#else
        {"home", QStringLiteral("/home/anna/.local/share/quillsum/records.sqlite"),
         TJournalMode::jmWal},
        {"double_slash_is_the_root", QStringLiteral("//schule/profile/records.sqlite"),
         TJournalMode::jmWal},
        {"relative", QStringLiteral("records.sqlite"), TJournalMode::jmWal},
#endif
    };
    for (const TJournalCase& c : cases) {
        EXPECT_EQ(JournalModeFor(c.path), c.mode) << c.row;
    }
}

// The file format's read and write versions (bytes 18 and 19): 2 for WAL, 1 for the journal.
TEST(RecordsJournalTest, FileOnThisComputerIsWrittenWithTheLog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    ASSERT_TRUE(OpenSqliteRecords(path, TRecordsAccess::raWrite).Db);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(20);
    ASSERT_EQ(header.size(), 20);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

}  // namespace
}  // namespace quillsum::testing
