/*
 * Turns a property list of "tr<y>" rows holding "td<x>" strings into one flat grid of side values;
 * rows and cells that are absent or of the wrong type are skipped.
 */
#include "game/play/stage_grid.h"

#include <algorithm>
#include <cstdio>

#include "engine/resources/plist.h"

bool loadStageGrid(const std::string& path, std::vector<int>& grid) {
    // Filled before the file is read, so a failed load still leaves a full-sized grid of walls.
    grid.assign(MAP_VALUES, SIDE_VALUE_WALL);
    eng::PlistValue root;
    if (!eng::readPlistFile(path, root) || !root.isDict()) return false;
    // With 3 entries only tr0 to tr2 are looked up.
    const unsigned rows = std::min(unsigned(root.size()), unsigned(MAP_CELLS));
    for (unsigned y = 0; y < rows; ++y) {
        const eng::PlistValue* row = root.find("tr" + std::to_string(y));
        if (!row || !row->isDict()) continue;
        const unsigned cells = std::min(unsigned(row->size()), unsigned(MAP_CELLS));
        for (unsigned x = 0; x < cells; ++x) {
            const eng::PlistValue* cell = row->find("td" + std::to_string(x));
            if (!cell || !cell->isString()) continue;
            rules::storeCell(int(x), int(y), rules::parseCellString(cell->asString()), grid.data());
        }
    }
    return true;
}

std::string stageGridPath(int big, int small) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "images/test/%d/map_%d_%d.plist", big, big, small);
    return buf;
}
