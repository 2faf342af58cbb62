#pragma once
// "New for a pupil": the pupil's name, typed or picked from the names already recorded.

#include <QDialog>
#include <QStringList>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace quillsum {

class TfPupilName final : public QDialog {
    Q_OBJECT
public:
    TfPupilName(const QStringList& known, QWidget* parent);

    // The trimmed name once OK was pressed; nothing while the typed text is no name.
    std::optional<QString> Name() const;

    // Shows the dialog; the name when OK was pressed, nothing when it was cancelled.
    static std::optional<QString> Ask(const QStringList& known, QWidget* parent);

    QComboBox* cbPupil = nullptr;
    QLabel* laRule = nullptr;
    QDialogButtonBox* bbButtons = nullptr;

private:
    void UpdateOk();
};

}  // namespace quillsum
