#pragma once
// The tables of a pupil's mastery, filled the same way in the results window and the report:
// the steps with their levels and counts, and the times-table grid 2 to 9 by 2 to 9.

#include <QTableWidget>

#include "mastery_level.h"

namespace quillsum {

// A table of the seven steps: skill, level, the last 20, in all.
QTableWidget* MakeSkillsTable(QWidget* parent);
void FillSkillsTable(QTableWidget& table, const TMastery& mastery);
// The grid of the 36 facts, A down and B across (7 x 8 and 8 x 7 show the one fact): each cell
// the level and its counts in words, coloured by the level, the whole sentence as its tooltip.
QTableWidget* MakeFactsGrid(QWidget* parent);
void FillFactsGrid(QTableWidget& grid, const TMastery& mastery);

}  // namespace quillsum
