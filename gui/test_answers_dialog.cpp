/*
 * Shows the answers of one test in a table and opens the review of a chosen one. The constructor
 * fills one table row per answer in the order given, and from then on the row number is the index
 * into the answers. A change of selection tries to read the chosen answer's working back and
 * enables the review button by the result. Pressing the button or activating a cell reads it again
 * and hands it to a single review window, whose practise request is passed on as this dialog's own
 * signal.
 */
#include "test_answers_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "answer_working.h"
#include "quillsum_review.h"
#include "records_csv.h"

namespace quillsum {
namespace {

QTableWidgetItem* Cell(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number) {
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return item;
}

// The working and factors of an answer, when both can be read back.
bool Judged(const TAnswerRecord& answer, TJudgedWorking& judged) {
    // The tests run in this order because the working may be dereferenced only once it is known to
    // be there. After a false return judged must not be used: its sheet may be partly filled and
    // the other fields are not set.
    const std::optional<TQuestionFactors> factors = QuestionFactors(answer.Question);
    if (!answer.Working || !factors || !ReadWorking(*answer.Working, judged.Sheet)) {
        return false;
    }
    judged.Multiplicand = factors->Multiplicand;
    judged.Multiplier = factors->Multiplier;
    judged.Separator = factors->Separator;
    judged.Question = answer.Question;
    judged.Correct = answer.Correct;
    return true;
}

}  // namespace

TfTestAnswers::TfTestAnswers(const QString& title, const QString& pupil,
                             std::vector<TAnswerRecord> answers, QWidget* parent)
    : QDialog(parent), answers_(std::move(answers)), pupil_(pupil) {
    setObjectName(QStringLiteral("fTestAnswers"));
    setWindowTitle(QStringLiteral("Answers"));
    resize(820, 420);
    auto* layout = new QVBoxLayout(this);
    laTitle = new QLabel(title, this);
    laTitle->setObjectName(QStringLiteral("laTitle"));
    layout->addWidget(laTitle);
    // Sized from the member, since the parameter was moved from in the initialiser list. The seven
    // columns must keep the order of the labels below and of the setItem calls in the loop.
    tbAnswers = new QTableWidget(static_cast<int>(answers_.size()), 7, this);
    tbAnswers->setObjectName(QStringLiteral("tbAnswers"));
    tbAnswers->setAccessibleName(QStringLiteral("Answers"));
    tbAnswers->setHorizontalHeaderLabels({QStringLiteral("Number"), QStringLiteral("Question"),
                                          QStringLiteral("Answer"), QStringLiteral("Product"),
                                          QStringLiteral("Right or false"),
                                          QStringLiteral("Seconds"), QStringLiteral("Mistakes")});
    tbAnswers->verticalHeader()->hide();
    tbAnswers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbAnswers->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbAnswers->setSelectionMode(QAbstractItemView::SingleSelection);
    tbAnswers->horizontalHeader()->setStretchLastSection(true);
    const QLocale locale;
    // Sorting stays off in this table: UpdateReview and ReviewChosen use the current row as an
    // index into answers_, which would pick another answer if the rows moved.
    for (std::size_t i = 0; i < answers_.size(); ++i) {
        const TAnswerRecord& a = answers_[i];
        const int row = static_cast<int>(i);
        tbAnswers->setItem(row, 0, Cell(QString::number(a.Number), true));
        tbAnswers->setItem(row, 1, Cell(a.Question));
        tbAnswers->setItem(row, 2, Cell(a.Given));
        tbAnswers->setItem(row, 3, Cell(a.Expected));
        tbAnswers->setItem(row, 4,
                           Cell(a.Correct ? QStringLiteral("Right") : QStringLiteral("False")));
        // One decimal in the user's locale: 12.34 seconds shows as "12.3", or "12,3" where the
        // comma is the separator.
        tbAnswers->setItem(row, 5, Cell(locale.toString(a.Seconds, 'f', 1), true));
        tbAnswers->setItem(row, 6, Cell(MistakesInWords(a.Findings)));
    }
    tbAnswers->resizeColumnsToContents();
    layout->addWidget(tbAnswers, 1);

    auto* buttons = new QHBoxLayout();
    layout->addLayout(buttons);
    btReview = new QPushButton(QStringLiteral("Review answer ..."), this);
    btReview->setObjectName(QStringLiteral("btReview"));
    buttons->addWidget(btReview);
    buttons->addStretch(1);
    btClose = new QPushButton(QStringLiteral("Close"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    buttons->addWidget(btClose);
    connect(btReview, &QPushButton::clicked, this, [this] { ReviewChosen(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(tbAnswers, &QTableWidget::itemSelectionChanged, this, [this] { UpdateReview(); });
    // Activating a cell works even while the button is disabled; ReviewChosen then finds no
    // readable working and opens nothing.
    connect(tbAnswers, &QTableWidget::cellActivated, this, [this] { ReviewChosen(); });
    if (!answers_.empty()) {
        tbAnswers->selectRow(0);
    }
    // An empty table selects no row and so sends no signal; this call turns the button off in that
    // case too.
    UpdateReview();
}

void TfTestAnswers::UpdateReview() {
    const int row = tbAnswers->currentRow();
    TJudgedWorking judged;
    // The range is tested first, as the current row is -1 when there is none. The working is read
    // in full just to learn whether it can be; the result is dropped.
    const bool has = row >= 0 && static_cast<std::size_t>(row) < answers_.size() &&
                     Judged(answers_[static_cast<std::size_t>(row)], judged);
    btReview->setEnabled(has);
    btReview->setToolTip(has ? QString() : QStringLiteral("No working was kept for this answer."));
}

bool TfTestAnswers::ReviewChosen() {
    const int row = tbAnswers->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= answers_.size()) {
        return false;
    }
    TJudgedWorking judged;
    if (!Judged(answers_[static_cast<std::size_t>(row)], judged)) {
        return false;
    }
    // Judged sees only the answer, so the pupil, known to the dialog, is added here.
    judged.Pupil = pupil_;
    // Made at the first review and used again for later ones, so the signal is connected once and
    // one press does not send the request twice.
    if (fReview_ == nullptr) {
        fReview_ = new TfReview(this);
        connect(fReview_, &TfReview::practiseRequested, this, &TfTestAnswers::practiseRequested);
    }
    fReview_->SetWorking(judged);
    fReview_->show();
    // The window may already be open behind others, where show alone would change nothing; these
    // bring it to the front.
    fReview_->raise();
    fReview_->activateWindow();
    return true;
}

}  // namespace quillsum
