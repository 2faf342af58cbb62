#pragma once
// The results window's list of a pupil's tests as a table model: the texts are made only for
// the rows a view asks for, so a history of tens of thousands of tests shows at once.

#include <QAbstractTableModel>
#include <QTimeZone>
#include <vector>

#include "records_types.h"

namespace quillsum {

class TTestsTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TTestsTableModel(QObject* parent);

    // Shows these tests, their dates in that zone.
    void SetTests(std::vector<TTestSummary> tests, const QTimeZone& zone);
    // The test of that id now reads so; added at the end when it is new.
    void UpdateTest(const TTestSummary& test);
    // The tests shown, oldest first.
    const std::vector<TTestSummary>& Tests() const { return tests_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<TTestSummary> tests_;
    QTimeZone zone_;
};

// The answered questions as the table shows them: "10", or "7 of 10" for a test left
// unfinished.
QString AnsweredText(const TTestSummary& test);

// "2026-09-07 10:30" in that zone for a stored UTC time; the stored text when it is no time.
QString LocalMinute(const QString& stored, const QTimeZone& zone);

}  // namespace quillsum
