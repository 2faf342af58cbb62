#pragma once
// A table written as an Excel workbook (.xlsx) for a teacher to open: a header row, then one row
// at a time, each cell a text (always shown as the text, never run as a formula), a number or a
// time. A table longer than a sheet's million rows goes on in further sheets, each with the
// header, so that nothing is cut.

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

#include "records_problem.h"

namespace quillsum {

// The rows a sheet holds below its header (Excel's limit of 1,048,576 rows in all).
inline constexpr int kXlsxRowsPerSheet = 1048575;

class TXlsxTable {
public:
    enum class TNumberStyle { nsGeneral, nsThreeDecimals };
    enum class TTimeStyle { tsLocal, tsUtc };

    // sheetName names the first sheet; the next ones are "sheetName 2", "sheetName 3" ...
    TXlsxTable(std::vector<QString> header, const QString& sheetName,
               int rowsPerSheet = kXlsxRowsPerSheet);
    ~TXlsxTable();
    TXlsxTable(const TXlsxTable&) = delete;
    TXlsxTable& operator=(const TXlsxTable&) = delete;

    // Starts the next row; its cells follow from the left.
    void StartRow();
    void Text(QStringView text);
    void Number(double value, TNumberStyle style = TNumberStyle::nsGeneral);
    // The time's wall clock in this computer's zone or in UTC (Excel's times have no zone).
    void Time(const QDateTime& time, TTimeStyle style);
    void Empty();
    // False once a step failed; Finish then says why.
    bool Good() const;
    // Completes the workbook and copies it into out; pkFailed with the reason when a step or
    // the output failed.
    TRecordsProblem Finish(QIODevice& out);

private:
    struct TParts;
    void NextSheet();
    void Check(int error);
    std::unique_ptr<TParts> parts_;
};

}  // namespace quillsum
