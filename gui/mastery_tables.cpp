/*
 * Builds two read-only tables and fills them from a TMastery. The Make functions set size, headers
 * and accessible names once; the Fill functions put new items into the cells and can run again on
 * the same table when the mastery changes. Both fills go through Cell, which ties the short text,
 * the full sentence and the level's colour together.
 */
#include "mastery_tables.h"

#include <QHeaderView>

#include "mastery_colour.h"
#include "mastery_sentence.h"

namespace quillsum {
namespace {

QString Text(std::string_view text) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTableWidgetItem* Cell(const QString& text, const QString& fullText, TMasteryLevel level) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(fullText);
    item->setData(Qt::AccessibleTextRole, fullText);
    item->setBackground(MasteryFill(level));
    // The fills stay light under any palette, so the text is fixed to black; a dark desktop's
    // light text would be hard to read on them.
    item->setForeground(Qt::black);
    return item;
}

QTableWidget* Table(QWidget* parent, const char* name, int rows, int columns) {
    auto* table = new QTableWidget(rows, columns, parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the next control; the arrows move within it.
    table->setTabKeyNavigation(false);
    return table;
}

}  // namespace

QTableWidget* MakeSkillsTable(QWidget* parent) {
    QTableWidget* table = Table(parent, "tbSkills", kStepSkills, 4);
    table->setHorizontalHeaderLabels({QStringLiteral("Skill"), QStringLiteral("Level"),
                                      QStringLiteral("Last 20"), QStringLiteral("In all")});
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAccessibleName(QStringLiteral("Skills"));
    return table;
}

void FillSkillsTable(QTableWidget& table, const TMastery& mastery) {
    table.setRowCount(kStepSkills);
    for (int i = 0; i < kStepSkills; ++i) {
        const TSkill skill{i};
        const TSkillRecord& r = mastery.Of(skill);
        const QString full = Text(SkillInWords(skill, r));
        const TMasteryLevel level = r.Level();
        // The table owns its items and deletes the one an item replaces, so filling again leaks
        // nothing.
        table.setItem(i, 0, Cell(Text(SkillName(skill)), full, level));
        table.setItem(i, 1, Cell(Text(MasteryLevelName(level)), full, level));
        table.setItem(i, 2, Cell(Text(SlipsInWords(r.RecentSlips(), r.Recent())), full, level));
        table.setItem(i, 3, Cell(Text(SlipsInWords(r.Slips(), r.Opportunities())), full, level));
    }
    // Comes after the last setItem, since the widths are taken from the texts then in the cells.
    table.resizeColumnsToContents();
}

QTableWidget* MakeFactsGrid(QWidget* parent) {
    QTableWidget* grid = Table(parent, "tbFacts", 8, 8);
    QStringList digits;
    for (int d = 2; d <= 9; ++d) {
        digits << QString::number(d);
    }
    grid->setHorizontalHeaderLabels(digits);
    grid->setVerticalHeaderLabels(digits);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setWordWrap(true);
    grid->setAccessibleName(QStringLiteral("Times tables"));
    return grid;
}

void FillFactsGrid(QTableWidget& grid, const TMastery& mastery) {
    for (int a = 2; a <= 9; ++a) {
        for (int b = 2; b <= 9; ++b) {
            // The result is dereferenced unchecked, so both loops must stay within the factors
            // FactSkill has a skill for.
            const TSkill skill = *FactSkill(a, b);
            const TSkillRecord& r = mastery.Of(skill);
            const TMasteryLevel level = r.Level();
            // The level in words and its counts, so the grid reads without its colours.
            QString text = Text(MasteryLevelName(level));
            // Without recent answers the counts are left out and the cell shows the level's name
            // alone.
            if (r.Recent() > 0) {
                text += u'\n' + Text(SlipsInWords(r.RecentSlips(), r.Recent()));
            }
            QTableWidgetItem* item = Cell(text, Text(SkillInWords(skill, r)), level);
            item->setTextAlignment(Qt::AlignCenter);
            // Factors start at 2, cells at 0: 7 x 8 goes to row 5, column 6, and 8 x 7 to row 6,
            // column 5.
            grid.setItem(a - 2, b - 2, item);
        }
    }
}

}  // namespace quillsum
