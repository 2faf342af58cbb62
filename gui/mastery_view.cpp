/*
 * Shows one pupil's mastery as a sentence and two tables, and reads it from the records only when
 * it is needed. SetPupil and Refresh mark the view stale; Show then reads at once if the view is
 * visible, otherwise when showEvent or Mastery next finds it stale. Reading and redrawing both
 * happen in Show, so the message, tables and buttons always match the mastery held.
 */
#include "mastery_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "mastery_practice.h"
#include "mastery_sentence.h"
#include "mastery_tables.h"

namespace quillsum {
namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TMasteryView::TMasteryView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wgMastery"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    layout->addLayout(top);
    laSentence = new QLabel(this);
    laSentence->setObjectName(QStringLiteral("laSentence"));
    laSentence->setWordWrap(true);
    laSentence->setTextFormat(Qt::PlainText);
    top->addWidget(laSentence, 1);
    btPractiseNext = new QPushButton(QStringLiteral("Practise what's next"), this);
    btPractiseNext->setObjectName(QStringLiteral("btPractiseNext"));
    top->addWidget(btPractiseNext);
    btReport = new QPushButton(QStringLiteral("Report ..."), this);
    btReport->setObjectName(QStringLiteral("btReport"));
    top->addWidget(btReport);
    laMasteryStatus = new QLabel(this);
    laMasteryStatus->setObjectName(QStringLiteral("laMasteryStatus"));
    laMasteryStatus->setWordWrap(true);
    laMasteryStatus->hide();
    layout->addWidget(laMasteryStatus);
    auto* tables = new QHBoxLayout();
    layout->addLayout(tables, 1);
    tbSkills = MakeSkillsTable(this);
    tables->addWidget(tbSkills, 1);
    tbFacts = MakeFactsGrid(this);
    tables->addWidget(tbFacts, 1);

    connect(btPractiseNext, &QPushButton::clicked, this, [this] {
        // Goes through Mastery() rather than mastery_, so a stale view is read before the focus is
        // chosen.
        const std::optional<TPracticeFocus> focus = NextPractice(Mastery());
        if (pupil_ && focus) {
            emit practiseRequested(pupil_->Name, pupil_->Class, *focus);
        }
    });
    connect(btReport, &QPushButton::clicked, this, &TMasteryView::reportRequested);
    // With no pupil yet this empties the sentence, fills the tables from a blank TMastery and
    // disables both buttons.
    Show();
}

// The records pointer is kept and used by later reads, so it must stay valid until another
// SetPupil replaces it.
void TMasteryView::SetPupil(TRecordsDb* records, const std::optional<TPupil>& pupil) {
    records_ = records;
    pupil_ = pupil;
    // Must be set before Refresh, which may read at once and would otherwise call Follow for a
    // pupil not yet read in full.
    readAll_ = true;
    Refresh();
}

void TMasteryView::Refresh() {
    stale_ = true;
    if (isVisible()) {
        Show();
    }
}

const TMastery& TMasteryView::Mastery() {
    if (stale_) {
        Show();
    }
    return mastery_;
}

void TMasteryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) {
        Show();
    }
}

void TMasteryView::Show() {
    // Cleared even if the read below fails: the view does not retry by itself but waits for the
    // next Refresh or SetPupil.
    stale_ = false;
    mastery_ = TMastery();
    TRecordsProblem problem;
    if (records_ != nullptr && pupil_) {
        problem =
            readAll_ ? reader_.Read(*records_, pupil_->Id) : reader_.Follow(*records_, pupil_->Id);
        // A failed read leaves this set, so the next try reads everything again; after a success,
        // later refreshes only follow.
        readAll_ = problem.Kind != TProblemKind::pkNone;
        // Taken after a failure too, so what the reader holds is shown together with the problem's
        // text.
        mastery_ = reader_.Mastery();
    }
    laMasteryStatus->setText(problem.Text);
    laMasteryStatus->setVisible(problem.Kind != TProblemKind::pkNone);
    laSentence->setText(pupil_ ? Text(MasterySentence(mastery_)) : QString());
    FillSkillsTable(*tbSkills, mastery_);
    FillFactsGrid(*tbFacts, mastery_);
    // The button says what it will practise, for the teacher and for a screen reader.
    const std::optional<TSkill> next = NextSkillToPractise(mastery_);
    btPractiseNext->setEnabled(pupil_.has_value() && next.has_value());
    btPractiseNext->setToolTip(next ? QStringLiteral("Practise %1").arg(Text(SkillWords(*next)))
                                    : QStringLiteral("No skill is being practised yet"));
    btPractiseNext->setAccessibleName(
        next ? QStringLiteral("Practise what's next: %1").arg(Text(SkillWords(*next)))
             : QStringLiteral("Practise what's next"));
    btReport->setEnabled(pupil_.has_value());
}

}  // namespace quillsum
