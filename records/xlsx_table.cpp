#include "xlsx_table.h"

#include <xlsxwriter.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#include <clocale>
#endif

#include "records_messages.h"

namespace quillsum {
namespace {

constexpr qint64 kCopyBytes = 1 << 16;
constexpr double kTimeWidth = 20;
constexpr double kNarrowest = 8;
constexpr double kWidest = 60;

// libxlsxwriter opens its files with the C library, which on Windows reads a name in the ANSI
// code page: a folder such as C:\Users\Schüler\... is named so, or by its short name when the
// code page cannot spell it.
QByteArray LibraryFolderName(const QString& path) {
#ifdef _WIN32
    const QByteArray ansi = path.toLocal8Bit();
    if (QString::fromLocal8Bit(ansi) == path) {
        return ansi;
    }
    const std::wstring wide = path.toStdWString();
    std::wstring shortName(MAX_PATH, L'\0');
    const DWORD n = GetShortPathNameW(wide.c_str(), shortName.data(), MAX_PATH);
    shortName.resize(n > 0 && n < MAX_PATH ? n : 0);
    return QString::fromStdWString(shortName).toLocal8Bit();
#else
    return QFile::encodeName(path);
#endif
}

// libxlsxwriter writes numbers with the C library's printf, which a program's locale (de_DE:
// 12,25) would make unreadable to Excel: the thread writes them in the C locale while the
// workbook is made. Windows' build of the library has its own locale-free formatting.
class TCNumbers {
public:
    TCNumbers() {
#ifndef _WIN32
        c_ = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
        if (c_ != static_cast<locale_t>(nullptr)) {
            previous_ = uselocale(c_);
        }
#endif
    }
    ~TCNumbers() {
#ifndef _WIN32
        if (c_ != static_cast<locale_t>(nullptr)) {
            uselocale(previous_);
            freelocale(c_);
        }
#endif
    }
    TCNumbers(const TCNumbers&) = delete;
    TCNumbers& operator=(const TCNumbers&) = delete;

private:
#ifndef _WIN32
    locale_t c_ = static_cast<locale_t>(nullptr);
    locale_t previous_ = static_cast<locale_t>(nullptr);
#endif
};

// Excel reads _xHHHH_ in a text as the character HHHH: an underscore that begins such a run is
// written as _x005F_, so that the text shows as it was recorded.
QByteArray CellText(QStringView text) {
    static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    if (!text.contains(u"_x")) {
        return text.toUtf8();
    }
    return text.toString().replace(escapeLike, QStringLiteral("_x005F_")).toUtf8();
}

}  // namespace

struct TXlsxTable::TParts {
    TCNumbers Numbers;  // first made, last undone
    std::vector<QString> Header;
    QString SheetName;
    int RowsPerSheet = kXlsxRowsPerSheet;
    QTemporaryDir Folder;
    QByteArray Folder8Bit;
    QString File;
    lxw_workbook* Workbook = nullptr;
    std::vector<lxw_worksheet*> Sheets;
    lxw_format* ThreeDecimals = nullptr;
    lxw_format* LocalTime = nullptr;
    lxw_format* UtcTime = nullptr;
    lxw_worksheet* Sheet = nullptr;
    int Row = 0;  // the row being written in Sheet; 0 is the header
    lxw_col_t Column = 0;
    std::vector<double> Widths;
    QString Problem;
};

TXlsxTable::TXlsxTable(std::vector<QString> header, const QString& sheetName, int rowsPerSheet)
    : parts_(std::make_unique<TParts>()) {
    TParts& p = *parts_;
    p.Header = std::move(header);
    p.SheetName = sheetName;
    p.RowsPerSheet = std::max(1, rowsPerSheet);
    for (const QString& title : p.Header) {
        p.Widths.push_back(std::clamp(static_cast<double>(title.size()) + 2, kNarrowest, kWidest));
    }
    if (!p.Folder.isValid()) {
        p.Problem = messages::NoWorkbookFolder(p.Folder.errorString());
        return;
    }
    p.File = p.Folder.filePath(QStringLiteral("export.xlsx"));
    p.Folder8Bit = LibraryFolderName(p.Folder.path());
    // Row by row to the library's own files in the private folder: a school's million answers
    // are never all in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = p.Folder8Bit.data();
    options.use_zip64 = LXW_TRUE;
    const QByteArray file = p.Folder8Bit + "/export.xlsx";
    p.Workbook = workbook_new_opt(file.constData(), &options);
    if (p.Workbook == nullptr) {
        p.Problem = messages::WorkbookNotStarted();
        return;
    }
    p.ThreeDecimals = workbook_add_format(p.Workbook);
    format_set_num_format(p.ThreeDecimals, "0.000");
    p.LocalTime = workbook_add_format(p.Workbook);
    format_set_num_format(p.LocalTime, "yyyy-mm-dd hh:mm:ss");
    p.UtcTime = workbook_add_format(p.Workbook);
    format_set_num_format(p.UtcTime, "yyyy-mm-dd hh:mm:ss \"UTC\"");
    NextSheet();
}

TXlsxTable::~TXlsxTable() {
    if (parts_->Workbook != nullptr) {
        workbook_close(parts_->Workbook);
    }
}

bool TXlsxTable::Good() const {
    return parts_->Problem.isEmpty();
}

void TXlsxTable::Check(int error) {
    if (error != LXW_NO_ERROR && parts_->Problem.isEmpty()) {
        parts_->Problem = QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)));
    }
}

void TXlsxTable::NextSheet() {
    TParts& p = *parts_;
    const QString name = p.Sheets.empty()
                             ? p.SheetName
                             : QStringLiteral("%1 %2").arg(p.SheetName).arg(p.Sheets.size() + 1);
    p.Sheet = workbook_add_worksheet(p.Workbook, name.toUtf8().constData());
    if (p.Sheet == nullptr) {
        p.Problem = messages::WorkbookFull();
        return;
    }
    p.Sheets.push_back(p.Sheet);
    worksheet_freeze_panes(p.Sheet, 1, 0);
    for (std::size_t c = 0; c < p.Header.size(); ++c) {
        Check(worksheet_write_string(p.Sheet, 0, static_cast<lxw_col_t>(c),
                                     CellText(p.Header[c]).constData(), nullptr));
    }
    p.Row = 0;
}

void TXlsxTable::StartRow() {
    TParts& p = *parts_;
    if (!Good()) {
        return;
    }
    if (p.Row >= p.RowsPerSheet) {
        NextSheet();
    }
    ++p.Row;
    p.Column = 0;
}

void TXlsxTable::Text(QStringView text) {
    TParts& p = *parts_;
    if (Good() && !text.isEmpty()) {
        // A string cell: Excel shows it as it is, whatever character it begins with.
        Check(worksheet_write_string(p.Sheet, static_cast<lxw_row_t>(p.Row), p.Column,
                                     CellText(text).constData(), nullptr));
        if (p.Column < p.Widths.size()) {
            p.Widths[p.Column] =
                std::clamp(static_cast<double>(text.size()) + 2, p.Widths[p.Column], kWidest);
        }
    }
    ++p.Column;
}

void TXlsxTable::Number(double value, TNumberStyle style) {
    TParts& p = *parts_;
    if (Good()) {
        Check(worksheet_write_number(
            p.Sheet, static_cast<lxw_row_t>(p.Row), p.Column, value,
            style == TNumberStyle::nsThreeDecimals ? p.ThreeDecimals : nullptr));
    }
    ++p.Column;
}

void TXlsxTable::Time(const QDateTime& time, TTimeStyle style) {
    TParts& p = *parts_;
    if (Good()) {
        const QDateTime wall = style == TTimeStyle::tsUtc ? time.toUTC() : time.toLocalTime();
        const QDate date = wall.date();
        const QTime clock = wall.time();
        lxw_datetime cell{date.year(),  date.month(),   date.day(),
                          clock.hour(), clock.minute(), clock.second() + clock.msec() / 1000.0};
        Check(worksheet_write_datetime(p.Sheet, static_cast<lxw_row_t>(p.Row), p.Column, &cell,
                                       style == TTimeStyle::tsUtc ? p.UtcTime : p.LocalTime));
        if (p.Column < p.Widths.size()) {
            p.Widths[p.Column] =
                std::max(p.Widths[p.Column], kTimeWidth + 4 * (style == TTimeStyle::tsUtc));
        }
    }
    ++p.Column;
}

void TXlsxTable::Empty() {
    ++parts_->Column;
}

TRecordsProblem TXlsxTable::Finish(QIODevice& out) {
    TParts& p = *parts_;
    if (p.Workbook == nullptr) {
        return {TProblemKind::pkFailed, p.Problem};
    }
    for (lxw_worksheet* sheet : p.Sheets) {
        for (std::size_t c = 0; c < p.Widths.size(); ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            Check(worksheet_set_column(sheet, column, column, p.Widths[c], nullptr));
        }
    }
    const lxw_error closed = workbook_close(p.Workbook);
    p.Workbook = nullptr;
    Check(closed);
    if (!Good()) {
        return {TProblemKind::pkFailed, messages::WorkbookNotMade(p.Problem)};
    }
    QFile made(p.File);
    if (!made.open(QIODevice::ReadOnly)) {
        return {TProblemKind::pkFailed, made.errorString()};
    }
    while (!made.atEnd()) {
        const QByteArray chunk = made.read(kCopyBytes);
        if (chunk.isEmpty()) {
            return {TProblemKind::pkFailed, made.errorString()};
        }
        // A short write is tried again for the rest, so the system's reason for a refusal is seen.
        for (qsizetype done = 0; done < chunk.size();) {
            const qint64 n = out.write(chunk.constData() + done, chunk.size() - done);
            if (n <= 0) {
                return {TProblemKind::pkFailed, out.errorString()};
            }
            done += n;
        }
    }
    return {};
}

}  // namespace quillsum
