// A pupil's test through the real window with QUILLSUM_RECORDS naming a PostgreSQL server:
// recorded on the server and shown by the results window; with the server away, one plain
// message, the test goes on and every answer waits in the local queue.

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "gui_fixture.h"
#include "pupil_changes.h"
#include "pupil_name_dialog.h"
#include "pupil_recorder.h"
#include "quillsum_results.h"
#include "records_location.h"
#include "server_connection.h"
#include "server_records.h"

using quillsum::testing::AnswerMessageBox;
using quillsum::testing::AnswerModal;
using quillsum::testing::AnswerPupilDialog;
using quillsum::testing::TModalSeen;
using quillsum::testing::TProgramFixture;

namespace {

// A server that takes connections on a Unix socket of a private folder and never answers: what
// connects waits until its own time limit or until the peer is closed.
class TSilentPeer {
public:
    explicit TSilentPeer(const QString& folder) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.s.PGSQL.5432"));
        if (listener_ < 0 || path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
            return;
        }
        std::copy(path.begin(), path.end(), address.sun_path);
        listening_ =
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(listener_, 8) == 0;
    }
    ~TSilentPeer() { Close(); }
    TSilentPeer(const TSilentPeer&) = delete;
    TSilentPeer& operator=(const TSilentPeer&) = delete;

    bool Listening() const { return listening_; }
    // The connections made so far.
    int Connections() {
        Take();
        return static_cast<int>(peers_.size());
    }
    // True once a client closed its connection: it gave up waiting for an answer.
    bool GivenUp() {
        Take();
        char buffer[4096];
        for (const int peer : peers_) {
            ssize_t read = 0;
            while ((read = ::recv(peer, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) {
            }
            if (read == 0) {
                return true;
            }
        }
        return false;
    }
    // Ends every connection, so that whoever waits on one goes on at once.
    void Close() {
        for (const int peer : peers_) {
            ::close(peer);
        }
        peers_.clear();
        if (listener_ >= 0) {
            ::close(listener_);
            listener_ = -1;
        }
    }

private:
    void Take() {
        int peer = -1;
        while (listener_ >= 0 && (peer = ::accept4(listener_, nullptr, nullptr, 0)) >= 0) {
            peers_.push_back(peer);
        }
    }

    int listener_ = -1;
    bool listening_ = false;
    std::vector<int> peers_;
};

}  // namespace

class TestRecordsServer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void testRecordedOnTheServerAndShown();
    void serverAwayOneMessageAndTheAnswersQueued();
    void queueSentAtTheStart();
    void startsQuietlyWithTheServerAway();
    void aChangeOnAnotherComputerIsFollowed();
    void aSilentServerHoldsUpNeitherTheDialogNorTheTitle();
    void theDialogOffersTheServersPupils();
    void aWrongSettingIsToldAndTheTestKeptHere_data();
    void aWrongSettingIsToldAndTheTestKeptHere();

private:
    // Starts "New for a pupil ..." for `name` and answers all ten questions rightly.
    void RunPupilTest(const QString& name, std::shared_ptr<TModalSeen>* problem = nullptr,
                      bool answerEnd = true);
    // Answers every message box while watcher runs, keeping the records' own ones in shown.
    void WatchRecordsMessages(QTimer& watcher, QStringList& shown);
    // The events waiting in the records file's queue and how many are answers: "N|A".
    QString QueueCounts();
    int Count(const QString& sql);
    // Makes `database` on the test run's server and names it in the school's records.conf;
    // false when there is no server.
    bool UseTestServer(const QString& database);

    QTemporaryDir home_;
    quillsum::TServerUri uri_;
    std::unique_ptr<TProgramFixture> fixture_;
};

void TestRecordsServer::init() {
    QVERIFY(home_.isValid());
    qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", home_.filePath("school").toUtf8());
}

void TestRecordsServer::cleanup() {
    fixture_.reset();
    qunsetenv("QUILLSUM_RECORDS");
}

void TestRecordsServer::WatchRecordsMessages(QTimer& watcher, QStringList& shown) {
    connect(&watcher, &QTimer::timeout, this, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        if (box->windowTitle() == QStringLiteral("Records")) {
            shown << box->text();
        }
        box->button(QMessageBox::Ok)->click();
    });
    watcher.start(5);
}

QString TestRecordsServer::QueueCounts() {
    QString counts;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "queue");
        db.setDatabaseName(quillsum::RecordsFilePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery query(db);
        if (db.open() &&
            query.exec("SELECT COUNT(*), COALESCE(SUM(kind = 'answer'), 0) FROM server_queue") &&
            query.next()) {
            counts = query.value(0).toString() + u'|' + query.value(1).toString();
        }
    }
    QSqlDatabase::removeDatabase("queue");
    return counts;
}

void TestRecordsServer::RunPupilTest(const QString& name, std::shared_ptr<TModalSeen>* problem,
                                     bool answerEnd) {
    if (!fixture_) {
        fixture_ = std::make_unique<TProgramFixture>();
    }
    const auto dialog = AnswerPupilDialog(name);
    std::shared_ptr<TModalSeen> first;
    if (problem != nullptr) {
        // The server's problem shows when the test starts, right after the name dialog.
        *problem = AnswerModal([&first](QWidget* modal) {
            first = AnswerMessageBox(QMessageBox::Ok);
            modal->close();
        });
    }
    fixture_->Main().mTestNewPupil->trigger();
    QVERIFY(dialog->seen);
    for (int question = 1; question <= 10; ++question) {
        fixture_->PressQuestion();
        fixture_->TypeProduct();
        const auto end = question == 10 && answerEnd ? AnswerMessageBox(QMessageBox::Ok) : nullptr;
        fixture_->PressQuestion();
    }
}

int TestRecordsServer::Count(const QString& sql) {
    int value = -1;
    {
        QSqlDatabase db = quillsum::AddServerDatabase(uri_, QStringLiteral("count"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next()) {
                value = query.value(0).toInt();
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return value;
}

bool TestRecordsServer::UseTestServer(const QString& database) {
    QFile state(QStringLiteral(QUILLSUM_PG_STATE "/server"));
    if (!state.open(QIODevice::ReadOnly)) {
        return false;
    }
    uri_.Host = QString::fromUtf8(state.readAll()).trimmed();
    uri_.User = QStringLiteral("quillsum");
    uri_.Database = QStringLiteral("quillsum_test");
    {
        QSqlDatabase admin = quillsum::AddServerDatabase(uri_, QStringLiteral("admin"));
        if (!admin.open()) {
            return false;
        }
        QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(database));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    uri_.Database = database;
    // A school's setting, as /etc/xdg/quillsum/records.conf holds it.
    QDir().mkpath(home_.filePath("school/quillsum"));
    QFile conf(home_.filePath("school/quillsum/records.conf"));
    if (!conf.open(QIODevice::WriteOnly)) {
        return false;
    }
    conf.write(QStringLiteral("# the school's records\nurl = postgresql://quillsum@/%1?host=%2\n")
                   .arg(database, uri_.Host)
                   .toUtf8());
    conf.close();
    return true;
}

void TestRecordsServer::testRecordedOnTheServerAndShown() {
    if (!UseTestServer(QStringLiteral("gui%1").arg(QCoreApplication::applicationPid()))) {
        QSKIP("PostgreSQL test server unavailable (see the pg_server_start test)");
    }
    RunPupilTest(QStringLiteral("Zo\u00eb O'Neil"));
    QCOMPARE(fixture_->Main().windowTitle(),
             QStringLiteral("Arithmetic trainer - Zo\u00eb O'Neil"));
    QVERIFY(fixture_->Main().Recorder().OnServer());
    // Sent from the records' own thread, so the window never waited for it.
    QTRY_COMPARE_WITH_TIMEOUT(Count("SELECT COUNT(*) FROM tests WHERE finished IS NOT NULL"), 1,
                              20000);
    QCOMPARE(Count("SELECT COUNT(*) FROM answers WHERE correct = 1"), 10);
    QCOMPARE(Count("SELECT COUNT(*) FROM pupils WHERE name = 'Zo\u00eb O''Neil'"), 1);
    // The server took everything: each answer passed through the queue on this computer and
    // left it.
    QVERIFY(quillsum::RecordsFilePath().startsWith(home_.path()));
    QTRY_COMPARE_WITH_TIMEOUT(QueueCounts(), QStringLiteral("0|0"), 20000);

    fixture_->Main().mTestResults->trigger();
    quillsum::TfResults* results = fixture_->Main().ResultsWindow();
    QVERIFY(results != nullptr);
    QCOMPARE(results->lbPupils->count(), 1);
    QCOMPARE(results->lbPupils->item(0)->text(), QStringLiteral("Zo\u00eb O'Neil"));
    QCOMPARE(results->Tests().size(), std::size_t{1});
    QCOMPARE(results->Tests().front().Answered, 10);
    QCOMPARE(results->Tests().front().Percent, 100);
}

// Another computer renames the pupil this window records, then deletes them: the title follows
// once the next answer is sent, the practice that follows is recorded for the renamed pupil, and
// the deletion is said once, after which nothing more is recorded.
void TestRecordsServer::aChangeOnAnotherComputerIsFollowed() {
    if (!UseTestServer(QStringLiteral("guifollow%1").arg(QCoreApplication::applicationPid()))) {
        QSKIP("PostgreSQL test server unavailable (see the pg_server_start test)");
    }
    // Answers an earlier test of this suite left queued go to the server too: only Tom's count.
    const auto ofTom = [this](const QString& what) {
        return Count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE p.name IN ('Tom', 'Tim')").arg(what));
    };
    const QString answers = QStringLiteral(
        "answers a JOIN tests t ON t.id = a.test_id JOIN pupils p ON p.id = t.pupil_id");
    // The other computer's change, on a connection of its own.
    const auto other = [this](const QString& name, bool remove) {
        quillsum::TRecordsOpen opened =
            quillsum::TServerRecords::OpenReader(uri_, quillsum::TSchemaUse::suWrite);
        QVERIFY(opened.Db);
        const quillsum::TPupil pupil = *opened.Db->FindPupil(name).Value;
        const quillsum::TChangeResult done =
            remove ? quillsum::DeletePupil(*opened.Db, pupil.Id)
                   : quillsum::RenamePupil(*opened.Db, pupil.Id, QStringLiteral("Tim"),
                                           QStringLiteral(""));
        QCOMPARE(done.Outcome, quillsum::TChangeOutcome::coDone);
    };
    fixture_ = std::make_unique<TProgramFixture>();
    quillsum::TfQuillsum& main = fixture_->Main();
    const auto dialog = AnswerPupilDialog(QStringLiteral("Tom"));
    main.mTestNewPupil->trigger();
    QVERIFY(dialog->seen);
    const auto answer = [this] {
        fixture_->PressQuestion();
        fixture_->TypeProduct();
        fixture_->PressQuestion();
    };
    answer();
    QTRY_COMPARE_WITH_TIMEOUT(ofTom(answers), 1, 20000);
    other(QStringLiteral("Tom"), false);
    answer();
    QTRY_COMPARE_WITH_TIMEOUT(main.windowTitle(), QStringLiteral("Arithmetic trainer - Tim"),
                              20000);
    const auto practice = AnswerModal([](QWidget* modal) {
        if (auto* box = qobject_cast<QDialog*>(modal)) {
            box->accept();
        }
    });
    main.mTestPractice->trigger();
    QVERIFY(practice->seen);
    answer();
    QTRY_COMPARE_WITH_TIMEOUT(ofTom(answers), 3, 20000);
    QCOMPARE(ofTom(QStringLiteral("pupils p")), 1);
    QCOMPARE(Count("SELECT COUNT(*) FROM tests t JOIN pupils p ON p.id = t.pupil_id WHERE "
                   "p.name = 'Tim'"),
             2);

    other(QStringLiteral("Tim"), true);
    const auto told = AnswerMessageBox(QMessageBox::Ok);
    answer();
    QTRY_VERIFY_WITH_TIMEOUT(told->seen, 20000);
    QCOMPARE(told->text, QStringLiteral("The records of Tim were deleted by another program or on "
                                        "another computer; this pupil's tests are no longer "
                                        "recorded."));
    QTRY_COMPARE(main.windowTitle(),
                 QStringLiteral("Arithmetic trainer - practice: One-digit multiplier"));
    answer();
    QCOMPARE(ofTom(QStringLiteral("pupils p")), 0);
}

void TestRecordsServer::serverAwayOneMessageAndTheAnswersQueued() {
    // A socket folder where no server listens.
    qputenv(
        "QUILLSUM_RECORDS",
        QStringLiteral("postgresql://anna:Gui-Secret@/records?host=%1").arg(home_.path()).toUtf8());
    // The records' message comes from their own thread whenever the outage is found: every
    // message box is answered, the records' ones counted.
    QStringList shown;
    QTimer watcher;
    WatchRecordsMessages(watcher, shown);
    RunPupilTest(QStringLiteral("Ben"), nullptr, false);
    // The start, ten answers and the end wait in the queue, in order.
    QTRY_COMPARE_WITH_TIMEOUT(QueueCounts(), QStringLiteral("12|10"), 20000);
    QTest::qWait(200);
    watcher.stop();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().contains(QStringLiteral("kept on this computer")),
             qPrintable(shown.front()));
    QVERIFY(!shown.front().contains(QStringLiteral("Gui-Secret")));
    // The test went on to its end.
    QCOMPARE(fixture_->Main().edCorrect->text(), QStringLiteral("10"));
    QVERIFY(quillsum::RecordsFilePath().startsWith(home_.path()));
}

void TestRecordsServer::queueSentAtTheStart() {
    if (!UseTestServer(QStringLiteral("guistart%1").arg(QCoreApplication::applicationPid()))) {
        QSKIP("PostgreSQL test server unavailable (see the pg_server_start test)");
    }
    qputenv("XDG_DATA_HOME", home_.filePath("data-start").toUtf8());
    {
        // An earlier run, with the server away, left a test of two answers in the queue.
        quillsum::TServerUri away = uri_;
        away.Host = home_.path();
        quillsum::TServerRecords earlier(away, quillsum::RecordsFilePath());
        quillsum::TTestStart start;
        start.Pupil = QStringLiteral("Ida");
        start.Started = QDateTime::currentDateTimeUtc();
        start.Questions = 10;
        start.MultiplicandMax = 99;
        start.MultiplierMax = 9;
        const QString test = earlier.StartTest(start);
        for (int n = 1; n <= 2; ++n) {
            earlier.RecordAnswer(test, {n, "2 x 3", "6", "6", true, 1.0, ""});
        }
    }
    QCOMPARE(QueueCounts(), QStringLiteral("3|2"));
    // The program starts with the server back: what waits goes out with no pupil chosen.
    QStringList shown;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    watcher.start(5);
    fixture_ = std::make_unique<TProgramFixture>();
    QTRY_COMPARE_WITH_TIMEOUT(Count("SELECT COUNT(*) FROM answers"), 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(QueueCounts(), QStringLiteral("0|0"), 20000);
    QCOMPARE(Count("SELECT COUNT(*) FROM pupils WHERE name = 'Ida'"), 1);
    QCOMPARE(fixture_->Main().windowTitle(), QStringLiteral("Arithmetic trainer"));
    QVERIFY(!fixture_->Main().Recorder().OnServer());
    QCOMPARE(shown, QStringList());
}

// A start with answers waiting for a server that is away sends them from the records' own
// threads and shows nothing; the outage is told once a pupil's test is recorded.
void TestRecordsServer::startsQuietlyWithTheServerAway() {
    qputenv("XDG_DATA_HOME", home_.filePath("data-quiet").toUtf8());
    quillsum::TServerUri away;
    away.User = QStringLiteral("anna");
    away.Database = QStringLiteral("records");
    away.Host = home_.path();  // a socket folder where no server listens
    qputenv("QUILLSUM_RECORDS",
            QStringLiteral("postgresql://anna@/records?host=%1").arg(home_.path()).toUtf8());
    {
        quillsum::TServerRecords earlier(away, quillsum::RecordsFilePath());
        quillsum::TTestStart start;
        start.Pupil = QStringLiteral("Ida");
        start.Started = QDateTime::currentDateTimeUtc();
        start.Questions = 10;
        start.MultiplicandMax = 99;
        start.MultiplierMax = 9;
        const QString test = earlier.StartTest(start);
        for (int n = 1; n <= 2; ++n) {
            earlier.RecordAnswer(test, {n, "2 x 3", "6", "6", true, 1.0, ""});
        }
    }
    QCOMPARE(QueueCounts(), QStringLiteral("3|2"));
    struct TShown {
        QString Text;
        bool PupilChosen;
    };
    std::vector<TShown> shown;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [this, &shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        if (box->windowTitle() == QStringLiteral("Records")) {
            shown.push_back(
                {box->text(), fixture_ && fixture_->Main().Recorder().Pupil().has_value()});
        }
        box->button(QMessageBox::Ok)->click();
    });
    watcher.start(5);
    fixture_ = std::make_unique<TProgramFixture>();
    // Long enough for the refused connection (it fails at once) to be met and not shown.
    QTest::qWait(1000);
    QCOMPARE(shown.size(), std::size_t{0});
    QCOMPARE(QueueCounts(), QStringLiteral("3|2"));
    RunPupilTest(QStringLiteral("Ben"), nullptr, false);
    QTRY_COMPARE_WITH_TIMEOUT(QueueCounts(), QStringLiteral("15|12"), 20000);
    QTRY_COMPARE(shown.size(), std::size_t{1});
    watcher.stop();
    QVERIFY(shown.front().PupilChosen);
    QVERIFY2(shown.front().Text.contains(QStringLiteral("kept on this computer")),
             qPrintable(shown.front().Text));
}

// A school's server that takes the connection and never answers: the pupil dialog opens while the
// server is still being tried, and the title names the pupil as soon as OK is pressed; the test's
// start waits in the queue on this computer.
void TestRecordsServer::aSilentServerHoldsUpNeitherTheDialogNorTheTitle() {
    qputenv("XDG_DATA_HOME", home_.filePath("data-silent").toUtf8());
    QVERIFY(QDir().mkpath(home_.filePath("silent")));
    TSilentPeer peer(home_.filePath("silent"));
    QVERIFY(peer.Listening());
    // A limit far longer than the test, so that only a window that waited sees the peer given up.
    qputenv("QUILLSUM_RECORDS",
            QStringLiteral("postgresql://anna@/records?host=%1&connect_timeout=60")
                .arg(home_.filePath("silent"))
                .toUtf8());
    fixture_ = std::make_unique<TProgramFixture>();
    quillsum::TfQuillsum& main = fixture_->Main();
    bool shownWhileTried = false;
    const auto dialog = AnswerModal([&peer, &shownWhileTried](QWidget* modal) {
        auto* names = qobject_cast<quillsum::TfPupilName*>(modal);
        if (names == nullptr) {
            modal->close();
            return;
        }
        // The server is tried for the names meanwhile, and still is.
        QTRY_VERIFY(peer.Connections() >= 1);
        shownWhileTried = !peer.GivenUp();
        names->cbPupil->setEditText(QStringLiteral("Ben"));
        names->cbClass->setEditText(QStringLiteral("4a"));
        names->bbButtons->button(QDialogButtonBox::Ok)->click();
    });
    main.mTestNewPupil->trigger();
    QVERIFY(dialog->seen);
    QVERIFY(shownWhileTried);
    QTRY_COMPARE(main.windowTitle(), QStringLiteral("Arithmetic trainer - Ben (4a)"));
    QVERIFY(!peer.GivenUp());
    // The test's start is kept here while the server stays silent.
    QTRY_COMPARE(QueueCounts(), QStringLiteral("1|0"));
    QVERIFY(!peer.GivenUp());
    // Once the server goes away the outage is told, once; the window goes on.
    const auto told = AnswerMessageBox(QMessageBox::Ok);
    peer.Close();
    QTRY_VERIFY_WITH_TIMEOUT(told->seen, 20000);
    QVERIFY2(told->text.contains(QStringLiteral("kept on this computer")), qPrintable(told->text));
    QCOMPARE(main.windowTitle(), QStringLiteral("Arithmetic trainer - Ben (4a)"));
    fixture_.reset();
}

// A pupil recorded on the server is offered by the next start's pupil dialog, with the class.
void TestRecordsServer::theDialogOffersTheServersPupils() {
    if (!UseTestServer(QStringLiteral("guinames%1").arg(QCoreApplication::applicationPid()))) {
        QSKIP("PostgreSQL test server unavailable (see the pg_server_start test)");
    }
    qputenv("XDG_DATA_HOME", home_.filePath("data-names").toUtf8());
    fixture_ = std::make_unique<TProgramFixture>();
    const auto first = AnswerPupilDialog(QStringLiteral("Mia"), nullptr, QStringLiteral("3b"));
    fixture_->Main().mTestNewPupil->trigger();
    QVERIFY(first->seen);
    fixture_->PressQuestion();
    fixture_->TypeProduct();
    fixture_->PressQuestion();
    QTRY_COMPARE_WITH_TIMEOUT(Count("SELECT COUNT(*) FROM pupils WHERE name = 'Mia'"), 1, 20000);
    // A new start of the program knows nothing of its own yet: the names come from the server.
    fixture_.reset();
    fixture_ = std::make_unique<TProgramFixture>();
    QStringList offered;
    QString classFilled;
    const auto again = AnswerModal([&offered, &classFilled](QWidget* modal) {
        auto* names = qobject_cast<quillsum::TfPupilName*>(modal);
        if (names == nullptr) {
            modal->close();
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(names->cbPupil->count() > 0, 20000);
        for (int i = 0; i < names->cbPupil->count(); ++i) {
            offered << names->cbPupil->itemText(i);
        }
        names->cbPupil->setEditText(QStringLiteral("Mia"));
        classFilled = names->cbClass->currentText();
        names->bbButtons->button(QDialogButtonBox::Ok)->click();
    });
    fixture_->Main().mTestNewPupil->trigger();
    QVERIFY(again->seen);
    QVERIFY2(offered.contains(QStringLiteral("Mia (3b)")), qPrintable(offered.join(u'|')));
    QCOMPARE(classFilled, QStringLiteral("3b"));
    QCOMPARE(fixture_->Main().windowTitle(), QStringLiteral("Arithmetic trainer - Mia (3b)"));
}

// A school's setting the program cannot take: one message naming the setting and its fault,
// without the password, and the whole test kept in this computer's file.
void TestRecordsServer::aWrongSettingIsToldAndTheTestKeptHere_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("told");
    QTest::newRow("other_scheme") << QStringLiteral("mysql://anna:Gui-Secret@srv/rec")
                                  << QStringLiteral(
                                         "QUILLSUM_RECORDS: not a PostgreSQL connection URI "
                                         "(postgresql://...). The records are kept on this "
                                         "computer.");
    QTest::newRow("port") << QStringLiteral("postgresql://anna:Gui-Secret@srv:0/rec")
                          << QStringLiteral(
                                 "QUILLSUM_RECORDS: the port must be a number from 1 to 65535. "
                                 "The records are kept on this computer.");
    QTest::newRow("unknown_parameter")
        << QStringLiteral("postgresql://srv/rec?sslmod=require&password=Gui-Secret")
        << QStringLiteral(
               "QUILLSUM_RECORDS: unknown connection parameter \"sslmod\". The records are kept "
               "on this computer.");
}

void TestRecordsServer::aWrongSettingIsToldAndTheTestKeptHere() {
    QFETCH(QString, setting);
    QFETCH(QString, told);
    qputenv("XDG_DATA_HOME",
            home_.filePath(QStringLiteral("data-%1").arg(QTest::currentDataTag())).toUtf8());
    qputenv("QUILLSUM_RECORDS", setting.toUtf8());
    QStringList shown;
    QTimer watcher;
    WatchRecordsMessages(watcher, shown);
    RunPupilTest(QStringLiteral("Ben"), nullptr, false);
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown.front(), told);
    QCOMPARE(fixture_->Main().edCorrect->text(), QStringLiteral("10"));
    fixture_.reset();
    watcher.stop();
    QCOMPARE(shown.size(), 1);
    int answers = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "kept");
        db.setDatabaseName(quillsum::RecordsFilePath());
        QSqlQuery query(db);
        if (db.open() &&
            query.exec("SELECT COUNT(*) FROM answers a JOIN tests t ON t.id = "
                       "a.test_id JOIN pupils p ON p.id = t.pupil_id WHERE p.name = "
                       "'Ben'") &&
            query.next()) {
            answers = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("kept");
    QCOMPARE(answers, 10);
}

QTEST_MAIN(TestRecordsServer)
#include "tst_records_server.moc"
