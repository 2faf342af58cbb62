/*
 * Builds the results window and fills it from the records database. Reload opens the database and
 * reads the pupils; from then on row i of the list stands for pupils_[i], which is how a row is
 * turned back into a pupil. ShowPupil loads the current pupil's tests and mistakes into the views,
 * while FollowRecording takes a shorter way after a single new test. The window owns the database
 * and passes the skills and class views a raw pointer, so a reload has to hand them the new one.
 * Exporting first needs the teacher's password, whose success is remembered in unlocked_ until the
 * window is hidden.
 */
#include "quillsum_results.h"

#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "class_overview.h"
#include "class_view.h"
#include "configured_records.h"
#include "export_dialog.h"
#include "export_output.h"
#include "finding_caption.h"
#include "finding_kind_name.h"
#include "mastery_view.h"
#include "practice.h"
#include "pupil_name.h"
#include "pupil_report_dialog.h"
#include "records_csv.h"
#include "records_db.h"
#include "records_location.h"
#include "records_messages.h"
#include "records_xlsx.h"
#include "results_accessible.h"
#include "results_chart.h"
#include "results_teacher.h"
#include "teacher_password_dialog.h"
#include "tests_table_model.h"
#include "window_fit.h"

namespace quillsum {
namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Caption(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The flags leave out Qt::ItemIsEditable, so the cell is read-only whatever edit triggers its
// table has. Numbers go to the right so that units stand under units.
QTableWidgetItem* Cell(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number) {
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return item;
}

// The table starts with no rows and belongs to parent. The name is read as Latin-1, so it should
// stay plain ASCII.
QTableWidget* Table(QWidget* parent, const char* name, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

}  // namespace

// Qt::Window makes this a window of its own although it has a parent, which still owns it. The
// signals are connected at the end, once the widgets that ShowPupil touches exist; a row change
// handled earlier would meet null pointers.
TfResults::TfResults(QWidget* parent) : QWidget(parent, Qt::Window) {
    InstallResultsAccessibility();
    setObjectName(QStringLiteral("fResults"));
    setWindowTitle(QStringLiteral("Results"));
    // A window inside the program's own reaches readers without its title otherwise.
    setAccessibleName(windowTitle());
    // Like the help window, it never keeps the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(980, 680);

    auto* layout = new QVBoxLayout(this);
    laStatus = new QLabel(this);
    laStatus->setObjectName(QStringLiteral("laStatus"));
    laStatus->setWordWrap(true);
    laStatus->hide();
    layout->addWidget(laStatus);
#ifdef __EMSCRIPTEN__
    // Where the desktop may name the school's server, the page says why it never does.
    auto* laBrowserRecords =
        new QLabel(QStringLiteral("The records are kept in this browser only: the school's "
                                  "records server cannot be reached from a web page."),
                   this);
    laBrowserRecords->setObjectName(QStringLiteral("laBrowserRecords"));
    laBrowserRecords->setWordWrap(true);
    layout->addWidget(laBrowserRecords);
#endif

    // The chosen pupil on one page, a class at a glance on the other.
    twPages = new QTabWidget(this);
    twPages->setObjectName(QStringLiteral("twPages"));
    layout->addWidget(twPages, 1);
    auto* pupilPage = new QWidget(twPages);
    auto* body = new QHBoxLayout(pupilPage);
    twPages->addTab(pupilPage, QStringLiteral("Pupil"));
    // The handler for page changes compares the page with this widget, not with an index, so the
    // order of the tabs can change without breaking the export button.
    wgClassView = new TClassView(twPages);
    twPages->addTab(wgClassView, QStringLiteral("Class"));
    auto* pupilsColumn = new QVBoxLayout();
    auto* pupilsLabel = new QLabel(QStringLiteral("Pupils"), this);
    pupilsColumn->addWidget(pupilsLabel);
    // The parent given here is provisional: adding the layout to the pupil page's layout moves the
    // list under that page, so it is hidden together with its tab.
    lbPupils = new QListWidget(this);
    lbPupils->setObjectName(QStringLiteral("lbPupils"));
    lbPupils->setAccessibleName(pupilsLabel->text());
    lbPupils->setMaximumWidth(220);
    pupilsColumn->addWidget(lbPupils);
    // Left empty here and handed to TResultsTeacher below, together with the bottom row of
    // buttons.
    auto* pupilButtons = new QVBoxLayout();
    pupilsColumn->addLayout(pupilButtons);
    body->addLayout(pupilsColumn);

    auto* details = new QVBoxLayout();
    body->addLayout(details, 1);
    // A view does not own its model, so the model is given this window as its parent and is
    // deleted with it.
    testsModel_ = new TTestsTableModel(this);
    tbTests = new QTableView(this);
    tbTests->setObjectName(QStringLiteral("tbTests"));
    tbTests->setModel(testsModel_);
    tbTests->verticalHeader()->hide();
    tbTests->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbTests->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbTests->horizontalHeader()->setStretchLastSection(true);
    // Rows of one height, so the view never measures every row of a long history.
    tbTests->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tbTests->setAccessibleName(QStringLiteral("Tests"));
    // Tab leaves the table for the next control; the arrows move within it.
    tbTests->setTabKeyNavigation(false);
    details->addWidget(tbTests, 2);
    chResults = new TResultsChart(this);
    chResults->setAccessibleName(QStringLiteral("Success over time"));
    chResults->setMinimumHeight(220);
    details->addWidget(chResults, 3);
    // The mistakes of the last tests, and beside them what each skill's working shows.
    twPupilDetails = new QTabWidget(this);
    twPupilDetails->setObjectName(QStringLiteral("twPupilDetails"));
    details->addWidget(twPupilDetails, 2);
    auto* mistakesPage = new QWidget(twPupilDetails);
    auto* mistakesColumn = new QVBoxLayout(mistakesPage);
    mistakesColumn->setContentsMargins(0, 0, 0, 0);
    twPupilDetails->addTab(mistakesPage, QStringLiteral("Mistakes"));
    wgMastery = new TMasteryView(twPupilDetails);
    twPupilDetails->addTab(wgMastery, QStringLiteral("Skills"));
    auto* mistakesLabel = new QLabel(QStringLiteral("Mistakes that recur"), mistakesPage);
    mistakesColumn->addWidget(mistakesLabel);
    tbMistakes = Table(mistakesPage, "tbMistakes",
                       {QStringLiteral("Mistake"), QStringLiteral("Count"), QString()});
    tbMistakes->setAccessibleName(mistakesLabel->text());
    // The mistake's text takes the spare width; the count and the button stay as wide as their
    // contents. The last column must stop stretching first, or it would compete with the text for
    // the room.
    tbMistakes->horizontalHeader()->setStretchLastSection(false);
    tbMistakes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tbMistakes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tbMistakes->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    tbMistakes->setTabKeyNavigation(false);
    mistakesColumn->addWidget(tbMistakes, 1);

    auto* buttons = new QHBoxLayout();
    layout->addLayout(buttons);
    btExport = new QPushButton(QStringLiteral("Export ..."), this);
    btExport->setObjectName(QStringLiteral("btExport"));
    buttons->addWidget(btExport);
    buttons->addStretch(1);
    btClose = new QPushButton(QStringLiteral("Close"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    buttons->addWidget(btClose);

    // Gets this window by reference while it is still being built, so whatever it reaches through
    // the reference has to be set up above this line.
    teacher_ = new TResultsTeacher(*this, pupilButtons, buttons);

    // The class page asks through this window, so a password given on either page serves both.
    wgClassView->SetAskTeacher([this] { return AskTeacher(); });
    // Escape closes it, as it closes a dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With the window as context the key works whichever control inside has the focus.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The row carried by the signal is ignored: ShowPupil reads the current row itself, so Reload
    // can call it directly too.
    connect(lbPupils, &QListWidget::currentRowChanged, this, [this] { ShowPupil(); });
    connect(btExport, &QPushButton::clicked, this, [this] { ExportCsv(); });
    connect(btClose, &QPushButton::clicked, this, &QWidget::close);
    // Signal joined to signal: requests from the class and skills pages leave the window in the
    // same form as those from the mistakes table.
    connect(wgClassView, &TClassView::practiseRequested, this, &TfResults::practiseRequested);
    connect(wgMastery, &TMasteryView::practiseRequested, this, &TfResults::practiseRequested);
    connect(wgMastery, &TMasteryView::reportRequested, this, [this] {
        // Chosen returns a copy, so the pupil stays valid even if the list is reloaded while the
        // dialog runs its own event loop.
        const std::optional<TPupil> pupil = Chosen();
        if (!pupil) {
            return;
        }
        TfPupilReport dialog({*pupil, Tests(), wgMastery->Mastery()}, this);
        dialog.exec();
    });
    // The answers' export belongs to the pupil's page; the class page has its own.
    connect(twPages, &QTabWidget::currentChanged, this,
            [this](int page) { btExport->setVisible(twPages->widget(page) != wgClassView); });
}

// Defined here, where TRecordsDb is a complete type; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
TfResults::~TfResults() = default;

// A refused or cancelled password leaves unlocked_ false, so the next call asks again; after a
// success no dialog is opened.
bool TfResults::AskTeacher() {
    if (!unlocked_) {
        unlocked_ = TfTeacherPassword::Ask(this);
    }
    return unlocked_;
}

// The fit is done at each showing and not in the constructor, so it uses the minimum size the
// contents need at that moment.
void TfResults::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    KeepOnScreen();
}

// Since it is hiding that clears the flag, an Unlock made just before the window is shown still
// holds once it is open.
void TfResults::hideEvent(QHideEvent* event) {
    // Closed, it asks again when it is next opened.
    unlocked_ = false;
    QWidget::hideEvent(event);
}

void TfResults::KeepOnScreen() {
    FitOnScreen(*this, minimumSizeHint());
}

// Refers to the tests held by the table's model. Copy them if they are needed beyond the next
// ShowPupil or Reload, which replace them.
const std::vector<TTestSummary>& TfResults::Tests() const {
    return testsModel_->Tests();
}

// The choice is carried over by name and class, not by row, since rows can shift: if Ben was row 1
// and a new pupil is now listed before him, ChoosePupil finds him at row 2.
void TfResults::Reload() {
    zone_ = QTimeZone::systemTimeZone();
    const std::optional<TPupil> chosen = Chosen();
    // Without the block, clearing the list would run ShowPupil in the middle of the reload.
    lbPupils->blockSignals(true);
    lbPupils->clear();
    lbPupils->blockSignals(false);
    pupils_.clear();
    // The old database is closed before the new one is opened. The skills and class views may hold
    // the old pointer until SetPupil and SetRecords replace it further down, so nothing in between
    // may make them read.
    db_.reset();
    TConfiguredRecords opened = OpenConfiguredRecords();
    db_ = std::move(opened.Db);
    QString status;
    // Records that do not exist yet and records without pupils give the same message; other
    // failures show their own text. In each of these cases the rest of the method still runs and
    // empties the views.
    if (!db_) {
        status = opened.Problem.Kind == TProblemKind::pkNothingRecorded
                     ? messages::NothingRecorded()
                     : opened.Problem.Text;
    } else if (auto pupils = db_->Pupils(); pupils.Value) {
        pupils_ = std::move(*pupils.Value);
        if (pupils_.empty()) {
            status = messages::NothingRecorded();
        }
    } else {
        status = pupils.Problem.Text;
    }
    laStatus->setText(status);
    laStatus->setVisible(!status.isEmpty());
    lbPupils->blockSignals(true);
    // Added in the order of pupils_, which keeps row and index equal. Sorting the list widget
    // would break Chosen and ShowPupil.
    for (const TPupil& pupil : pupils_) {
        lbPupils->addItem(PupilLabel(pupil.Name, pupil.Class));
    }
    btExport->setEnabled(!pupils_.empty());
    // The choice is made quietly and the pupil shown once.
    if (!pupils_.empty() && !(chosen && ChoosePupil(chosen->Name, chosen->Class))) {
        // Reached when no pupil was chosen before, or when the one chosen is no longer in the
        // records.
        lbPupils->setCurrentRow(0);
    }
    lbPupils->blockSignals(false);
    ShowPupil();
    // Comes last because it needs the final database pointer and pupil list; the pointer is null
    // when the records could not be opened.
    wgClassView->SetRecords(db_.get(), pupils_);
}

// Does as little as the case allows: a full reload for a pupil not yet listed, the class view
// alone for a pupil who is not on show, and one test read for the pupil who is.
void TfResults::FollowRecording(const QString& name, const QString& className) {
    const std::optional<TPupil> chosen = Chosen();
    const bool known = std::any_of(pupils_.begin(), pupils_.end(), [&](const TPupil& pupil) {
        return pupil.Name == name && pupil.Class == className;
    });
    // Without a database the test just written may be the first, so opening the records again can
    // now succeed.
    if (!db_ || !known) {
        Reload();  // a pupil new to the list
        return;
    }
    // Told before the early return below, because the class page may concern this pupil whoever is
    // chosen on the other page.
    wgClassView->FollowPupil(name, className);
    if (!chosen || chosen->Name != name || chosen->Class != className) {
        return;  // nothing shown has changed
    }
    // The limit of 1 keeps this cheap: after the 400th test one summary is read, not 400.
    auto newest = db_->RecentTests(chosen->Id, 1);
    if (!newest.Value) {
        Reload();
        return;
    }
    // Table and chart get the same summary, so they keep showing the same history.
    for (const TTestSummary& test : *newest.Value) {
        testsModel_->UpdateTest(test);
        chResults->UpdateTest(test);
    }
    // The tests run from oldest to newest, so the new one is at the bottom.
    tbTests->scrollToBottom();
    ShowMistakes(*chosen);
    wgMastery->Refresh();
}

// A changed row shows the pupil through currentRowChanged; Reload blocks that signal and calls
// ShowPupil itself. An empty class matches only pupils recorded without one, not a pupil of that
// name in some class.
bool TfResults::ChoosePupil(const QString& name, const QString& className) {
    for (std::size_t i = 0; i < pupils_.size(); ++i) {
        if (pupils_[i].Name == name && pupils_[i].Class == className) {
            lbPupils->setCurrentRow(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

// The current row is -1 when nothing is chosen. The upper bound covers the moments in a reload
// when the list and pupils_ differ in length.
std::optional<TPupil> TfResults::Chosen() const {
    const int row = lbPupils->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= pupils_.size()) {
        return std::nullopt;
    }
    return pupils_[static_cast<std::size_t>(row)];
}

// Also serves to clear the page: with no pupil or no database the views receive empty data, so
// nothing of the pupil shown before remains.
void TfResults::ShowPupil() {
    std::vector<TTestSummary> tests;
    const int row = lbPupils->currentRow();
    const bool chosen = db_ && row >= 0 && static_cast<std::size_t>(row) < pupils_.size();
    if (chosen) {
        const TPupil& pupil = pupils_[static_cast<std::size_t>(row)];
        if (auto read = db_->Tests(pupil.Id); read.Value) {
            tests = std::move(*read.Value);
        }
        ShowMistakes(pupil);
    } else {
        tbMistakes->setRowCount(0);
    }
    wgMastery->SetPupil(db_.get(), Chosen());
    // The chart must come first, because the next line moves the tests away into the model.
    chResults->SetTests(tests);
    testsModel_->SetTests(std::move(tests), zone_);
    tbTests->resizeColumnsToContents();
    tbTests->scrollToBottom();
    teacher_->UpdateButtons();
}

// Needs an open database: both callers have checked db_ before they get here.
void TfResults::ShowMistakes(const TPupil& pupil) {
    std::vector<TFindingCount> found;
    if (auto counts = db_->RecurringFindings(pupil.Id, kOverviewTests); counts.Value) {
        found = std::move(*counts.Value);
    }
    // Every row made anew: a button left from the pupil shown before would act for them.
    tbMistakes->setRowCount(0);
    tbMistakes->setRowCount(static_cast<int>(found.size()));
    for (std::size_t i = 0; i < found.size(); ++i) {
        const int row = static_cast<int>(i);
        tbMistakes->setItem(row, 0, Cell(FindingCaption(found[i].Kind)));
        tbMistakes->setItem(row, 1, Cell(QString::number(found[i].Count), true));
        // The records store the kind as a name. A name that is not recognised, or a kind without
        // an exercise, still gets its row and count but no button.
        const auto kind = FindingKindFromName(found[i].Kind.toStdString());
        const auto focus = kind ? PracticeFocusForFinding(*kind) : std::nullopt;
        if (!focus) {
            continue;
        }
        auto* practise = new QPushButton(QStringLiteral("Practise this"), tbMistakes);
        practise->setObjectName(QStringLiteral("btPractise_") + found[i].Kind);
        practise->setAccessibleName(QStringLiteral("Practise this: ") +
                                    Caption(PracticeFocusCaption(*focus)));
        // Name, class and focus are captured by value, because the button outlives the local list
        // and pupil may refer into pupils_, which a reload clears.
        connect(practise, &QPushButton::clicked, this,
                [this, name = pupil.Name, pupilClass = pupil.Class, focus = *focus] {
                    emit practiseRequested(name, pupilClass, focus);
                });
        tbMistakes->setCellWidget(row, 2, practise);
    }
    // Room for every kind of mistake a pupil usually has, without scrolling.
    tbMistakes->resizeRowsToContents();
    constexpr int kShownMistakes = 6;
    // Between one and six rows are reserved: 0 mistakes give 1, 2 give 2 and 9 give 6, the rest
    // being scrolled to.
    const int rows = std::max(1, std::min(tbMistakes->rowCount(), kShownMistakes));
    // An empty table has no row 0 to measure, so the default height stands in for it.
    const int rowHeight = tbMistakes->rowCount() > 0
                              ? tbMistakes->rowHeight(0)
                              : tbMistakes->verticalHeader()->defaultSectionSize();
    // With a header of 24 pixels, rows of 30 and a frame of 1, two mistakes need 24 + 60 + 2 = 86
    // pixels and nine need 24 + 180 + 2 = 206.
    tbMistakes->setMinimumHeight(tbMistakes->horizontalHeader()->sizeHint().height() +
                                 rows * rowHeight + 2 * tbMistakes->frameWidth());
}

// The database is checked before the password, so nobody is asked for one when there is nothing to
// export. Cancelling either dialog ends here with no file written.
void TfResults::ExportCsv() {
    if (!db_ || !AskTeacher()) {
        return;
    }
    const std::optional<TPupil> pupil = Chosen();
    const std::optional<TExportChoice> chosen = AskExportPath(
        this, pupil ? QStringLiteral("answers - %1").arg(PupilLabel(pupil->Name, pupil->Class))
                    : QStringLiteral("answers"));
    if (!chosen) {
        return;
    }
    const QString& path = chosen->Path;
    // The chosen pupil only: another of the same name in another class is someone else.
    const TExportFilter filter = pupil ? TExportFilter{pupil->Name, pupil->Class} : TExportFilter{};
    const TExportFormat format = chosen->Format;
    // The writer uses filter by reference and the open database, so it has to run before
    // WriteExport returns and must not be kept for later.
    const TRecordsProblem problem =
        WriteExport(path, RecordsFilePath(), [this, &filter, format](QIODevice& out) {
            return format == TExportFormat::efXlsx ? WriteAnswersXlsx(*db_, out, filter)
                                                   : WriteAnswersCsv(*db_, out, filter);
        });
    // Called after success and failure alike; problem tells it which of the two it was.
    FinishExport(this, path, problem, QStringLiteral("The answers could not be written to %1: %2"));
}

}  // namespace quillsum
