#pragma once
// Test > Print worksheet ...: worksheets for a class with their answer key, printed or saved as
// PDF through the sheet tool's own drawing.

#include <QDialog>
#include <optional>

#include "practice_focus.h"
#include "sheet_options.h"
#include "test_state.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace quillsum {

class TfPrintSheet final : public QDialog {
    Q_OBJECT
public:
    // Questions follow the options in state; a practice, when given, is proposed instead.
    TfPrintSheet(const TTestState& state, std::optional<TPracticeFocus> practice,
                 QWidget* parent = nullptr);

    // Opens the platform print dialog and prints there; closes this dialog when printed. The
    // copies asked for there are the sheet's copies.
    void btPrintClick();
    // Asks for a file and writes the PDF there; closes this dialog when written.
    void btSaveClick();

    QLineEdit* edTitle = nullptr;
    QSpinBox* seQuestions = nullptr;
    QComboBox* cbQuestions = nullptr;  // the current options spelled out, then the practices
    QComboBox* cbBoxes = nullptr;      // normal or large
    QComboBox* cbPaper = nullptr;      // for the PDF; printing takes the printer's paper
    QSpinBox* seCopies = nullptr;
    QCheckBox* cbDifferent = nullptr;  // each copy its own questions and sheet number
    QComboBox* cbKey = nullptr;        // after all sheets, after each sheet or none
    QPushButton* btPrint = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btCancel = nullptr;

private:
    // What the controls ask for, with copies pupil copies.
    TSheetOptions Options(int copies) const;
    QString Title() const;
    void ShowFailure(const QString& reason);

    TTestState state_;
};

}  // namespace quillsum
