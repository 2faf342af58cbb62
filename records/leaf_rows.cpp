/*
 * Reads table rows straight from the bytes of a SQLite file, without the SQLite library.
 * ForEachLeafRow opens the file and has TLeafReader check the header and collect the free pages;
 * Open must come before Read, since it sets the page size and limits the rest relies on. Read then
 * goes through the pages in file order, Cell gathers one row's payload and Record decodes its
 * values. The tree above the leaves is not followed, so rows of all tables arrive mixed and
 * without a table name.
 */
#include "leaf_rows.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <optional>

namespace quillsum {
namespace {

constexpr int kHeaderBytes = 100;
constexpr char kTableLeaf = 0x0D;
constexpr int kUtf8 = 1;

// Big-endian, as SQLite stores its numbers. Bounds are not checked here: the caller makes sure
// that four bytes follow `at`.
quint32 Big32(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<uchar>(bytes[at + i]);
    }
    return value;
}

// A SQLite varint at `at` (1 to 9 bytes), moving `at` past it; nothing past `end`.
std::optional<qint64> Varint(const QByteArray& bytes, qsizetype& at, qsizetype end) {
    quint64 value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end) {
            return std::nullopt;
        }
        const auto byte = static_cast<uchar>(bytes[at++]);
        // The ninth byte gives all its eight bits, which makes 8 * 7 + 8 = 64.
        if (i == 8) {
            return static_cast<qint64>((value << 8) | byte);
        }
        // Seven bits a byte, the high bit meaning that more follow: 0x81 0x00 gives (1 << 7) | 0 =
        // 128.
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    return static_cast<qint64>(value);
}

// Keeps a reference to the file, which must stay open and outlive the reader.
class TLeafReader {
public:
    explicit TLeafReader(QFile& file) : file_(file) {}

    bool Open() {
        const QByteArray header = file_.read(kHeaderBytes);
        if (header.size() < kHeaderBytes || !header.startsWith("SQLite format 3")) {
            return false;
        }
        pageSize_ = (static_cast<uchar>(header[16]) << 8) | static_cast<uchar>(header[17]);
        // 65536 does not fit the two header bytes, so the format stores it as 1.
        if (pageSize_ == 1) {
            pageSize_ = 65536;
        }
        // A power of two shares no bit with the number below it (4096 & 4095 is 0). Other text
        // encodings are refused because Record decodes text as UTF-8.
        if (pageSize_ < 512 || (pageSize_ & (pageSize_ - 1)) != 0 || Big32(header, 56) != kUtf8) {
            return false;
        }
        // Bytes reserved at the end of each page hold no cells, so cell limits use usable_ while
        // page positions use pageSize_. The page count comes from the file's real size, and a
        // partial last page is left out.
        usable_ = pageSize_ - static_cast<uchar>(header[20]);
        pages_ = file_.size() / pageSize_;
        // The free list: its trunk pages and the pages each one names are not in use.
        QSet<quint32> seenTrunks;
        // A trunk seen before ends the walk, so a damaged list that loops cannot hang it.
        for (quint32 trunk = Big32(header, 32); trunk != 0 && !seenTrunks.contains(trunk);) {
            seenTrunks.insert(trunk);
            free_.insert(trunk);
            const QByteArray page = Page(trunk);
            if (page.size() < 8) {
                break;
            }
            const quint32 leaves = Big32(page, 4);
            // The count is read from the file and may be too large, so the page's end limits it
            // too: a page of 4096 bytes has room for (4096 - 8) / 4 = 1022 numbers.
            for (quint32 i = 0; i < leaves && 8 + 4 * (static_cast<qint64>(i) + 1) <= page.size();
                 ++i) {
                free_.insert(Big32(page, 8 + 4 * i));
            }
            trunk = Big32(page, 0);
        }
        return true;
    }

    void Read(const std::function<void(const TLeafRow&)>& row) {
        for (qint64 number = 1; number <= pages_; ++number) {
            if (free_.contains(static_cast<quint32>(number))) {
                continue;
            }
            const QByteArray page = Page(static_cast<quint32>(number));
            // On page 1 the file header comes before the page header. Only the page header and the
            // pointers move by it; the cell offsets still count from the start of the page.
            const qsizetype start = number == 1 ? kHeaderBytes : 0;
            if (page.size() != pageSize_ || page[start] != kTableLeaf) {
                continue;
            }
            const int cells =
                (static_cast<uchar>(page[start + 3]) << 8) | static_cast<uchar>(page[start + 4]);
            for (int i = 0; i < cells; ++i) {
                const qsizetype pointer = start + 8 + 2 * i;
                if (pointer + 2 > usable_) {
                    break;
                }
                const qsizetype at = (static_cast<uchar>(page[pointer]) << 8) |
                                     static_cast<uchar>(page[pointer + 1]);
                // A cell that does not parse is passed over alone, and the page's other cells are
                // still read.
                if (const std::optional<TLeafRow> cell = Cell(page, at)) {
                    row(*cell);
                }
            }
        }
    }

private:
    QByteArray Page(quint32 number) {
        // Pages count from 1, so page 3 of 4096 bytes starts at 8192. The read may come back
        // short, which is why callers check the size.
        if (number == 0 || number > pages_ ||
            !file_.seek(static_cast<qint64>(number - 1) * pageSize_)) {
            return QByteArray();
        }
        return file_.read(pageSize_);
    }

    // The cell's payload, with its overflow pages; nothing when it does not parse.
    std::optional<TLeafRow> Cell(const QByteArray& page, qsizetype at) {
        if (at <= 0 || at >= usable_) {
            return std::nullopt;
        }
        const std::optional<qint64> size = Varint(page, at, usable_);
        const std::optional<qint64> rowId = Varint(page, at, usable_);
        if (!size || !rowId || *size < 0 || *size > 1000000000) {
            return std::nullopt;
        }
        const qint64 most = usable_ - 35;
        QByteArray payload;
        if (*size <= most) {
            if (at + *size > usable_) {
                return std::nullopt;
            }
            payload = page.mid(at, *size);
        } else {
            // SQLite's rule for how much of a long payload stays in the leaf. With 4096 usable
            // bytes most is 4061 and least 489: a payload of 5000 gives k = 489 + 4511 % 4092 =
            // 908, kept here with 4092 in one overflow page; one of 4500 gives k = 4500, above
            // most, so 489 stay.
            const qint64 least = (usable_ - 12) * 32 / 255 - 23;
            const qint64 k = least + (*size - least) % (usable_ - 4);
            const qint64 local = k <= most ? k : least;
            if (at + local + 4 > usable_) {
                return std::nullopt;
            }
            payload = page.mid(at, local);
            QSet<quint32> seen;
            for (quint32 next = Big32(page, at + local); payload.size() < *size;) {
                if (next == 0 || seen.contains(next)) {
                    return std::nullopt;
                }
                seen.insert(next);
                const QByteArray overflow = Page(next);
                if (overflow.size() != pageSize_) {
                    return std::nullopt;
                }
                // An overflow page starts with the number of the next one, then its content; the
                // minimum cuts off the unused end of the last page.
                payload += overflow.mid(4, std::min<qint64>(usable_ - 4, *size - payload.size()));
                next = Big32(overflow, 0);
            }
        }
        TLeafRow row;
        row.RowId = *rowId;
        if (!Record(payload, row.Values)) {
            return std::nullopt;
        }
        return row;
    }

    static bool Record(const QByteArray& payload, QVariantList& values) {
        qsizetype at = 0;
        const std::optional<qint64> headerSize = Varint(payload, at, payload.size());
        if (!headerSize || *headerSize < at || *headerSize > payload.size()) {
            return false;
        }
        // The header, whose size counts its own varint, lists the types; the values follow in the
        // same order, so body moves on by each value's length.
        qsizetype body = *headerSize;
        while (at < *headerSize) {
            const std::optional<qint64> type = Varint(payload, at, *headerSize);
            if (!type || *type < 0 || *type == 10 || *type == 11) {
                return false;
            }
            static constexpr int kIntegerBytes[] = {0, 1, 2, 3, 4, 6, 8};
            if (*type == 0) {
                // A column that is an INTEGER PRIMARY KEY is stored as null too; its value is the
                // row's RowId.
                values << QVariant();
            } else if (*type <= 6) {
                const int bytes = kIntegerBytes[*type];
                if (body + bytes > payload.size()) {
                    return false;
                }
                // Only the first byte is signed, which carries the sign through the shifts: 0xFF
                // 0xFE gives -1, then -2.
                qint64 value = static_cast<signed char>(payload[body]);
                for (int i = 1; i < bytes; ++i) {
                    value = (value << 8) | static_cast<uchar>(payload[body + i]);
                }
                body += bytes;
                values << QVariant(value);
            } else if (*type == 7) {
                if (body + 8 > payload.size()) {
                    return false;
                }
                quint64 bits = 0;
                for (int i = 0; i < 8; ++i) {
                    bits = (bits << 8) | static_cast<uchar>(payload[body + i]);
                }
                body += 8;
                double value = 0;
                std::memcpy(&value, &bits, sizeof value);
                values << QVariant(value);
            } else if (*type == 8 || *type == 9) {
                // Types 8 and 9 are the numbers 0 and 1 themselves and take no bytes in the body.
                values << QVariant(static_cast<qint64>(*type - 8));
            } else {
                // Even types are blobs and odd ones text: 17 is a text of 2 bytes, 18 a blob of 3.
                const qint64 length = (*type - 12) / 2;
                if (body + length > payload.size()) {
                    return false;
                }
                const QByteArray bytes = payload.mid(body, length);
                body += length;
                if (*type % 2 == 1) {
                    values << QVariant(QString::fromUtf8(bytes));
                } else {
                    values << QVariant(bytes);
                }
            }
        }
        // The list can be shorter than the table has columns, as SQLite does not rewrite old rows
        // when a column is added.
        return true;
    }

    QFile& file_;
    qint64 pageSize_ = 0;
    qint64 usable_ = 0;
    qint64 pages_ = 0;
    QSet<quint32> free_;
};

}  // namespace

bool ForEachLeafRow(const QString& file, const std::function<void(const TLeafRow&)>& row) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    TLeafReader reader(in);
    if (!reader.Open()) {
        return false;
    }
    reader.Read(row);
    // True means that the file could be read through, even when no row was found.
    return true;
}

}  // namespace quillsum
