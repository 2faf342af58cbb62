/*
 * Shows one row per pupil with tests, success and mistake counts, and turns a chosen count into a
 * request for practice or the whole table into an exported file. Show reads the records into rows_
 * and kinds_, and Fill makes the cells from those two. A written test takes a shorter way:
 * FollowPupil collects the pupil's id, and UpdateFollowed reads just those rows once the event
 * loop runs again. While the view is hidden, Refresh and FollowPupil only mark it stale, and
 * showEvent does the reading.
 */
#include "class_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <utility>

#include "class_mastery_view.h"
#include "export_dialog.h"
#include "export_output.h"
#include "finding_caption.h"
#include "finding_kind_name.h"
#include "practice.h"
#include "pupil_name.h"
#include "records_location.h"
#include "results_chart.h"
#include "table_csv.h"
#include "table_xlsx.h"
#include "teacher_password_dialog.h"

namespace quillsum {
namespace {

// The fixed columns in table order. fcFixed is both their count, 4, and the first mistake column,
// so kinds_[k] stands in column fcFixed + k.
enum TFixedColumn { fcPupil, fcClass, fcTests, fcSuccess, fcFixed };

// The role that holds a cell's index into rows_. Sorting moves the items but not rows_: the pupil
// at rows_[2] may stand in table row 0, and the items there still say 2.
constexpr int kRowRole = Qt::UserRole;

QString Caption(std::string_view text) {
    // A string_view need not end in a zero byte, so its length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTableWidgetItem* TextCell(const QString& text, int row) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setData(kRowRole, row);
    return item;
}

// A number that sorts as a number; blank when there is none.
QTableWidgetItem* NumberCell(std::optional<int> value, int row) {
    auto* item = new QTableWidgetItem();
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (value) {
        // Kept as an int, 9 sorts before 10; as text, "10" would come before "9".
        item->setData(Qt::DisplayRole, *value);
    }
    item->setData(kRowRole, row);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The success figure on its band's colour, as the chart shows it; blank with nothing answered.
void ShowSuccess(QTableWidgetItem* item, const TPupilOverview& row) {
    item->setData(Qt::DisplayRole, row.Answered > 0 ? QVariant(row.Percent) : QVariant());
    if (row.Band != TSuccessBand::sbNone) {
        item->setBackground(TResultsChart::BandFill(row.Band));
        item->setForeground(Qt::black);
    } else {
        // UpdateFollowed reuses cells that may already be coloured, so the old brushes have to be
        // taken away here.
        item->setData(Qt::BackgroundRole, QVariant());
        item->setData(Qt::ForegroundRole, QVariant());
    }
}

// Nothing comes back in two cases: the name is no known kind, or the kind has no practice.
// CurrentChoice treats both as a cell that cannot be practised.
std::optional<TPracticeFocus> FocusOf(const QString& kind) {
    const auto known = FindingKindFromName(kind.toStdString());
    return known ? PracticeFocusForFinding(*known) : std::nullopt;
}

}  // namespace

TClassView::TClassView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wgClassView"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    layout->addLayout(top);
    auto* classLabel = new QLabel(QStringLiteral("Class:"), this);
    top->addWidget(classLabel);
    cbClass = new QComboBox(this);
    cbClass->setObjectName(QStringLiteral("cbClass"));
    cbClass->setAccessibleName(QStringLiteral("Class"));
    classLabel->setBuddy(cbClass);
    top->addWidget(cbClass);
    top->addStretch(1);

    laClassStatus = new QLabel(this);
    laClassStatus->setObjectName(QStringLiteral("laClassStatus"));
    laClassStatus->setWordWrap(true);
    laClassStatus->hide();
    layout->addWidget(laClassStatus);

    tbClass = new QTableWidget(0, fcFixed, this);
    tbClass->setObjectName(QStringLiteral("tbClass"));
    tbClass->setAccessibleName(QStringLiteral("Pupils over their last ten tests"));
    tbClass->verticalHeader()->hide();
    tbClass->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbClass->setSelectionMode(QAbstractItemView::SingleSelection);
    // By pupil, A to Z, until the teacher sorts otherwise.
    tbClass->horizontalHeader()->setSortIndicator(fcPupil, Qt::AscendingOrder);
    tbClass->setSortingEnabled(true);
    // Tab leaves the table for the next widget instead of walking through every cell; the arrow
    // keys still move between cells.
    tbClass->setTabKeyNavigation(false);
    // The mistakes over the last tests, and each pupil's skills beside them.
    twClassDetails = new QTabWidget(this);
    twClassDetails->setObjectName(QStringLiteral("twClassDetails"));
    twClassDetails->addTab(tbClass, QStringLiteral("Mistakes"));
    wgClassMastery = new TClassMasteryView(twClassDetails);
    twClassDetails->addTab(wgClassMastery, QStringLiteral("Skills"));
    layout->addWidget(twClassDetails, 1);

    auto* buttons = new QHBoxLayout();
    layout->addLayout(buttons);
    btPractiseClass = new QPushButton(QStringLiteral("Practise this"), this);
    btPractiseClass->setObjectName(QStringLiteral("btPractiseClass"));
    buttons->addWidget(btPractiseClass);
    buttons->addStretch(1);
    btExportClass = new QPushButton(QStringLiteral("Export ..."), this);
    btExportClass->setObjectName(QStringLiteral("btExportClass"));
    buttons->addWidget(btExportClass);

    // The class shown, said with the box also by readers that name it by its label.
    const auto sayClass = [this] { cbClass->setAccessibleDescription(cbClass->currentText()); };
    // sayClass is captured by copy, because the handler outlives this local of the constructor.
    connect(cbClass, &QComboBox::currentIndexChanged, this, [this, sayClass] {
        sayClass();
        Show();
    });
    connect(tbClass, &QTableWidget::currentCellChanged, this, [this] { UpdatePractise(); });
    // Shared by the button and by activating a cell. The choice is worked out again at that
    // moment, so activating a name or a zero count emits nothing.
    const auto practise = [this] {
        if (const auto choice = CurrentChoice()) {
            emit practiseRequested(choice->Row->Pupil.Name, choice->Row->Pupil.Class,
                                   choice->Focus);
        }
    };
    connect(tbClass, &QTableWidget::cellActivated, this, practise);
    connect(btPractiseClass, &QPushButton::clicked, this, practise);
    connect(btExportClass, &QPushButton::clicked, this, [this] { ExportCsv(); });
    UpdatePractise();
}

void TClassView::SetRecords(TRecordsDb* records, const std::vector<TPupil>& pupils) {
    records_ = records;
    // Must be read before the box is cleared below, which loses the choice.
    const std::optional<QString> chosen = ChosenClass();
    std::set<QString> classes;
    for (const TPupil& pupil : pupils) {
        classes.insert(pupil.Class);
    }
    {
        // Clearing and filling the box would otherwise fire currentIndexChanged and read the
        // records for passing choices. Refresh does the one read at the end, and the accessible
        // description is set by hand because the handler stays silent.
        const QSignalBlocker quiet(cbClass);
        cbClass->clear();
        cbClass->addItem(QStringLiteral("Every pupil"));
        for (const QString& name : classes) {
            // The real class name goes in as item data, so the empty class is still told apart
            // from its caption "No class".
            cbClass->addItem(name.isEmpty() ? QStringLiteral("No class") : name, name);
        }
        if (chosen) {
            ChooseClass(chosen);
        }
    }
    cbClass->setAccessibleDescription(cbClass->currentText());
    Refresh();
}

void TClassView::Refresh() {
    // A full read covers the pupils still waiting, so their list is dropped.
    followed_.clear();
    stale_ = true;
    if (isVisible()) {
        Show();
    }
}

void TClassView::FollowPupil(const QString& name, const QString& className) {
    // Hidden or already stale, the view will read every row anyway, and that read includes this
    // pupil.
    if (!isVisible() || stale_) {
        stale_ = true;
        return;
    }
    const auto row = std::find_if(rows_.begin(), rows_.end(), [&](const TPupilOverview& r) {
        return r.Pupil.Name == name && r.Pupil.Class == className;
    });
    const std::optional<QString> chosen = ChosenClass();
    if (row == rows_.end()) {
        // A pupil new to the records: the whole table, when the pupil belongs in it.
        if (!chosen || *chosen == className) {
            stale_ = true;
            // If something else has called Show by the time this runs, stale_ is false and the
            // second read is skipped.
            QTimer::singleShot(0, this, [this] {
                if (stale_ && isVisible()) {
                    Show();
                }
            });
        }
        return;
    }
    if (std::find(followed_.begin(), followed_.end(), row->Pupil.Id) != followed_.end()) {
        return;
    }
    followed_.push_back(row->Pupil.Id);
    // Only the first pupil in the list starts a timer; those added before it fires join the same
    // update. Three pupils followed in one step give one call of UpdateFollowed.
    if (followed_.size() == 1) {
        QTimer::singleShot(0, this, [this] { UpdateFollowed(); });
    }
}

void TClassView::UpdateFollowed() {
    // The list is emptied before the work, so a pupil followed later starts a new timer. A timer
    // left over after Refresh cleared the list finds nothing and returns.
    const std::vector<qint64> followed = std::exchange(followed_, {});
    if (records_ == nullptr || followed.empty() || stale_) {
        return;
    }
    for (const qint64 id : followed) {
        auto read = PupilOverview(*records_, id, kOverviewTests);
        if (!read.Value) {
            Refresh();  // gone, or the records failed: read everything and say so
            return;
        }
        for (TPupilOverview& row : rows_) {
            if (row.Pupil.Id == id) {
                // Replaced in place: rows_ keeps its order and length, so the indices stored in
                // the cells stay right.
                row = std::move(*read.Value);
            }
        }
        wgClassMastery->UpdatePupil(id);
    }
    std::vector<QString> kinds = CountedMistakeKinds(rows_);
    // A kind that appears, goes or moves changes the columns, and then the cells can no longer be
    // updated one by one.
    if (kinds != kinds_) {
        kinds_ = std::move(kinds);
        Fill();
        return;
    }
    // The same columns: only the followed pupils' figures change, in their cells, so the
    // teacher's place and chosen cell stay; the order is made again once all are in.
    tbClass->setSortingEnabled(false);
    // With sorting on, a new value in the sorted column would move its row at once, and the next
    // item(r, ...) would reach another pupil.
    for (int r = 0; r < tbClass->rowCount(); ++r) {
        const auto index =
            static_cast<std::size_t>(tbClass->item(r, fcPupil)->data(kRowRole).toInt());
        if (index >= rows_.size() ||
            std::find(followed.begin(), followed.end(), rows_[index].Pupil.Id) == followed.end()) {
            continue;
        }
        const TPupilOverview& row = rows_[index];
        tbClass->item(r, fcTests)->setData(Qt::DisplayRole, row.Tests);
        ShowSuccess(tbClass->item(r, fcSuccess), row);
        for (std::size_t k = 0; k < kinds_.size(); ++k) {
            const auto count = row.Mistakes.find(kinds_[k]);
            // A kind missing from the pupil's map counts as 0.
            tbClass->item(r, fcFixed + static_cast<int>(k))
                ->setData(Qt::DisplayRole, count == row.Mistakes.end() ? 0 : count->second);
        }
    }
    tbClass->setSortingEnabled(true);
    // The current cell did not change, so no signal comes, yet its count may have gone from 0 to 1
    // and made practice possible.
    UpdatePractise();
}

bool TClassView::ChooseClass(const std::optional<QString>& className) {
    // Item 0 is every pupil and has no class data; an empty class is "No class".
    const int index = className ? cbClass->findData(*className) : 0;
    if (index < 0 || (className && index == 0)) {
        return false;
    }
    // A changed index leads to Show through the box's signal, except within SetRecords, which
    // blocks the signal and refreshes by itself.
    cbClass->setCurrentIndex(index);
    return true;
}

std::optional<QString> TClassView::ChosenClass() const {
    const int index = cbClass->currentIndex();
    // Index -1 (an empty box) and 0 both mean every pupil. An empty string returned below is
    // different: it stands for the pupils without a class.
    if (index <= 0) {
        return std::nullopt;
    }
    return cbClass->itemData(index).toString();
}

void TClassView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) {
        Show();
    }
}

void TClassView::Show() {
    stale_ = false;
    wgClassMastery->SetClass(records_, ChosenClass());
    // Cleared before the read, so that a failed one leaves an empty table and not the rows of the
    // class shown before.
    rows_.clear();
    TRecordsProblem problem;
    if (records_ != nullptr) {
        auto read = ClassOverview(*records_, ChosenClass(), kOverviewTests);
        if (read.Value) {
            rows_ = std::move(*read.Value);
        }
        problem = read.Problem;
    }
    laClassStatus->setText(problem.Text);
    laClassStatus->setVisible(problem.Kind != TProblemKind::pkNone);
    kinds_ = CountedMistakeKinds(rows_);
    Fill();
}

void TClassView::Fill() {
    // The cell chosen and the view's place stay where they were, by pupil and column.
    const QTableWidgetItem* current = tbClass->currentItem();
    // Ids are positive: 0 stands for no cell chosen.
    qint64 currentPupil = 0;
    if (current != nullptr) {
        const auto index = static_cast<std::size_t>(current->data(kRowRole).toInt());
        // rows_ may already hold the new pupils here, so the old cell's index is looked up in
        // shownIds_, which still describes the table as last filled.
        currentPupil = index < shownIds_.size() ? shownIds_[index] : 0;
    }
    // The column is remembered by its caption, since a new kind of mistake can shift it, say from
    // column 5 to 6.
    const QString currentHeader =
        current != nullptr && tbClass->horizontalHeaderItem(tbClass->currentColumn()) != nullptr
            ? tbClass->horizontalHeaderItem(tbClass->currentColumn())->text()
            : QString();
    const int scrolled = tbClass->verticalScrollBar()->value();

    // Sorting stays off while filling; otherwise a row could move after its first cell is set and
    // the rest would land in another row.
    tbClass->setSortingEnabled(false);
    tbClass->clear();
    // Three kinds give 4 + 3 = 7 columns.
    tbClass->setColumnCount(fcFixed + static_cast<int>(kinds_.size()));
    QStringList headers{QStringLiteral("Pupil"), QStringLiteral("Class"), QStringLiteral("Tests"),
                        QStringLiteral("Success %")};
    for (const QString& kind : kinds_) {
        headers << FindingCaption(kind);
    }
    tbClass->setHorizontalHeaderLabels(headers);
    // A first click sorts names A to Z, the weakest success first and the most tests and
    // mistakes first: who needs help comes first.
    for (int c = 0; c < tbClass->columnCount(); ++c) {
        const bool ascending = c == fcPupil || c == fcClass || c == fcSuccess;
        tbClass->horizontalHeaderItem(c)->setData(
            Qt::InitialSortOrderRole,
            static_cast<int>(ascending ? Qt::AscendingOrder : Qt::DescendingOrder));
    }
    tbClass->setRowCount(static_cast<int>(rows_.size()));
    shownIds_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const TPupilOverview& row = rows_[i];
        const int r = static_cast<int>(i);
        shownIds_.push_back(row.Pupil.Id);
        tbClass->setItem(r, fcPupil, TextCell(row.Pupil.Name, r));
        tbClass->setItem(r, fcClass, TextCell(row.Pupil.Class, r));
        tbClass->setItem(r, fcTests, NumberCell(row.Tests, r));
        QTableWidgetItem* success = NumberCell(std::nullopt, r);
        ShowSuccess(success, row);
        tbClass->setItem(r, fcSuccess, success);
        for (std::size_t k = 0; k < kinds_.size(); ++k) {
            const auto count = row.Mistakes.find(kinds_[k]);
            tbClass->setItem(r, fcFixed + static_cast<int>(k),
                             NumberCell(count == row.Mistakes.end() ? 0 : count->second, r));
        }
    }
    tbClass->setSortingEnabled(true);
    tbClass->resizeColumnsToContents();
    // Sorting has moved the rows, so the pupil is searched for by id. If the pupil or the column
    // is gone, no cell is chosen again.
    for (int r = 0; currentPupil != 0 && r < tbClass->rowCount(); ++r) {
        const auto index =
            static_cast<std::size_t>(tbClass->item(r, fcPupil)->data(kRowRole).toInt());
        for (int c = 0; shownIds_[index] == currentPupil && c < tbClass->columnCount(); ++c) {
            if (tbClass->horizontalHeaderItem(c)->text() == currentHeader) {
                tbClass->setCurrentCell(r, c);
            }
        }
    }
    // Comes after setCurrentCell, which may scroll the table to its cell. The scroll bar limits
    // the value when there are now fewer rows.
    tbClass->verticalScrollBar()->setValue(scrolled);
    btExportClass->setEnabled(!rows_.empty());
    UpdatePractise();
}

std::optional<TClassView::TChoice> TClassView::CurrentChoice() const {
    const QTableWidgetItem* item = tbClass->currentItem();
    const int column = tbClass->currentColumn();
    // Only mistake columns qualify: column 5 gives kinds_[1], while columns 0 to 3 give nothing.
    if (item == nullptr || column < fcFixed ||
        static_cast<std::size_t>(column - fcFixed) >= kinds_.size()) {
        return std::nullopt;
    }
    const auto row = static_cast<std::size_t>(item->data(kRowRole).toInt());
    const auto focus = FocusOf(kinds_[static_cast<std::size_t>(column - fcFixed)]);
    if (row >= rows_.size() || !focus || item->data(Qt::DisplayRole).toInt() <= 0) {
        return std::nullopt;
    }
    // The pointer leads into rows_, so a choice must not be kept once rows_ is read again.
    return TChoice{&rows_[row], *focus};
}

void TClassView::UpdatePractise() {
    const std::optional<TChoice> choice = CurrentChoice();
    btPractiseClass->setEnabled(choice.has_value());
    btPractiseClass->setAccessibleName(
        choice ? QStringLiteral("Practise this: %1 for %2")
                     .arg(Caption(PracticeFocusCaption(choice->Focus)),
                          PupilLabel(choice->Row->Pupil.Name, choice->Row->Pupil.Class))
               : QStringLiteral("Practise this"));
}

// Writes CSV or a workbook, as chosen in the dialog. The password comes first, then the path, and
// only then is the table gathered; refusing or cancelling either question ends it with nothing
// written.
void TClassView::ExportCsv() {
    // Every export is the teacher's, once a password is set.
    if (!(askTeacher_ ? askTeacher_() : TfTeacherPassword::Ask(this))) {
        return;
    }
    const std::optional<QString> className = ChosenClass();
    // Every pupil suggests "class", class 4b "class - 4b", and the empty class "class - no class".
    const std::optional<TExportChoice> chosen = AskExportPath(
        this, className ? QStringLiteral("class - %1")
                              .arg(className->isEmpty() ? QStringLiteral("no class") : *className)
                        : QStringLiteral("class"));
    if (!chosen) {
        return;
    }
    const QString& path = chosen->Path;
    // Pressed before the page was ever shown (a screen reader's action reaches it): the table
    // is filled first.
    if (stale_) {
        Show();
    }
    // The table as shown: its columns and its present order.
    std::vector<QString> header;
    for (int c = 0; c < tbClass->columnCount(); ++c) {
        const QTableWidgetItem* item = tbClass->horizontalHeaderItem(c);
        header.push_back(item != nullptr ? item->text() : QString());
    }
    std::vector<std::vector<TCsvCell>> lines;
    for (int r = 0; r < tbClass->rowCount(); ++r) {
        std::vector<TCsvCell> cells;
        for (int c = 0; c < tbClass->columnCount(); ++c) {
            const QTableWidgetItem* item = tbClass->item(r, c);
            // The flag is true from the Tests column on, where the cells hold numbers, and false
            // for the pupil and class names.
            cells.push_back({item != nullptr ? item->text() : QString(), c >= fcTests});
        }
        lines.push_back(std::move(cells));
    }
    const TExportFormat format = chosen->Format;
    // The writer is picked inside the callback, so both formats go through the same WriteExport
    // call and report failure in the same way.
    const TRecordsProblem problem =
        WriteExport(path, RecordsFilePath(), [&header, &lines, format](QIODevice& out) {
            return format == TExportFormat::efXlsx
                       ? WriteTableXlsx(out, QStringLiteral("class"), header, lines)
                       : WriteTableCsv(out, header, lines);
        });
    FinishExport(this, path, problem, QStringLiteral("The table could not be written to %1: %2"));
}

}  // namespace quillsum
