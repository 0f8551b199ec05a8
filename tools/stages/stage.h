// A stage as the stage tool sees it: its grid file, the goods the constant
// tables place on it and its budgets.
#pragma once

#include <string>
#include <vector>

#include "game/play/rules/grid.h"

namespace stages {

struct Stage {
    int big = 1;    // 1..4
    int small = 1;  // 1..9
    // Cell strings, rows[y][x], row 0 at the bottom.
    std::vector<std::vector<std::string>> rows;
    // The grid as loaded (exactly as the play layer loads it).
    std::vector<int> grid = std::vector<int>(MAP_VALUES, SIDE_VALUE_WALL);
    // Problems met while reading the file (missing rows or cells, bad cells).
    std::vector<std::string> loadErrors;

    // Goods slots (column * 100 + row, 0 = empty) and budgets (time, time
    // graded, steps, steps graded), from the constant tables by default.
    int goods[7] = {0, 0, 0, 0, 0, 0, 0};
    int budget[4] = {0, 0, 0, 0};
    // Fills goods and budget from the tables for big / small.
    void useTables();

    int width() const { return rows.empty() ? 0 : int(rows[0].size()); }
    int height() const { return int(rows.size()); }
    int level() const { return (big - 1) * 10 + small; }  // currentLevel

    // Goods slot i (0..6): the cell or -1 for an empty slot.
    int goodsX(int slot) const;
    int goodsY(int slot) const;
    bool hasGoods(int slot) const;
    bool hasMechanism() const { return hasGoods(3); }
    int timeBudget() const { return budget[0]; }
    bool timeGraded() const { return budget[1] != 0; }
    int stepBudget() const { return budget[2]; }
    bool stepsGraded() const { return budget[3] != 0; }
};

// "images/test/<b>/map_<b>_<s>.plist" under the content root.
std::string stageRelativePath(int big, int small);

// Reads a stage grid file (any path).  False when the file cannot be read
// as a property list; cell-level problems go to loadErrors.
bool loadStage(const std::string& path, int big, int small, Stage& out);
// Builds rows and grid from cell strings (row 0 first).
void setStageRows(Stage& stage, const std::vector<std::vector<std::string>>& rows);
// Writes the grid as an XML property list.
bool saveStage(const std::string& path, const Stage& stage);

// Whether cell (x, y) of a map `mapHeight` rows high lies under the play's
// HUD whatever the map scroll: the
// top bar covers the map's top row, the item bar (460 design points wide)
// the left of row 0.  Starts and exits must not sit there.
bool underPlayHud(int mapHeight, int x, int y);

// Parses "b-s" (e.g. "1-5"); false when malformed or out of range.
bool parseStageName(const std::string& text, int& big, int& small);
std::string stageName(int big, int small);

}  // namespace stages
