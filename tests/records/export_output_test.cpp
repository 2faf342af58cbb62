// Where an export goes and the kind of each refusal, into real files beside a real records file.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "export_output.h"
#include "records_fixture.h"

namespace quillsum::testing {
namespace {

TEST_F(RecordsTest, ExportRefusalsCarryTheirKind) {
    const auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    const QString records = RecordsPath();
    // Checks its write as the CSV writers do, so that the output's own reason is what is told.
    const auto fine = [](QIODevice& out) {
        return out.write("a,b\r\n") == 5
                   ? TRecordsProblem{}
                   : TRecordsProblem{TProblemKind::pkFailed, QStringLiteral("short write")};
    };
    const auto refusing = [](QIODevice& out) {
        out.write("half");
        return TRecordsProblem{TProblemKind::pkFailed, QStringLiteral("the database is locked")};
    };
    const auto folderMade = [this, &fine](QIODevice& out) {
        QDir().mkpath(DataHome() + "/folder.csv/inside");
        return fine(out);
    };
    const struct {
        const char* row;
        QString target;
        TExportWriter write;
        TProblemKind kind;
        QString text;
        QByteArray written;  // the target's bytes afterwards
    } cases[] = {
        {"records_file", records, fine, TProblemKind::pkInvalid,
         "it is the records file, which an export never writes over", FileBytes(records)},
        {"new_file", DataHome() + "/out.csv", fine, TProblemKind::pkNone, "", "a,b\r\n"},
        {"writer_fails", DataHome() + "/kept.csv", refusing, TProblemKind::pkFailed,
         "the database is locked", "earlier"},
        {"no_folder", DataHome() + "/none/out.csv", fine, TProblemKind::pkFailed, "", ""},
        // Written in full, but the last step, the rename over the target, is refused: a folder
        // was made there in the meantime.
        {"folder_made_at_target", DataHome() + "/folder.csv", folderMade, TProblemKind::pkFailed,
         "", ""},
    };
    {
        QFile earlier(DataHome() + "/kept.csv");
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    for (const auto& c : cases) {
        const TRecordsProblem problem = WriteExport(c.target, records, c.write);
        EXPECT_EQ(problem.Kind, c.kind) << c.row;
        if (!c.text.isEmpty() || c.kind == TProblemKind::pkNone) {
            EXPECT_EQ(problem.Text, c.text) << c.row;
        } else {
            EXPECT_FALSE(problem.Text.isEmpty()) << c.row;
        }
        EXPECT_EQ(FileBytes(c.target), c.written) << c.row;
    }
    EXPECT_TRUE(QFileInfo(DataHome() + "/folder.csv/inside").isDir());
    EXPECT_EQ(QDir(DataHome()).entryList({"folder.csv?*"}, QDir::AllEntries | QDir::Hidden),
              QStringList())
        << "the saved file was left beside the folder";
    // The journal of the open file is refused as the file itself is.
    ASSERT_TRUE(QFile::exists(records + "-wal"));
    EXPECT_EQ(ExportTargetProblem(records + "-wal", records).Kind, TProblemKind::pkInvalid);
    EXPECT_EQ(ExportTargetProblem("-", records).Kind, TProblemKind::pkNone);
}

// A device is written into, never replaced by a file saved beside it and renamed: on devices of
// the test's own, so that a fault here can never replace the machine's /dev/full or /dev/null.
TEST_F(RecordsTest, ExportIntoADeviceWritesIntoIt) {
    const auto db = OpenWritable(RecordsPath());
    ASSERT_TRUE(db);
    const QString folder = DataHome() + "/devices";
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto fine = [](QIODevice& out) {
        return out.write("a,b\r\n") == 5
                   ? TRecordsProblem{}
                   : TRecordsProblem{TProblemKind::pkFailed, QStringLiteral("short write")};
    };
    const struct {
        const char* kind;
        TProblemKind problem;
        const char* text;
    } cases[] = {
        {"full", TProblemKind::pkFailed, "No space left on device"},
        {"null", TProblemKind::pkNone, ""},
    };
    for (const auto& c : cases) {
        QString whyNot;
        const QString device = MakePrivateDevice(folder, c.kind, &whyNot);
        if (device.isEmpty()) {
            GTEST_SKIP() << whyNot.toStdString();
        }
        const TRecordsProblem problem = WriteExport(device, RecordsPath(), fine);
        EXPECT_EQ(problem.Kind, c.problem) << c.kind;
        EXPECT_EQ(problem.Text, QString::fromUtf8(c.text)) << c.kind;
        EXPECT_TRUE(IsCharacterDevice(device)) << c.kind << ": the device was replaced";
    }
    // Nothing saved beside the devices either.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList({"private-full", "private-null"}));
}

}  // namespace
}  // namespace quillsum::testing
