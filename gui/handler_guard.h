#pragma once
// Keeps failures inside a handler: they end the handler and show the application error dialog.

#include <QString>
#include <functional>

class QWidget;

namespace quillsum {

// Exit status when the pupil chooses Abort in the error dialog.
inline constexpr int kAbortExitCode = 3;

// The error dialog's text for a failure message (CR LF line breaks).
QString ApplicationErrorText(const QString& message);

// Caption of the error dialog: the program file's name without folder and extension.
QString ApplicationTitle();

// Modal error dialog with OK and Abort; Abort ends the process at once with kAbortExitCode.
void ShowApplicationError(QWidget* parent, const QString& message);

// Runs step; any exception it throws ends it and goes to ShowApplicationError. Never throws.
void RunGuarded(QWidget* parent, const std::function<void()>& step) noexcept;

}  // namespace quillsum
