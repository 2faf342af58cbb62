/*
 * Lets the GUI tests drive the program's windows and dialogs. The Answer... helpers for dialogs
 * are called before the action that opens the dialog: each starts a timer and returns at once, and
 * the timer keeps firing inside the dialog's nested loop while the test's own call is blocked.
 * They all go through AnswerModal and differ in the act they hand it. TProgramFixture moves the
 * whole process into a temporary folder for its lifetime, so pictures are found through the
 * remembered starting folder.
 */
#include "gui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "number_text.h"
#include "pupil_name_dialog.h"

namespace quillsum::testing {
namespace {

// Filled by the first PictureSource call and kept for the rest of the process, since each fixture
// changes the current folder.
QString g_startFolder;

// Polls rather than firing once: the dialog opens in a nested loop a few events later.
constexpr int kPollMs = 5;
// Ticks without a visible dialog before giving up: 2000 of 5 ms, so about 10 seconds at the least.
// The record then keeps seen == false.
constexpr int kPollLimit = 2000;

// Has to run before act, which usually closes the dialog. For anything but a message box, text,
// icon and buttons keep their defaults.
void Record(TModalSeen& seen, QWidget* modal) {
    seen.seen = true;
    seen.className = QString::fromLatin1(modal->metaObject()->className());
    seen.title = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen.text = box->text();
        seen.icon = box->icon();
        QStringList texts;
        for (QAbstractButton* b : box->buttons()) {
            texts << b->text();
        }
        // Button order differs between platforms; sorted, a Yes/No box gives "No|Yes" everywhere.
        texts.sort();
        seen.buttons = texts.join(u'|');
    }
}

}  // namespace

// The first call must come while the starting folder is still current, because that call fixes it.
QString PictureSource(const QString& name) {
    if (g_startFolder.isEmpty()) {
        g_startFolder = QDir::currentPath();
    }
    return QDir(g_startFolder).filePath(name);
}

QStringList ComboItems(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

std::shared_ptr<TModalSeen> AnswerPupilDialog(const QString& name, QStringList* listed,
                                              const QString& className) {
    // listed is kept as a bare pointer until the dialog appears, so it must outlive the wait.
    return AnswerModal([name, listed, className](QWidget* modal) {
        auto* dialog = qobject_cast<quillsum::TfPupilName*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        if (listed != nullptr) {
            *listed << ComboItems(dialog->cbPupil);
        }
        // Null and empty differ: QString() cancels, while an empty but non-null name is entered
        // and OK pressed.
        if (name.isNull()) {
            dialog->bbButtons->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        dialog->cbPupil->setEditText(name);
        dialog->cbClass->setEditText(className);
        dialog->bbButtons->button(QDialogButtonBox::Ok)->click();
    });
}

// selectFile() is not enough: it leaves the name box alone once the dialog's activation has given
// the box focus, so what it chose would hang on when the dialog was answered.
void SaveInFileDialog(QFileDialog* files, const QString& folder, const QString& name) {
    files->setDirectory(folder);
    auto* box = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(box != nullptr);
    box->setText(name);
    files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
}

// A relative path is resolved against the current folder, which is the temporary one while a
// fixture lives.
void SaveInFileDialog(QFileDialog* files, const QString& path) {
    const QFileInfo chosen(path);
    SaveInFileDialog(files, chosen.absolutePath(), chosen.fileName());
}

TProgramFixture::TProgramFixture() : startFolder_(QDir::currentPath()) {
    // Copied before setCurrent below, so that PictureSource records the real starting folder and
    // not the temporary one.
    for (const QString& name : {QStringLiteral("correct.png"), QStringLiteral("false.png")}) {
        QFile::copy(PictureSource(name), QDir(folder_.path()).filePath(name));
    }
    QDir::setCurrent(folder_.path());
    main_ = std::make_unique<TfQuillsum>();
    help_ = std::make_unique<TfHelp>();
    main_->SetHelpWindow(help_.get());
    main_->show();
    // Asks the window system too: an X server without a window manager gives the focus only
    // when asked.
    main_->activateWindow();
    QApplication::setActiveWindow(main_.get());
    if (!QTest::qWaitForWindowActive(main_.get())) {
        qWarning("main window did not become active");
    }
}

TProgramFixture::~TProgramFixture() {
    // Windows go first; the folder must not be the current one when it is removed.
    help_.reset();
    main_.reset();
    // folder_ deletes its directory in its own destructor, which runs after this body.
    QDir::setCurrent(startFolder_);
}

// Never returns null: qFatal ends the whole test program, so callers need no check.
QLineEdit* TProgramFixture::Box(const QString& name) const {
    auto* box = main_->findChild<QLineEdit*>(name);
    if (box == nullptr) {
        qFatal("no edit box named %s", qPrintable(name));
    }
    return box;
}

void TProgramFixture::TypeProduct() {
    const QString product = QString::fromStdString(NumberToText(main_->State().Product));
    // The last character lands in edR8: "1368" has 4 characters, so first is 5 and the boxes are
    // edR5 to edR8.
    const qsizetype first = 9 - product.size();
    for (qsizetype i = 0; i < product.size(); ++i) {
        QLineEdit* box = Box(QStringLiteral("edR%1").arg(first + i));
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, product.mid(i, 1));
    }
}

void TProgramFixture::PressQuestion() {
    QTest::mouseClick(main_->btQuestion, Qt::LeftButton);
}

// One button both asks and checks, hence two presses. Answering a test's last question opens a
// message box, so AnswerMessageBox must already be waiting or the second press blocks.
void TProgramFixture::Answer(bool right) {
    PressQuestion();
    if (right) {
        TypeProduct();
    }
    PressQuestion();
}

std::shared_ptr<TModalSeen> AnswerModal(std::function<void(QWidget*)> act) {
    auto seen = std::make_shared<TModalSeen>();
    auto* timer = new QTimer(qApp);
    timer->setInterval(kPollMs);
    // Holds the record weakly: once the test lets go of it, nobody waits any more.
    QObject::connect(
        timer, &QTimer::timeout, timer,
        [timer, weak = std::weak_ptr<TModalSeen>(seen), tries = 0, act = std::move(act)]() mutable {
            const std::shared_ptr<TModalSeen> record = weak.lock();
            QWidget* modal = QApplication::activeModalWidget();
            const bool found = modal != nullptr && modal->isVisible();
            // tries grows only on ticks that find no dialog; a dropped record ends the wait even
            // if a dialog is open.
            if (record == nullptr || (!found && ++tries > kPollLimit)) {
                timer->stop();
                timer->deleteLater();
                return;
            }
            if (!found) {
                return;
            }
            // Stopped before act, which may run an event loop itself; another tick there would
            // answer a second time. deleteLater, because this lambda and its captures belong to
            // the timer's connection and are still in use.
            timer->stop();
            timer->deleteLater();
            Record(*record, modal);
            act(modal);
        });
    timer->start();
    return seen;
}

std::shared_ptr<TModalSeen> AnswerFileDialog(std::function<void(QFileDialog*)> act) {
    // The record is filled even when the dialog is of another kind, so className shows what came
    // up instead.
    return AnswerModal([act = std::move(act)](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        act(dialog);
    });
}

std::shared_ptr<TModalSeen> AnswerMessageBox(int button) {
    return AnswerModal([button](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // A box without the wanted button is closed below, so it can't block the test.
            if (QAbstractButton* b =
                    box->button(static_cast<QMessageBox::StandardButton>(button))) {
                b->click();
                return;
            }
        }
        modal->close();
    });
}

// An empty list means the two files agree. On the early returns the only entry is the reason, and
// sheets is left untouched.
QStringList WorkbookDisagreements(const QString& workbook, const QString& csv, int numbersFrom,
                                  QStringList* sheets) {
    QProcess python;
    python.start(
        QStringLiteral(QUILLSUM_SYSTEM_PYTHON),
        {QStringLiteral(QUILLSUM_XLSX_AGAINST_CSV), workbook, csv, QString::number(numbersFrom)});
    if (!python.waitForStarted(30000) || !python.waitForFinished(60000)) {
        return {QStringLiteral("the reader did not run: %1").arg(python.errorString())};
    }
    if (python.exitCode() != 0) {
        return {QString::fromUtf8(python.readAllStandardError())};
    }
    const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    if (sheets != nullptr) {
        sheets->clear();
        for (const QJsonValue& name : read.value(QStringLiteral("sheets")).toArray()) {
            *sheets << name.toString();
        }
    }
    QStringList problems;
    for (const QJsonValue& problem : read.value(QStringLiteral("problems")).toArray()) {
        problems << problem.toString();
    }
    return problems;
}

}  // namespace quillsum::testing
