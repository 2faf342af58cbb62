/*
 * Shows pupils as rows and skills as columns, each cell naming and colouring the pupil's level.
 * SetClass notes what to read and marks the table stale; the reading itself waits until the widget
 * is visible, if need be until showEvent. Show then reads all pupils and rebuilds the table, while
 * UpdatePupil refreshes a single row. Both rely on table row p standing for pupils_[p].
 */
#include "class_mastery_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "mastery_colour.h"
#include "mastery_sentence.h"
#include "pupil_name.h"

namespace quillsum {
namespace {

// A string_view need not end in a zero byte, so its length is passed along.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The steps by their names, the facts as "7 x 8".
QString Header(TSkill skill) {
    return Text(SkillKind(skill) == TSkillKind::skFact ? SkillWords(skill) : SkillName(skill));
}

}  // namespace

TClassMasteryView::TClassMasteryView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wgClassMastery"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    laClassSkillsStatus = new QLabel(this);
    laClassSkillsStatus->setObjectName(QStringLiteral("laClassSkillsStatus"));
    laClassSkillsStatus->setWordWrap(true);
    laClassSkillsStatus->hide();
    layout->addWidget(laClassSkillsStatus);
    tbClassSkills = new QTableWidget(0, kSkillCount, this);
    tbClassSkills->setObjectName(QStringLiteral("tbClassSkills"));
    tbClassSkills->setAccessibleName(QStringLiteral("Pupils by skills"));
    tbClassSkills->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbClassSkills->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves on to the next control instead of stepping through the cells.
    tbClassSkills->setTabKeyNavigation(false);
    QStringList headers;
    for (int i = 0; i < kSkillCount; ++i) {
        headers << Header(TSkill{i});
    }
    tbClassSkills->setHorizontalHeaderLabels(headers);
    layout->addWidget(tbClassSkills, 1);
}

// The pointer is kept for later reads, so the records must outlive them or be replaced by another
// call. Null gives an empty table.
void TClassMasteryView::SetClass(TRecordsDb* records, const std::optional<QString>& className) {
    records_ = records;
    class_ = className;
    stale_ = true;
    if (isVisible()) {
        Show();
    }
}

void TClassMasteryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) {
        Show();
    }
}

void TClassMasteryView::Show() {
    // Cleared before reading, so a failed read shows its message and is not repeated at each show;
    // it takes SetClass or UpdatePupil to mark the table stale again.
    stale_ = false;
    pupils_.clear();
    TRecordsProblem problem;
    if (records_ != nullptr) {
        auto read = ReadMastery(*records_, TExportFilter{std::nullopt, class_});
        if (read.Value) {
            pupils_ = std::move(*read.Value);
        }
        problem = read.Problem;
    }
    laClassSkillsStatus->setText(problem.Text);
    laClassSkillsStatus->setVisible(problem.Kind != TProblemKind::pkNone);
    // The rows must exist before FillRow runs, as a QTableWidget does not accept an item outside
    // its range.
    tbClassSkills->setRowCount(static_cast<int>(pupils_.size()));
    QStringList names;
    for (std::size_t p = 0; p < pupils_.size(); ++p) {
        names << PupilLabel(pupils_[p].Pupil.Name, pupils_[p].Pupil.Class);
        FillRow(p);
    }
    tbClassSkills->setVerticalHeaderLabels(names);
    tbClassSkills->resizeColumnsToContents();
}

void TClassMasteryView::UpdatePupil(qint64 pupilId) {
    const auto row = std::find_if(pupils_.begin(), pupils_.end(),
                                  [pupilId](const auto& p) { return p.Pupil.Id == pupilId; });
    // A pupil who is not in the table cannot be updated in place, so this too leaves the table to
    // a full read.
    if (!isVisible() || stale_ || records_ == nullptr || row == pupils_.end()) {
        stale_ = true;  // read afresh when next shown
        return;
    }
    auto read = ReadPupilMastery(*records_, pupilId);
    if (!read.Value) {
        // Falls back to a full read with the same selection; as the widget is visible here, it
        // runs at once and shows any problem in the status label.
        SetClass(records_, class_);
        return;
    }
    // Only the mastery is replaced; the name and class stay as the last full read gave them.
    row->Mastery = *read.Value;
    FillRow(static_cast<std::size_t>(row - pupils_.begin()));
}

void TClassMasteryView::FillRow(std::size_t p) {
    const TPupilMastery& pupil = pupils_[p];
    const QString label = PupilLabel(pupil.Pupil.Name, pupil.Pupil.Class);
    for (int i = 0; i < kSkillCount; ++i) {
        const TSkill skill{i};
        const TSkillRecord& r = pupil.Mastery.Of(skill);
        auto* item = new QTableWidgetItem(Text(MasteryLevelName(r.Level())));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const QString full = label + QStringLiteral(", ") + Text(SkillInWords(skill, r));
        // The cell itself shows just the level, so the tooltip and the accessible text also name
        // the pupil and the skill.
        item->setToolTip(full);
        item->setData(Qt::AccessibleTextRole, full);
        item->setBackground(MasteryFill(r.Level()));
        // The fill does not follow the palette, so the text colour is fixed along with it.
        item->setForeground(Qt::black);
        // The table takes ownership of the item and deletes the one it replaces, so refilling a
        // row leaks nothing.
        tbClassSkills->setItem(static_cast<int>(p), i, item);
    }
}

}  // namespace quillsum
