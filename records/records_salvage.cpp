#include "records_salvage.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <vector>

#include "connection_name.h"
#include "leaf_rows.h"

namespace quillsum {
namespace {

constexpr qint64 kNoRow = std::numeric_limits<qint64>::min();
constexpr int kHeaderBytes = 100;

QString Quoted(const QString& identifier) {
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QStringList Columns(QSqlDatabase& db, const QString& table) {
    QSqlQuery query(db);
    QStringList columns;
    if (query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)))) {
        while (query.next()) {
            columns << query.value(1).toString();
        }
    }
    return columns;
}

QStringList Tables(QSqlDatabase& db) {
    QSqlQuery query(db);
    QStringList tables;
    if (query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                  "NOT LIKE 'sqlite_%' ORDER BY rowid"))) {
        while (query.next()) {
            tables << query.value(0).toString();
        }
    }
    return tables;
}

int Count(QSqlDatabase& db, const QString& table) {
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Quoted(table))) && query.next()
               ? query.value(0).toInt()
               : 0;
}

// Copies one table's rows in rowid order. A page SQLite cannot read ends a scan; the scan starts
// again behind it, at the first row id that can be reached (found by doubling, then halving).
class TTableCopy {
public:
    TTableCopy(QSqlDatabase& from, QSqlDatabase& into, const QString& table,
               const QStringList& columns)
        : from_(from), into_(into) {
        const QString list = columns.join(u',');
        select_ = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid")
                      .arg(list, Quoted(table));
        insert_ = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                      .arg(Quoted(table), list,
                           QStringList(columns.size(), QStringLiteral("?")).join(u','));
        columns_ = static_cast<int>(columns.size());
    }

    // True when every row was read; false when pages were stepped over or never reached.
    bool Run() {
        qint64 after = kNoRow;
        for (;;) {
            const std::optional<qint64> last = Scan(after);
            if (!last) {
                return !stepped_;  // read to the end
            }
            stepped_ = true;
            const std::optional<qint64> resume = NextReadable(*last);
            if (!resume) {
                return false;
            }
            after = *resume;
        }
    }

private:
    // Copies the rows after `after`; nothing when it read to the end, else the last row id it
    // reached before a read failed.
    std::optional<qint64> Scan(qint64 after) {
        QSqlQuery read(from_);
        read.setForwardOnly(true);
        read.prepare(select_);
        read.addBindValue(after);
        if (!read.exec()) {
            return after;
        }
        QSqlQuery write(into_);
        write.prepare(insert_);
        while (read.next()) {
            after = read.value(0).toLongLong();
            for (int i = 0; i < columns_; ++i) {
                write.bindValue(i, read.value(i + 1));
            }
            write.exec();
        }
        return read.lastError().isValid() ? std::optional<qint64>(after) : std::nullopt;
    }

    bool Readable(qint64 after) {
        QSqlQuery read(from_);
        read.setForwardOnly(true);
        read.prepare(select_);
        read.addBindValue(after);
        return read.exec() && (read.next() || !read.lastError().isValid());
    }

    // The smallest start behind `failed` from which a scan reads again; nothing when none does.
    std::optional<qint64> NextReadable(qint64 failed) {
        constexpr qint64 kMax = std::numeric_limits<qint64>::max();
        qint64 step = 1;
        qint64 low = failed;  // the last start known not to read
        while (!Readable(Plus(failed, step))) {
            if (step == kMax || Plus(failed, step) == kMax) {
                return std::nullopt;
            }
            low = Plus(failed, step);
            // Capped, so a scan that reads nowhere ends instead of overflowing.
            step = step > kMax / 2 ? kMax : step * 2;
        }
        // Readable at failed + step, not at low: the first readable start lies between.
        qint64 high = Plus(failed, step);
        while (high - low > 1) {
            const qint64 middle = low + (high - low) / 2;
            (Readable(middle) ? high : low) = middle;
        }
        return high;
    }

    static qint64 Plus(qint64 start, qint64 step) {
        return start > std::numeric_limits<qint64>::max() - step
                   ? std::numeric_limits<qint64>::max()
                   : start + step;
    }

    QSqlDatabase& from_;
    QSqlDatabase& into_;
    QString select_;
    QString insert_;
    int columns_ = 0;
    bool stepped_ = false;
};

// A table's columns as the damaged file declares them, for telling its rows on the leaf pages.
struct TColumn {
    QString Name;
    QString Type;  // upper case
    bool NotNull = false;
    bool RowId = false;  // the INTEGER PRIMARY KEY: the row id, stored as null
};

struct TTableShape {
    QString Table;
    std::vector<TColumn> Columns;
    bool Incomplete = false;  // SQLite could not read every row of it
};

std::vector<TColumn> ShapeOf(QSqlDatabase& db, const QString& table) {
    QSqlQuery query(db);
    std::vector<TColumn> columns;
    if (query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)))) {
        while (query.next()) {
            TColumn column;
            column.Name = query.value(1).toString();
            column.Type = query.value(2).toString().toUpper();
            column.NotNull = query.value(3).toInt() != 0;
            column.RowId = query.value(5).toInt() == 1 && column.Type == QStringLiteral("INTEGER");
            columns.push_back(column);
        }
    }
    return columns;
}

// True when the record's values fit the table's columns in number and kind. A record may lack
// trailing columns added later (they read as null or their default).
bool Fits(const std::vector<TColumn>& columns, const QVariantList& values) {
    if (values.isEmpty() || values.size() > static_cast<qsizetype>(columns.size())) {
        return false;
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TColumn& column = columns[i];
        if (static_cast<qsizetype>(i) >= values.size()) {
            if (column.NotNull) {
                return false;
            }
            continue;
        }
        const QVariant& value = values[static_cast<qsizetype>(i)];
        const int type = value.metaType().id();
        if (column.RowId) {
            if (!value.isNull()) {
                return false;
            }
        } else if (value.isNull()) {
            if (column.NotNull) {
                return false;
            }
        } else if (column.Type.contains(QStringLiteral("INT"))) {
            if (type != QMetaType::LongLong) {
                return false;
            }
        } else if (column.Type.contains(QStringLiteral("TEXT"))) {
            if (type != QMetaType::QString) {
                return false;
            }
        } else if (column.Type.contains(QStringLiteral("REAL"))) {
            if (type != QMetaType::Double && type != QMetaType::LongLong) {
                return false;
            }
        }
    }
    return true;
}

// Carries the rows of the incomplete tables that their leaf pages still hold, read from the
// file's bytes. The file is a private copy that nothing else opens, so reading it beside the
// connection costs no one a lock. A row that would fit two tables is left out.
void CopyLeafRows(const QString& file, const std::vector<TTableShape>& shapes, QSqlDatabase& into) {
    std::vector<std::optional<QSqlQuery>> inserts(shapes.size());
    std::vector<std::vector<int>> positions(shapes.size());  // record position of each column
    const QStringList intoTables = Tables(into);
    for (std::size_t t = 0; t < shapes.size(); ++t) {
        if (!shapes[t].Incomplete || !intoTables.contains(shapes[t].Table)) {
            continue;
        }
        const QStringList theirs = Columns(into, shapes[t].Table);
        QStringList names;
        for (std::size_t c = 0; c < shapes[t].Columns.size(); ++c) {
            if (theirs.contains(shapes[t].Columns[c].Name)) {
                names << shapes[t].Columns[c].Name;
                positions[t].push_back(static_cast<int>(c));
            }
        }
        if (names.isEmpty()) {
            continue;
        }
        inserts[t].emplace(into);
        inserts[t]->prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                                .arg(Quoted(shapes[t].Table), names.join(u','),
                                     QStringList(names.size(), QStringLiteral("?")).join(u',')));
    }
    ForEachLeafRow(file, [&](const TLeafRow& row) {
        std::optional<std::size_t> only;
        for (std::size_t t = 0; t < shapes.size(); ++t) {
            if (Fits(shapes[t].Columns, row.Values)) {
                if (only) {
                    return;
                }
                only = t;
            }
        }
        if (!only || !inserts[*only]) {
            return;
        }
        QSqlQuery& insert = *inserts[*only];
        const TTableShape& shape = shapes[*only];
        for (std::size_t i = 0; i < positions[*only].size(); ++i) {
            const int c = positions[*only][i];
            QVariant value = shape.Columns[static_cast<std::size_t>(c)].RowId
                                 ? QVariant(row.RowId)
                                 : (c < row.Values.size() ? row.Values[c] : QVariant());
            insert.bindValue(static_cast<int>(i), value);
        }
        insert.exec();
    });
}

// A file cut short is given back its missing pages as zeros, up to the size its header names,
// so that SQLite reads the pages that are there (a lost page reads as damaged, not the file).
void PadToWholePages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return;
    }
    const QByteArray header = file.read(kHeaderBytes);
    if (header.size() < kHeaderBytes) {
        return;
    }
    const auto byte = [&header](int at) {
        return static_cast<quint32>(static_cast<uchar>(header[at]));
    };
    qint64 pageSize = (byte(16) << 8) | byte(17);
    if (pageSize == 1) {
        pageSize = 65536;
    }
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
        return;
    }
    const qint64 whole = (file.size() + pageSize - 1) / pageSize;
    // The header's page count counts only while its two change counters agree; a damaged count
    // never makes the copy more than about twice as large.
    const bool counted = header.mid(24, 4) == header.mid(92, 4);
    const qint64 named =
        counted ? (byte(28) << 24) | (byte(29) << 16) | (byte(30) << 8) | byte(31) : whole;
    file.resize(std::clamp(named, whole, 2 * whole + 256) * pageSize);
}

// A damaged name index can have let one pupil in twice; the new file keeps the first row, and
// the tests of the other are given to it rather than lost.
void JoinDoubledPupils(QSqlDatabase& from, QSqlDatabase& into) {
    QSqlQuery lost(into);
    lost.setForwardOnly(true);
    if (!lost.exec(QStringLiteral(
            "SELECT DISTINCT pupil_id FROM tests WHERE pupil_id NOT IN (SELECT id FROM pupils)"))) {
        return;
    }
    std::vector<qint64> missing;
    while (lost.next()) {
        missing.push_back(lost.value(0).toLongLong());
    }
    lost.finish();
    for (const qint64 id : missing) {
        QSqlQuery was(from);
        was.prepare(QStringLiteral("SELECT name, class FROM pupils WHERE id = ?"));
        was.addBindValue(id);
        if (!was.exec() || !was.next()) {
            continue;
        }
        QSqlQuery kept(into);
        kept.prepare(QStringLiteral("SELECT id FROM pupils WHERE name = ? AND class = ?"));
        kept.addBindValue(was.value(0));
        kept.addBindValue(was.value(1));
        if (!kept.exec() || !kept.next()) {
            continue;
        }
        QSqlQuery move(into);
        move.prepare(QStringLiteral("UPDATE tests SET pupil_id = ? WHERE pupil_id = ?"));
        move.addBindValue(kept.value(0));
        move.addBindValue(id);
        move.exec();
    }
}

QString SourceConnectionName() {
    return UniqueConnectionName("salvage");
}

}  // namespace

TSalvaged SalvageRecords(const QString& damagedFile, QSqlDatabase& into) {
    // Read from a copy in a private folder beside it: the damaged file stays exactly as it was,
    // and the copy can be mended where SQLite refuses a cut file.
    QTemporaryDir work(QFileInfo(damagedFile).absolutePath() + QStringLiteral("/.salvage-XXXXXX"));
    const QString copy = work.filePath(QStringLiteral("copy.sqlite"));
    if (!work.isValid() || !QFile::copy(damagedFile, copy)) {
        return {};
    }
    QFile::copy(damagedFile + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
    PadToWholePages(copy);
    const QString name = SourceConnectionName();
    {
        QSqlDatabase from = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        from.setDatabaseName(copy);
        from.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery pragma(into);
        // Rows come in any order and some are lost: the links are checked once at the end.
        pragma.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        if (from.open() && into.transaction()) {
            const QStringList present = Tables(from);
            // Every table of the damaged file, so that a leaf row is given only to the one
            // table it can belong to.
            std::vector<TTableShape> shapes;
            for (const QString& table : present) {
                shapes.push_back({table, ShapeOf(from, table), false});
            }
            bool incomplete = false;
            for (const QString& table : Tables(into)) {
                if (!present.contains(table)) {
                    continue;
                }
                const QStringList theirs = Columns(from, table);
                QStringList common;
                for (const QString& column : Columns(into, table)) {
                    if (theirs.contains(column)) {
                        common << column;
                    }
                }
                if (!common.isEmpty() && !TTableCopy(from, into, table, common).Run()) {
                    shapes[static_cast<std::size_t>(present.indexOf(table))].Incomplete = true;
                    incomplete = true;
                }
            }
            if (incomplete) {
                CopyLeafRows(copy, shapes, into);
            }
            JoinDoubledPupils(from, into);
            QSqlQuery orphans(into);
            orphans.exec(
                QStringLiteral("DELETE FROM tests WHERE pupil_id NOT IN (SELECT id FROM pupils)"));
            orphans.exec(
                QStringLiteral("DELETE FROM answers WHERE test_id NOT IN (SELECT id FROM tests)"));
            // Evidence read from damaged pages is never trusted: it is made again from the
            // working kept (FillMissingEvidence).
            orphans.exec(QStringLiteral("UPDATE answers SET evidence = NULL"));
            orphans.finish();
            if (!into.commit()) {
                into.rollback();
            }
        }
        from.close();
        pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    QSqlDatabase::removeDatabase(name);
    return {Count(into, QStringLiteral("pupils")), Count(into, QStringLiteral("tests")),
            Count(into, QStringLiteral("answers"))};
}

}  // namespace quillsum
