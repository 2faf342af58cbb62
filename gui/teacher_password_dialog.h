#pragma once
// The teacher password in the windows: asked before the results, a change to the pupils or an
// export, and set, changed or removed from the results window.

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace quillsum {

class TRecordsDb;

// "Teacher password": one field with its text hidden. A wrong password is said once, and OK
// stays off for a pause that doubles with each wrong try in a row.
class TfTeacherPassword final : public QDialog {
    Q_OBJECT
public:
    TfTeacherPassword(TRecordsDb& records, QWidget* parent);

    // True when no password is set or the right one was typed; false when cancelled or the
    // records cannot be read (said in a message).
    static bool Ask(QWidget* parent);

    QLabel* laPrompt = nullptr;
    QLineEdit* edPassword = nullptr;
    QLabel* laWrong = nullptr;
    QDialogButtonBox* bbButtons = nullptr;

private:
    void Check();

    TRecordsDb& records_;
    QTimer pause_;
};

// "Set teacher password": the new one twice, or "No password" when one is set.
class TfSetTeacherPassword final : public QDialog {
    Q_OBJECT
public:
    TfSetTeacherPassword(bool passwordSet, QWidget* parent);

    // Sets, changes or removes the password, asking for the old one first (with its pauses)
    // when one is set; true when it was changed.
    static bool Run(QWidget* parent);

    QLineEdit* edNew = nullptr;
    QLineEdit* edAgain = nullptr;
    QCheckBox* cbRemove = nullptr;  // null when no password is set
    QLabel* laProblem = nullptr;
    QDialogButtonBox* bbButtons = nullptr;

private:
    void UpdateOk();
};

}  // namespace quillsum
