#pragma once
// "New for a pupil": the pupil's name and, optionally, class, typed, or picked as one of the
// pupils already recorded ("Noah Berg (4a)"), which fills both.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "records_types.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace quillsum {

// The pupil a test is recorded for: the name and the class (empty for none), both trimmed.
struct TPupilChoice {
    QString Name;
    QString Class;
};

class TfPupilName final : public QDialog {
    Q_OBJECT
public:
    TfPupilName(const std::vector<TPupil>& known, QWidget* parent);

    // The trimmed name once OK was pressed; nothing while the typed text is no name.
    std::optional<QString> Name() const;
    // The trimmed class, empty for none; nothing while the typed text cannot be a class.
    std::optional<QString> Class() const;

    // Offers these pupils from now on (a server that answered late); what is typed stays.
    void SetKnown(const std::vector<TPupil>& known);

    // Shows the dialog; the pupil when OK was pressed, nothing when it was cancelled.
    std::optional<TPupilChoice> Ask();

    QComboBox* cbPupil = nullptr;
    QLabel* laRule = nullptr;
    QComboBox* cbClass = nullptr;
    QLabel* laClassRule = nullptr;
    QDialogButtonBox* bbButtons = nullptr;

private:
    void UpdateOk();
    // A typed name that is exactly one known pupil's takes that pupil's class; a class filled
    // so is taken back when the name changes to another.
    void FillClass();
    // Fills both lists from known_, leaving the typed texts as they are.
    void FillLists();

    std::vector<TPupil> known_;
    bool classFilled_ = false;  // the class shown was filled in, not typed
};

}  // namespace quillsum
