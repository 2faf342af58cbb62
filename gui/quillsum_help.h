#pragma once
// The help window: the fixed help text and a Close button. Closing only hides it.

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace quillsum {

// The help text, 22 lines separated by LF.
QString HelpText();

class TfHelp final : public QWidget {
    Q_OBJECT
public:
    // Hidden until shown; never ends the program when closed.
    explicit TfHelp(QWidget* parent = nullptr);

    void btCloseClick();
    // Showing first moves the window, size unchanged, just enough to lie on its screen.
    void setVisible(bool visible) override;

    QPushButton* btClose = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Page Up/Down, Up/Down, Home/End pressed on the text or the Close button scroll the text.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Escape closes; the scroll keys reach the text's scroll bar while the window is active.
    void BuildKeys();
    void KeepOnScreen();
};

}  // namespace quillsum
