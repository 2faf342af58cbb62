#pragma once
// What the GUI tests share: both windows as the program creates them, the controls by name, a
// working folder with the verdict pictures, and answering modal dialogs from the event loop.

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "quillsum_help.h"
#include "quillsum_main.h"

class QComboBox;

namespace quillsum::testing {

// The main window shown and active with its help window attached, in a fresh folder that holds
// copies of correct.png and false.png (taken from the folder the test started in).
class TProgramFixture {
public:
    TProgramFixture();
    ~TProgramFixture();

    TfQuillsum& Main() { return *main_; }
    TfHelp& Help() { return *help_; }
    // The folder the program sees as its working directory.
    QString Folder() const { return folder_.path(); }

    // A control of the main window by its object name; fails the lookup loudly when missing.
    QLineEdit* Box(const QString& name) const;
    // Types the product of the open question into the result row, right-aligned.
    void TypeProduct();
    // Presses btQuestion with the mouse.
    void PressQuestion();
    // Asks a question and answers it: the product typed when right, the result row left empty
    // otherwise.
    void Answer(bool right);

private:
    QString startFolder_;
    QTemporaryDir folder_;
    std::unique_ptr<TfQuillsum> main_;
    std::unique_ptr<TfHelp> help_;
};

// What a modal dialog showed when it was answered.
struct TModalSeen {
    bool seen = false;
    QString className;
    QString title;
    QString text;
    int icon = -1;    // QMessageBox::Icon for message boxes
    QString buttons;  // button texts of a message box, joined by '|'
};

// Waits (from the event loop) for the next modal dialog and hands it to act once. The returned
// record is filled when the dialog was found; dropping it stops the waiting.
[[nodiscard]] std::shared_ptr<TModalSeen> AnswerModal(std::function<void(QWidget*)> act);

// Hands the next modal dialog to act when it is a file dialog; any other is closed unanswered.
[[nodiscard]] std::shared_ptr<TModalSeen> AnswerFileDialog(std::function<void(QFileDialog*)> act);

// Answers the next message box with the given standard button (QMessageBox::StandardButton).
[[nodiscard]] std::shared_ptr<TModalSeen> AnswerMessageBox(int button);

// The texts a combo box offers, in its order.
QStringList ComboItems(const QComboBox* box);

// Starting-folder copy of a picture, for tests that replace it.
QString PictureSource(const QString& name);

// Answers the pupil dialog of "New for a pupil": types the name (and class) and presses OK, or
// Cancel when name is null; listed, when given, receives the names it offered.
[[nodiscard]] std::shared_ptr<TModalSeen> AnswerPupilDialog(const QString& name,
                                                            QStringList* listed = nullptr,
                                                            const QString& className = QString());

// Chooses path in a save dialog and presses Save, as a user types the name into the name box.
void SaveInFileDialog(QFileDialog* files, const QString& path);
// The same with the folder and the name apart (a name without a suffix gets the default one).
void SaveInFileDialog(QFileDialog* files, const QString& folder, const QString& name);

// Reads an exported workbook back with openpyxl against the CSV of the same table (columns from
// numbersFrom on are numbers): every disagreement, or why it could not be read. sheets, when
// given, gets the workbook's sheet names.
QStringList WorkbookDisagreements(const QString& workbook, const QString& csv, int numbersFrom,
                                  QStringList* sheets = nullptr);

}  // namespace quillsum::testing
