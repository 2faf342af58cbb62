#pragma once
// Test > Print worksheet ...: a worksheet with its answer key, printed or saved as PDF through
// the sheet tool's own drawing.

#include <QDialog>
#include <cstdint>
#include <optional>
#include <vector>

#include "column_working.h"
#include "practice_focus.h"
#include "sheet_document.h"
#include "test_state.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace quillsum {

class TdPrintSheet final : public QDialog {
    Q_OBJECT
public:
    // Questions follow the options in state; a practice, when given, is proposed instead.
    TdPrintSheet(const TTestState& state, std::optional<TPracticeFocus> practice,
                 QWidget* parent = nullptr);

    // Opens the platform print dialog and prints there; closes this dialog when printed.
    void btPrintClick();
    // Asks for a file and writes the PDF there; closes this dialog when written.
    void btSaveClick();

    QLineEdit* edTitle = nullptr;
    QSpinBox* seQuestions = nullptr;
    QComboBox* cbQuestions = nullptr;  // "Current options", then the practice captions
    QComboBox* cbPaper = nullptr;      // for the PDF; printing takes the printer's paper
    QCheckBox* cbKey = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btCancel = nullptr;

private:
    // Draws the questions with a fresh seed, leaving the program's own sequence newly seeded.
    std::vector<TColumnWorking> DrawQuestions(std::uint32_t& seed) const;
    TSheetLayout Layout() const;
    void ShowFailure(const QString& reason);

    TTestState state_;
};

}  // namespace quillsum
