// Writes a picture of the results window for the README: a few sample pupils are recorded in
// $XDG_DATA_HOME first (scripts/screenshot-results runs it in a fresh folder under Xvfb).

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeZone>
#include <cstdio>

#include "class_view.h"
#include "quillsum_results.h"
#include "records_db.h"
#include "records_location.h"
#include "sqlite_records.h"

namespace {

// Fills the records file with a fixed history for four pupils, which main then reads back through
// the results window and saves as one or two pictures. Each test is started, given ten answers and
// finished under the id StartTest returned, so that order has to stay. The database handle is
// local and goes out of scope on return, before main creates and reloads the window. False comes
// back when the file does not open or a test cannot be started.
bool RecordSamples() {
    quillsum::TRecordsOpen opened =
        quillsum::OpenSqliteRecords(quillsum::RecordsFilePath(), quillsum::TRecordsAccess::raWrite);
    if (!opened.Db) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.Problem.Text));
        return false;
    }
    const QDateTime first(QDate(2026, 9, 7), QTime(8, 30), QTimeZone::utc());
    const char* const names[] = {"Mia Schröder", "Noah Okafor", "Léa Martin", "Ben Adeyemi"};
    const char* const classes[] = {"4a", "4a", "4b", "4a"};
    for (int p = 0; p < 4; ++p) {
        for (int t = 0; t < 24; ++t) {
            // Tests 5, 11, 17 and 23 of each pupil are practice tests.
            const bool practice = t % 6 == 5;
            // Now and then a second test later on the same day.
            for (int again = 0; again < (t % 7 == 3 ? 2 : 1); ++again) {
                // Adding p keeps the pupils on different days: for t = 3 the first pupil is tested
                // on 19 September at 8:30 and 12:30 UTC, the second a day later.
                const QDateTime started = first.addDays(t * 4 + p).addSecs(again * 4 * 3600);
                const auto test = opened.Db->StartTest(
                    {QString::fromUtf8(names[p]), started, 10, 9999, 99, false,
                     practice ? std::optional<QString>("carries") : std::nullopt,
                     QString::fromLatin1(classes[p])});
                if (!test) {
                    return false;
                }
                // A pupil who improves: fewer wrong answers as the weeks go by.
                const int right = std::min(10, 3 + t / 3 + (t * 7 + p + again * 2) % 3);
                for (int n = 1; n <= 10; ++n) {
                    // Wrong answers come last: with t = 0 and p = 0, right is 3, so questions 4 to
                    // 10 are wrong.
                    const bool ok = n <= right;
                    // For p = 0, wrong answers 4, 5 and 6 get the carry pair, fkFact and fkShift
                    // in turn.
                    const char* findings = ok                 ? ""
                                           : (n + p) % 3 == 0 ? "fkShift"
                                           : (n + p) % 3 == 1 ? "fkAdditionCarry,fkCarry"
                                                              : "fkFact";
                    opened.Db->RecordAnswer(*test, {n, "472 x 36", "16992", ok ? "16992" : "16892",
                                                    ok, 12.5, QString::fromLatin1(findings)});
                }
                opened.Db->FinishTest(*test, started.addSecs(600));
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    quillsum::SetRecordsApplicationNames();
    // The argument count is tested first, so a wrong call records nothing.
    if ((argc != 2 && argc != 3) || !RecordSamples()) {
        std::fprintf(stderr,
                     "usage: quillsum_results_shot OUTPUT.png [CLASS.png] (in an empty "
                     "XDG_DATA_HOME)\n");
        return 2;
    }
    quillsum::TfResults results(nullptr);
    results.Reload();
    results.ChoosePupil(QString::fromUtf8("Mia Schröder"), QStringLiteral("4a"));
    results.show();
    if (!QTest::qWaitForWindowExposed(&results)) {
        return 1;
    }
    // qWait keeps the event loop running, so pending layout and painting can happen before the
    // grab.
    QTest::qWait(300);
    if (!results.grab().save(QString::fromLocal8Bit(argv[1]))) {
        return 1;
    }
    if (argc == 3) {
        // The class page, class 4a sorted by the carries when adding, most first.
        results.twPages->setCurrentWidget(results.wgClassView);
        results.wgClassView->ChooseClass(QStringLiteral("4a"));
        QTableWidget* table = results.wgClassView->tbClass;
        // The column is found by its heading, so its position may change, but the text must match
        // exactly or the table stays unsorted.
        for (int c = 0; c < table->columnCount(); ++c) {
            if (table->horizontalHeaderItem(c)->text() == QStringLiteral("Carry when adding")) {
                table->sortItems(c, Qt::DescendingOrder);
            }
        }
        QTest::qWait(300);
        if (!results.grab().save(QString::fromLocal8Bit(argv[2]))) {
            return 1;
        }
    }
    return 0;
}
