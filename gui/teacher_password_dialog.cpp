/*
 * Asks for the teacher password and sets, changes or removes it, both through modal dialogs over
 * the configured records. Ask opens the records and shows the password dialog only when a password
 * is set; Run opens them for change, puts the same dialog first when there is an old password,
 * then takes the new one and stores it. Both dialogs hold their OK button back: the first during
 * the pause after a wrong try, the second until its fields agree. The records opened by Ask or Run
 * must outlive the password dialog, which keeps only a reference to them.
 */
#include "teacher_password_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "configured_records.h"
#include "password_accessible.h"
#include "records_db.h"
#include "records_messages.h"
#include "teacher_password.h"

namespace quillsum {
namespace {

QLineEdit* PasswordField(QWidget* parent, const char* name, const QString& accessible) {
    // Before the field exists, so that no reader ever meets it as plain text.
    InstallPasswordAccessibility();
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(accessible);
    return field;
}

void Warn(QWidget* parent, const QString& text) {
#ifdef __EMSCRIPTEN__
    // A page can wait for one modal dialog at a time, and this warning often comes from inside
    // the password dialog: shown over it without waiting for its answer.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Teacher password"), text,
                                QMessageBox::Ok, parent);
    // The box lives on the heap because this function returns while it is still shown; it deletes
    // itself once closed. A caller here can't take the return to mean that the message was read.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("mbTeacherPassword"));
    // Plain text, so that characters such as < in a problem's text are shown as they are and not
    // read as markup.
    box->setTextFormat(Qt::PlainText);
    box->open();
#else
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Teacher password"), text, QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("mbTeacherPassword"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
#endif
}

// The typed password as bytes, the field emptied.
QByteArray TakeText(QLineEdit* field) {
    QByteArray password = field->text().toUtf8();
    field->clear();
    return password;
}

}  // namespace

TfTeacherPassword::TfTeacherPassword(TRecordsDb& records, QWidget* parent)
    : QDialog(parent), records_(records) {
    setObjectName(QStringLiteral("fTeacherPassword"));
    setWindowTitle(QStringLiteral("Teacher password"));
    auto* layout = new QVBoxLayout(this);
    laPrompt = new QLabel(QStringLiteral("Teacher password"), this);
    layout->addWidget(laPrompt);
    edPassword = PasswordField(this, "edPassword", laPrompt->text());
    laPrompt->setBuddy(edPassword);
    layout->addWidget(edPassword);
    laWrong = new QLabel(this);
    laWrong->setObjectName(QStringLiteral("laWrong"));
    laWrong->hide();
    layout->addWidget(laWrong);
    bbButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bbButtons->setObjectName(QStringLiteral("bbButtons"));
    layout->addWidget(bbButtons);
    // OK leads to Check and not straight to accept, so the dialog ends as accepted only after a
    // verdict that allows it.
    connect(bbButtons, &QDialogButtonBox::accepted, this, [this] { Check(); });
    connect(bbButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pause_.setSingleShot(true);
    // The end of a pause undoes what its start did: OK and the field come back, and the focus
    // returns to the field, since a disabled widget cannot keep it.
    connect(&pause_, &QTimer::timeout, this, [this] {
        bbButtons->button(QDialogButtonBox::Ok)->setEnabled(true);
        edPassword->setEnabled(true);
        edPassword->setFocus(Qt::OtherFocusReason);
    });
    edPassword->setFocus(Qt::OtherFocusReason);
    // Closing the dialog after a wrong try and opening it again does not cut the pause short.
    const int wait = PasswordWaitMs(records_);
    if (wait > 0) {
        bbButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
        edPassword->setEnabled(false);
        pause_.start(wait);
    }
}

void TfTeacherPassword::Check() {
    // The disabled OK already stops a click; this holds the rule that nothing is judged during a
    // pause, however Check is reached.
    if (pause_.isActive()) {
        return;
    }
    // The field is emptied before the verdict is known, so after a wrong try the next one starts
    // from an empty field.
    QByteArray typed = TakeText(edPassword);
    // The count of wrong tries in a row is kept in the records, where they may be written;
    // opened for that only when the count changes.
    const TPasswordCheck check = CheckTeacherPassword(
        records_, typed, nullptr, [] { return OpenConfiguredRecordsForChange(false).Db; });
    ForgetPassword(typed);
    switch (check.Verdict) {
        // No password at this point counts as right: Ask and Run show the dialog only when one is
        // set, but the check reads the records anew.
        case TPasswordVerdict::pvNoPassword:
        case TPasswordVerdict::pvRight:
            accept();
            return;
        case TPasswordVerdict::pvWrong:
            laWrong->setText(QStringLiteral("Wrong password."));
            laWrong->show();
            // The message also becomes the field's description, so a screen reader can give it
            // when the focus comes back to the field after the pause.
            edPassword->setAccessibleDescription(laWrong->text());
            bbButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
            edPassword->setEnabled(false);
            pause_.start(check.PauseMs);
            return;
        case TPasswordVerdict::pvFailed:
            break;
    }
    // Reached only by pvFailed, where no verdict could be had: the problem is shown and the dialog
    // ends as cancelled, so the caller treats it as a refusal.
    Warn(this, check.Problem.Text);
    reject();
}

bool TfTeacherPassword::Ask(QWidget* parent) {
    TConfiguredRecords opened = OpenConfiguredRecords();
    if (!opened.Db) {
        // Nothing recorded, nothing to keep anyone out of.
        return true;
    }
    const std::optional<bool> set = TeacherPasswordSet(*opened.Db);
    // An empty optional means the setting could not be read, which is not the same as no password:
    // access is refused with a message.
    if (!set) {
        Warn(parent, messages::SettingsUnreadable());
        return false;
    }
    if (!*set) {
        return true;
    }
    TfTeacherPassword dialog(*opened.Db, parent);
    return dialog.exec() == QDialog::Accepted;
}

TfSetTeacherPassword::TfSetTeacherPassword(bool passwordSet, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fSetTeacherPassword"));
    setWindowTitle(QStringLiteral("Set teacher password"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("The password keeps pupils out of the results and the "
                                           "records tool. It does not encrypt the records."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    edNew = PasswordField(this, "edNew", QStringLiteral("New password"));
    form->addRow(QStringLiteral("New password"), edNew);
    edAgain = PasswordField(this, "edAgain", QStringLiteral("New password again"));
    form->addRow(QStringLiteral("New password again"), edAgain);
    // Without a password there is nothing to remove, so the box is not made and cbRemove stays
    // null; UpdateOk and Run test for that before using it.
    if (passwordSet) {
        cbRemove = new QCheckBox(QStringLiteral("No password"), this);
        cbRemove->setObjectName(QStringLiteral("cbRemove"));
        layout->addWidget(cbRemove);
        connect(cbRemove, &QCheckBox::toggled, this, [this] { UpdateOk(); });
    }
    laProblem = new QLabel(this);
    laProblem->setObjectName(QStringLiteral("laProblem"));
    layout->addWidget(laProblem);
    bbButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bbButtons->setObjectName(QStringLiteral("bbButtons"));
    layout->addWidget(bbButtons);
    connect(bbButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bbButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edNew, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(edAgain, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // Called last because it uses the fields, laProblem and bbButtons, which must all exist by
    // then. With both fields still empty it leaves OK off from the start.
    UpdateOk();
}

// Derives the whole state afresh from the box and the two fields at each change. Ticking "No
// password" disables the fields and lets OK through whatever they hold. Otherwise the first field
// must not be empty and both must match exactly: "abc" and "abc" pass, "abc" and "Abc" differ, and
// an empty first field asks for the password twice even if the second is filled.
void TfSetTeacherPassword::UpdateOk() {
    const bool removing = cbRemove != nullptr && cbRemove->isChecked();
    edNew->setEnabled(!removing);
    edAgain->setEnabled(!removing);
    QString problem;
    if (!removing && edNew->text().isEmpty()) {
        problem = QStringLiteral("Type the new password twice.");
    } else if (!removing && edNew->text() != edAgain->text()) {
        problem = QStringLiteral("The two new passwords differ.");
    }
    laProblem->setText(problem);
    bbButtons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}

bool TfSetTeacherPassword::Run(QWidget* parent) {
    // Setting one makes the records file when there is none yet: the teacher asked for it.
    TConfiguredRecords opened = OpenConfiguredRecordsForChange(true);
    if (!opened.Db) {
        Warn(parent, opened.Problem.Text);
        return false;
    }
    const std::optional<bool> set = TeacherPasswordSet(*opened.Db);
    if (!set) {
        Warn(parent, messages::SettingsUnreadable());
        return false;
    }
    if (*set) {
        // The old one first, through the same dialog and pauses as everywhere else.
        TfTeacherPassword old(*opened.Db, parent);
        if (old.exec() != QDialog::Accepted) {
            return false;
        }
    }
    TfSetTeacherPassword dialog(*set, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const bool removing = dialog.cbRemove != nullptr && dialog.cbRemove->isChecked();
    QByteArray fresh = TakeText(dialog.edNew);
    // The second field needs no reading: OK was on only because both texts were equal or the
    // password is being removed.
    dialog.edAgain->clear();
    // An empty optional stands for removal. Anything typed before the box was ticked is still in
    // fresh, but it is not passed on.
    const TRecordsProblem problem = StoreTeacherPassword(
        *opened.Db, removing ? std::nullopt : std::optional<QByteArray>(fresh));
    // Comes after the store, which needs the bytes, and before the outcome is looked at, so that
    // it happens on failure too.
    ForgetPassword(fresh);
    if (problem.Kind != TProblemKind::pkNone) {
        Warn(parent, QStringLiteral("The password could not be kept: %1").arg(problem.Text));
        return false;
    }
    return true;
}

}  // namespace quillsum
