// One records file used at once by two real programs and the real quillsum-records tool: each
// program is a child process driving its windows as a pupil does, told what to do line by line;
// the tool renames, merges and deletes pupils in between, and programs are killed.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <memory>

#include <unistd.h>

#include "gui_fixture.h"
#include "records_location.h"
#include "records_rows.h"

using quillsum::testing::AnswerModal;
using quillsum::testing::AnswerPupilDialog;
using quillsum::testing::RecordsRows;
using quillsum::testing::TProgramFixture;

namespace {

const QString kTool = QStringLiteral(QUILLSUM_RECORDS_TOOL);

void Say(const QString& line) {
    const QByteArray text = line.toUtf8().replace('\n', ' ') + '\n';
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    std::fflush(stdout);
}

// The program of a child process: reads one command a line from its standard input and answers
// each with "done <title>" once played. Every message box met on the way is told ("box <text>")
// and answered with its default button, as a pupil who reads it and goes on.
//   pupil NAME    New for a pupil ..., choosing NAME
//   answer        the next question answered rightly
//   practice      Test > Practice ..., OK
//   exit          Test > Exit
class TProgramChild : public QObject {
public:
    TProgramChild() : in_(STDIN_FILENO, QSocketNotifier::Read) {
        connect(&in_, &QSocketNotifier::activated, this, [this] { ReadCommands(); });
        boxes_.setInterval(10);
        connect(&boxes_, &QTimer::timeout, this, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->isVisible()) {
                Say(QStringLiteral("box ") + box->text());
                if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                    ok->click();
                } else {
                    box->close();
                }
            }
        });
        boxes_.start();
    }

private:
    void ReadCommands() {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            in_.setEnabled(false);
            return;
        }
        pending_.append(buffer, static_cast<qsizetype>(got));
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            commands_.push_back(QString::fromUtf8(pending_.left(end)));
            pending_.remove(0, end + 1);
        }
        QTimer::singleShot(0, this, [this] { Play(); });
    }

    // One command at a time: a message box's loop may bring the next line in while one plays.
    void Play() {
        if (playing_ || commands_.empty()) {
            return;
        }
        playing_ = true;
        const QString command = commands_.front();
        commands_.pop_front();
        quillsum::TfQuillsum& main = fixture_.Main();
        if (command.startsWith(QStringLiteral("pupil "))) {
            const auto dialog = AnswerPupilDialog(command.mid(6));
            main.mTestNewPupil->trigger();
        } else if (command == QStringLiteral("answer")) {
            fixture_.Answer(true);
            Say(QStringLiteral("judged"));
        } else if (command == QStringLiteral("practice")) {
            const auto dialog = AnswerModal([](QWidget* modal) {
                if (auto* practice = qobject_cast<QDialog*>(modal)) {
                    practice->accept();
                }
            });
            main.mTestPractice->trigger();
        } else if (command == QStringLiteral("exit")) {
            main.mTestExit->trigger();
        }
        Say(QStringLiteral("done ") + main.windowTitle());
        playing_ = false;
        QTimer::singleShot(0, this, [this] { Play(); });
    }

    TProgramFixture fixture_;
    QSocketNotifier in_;
    QTimer boxes_;
    QByteArray pending_;
    std::deque<QString> commands_;
    bool playing_ = false;
};

int RunProgramChild() {
    quillsum::SetRecordsApplicationNames();
    TProgramChild child;
    return QApplication::exec();
}

// A program started as a child in the given data folder, played command by command. A killed
// child cannot remove its own temporary folders: they go inside the data folder, which the test
// removes.
class TProgram {
public:
    explicit TProgram(const QString& dataHome) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        const QString childTemp = dataHome + QStringLiteral("/child-tmp");
        QDir().mkpath(childTemp);
        environment.insert(QStringLiteral("TMPDIR"), childTemp);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--program")});
    }
    ~TProgram() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Plays the command; the window's title after it, boxes shown on the way in Boxes().
    QString Do(const QString& command) {
        process_.write(command.toUtf8() + '\n');
        for (;;) {
            while (!process_.canReadLine()) {
                if (!process_.waitForReadyRead(60000)) {
                    return QStringLiteral("(no answer to %1)").arg(command);
                }
            }
            const QString line = QString::fromUtf8(process_.readLine()).chopped(1);
            if (line.startsWith(QStringLiteral("box "))) {
                boxes_ << line.mid(4);
            } else if (line == QStringLiteral("judged")) {
                ++judged_;
            } else if (line.startsWith(QStringLiteral("done "))) {
                return line.mid(5);
            }
        }
    }
    // Answers rightly `count` times; the title after the last.
    QString Answer(int count = 1) {
        QString title;
        for (int n = 0; n < count; ++n) {
            title = Do(QStringLiteral("answer"));
        }
        return title;
    }
    // SIGKILL: no destructor, no close, no checkpoint.
    void Kill() {
        process_.kill();
        process_.waitForFinished();
    }
    bool Exit() {
        process_.write("exit\n");
        return process_.waitForFinished(60000) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }
    int Judged() const { return judged_; }
    // The boxes shown since the last call.
    QStringList TakeBoxes() { return std::exchange(boxes_, QStringList()); }

private:
    QProcess process_;
    QStringList boxes_;
    int judged_ = 0;
};

}  // namespace

class TestSharedRecords : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aToolRunDoesNotHideTheProgramsAnswers_data();
    void aToolRunDoesNotHideTheProgramsAnswers();
    void twoProgramsInOneHomeKeepEachOthersAnswers();
    void aLongLockKeepsTheAnswersUntilTheFileIsFree();
    void aChangeElsewhereIsFollowed_data();
    void aChangeElsewhereIsFollowed();
    void aPupilDeletedElsewhereIsNoLongerRecorded();
    void twoProgramsAndTheToolStoreEveryAnswerUnderTheLastName();

private:
    QString Path() const { return home_->path() + QStringLiteral("/quillsum/records.sqlite"); }
    // Runs the real tool on the records file; its exit status.
    int Tool(const QStringList& arguments) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home_->path());
        tool.setProcessEnvironment(environment);
        tool.setProcessChannelMode(QProcess::ForwardedChannels);
        tool.start(kTool, arguments);
        if (!tool.waitForFinished(60000)) {
            tool.kill();
            tool.waitForFinished();
            return -1;
        }
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }
    // The answers stored per pupil: "name|answers", by name.
    QStringList Stored() const {
        return RecordsRows(
            Path(),
            "SELECT p.name, COUNT(a.id) FROM pupils p JOIN tests t ON t.pupil_id = p.id "
            "LEFT JOIN answers a ON a.test_id = t.id GROUP BY p.id ORDER BY p.name");
    }

    std::unique_ptr<QTemporaryDir> home_;
};

void TestSharedRecords::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
}

void TestSharedRecords::cleanup() {
    home_.reset();
}

void TestSharedRecords::aToolRunDoesNotHideTheProgramsAnswers_data() {
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("rename") << QStringList{"rename", "--pupil", "Lee", "--to", "Lou"}
                            << QStringList{"Kim|3", "Lou|1", "Max|1"};
    QTest::newRow("merge") << QStringList{"merge", "--pupil", "Lee", "--into", "Max"}
                           << QStringList{"Kim|3", "Max|2"};
    QTest::newRow("delete") << QStringList{"delete", "--pupil", "Lee", "--yes"}
                            << QStringList{"Kim|3", "Max|1"};
}

// The records file is there when the pupil is chosen (the second day); the tool, run in the
// middle of the test, closes the file as its last user would if the program held no lock on it.
void TestSharedRecords::aToolRunDoesNotHideTheProgramsAnswers() {
    QFETCH(QStringList, change);
    QFETCH(QStringList, stored);
    {
        TProgram earlier(home_->path());
        for (const char* pupil : {"Lee", "Max"}) {
            earlier.Do(QStringLiteral("pupil ") + pupil);
            earlier.Answer();
        }
        QVERIFY(earlier.Exit());
    }
    TProgram program(home_->path());
    QCOMPARE(program.Do("pupil Kim"), QStringLiteral("Arithmetic trainer - Kim"));
    program.Answer();
    QCOMPARE(Tool(change), 0);
    program.Answer(2);
    program.Kill();
    QCOMPARE(program.TakeBoxes(), QStringList());
    QCOMPARE(Stored(), stored);
    QCOMPARE(RecordsRows(Path(), "PRAGMA integrity_check"), QStringList{"ok"});
}

// A: Anna, then Tom; B: Kim, exits; C: Lee, exits; A exits. Every answer of the three is kept.
void TestSharedRecords::twoProgramsInOneHomeKeepEachOthersAnswers() {
    TProgram a(home_->path());
    a.Do("pupil Anna");
    a.Answer(2);
    a.Do("pupil Tom");
    a.Answer(2);
    {
        TProgram b(home_->path());
        b.Do("pupil Kim");
        b.Answer(2);
        a.Answer();
        QVERIFY(b.Exit());
    }
    {
        TProgram c(home_->path());
        c.Do("pupil Lee");
        c.Answer(3);
        a.Answer();
        QVERIFY(c.Exit());
    }
    QVERIFY(a.Exit());
    QCOMPARE(Stored(), (QStringList{"Anna|2", "Kim|2", "Lee|3", "Tom|4"}));
    QCOMPARE(RecordsRows(Path(), "PRAGMA integrity_check"), QStringList{"ok"});
}

// Another program holds the write lock longer than a write waits for it (as a long delete or
// merge does): what the pupil answers meanwhile is written once the file is free, said once.
void TestSharedRecords::aLongLockKeepsTheAnswersUntilTheFileIsFree() {
    TProgram program(home_->path());
    program.Do("pupil Ada");
    program.Answer(2);
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "lock-holder");
    holder.setDatabaseName(Path());
    QVERIFY(holder.open());
    {
        QSqlQuery lock(holder);
        QVERIFY(lock.exec("BEGIN IMMEDIATE"));
        QCOMPARE(program.Answer(), QStringLiteral("Arithmetic trainer - Ada"));
        QCOMPARE(program.TakeBoxes(),
                 QStringList{"The records file is busy: another program has been changing it for "
                             "a while. The answers are kept and written into it as soon as it is "
                             "free."});
        QCOMPARE(program.Answer(2), QStringLiteral("Arithmetic trainer - Ada"));
        QCOMPARE(Stored(), QStringList{"Ada|2"});
        QVERIFY(lock.exec("COMMIT"));
    }
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase("lock-holder");
    QTRY_COMPARE_WITH_TIMEOUT(Stored(), QStringList{"Ada|5"}, 20000);
    program.Answer(2);
    program.Kill();
    QCOMPARE(program.TakeBoxes(), QStringList());
    QCOMPARE(RecordsRows(Path(),
                         "SELECT group_concat(number) FROM (SELECT number FROM answers ORDER "
                         "BY id)"),
             QStringList{"1,2,3,4,5,6,7"});
}

void TestSharedRecords::aChangeElsewhereIsFollowed_data() {
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("rename") << QStringList{"rename", "--pupil", "Tom", "--to", "Tim"}
                            << "Arithmetic trainer - Tim" << QStringList{"Anna|1", "Tim|5"};
    QTest::newRow("rename into a class")
        << QStringList{"rename", "--pupil", "Tom", "--to", "Tom", "--to-class", "4b"}
        << "Arithmetic trainer - Tom (4b)" << QStringList{"Anna|1", "Tom|5"};
    QTest::newRow("merge") << QStringList{"merge", "--pupil", "Tom", "--into", "Anna"}
                           << "Arithmetic trainer - Anna" << QStringList{"Anna|6"};
}

// Renamed or merged by the tool while the program records the pupil: the title says so at the
// next answer, and the program's next test goes to that pupil, never bringing the old name back.
void TestSharedRecords::aChangeElsewhereIsFollowed() {
    QFETCH(QStringList, change);
    QFETCH(QString, title);
    QFETCH(QStringList, stored);
    TProgram program(home_->path());
    program.Do("pupil Anna");
    program.Answer();
    program.Do("pupil Tom");
    program.Answer(2);
    QCOMPARE(Tool(change), 0);
    QCOMPARE(program.Answer(), title);
    QCOMPARE(program.Do("practice"), title + " - practice: One-digit multiplier");
    QCOMPARE(program.Answer(2), title + " - practice: One-digit multiplier");
    QVERIFY(program.Exit());
    QCOMPARE(program.TakeBoxes(), QStringList());
    QCOMPARE(Stored(), stored);
    QCOMPARE(RecordsRows(Path(), "SELECT COUNT(*) FROM tests WHERE practice IS NOT NULL"),
             QStringList{"1"});
}

// Deleted by the tool while the program records the pupil: said plainly, once, and nothing more
// is recorded for them (nor is the pupil brought back).
void TestSharedRecords::aPupilDeletedElsewhereIsNoLongerRecorded() {
    TProgram program(home_->path());
    program.Do("pupil Kim");
    program.Answer();
    program.Do("pupil Sam");
    program.Answer(2);
    QCOMPARE(Tool({"delete", "--pupil", "Sam", "--yes"}), 0);
    QCOMPARE(program.Answer(), QStringLiteral("Arithmetic trainer"));
    QCOMPARE(program.TakeBoxes(),
             QStringList{"The records of Sam were deleted by another program or on another "
                         "computer; this pupil's tests are no longer recorded."});
    program.Answer(2);
    QVERIFY(program.Exit());
    QCOMPARE(program.TakeBoxes(), QStringList());
    QCOMPARE(Stored(), QStringList{"Kim|1"});
}

// Two programs and the tool on one file, with renames, merges, deletes and kills in between:
// every answer judged is stored, under the name its pupil has at the end.
void TestSharedRecords::twoProgramsAndTheToolStoreEveryAnswerUnderTheLastName() {
    TProgram a(home_->path());
    auto b = std::make_unique<TProgram>(home_->path());
    a.Do("pupil Anna");
    a.Answer(2);
    b->Do("pupil Tom");
    b->Answer(2);
    QCOMPARE(Tool({"rename", "--pupil", "Tom", "--to", "Tim"}), 0);
    QCOMPARE(b->Answer(2), QStringLiteral("Arithmetic trainer - Tim"));
    a.Answer();
    QCOMPARE(Tool({"merge", "--pupil", "Anna", "--into", "Tim"}), 0);
    QCOMPARE(a.Answer(2), QStringLiteral("Arithmetic trainer - Tim"));
    a.Do("practice");
    a.Answer(2);
    b->Answer();
    b->Kill();
    b = std::make_unique<TProgram>(home_->path());
    b->Do("pupil Kim");
    b->Answer(2);
    QCOMPARE(Tool({"rename", "--pupil", "Tim", "--to", "Max", "--to-class", "4a"}), 0);
    QCOMPARE(a.Answer(),
             QStringLiteral("Arithmetic trainer - Max (4a) - practice: One-digit multiplier"));
    b->Answer();
    QCOMPARE(Tool({"delete", "--pupil", "Kim", "--yes"}), 0);
    QCOMPARE(b->Answer(), QStringLiteral("Arithmetic trainer"));
    a.Answer(2);
    a.Kill();
    QVERIFY(b->Exit());
    // Anna's 2 + 1 + 2 + 2 + 1 + 2 and Tom's 2 + 2 + 1, all now Max's; Kim's went with Kim.
    QCOMPARE(Stored(), QStringList{"Max|15"});
    QCOMPARE(RecordsRows(Path(), "SELECT name, class FROM pupils"), QStringList{"Max|4a"});
    QCOMPARE(RecordsRows(Path(), "PRAGMA integrity_check"), QStringList{"ok"});
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--program") == 0) {
        return RunProgramChild();
    }
    TestSharedRecords test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shared_records.moc"
