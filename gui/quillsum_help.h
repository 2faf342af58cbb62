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

    QPushButton* btClose = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};

}  // namespace quillsum
