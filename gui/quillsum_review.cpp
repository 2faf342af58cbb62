/*
 * Shows a pupil's written multiplication beside the correct working, with the findings listed
 * below. SetWorking copies the judged sheet into snapshot_, reviews it into keyed_ and fills both
 * grids and the list from the result. After that the list's current row drives the window: it
 * selects a finding in keyed_, whose boxes are highlighted in both grids and whose exercise the
 * practise button offers. Row i is finding i, except that a working without findings gets one row
 * with a plain sentence, so code that turns a row into a finding must check it against the number
 * of findings first.
 */
#include "quillsum_review.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "finding_boxes.h"
#include "practice.h"
#include "review_cell.h"
#include "review_grid.h"
#include "review_sentences.h"
#include "window_fit.h"

namespace quillsum {
namespace {

// Adding the widget to the layout moves it under the box, so a grid first created with the window
// as parent ends up owned by its frame.
QGroupBox* Framed(const QString& title, QWidget* inside, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(inside);
    return box;
}

}  // namespace

TfReview::TfReview(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("fReview"));
    setWindowTitle(QStringLiteral("Review"));
    // CustomizeWindowHint switches off the default title bar, leaving just what is listed: title,
    // system menu and close button, with none to minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Sizes are set in pixels, and the bold and small fonts below are copies of this one, so a new
    // family or size here carries over to the verdict and a new family to the legend.
    QFont base = font();
    base.setPixelSize(17);
    setFont(base);

    auto* layout = new QVBoxLayout(this);
    laQuestion = new QLabel(this);
    laQuestion->setObjectName(QStringLiteral("laQuestion"));
    // As plain text a character such as < is shown as it stands; by default a label guesses
    // whether its text is markup.
    laQuestion->setTextFormat(Qt::PlainText);
    laVerdict = new QLabel(this);
    laVerdict->setObjectName(QStringLiteral("laVerdict"));
    laVerdict->setTextFormat(Qt::PlainText);
    QFont bold = base;
    bold.setBold(true);
    laVerdict->setFont(bold);
    layout->addWidget(laQuestion);
    layout->addWidget(laVerdict);

    auto* grids = new QHBoxLayout;
    grPupil = new TReviewGrid(QStringLiteral("Your working"), this);
    grPupil->setObjectName(QStringLiteral("grPupil"));
    grCorrect = new TReviewGrid(QStringLiteral("Correct working"), this);
    grCorrect->setObjectName(QStringLiteral("grCorrect"));
    gbPupil_ = Framed(QStringLiteral("Your working"), grPupil, this);
    grids->addWidget(gbPupil_);
    grids->addWidget(Framed(QStringLiteral("Correct working"), grCorrect, this));
    layout->addLayout(grids);

    wgLegend = new QWidget(this);
    wgLegend->setObjectName(QStringLiteral("wgLegend"));
    wgLegend->setAccessibleName(QStringLiteral("Marks"));
    auto* legend = new QGridLayout(wgLegend);
    legend->setContentsMargins(0, 0, 0, 0);
    QFont small = base;
    small.setPixelSize(13);
    int at = 0;
    for (const TMark mark :
         {TMark::mkRight, TMark::mkWrong, TMark::mkMissing, TMark::mkExtra, TMark::mkNone}) {
        auto* sample = new TReviewCell(wgLegend);
        const QString meaning = MarkMeaning(mark);
        // The sample without a mark is the one drawn highlighted, so the legend also pictures the
        // highlight that HighlightChosen puts on boxes.
        const bool highlight = mark == TMark::mkNone;
        sample->Show(mark == TMark::mkMissing ? QString() : QStringLiteral("4"), mark,
                     QStringLiteral("Mark"), meaning);
        sample->SetHighlighted(highlight);
        sample->setFocusPolicy(Qt::NoFocus);  // a picture of a mark, not a box of the working
        sample->setFixedSize(22, 26);
        auto* words = new QLabel(meaning, wgLegend);
        words->setObjectName(QStringLiteral("laLegend%1").arg(at));
        words->setTextFormat(Qt::PlainText);
        words->setFont(small);
        // Three pairs of sample and words to a row: the fifth mark has at = 4, so its sample goes
        // to row 1, column 2 and its words to column 3.
        legend->addWidget(sample, at / 3, (at % 3) * 2);
        legend->addWidget(words, at / 3, (at % 3) * 2 + 1);
        ++at;
    }
    // Column 5 holds the words of the third pair; stretching it keeps the pairs together on the
    // left.
    legend->setColumnStretch(5, 1);
    layout->addWidget(wgLegend);

    laFindings = new QLabel(QStringLiteral("What to look at"), this);
    laFindings->setObjectName(QStringLiteral("laFindings"));
    lbFindings = new QListWidget(this);
    lbFindings->setObjectName(QStringLiteral("lbFindings"));
    lbFindings->setAccessibleName(QStringLiteral("Findings"));
    lbFindings->setWordWrap(true);
    lbFindings->setMinimumHeight(110);
    laFindings->setBuddy(lbFindings);
    layout->addWidget(laFindings);
    layout->addWidget(lbFindings, 1);

    buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    btPractise = new QPushButton(QStringLiteral("Practise this"), this);
    btPractise->setObjectName(QStringLiteral("btPractise"));
    // Outside a dialog a push button answers to Space but not to Enter unless it is an auto
    // default button.
    btPractise->setAutoDefault(true);
    btPractise->hide();
    buttonRow->addWidget(btPractise);
    connect(btPractise, &QPushButton::clicked, this, &TfReview::btPractiseClick);
    // Runs for the keyboard and the mouse alike, and also while ShowFindings refills the list, so
    // both methods must cope with a row that has no finding.
    connect(lbFindings, &QListWidget::currentRowChanged, this, [this] {
        UpdatePractise();
        HighlightChosen();
    });
    btClose = new QPushButton(QStringLiteral("Close"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setAutoDefault(true);
    buttonRow->addWidget(btClose);
    layout->addLayout(buttonRow);
    connect(btClose, &QPushButton::clicked, this, &TfReview::btCloseClick);
    // Coming into the list, a screen reader says its name but not its current item (each item
    // speaks for itself as the pupil moves to it): the name carries the chosen finding.
    connect(lbFindings, &QListWidget::currentRowChanged, this, [this](int row) {
        const QListWidgetItem* item = lbFindings->item(row);
        lbFindings->setAccessibleName(item != nullptr ? QStringLiteral("Findings: ") + item->text()
                                                      : QStringLiteral("Findings"));
    });
    connect(lbFindings, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { lbFindingsActivated(lbFindings->row(item)); });

    setTabOrder(lbFindings, btPractise);
    setTabOrder(btPractise, btClose);
}

// Copies the text of the boxes and nothing else. Rows and columns count from 1 up to and including
// the limits. Empty boxes are copied too, so nothing of the working shown before stays behind in
// the target.
void CopyCells(const TWorksheet& from, TWorksheet& to) {
    for (int r = 1; r <= TWorksheet::kRows; ++r) {
        for (int c = 1; c <= TWorksheet::kColumns; ++c) {
            to.Table(r, c).SetText(from.Table(r, c).Text());
        }
    }
    for (int c = 1; c <= TWorksheet::kColumns; ++c) {
        to.ResultRow(c).SetText(from.ResultRow(c).Text());
        to.CarryRow(c).SetText(from.CarryRow(c).Text());
    }
}

void TfReview::SetWorking(const TJudgedWorking& judged) {
    // The window keeps its own copy, so later changes to the caller's sheet do not alter the
    // working on show.
    CopyCells(judged.Sheet, snapshot_);
    // The teacher reads a pupil's stored answer by the pupil's name, not as "your" own.
    const QByteArray pupil = judged.Pupil.toUtf8();
    const QString title = QString::fromStdString(reviewing::WorkingTitle(pupil.toStdString()));
    gbPupil_->setTitle(title);
    grPupil->SetTitle(title);
    separator_ = judged.Separator;
    // Everything below relies on keyed_ belonging to this snapshot, so the two must be replaced
    // together and before the grids are filled.
    keyed_ = ReviewWorkingWithKey(snapshot_, judged.Multiplicand, judged.Multiplier, separator_);
    grPupil->ShowMarked(snapshot_, keyed_);
    grCorrect->ShowWorking(keyed_.Review.Expected);

    laQuestion->setText(QStringLiteral("Question: ") + judged.Question.trimmed());
    // The answer is read from the copied sheet, while right or wrong is taken from judged.Correct
    // and not worked out again here.
    const QString answer = QString::fromStdString(snapshot_.ReadAnswer());
    // Kind words for the child (the main window's verdict keeps its own).
    laVerdict->setText(QString::fromStdString(
        reviewing::VerdictText(answer.toStdString(), judged.Correct, pupil.toStdString())));
    // A screen reader says the window's name as it opens: the question and the verdict with
    // it, before the box that takes the focus. The title stays "Review".
    setAccessibleName(windowTitle() + QStringLiteral(". ") + laQuestion->text() + u' ' +
                      laVerdict->text());
    // Has to follow the filling of the pupil's grid, because the place of a finding is taken from
    // the names of that grid's boxes.
    ShowFindings();
}

// Expects keyed_ to be the new review already: clearing the list can fire the row handlers, which
// read it.
void TfReview::ShowFindings() {
    const TWorkingReview& review = keyed_.Review;
    lbFindings->clear();
    for (const TFinding& f : review.Findings) {
        // A finding with column 0 concerns a whole row and is placed by the row's name. Otherwise
        // its box is looked up, with a row number in the table area alone: row 2, column 3 of the
        // table asks for (2, 3), while column 5 of another area asks for (0, 5).
        auto* item = new QListWidgetItem(QString::fromStdString(f.Text), lbFindings);
        // Where it is, in the words of the boxes' own names.
        const TReviewCell* cell =
            f.Column == 0 ? nullptr
                          : grPupil->Cell(f.Area, f.Area == TArea::arTable ? f.Row : 0, f.Column);
        const QString place =
            cell != nullptr ? cell->accessibleName() : grPupil->RowName(f.Area, f.Row);
        item->setData(Qt::AccessibleDescriptionRole, place);
        item->setToolTip(place);
    }
    if (review.Findings.empty()) {
        // An expected working without partial rows counts as not reviewed, and the sentence is
        // chosen accordingly, so that a missing review does not read like a faultless one.
        const bool reviewed = review.Expected.PartialRows > 0;
        new QListWidgetItem(QString::fromStdString(reviewing::NoFindingsText(reviewed)),
                            lbFindings);
    }
    // The first finding is the chosen one from the start, its boxes highlighted.
    lbFindings->setCurrentRow(0);
    // Called outright as well, so the button and the highlights match the new findings even if
    // setting the row fired no signal.
    UpdatePractise();
    HighlightChosen();
}

void TfReview::HighlightChosen() {
    const int row = lbFindings->currentRow();
    const std::vector<TFinding>& findings = keyed_.Review.Findings;
    // Catches both -1 and the sentence shown when nothing was found, where row 0 meets a size of
    // 0. Both grids are cleared, or the boxes of the finding chosen before would stay lit.
    if (row < 0 || row >= static_cast<int>(findings.size())) {
        grPupil->Highlight({});
        grCorrect->Highlight({});
        return;
    }
    const TFindingBoxes boxes = FindingBoxes(findings[static_cast<std::size_t>(row)], keyed_);
    grPupil->Highlight(boxes.Pupil);
    grCorrect->Highlight(boxes.Correct);
}

// Worked out from the current row at each call, so there is no stored choice to go stale. The
// result is empty when no finding is chosen and also when the chosen one has no exercise.
std::optional<TPracticeFocus> TfReview::ChosenPractice() const {
    const int row = lbFindings->currentRow();
    if (row < 0 || row >= static_cast<int>(keyed_.Review.Findings.size())) {
        return std::nullopt;
    }
    return PracticeFocusForFinding(keyed_.Review.Findings[static_cast<std::size_t>(row)]);
}

void TfReview::UpdatePractise() {
    const std::vector<TFinding>& findings = keyed_.Review.Findings;
    // Visibility depends on there being findings at all, the enabled state on the chosen one, so
    // the button does not come and go while the pupil moves through the list.
    btPractise->setVisible(!findings.empty());
    const auto focus = ChosenPractice();
    btPractise->setEnabled(focus.has_value());
    const std::string_view caption = focus ? PracticeFocusCaption(*focus) : std::string_view();
    const int row = lbFindings->currentRow();
    const bool separator =
        row >= 0 && row < static_cast<int>(findings.size()) &&
        findings[static_cast<std::size_t>(row)].Kind == TFindingKind::fkSeparator;
    // The tip is set for a disabled button too, then with an empty caption. A finding about the
    // separator is flagged, and the separator in use is passed along for the wording.
    const QString what =
        QString::fromStdString(reviewing::PractiseTip(caption, separator, separator_));
    btPractise->setToolTip(what);
    btPractise->setAccessibleDescription(what);
}

void TfReview::btPractiseClick() {
    if (const auto focus = ChosenPractice()) {
        emit practiseRequested(*focus);
    }
}

// Moves the keyboard focus from a finding to its box in the pupil's grid. The sentence row has no
// finding behind it and does nothing.
void TfReview::lbFindingsActivated(int row) {
    if (row < 0 || row >= static_cast<int>(keyed_.Review.Findings.size())) {
        return;
    }
    const TFinding& f = keyed_.Review.Findings[static_cast<std::size_t>(row)];
    // The loop below then tries a single column for a finding with a box, 3 to 3 for column 3, and
    // 1 to kColumns for column 0.
    const int tableRow = f.Area == TArea::arTable ? f.Row : 0;
    // A finding about a whole row goes to its first marked box.
    for (int c = f.Column == 0 ? 1 : f.Column;
         c <= (f.Column == 0 ? TWorksheet::kColumns : f.Column); ++c) {
        // Boxes that refuse the focus are passed over; if none accepts it, the focus stays where
        // it was.
        TReviewCell* cell = grPupil->Cell(f.Area, tableRow, c);
        if (cell != nullptr && cell->focusPolicy() != Qt::NoFocus) {
            cell->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Works as if row 0 had been activated, so it is to be called after SetWorking and has no effect
// when there are no findings.
void TfReview::FocusFirstFinding() {
    lbFindingsActivated(0);
}

void TfReview::btCloseClick() {
    close();
}

// Gets the keys that the focused control did not use. Escape together with a modifier goes on to
// the base class.
void TfReview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfReview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitOnScreen(*this);
}

}  // namespace quillsum
