/*
 * Serves test summaries to Qt's item views, one row per test, building each cell's text inside
 * data() when a view asks. SetTests replaces the rows and the zone together, while UpdateTest
 * changes or appends a single row. Both announce their changes through the model's own calls, so
 * attached views stay in step with tests_. The free functions at either end write the date and
 * answered texts that data() shows.
 */
#include "tests_table_model.h"

#include <QDateTime>
#include <algorithm>
#include <array>

#include "counted_test.h"
#include "practice.h"
#include "practice_focus.h"

namespace quillsum {
namespace {

// The values are the column positions, and the headers in headerData follow the same order.
// tcColumns is the count and must stay last; a new column goes before it with a header and a case
// in data().
enum TColumn { tcDate, tcQuestions, tcCorrect, tcPercent, tcPractice, tcCounted, tcColumns };

QString Caption(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// A stored "2026-09-07T08:30:00Z" reads "2026-09-07 10:30" in a zone two hours ahead. Seconds are
// cut off, not rounded.
QString LocalMinute(const QString& stored, const QTimeZone& zone) {
    const QDateTime utc = QDateTime::fromString(stored, Qt::ISODate);
    if (!utc.isValid()) {
        return stored;
    }
    const QDateTime local = utc.toTimeZone(zone);
    const QDate date = local.date();
    const QTime time = local.time();
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

TTestsTableModel::TTestsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TTestsTableModel::SetTests(std::vector<TTestSummary> tests, const QTimeZone& zone) {
    beginResetModel();
    tests_ = std::move(tests);
    zone_ = zone;
    endResetModel();
}

// Matches by Id alone, and the whole summary is replaced.
void TTestsTableModel::UpdateTest(const TTestSummary& test) {
    // The test being recorded is the newest: look from the end.
    const auto same = std::find_if(tests_.rbegin(), tests_.rend(),
                                   [&test](const TTestSummary& t) { return t.Id == test.Id; });
    if (same == tests_.rend()) {
        const int row = static_cast<int>(tests_.size());
        // The views must hear of the insertion before the vector grows. With three tests stored,
        // the new one becomes row 3.
        beginInsertRows(QModelIndex(), row, row);
        tests_.push_back(test);
        endInsertRows();
        return;
    }
    *same = test;
    // Turns the reverse iterator into a row: of five tests, the last gives 5 - 0 - 1 = 4.
    const int row = static_cast<int>(tests_.rend() - same - 1);
    emit dataChanged(index(row, 0), index(row, tcColumns - 1));
}

int TTestsTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(tests_.size());
}

int TTestsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : tcColumns;
}

QVariant TTestsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const TTestSummary& test = tests_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        const bool number = column == tcQuestions || column == tcCorrect || column == tcPercent;
        return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (column) {
        case tcDate:
            return LocalMinute(test.Started, zone_);
        case tcQuestions:
            return AnsweredText(test);
        case tcCorrect:
            return QString::number(test.Correct);
        case tcPercent:
            // A test without answers shows a blank, so it is not mistaken for 0 percent.
            return test.Answered > 0 ? QString::number(test.Percent) : QString();
        case tcPractice:
            if (test.Practice) {
                // A stored name that maps to no known focus is shown as it stands.
                const auto focus = PracticeFocusFromName(test.Practice->toStdString());
                return focus ? Caption(PracticeFocusCaption(*focus)) : *test.Practice;
            }
            return QString();
        case tcCounted:
            // Shown, and said why not, so the teacher sees which tests the success leaves out.
            if (CountsInSuccess(test.Finished.has_value(), test.Practice.has_value())) {
                return QStringLiteral("yes");
            }
            // Finished decides the reason, so a practice test broken off reads "no: unfinished".
            return test.Finished ? QStringLiteral("no: practice")
                                 : QStringLiteral("no: unfinished");
        default:
            return {};
    }
}

QVariant TTestsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const std::array<QString, tcColumns> headers{
        QStringLiteral("Date"),           QStringLiteral("Questions"),
        QStringLiteral("Correct"),        QStringLiteral("%"),
        QStringLiteral("Practice focus"), QStringLiteral("Success counted")};
    // Row numbers and other roles come from the base class.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= tcColumns) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return headers[static_cast<std::size_t>(section)];
}

QString AnsweredText(const TTestSummary& test) {
    return test.Answered < test.Questions
               ? QStringLiteral("%1 of %2").arg(test.Answered).arg(test.Questions)
               : QString::number(test.Answered);
}

}  // namespace quillsum
