/*
 * Turns a property list of cell strings into a stage and writes it back. Loading resets the stage,
 * sets its numbers before looking up goods and budgets, then hands the strings to setStageRows,
 * which keeps the text rows and the parsed grid in step. Saving reads the rows alone, so a change
 * made only to the grid, goods or budgets is not written.
 */
#include "tools/stages/stage.h"

#include <cstdio>

#include "engine/resources/plist.h"
#include "game/progress/tables/stage_tables.h"

namespace stages {

// A slot packs column and row in one number: 1203 is column 12, row 3. As 0 marks an empty slot,
// cell (0,0) cannot hold goods.
int Stage::goodsX(int slot) const { return hasGoods(slot) ? goods[slot] / 100 : -1; }
int Stage::goodsY(int slot) const { return hasGoods(slot) ? goods[slot] % 100 : -1; }
bool Stage::hasGoods(int slot) const { return slot >= 0 && slot < 7 && goods[slot] != 0; }

// Levels outside 1..39 get zeros, so no goods and no budgets. Stage 2-3 is level 13 and reads
// table row 13.
void Stage::useTables() {
    const int l = level();
    for (int i = 0; i < 7; ++i) goods[i] = (l > 0 && l < 40) ? goodsPlacementTable[l][i] : 0;
    for (int i = 0; i < 4; ++i) budget[i] = (l > 0 && l < 40) ? stageBudgetTable[l][i] : 0;
}

std::string stageRelativePath(int big, int small) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "images/test/%d/map_%d_%d.plist", big, big, small);
    return buf;
}

std::string stageName(int big, int small) { return std::to_string(big) + "-" + std::to_string(small); }

bool parseStageName(const std::string& text, int& big, int& small) {
    if (text.size() != 3 || text[1] != '-') return false;
    if (text[0] < '1' || text[0] > '4' || text[2] < '1' || text[2] > '9') return false;
    big = text[0] - '0';
    small = text[2] - '0';
    return true;
}

void setStageRows(Stage& stage, const std::vector<std::vector<std::string>>& rows) {
    stage.rows = rows;
    // Cleared first so that cells of an earlier, larger layout do not survive. Cells outside the
    // grid stay in rows, where the size check can see them.
    rules::clearGrid(stage.grid.data());
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            if (!rules::inGrid(int(x), int(y))) continue;
            rules::storeCell(int(x), int(y), rules::parseCellString(rows[y][x]), stage.grid.data());
        }
    }
}

bool loadStage(const std::string& path, int big, int small, Stage& out) {
    out = Stage{};
    out.big = big;
    out.small = small;
    out.useTables();
    eng::PlistValue root;
    if (!eng::readPlistFile(path, root) || !root.isDict()) {
        out.loadErrors.push_back("cannot read " + path + " as a property-list dictionary");
        return false;
    }
    // The game reads rows tr0 .. tr<n-1> for n entries, cells td0 .. td<m-1>.
    std::vector<std::vector<std::string>> rows;
    // Counts entries, not key numbers: with tr0 and tr2 alone, n is 2, so tr1 is reported missing
    // and tr2 is never read.
    const std::size_t n = root.size();
    for (std::size_t y = 0; y < n; ++y) {
        const std::string rowKey = "tr" + std::to_string(y);
        const eng::PlistValue* row = root.find(rowKey);
        std::vector<std::string> cells;
        if (!row || !row->isDict()) {
            out.loadErrors.push_back("row " + rowKey + " is missing or not a dictionary");
        } else {
            for (std::size_t x = 0; x < row->size(); ++x) {
                const std::string cellKey = "td" + std::to_string(x);
                const eng::PlistValue* cell = row->find(cellKey);
                if (!cell || !cell->isString()) {
                    out.loadErrors.push_back(rowKey + "/" + cellKey + " is missing or not a string");
                    // The filler keeps later cells in their own column; the logged error still
                    // fails validation.
                    cells.push_back("S0");
                } else {
                    cells.push_back(cell->asString());
                }
            }
        }
        // A bad row is kept as an empty one so that the rows above it keep their y.
        rows.push_back(cells);
    }
    if (rows.empty()) out.loadErrors.push_back("the grid has no row tr0");
    setStageRows(out, rows);
    return true;
}

bool saveStage(const std::string& path, const Stage& stage) {
    eng::PlistValue root = eng::PlistValue::makeDict();
    for (std::size_t y = 0; y < stage.rows.size(); ++y) {
        eng::PlistValue row = eng::PlistValue::makeDict();
        for (std::size_t x = 0; x < stage.rows[y].size(); ++x)
            row.set("td" + std::to_string(x), eng::PlistValue::makeString(stage.rows[y][x]));
        root.set("tr" + std::to_string(y), row);
    }
    return eng::writePlistXml(root, path);
}

bool underPlayHud(int mapHeight, int x, int y) { return y == mapHeight - 1 || (y == 0 && x <= 5); }

}  // namespace stages
