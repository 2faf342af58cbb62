// Writes a picture of the results window for the README: a few sample pupils are recorded in
// $XDG_DATA_HOME first (scripts/screenshot-results runs it in a fresh folder under Xvfb).

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <QTimeZone>
#include <cstdio>

#include "records_db.h"
#include "records_location.h"
#include "results_window.h"
#include "sqlite_records.h"

namespace {

bool RecordSamples() {
    quillsum::TRecordsOpen opened =
        quillsum::OpenSqliteRecords(quillsum::RecordsFilePath(), quillsum::TRecordsAccess::raWrite);
    if (!opened.Db) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.Problem));
        return false;
    }
    const QDateTime first(QDate(2026, 9, 7), QTime(8, 30), QTimeZone::utc());
    const char* const names[] = {"Mia Schröder", "Noah Okafor", "Léa Martin"};
    for (int p = 0; p < 3; ++p) {
        for (int t = 0; t < 24; ++t) {
            const bool practice = t % 6 == 5;
            const auto test = opened.Db->StartTest(
                {QString::fromUtf8(names[p]), first.addDays(t * 4 + p), 10, 9999, 99, false,
                 practice ? std::optional<QString>("carries") : std::nullopt});
            if (!test) {
                return false;
            }
            // A pupil who improves: fewer wrong answers as the weeks go by.
            const int right = std::min(10, 3 + t / 3 + (t * 7 + p) % 3);
            for (int n = 1; n <= 10; ++n) {
                const bool ok = n <= right;
                const char* findings = ok           ? ""
                                       : n % 3 == 0 ? "fkShift"
                                       : n % 3 == 1 ? "fkAdditionCarry,fkCarry"
                                                    : "fkFact";
                opened.Db->RecordAnswer(*test, {n, "472 x 36", "16992", ok ? "16992" : "16892", ok,
                                                12.5, QString::fromLatin1(findings)});
            }
            opened.Db->FinishTest(*test, first.addDays(t * 4 + p).addSecs(600));
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    quillsum::SetRecordsApplicationNames();
    if (argc != 2 || !RecordSamples()) {
        std::fprintf(stderr,
                     "usage: quillsum_results_shot OUTPUT.png (in an empty XDG_DATA_HOME)\n");
        return 2;
    }
    quillsum::TfResults results(nullptr);
    results.Reload();
    results.ChoosePupil(QString::fromUtf8("Mia Schröder"));
    results.show();
    if (!QTest::qWaitForWindowExposed(&results)) {
        return 1;
    }
    QTest::qWait(300);
    return results.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
