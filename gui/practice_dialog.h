#pragma once
// Test > Practice ...: the step to practise and the number of questions.

#include <QDialog>
#include <array>

#include "practice_focus.h"

class QRadioButton;
class QSpinBox;

namespace quillsum {

class TfPractice final : public QDialog {
    Q_OBJECT
public:
    // Proposes questions (at least 5) and the focus given.
    TfPractice(int questions, TPracticeFocus focus, QWidget* parent = nullptr);

    TPracticeFocus Focus() const;
    int Questions() const;

    // One choice a focus, in the order of kPracticeFoci.
    std::array<QRadioButton*, kPracticeFoci.size()> rbFocus{};
    QSpinBox* seQuestions = nullptr;
};

}  // namespace quillsum
