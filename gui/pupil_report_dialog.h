#pragma once
// "Report ..." on the pupil page: the pupil's one-page report printed or saved as PDF.

#include <QDialog>

#include "pupil_report.h"

class QLabel;
class QPushButton;

namespace quillsum {

class TfPupilReport final : public QDialog {
    Q_OBJECT
public:
    TfPupilReport(TPupilReport report, QWidget* parent);

    // Opens the platform print dialog and prints there; closes this dialog when printed.
    void btPrintClick();
    // Asks for a file and writes the PDF there; closes this dialog when written.
    void btSaveClick();

    QLabel* laReport = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btCancel = nullptr;

private:
    void ShowFailure(const QString& reason);

    TPupilReport report_;
};

}  // namespace quillsum
