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

    void Run() {
        qint64 after = kNoRow;
        for (;;) {
            const std::optional<qint64> last = Scan(after);
            if (!last) {
                return;  // read to the end
            }
            const std::optional<qint64> resume = NextReadable(*last);
            if (!resume) {
                return;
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
};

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
                if (!common.isEmpty()) {
                    TTableCopy(from, into, table, common).Run();
                }
            }
            JoinDoubledPupils(from, into);
            QSqlQuery orphans(into);
            orphans.exec(
                QStringLiteral("DELETE FROM tests WHERE pupil_id NOT IN (SELECT id FROM pupils)"));
            orphans.exec(
                QStringLiteral("DELETE FROM answers WHERE test_id NOT IN (SELECT id FROM tests)"));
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
