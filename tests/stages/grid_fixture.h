// Builds a grid from rows of cell strings, written top row first as they
// look on screen; "." is scenery.
#pragma once

#include <string>
#include <vector>

#include "game/play/rules/grid.h"

inline std::vector<int> gridFromRows(const std::vector<std::vector<std::string>>& topFirst) {
    std::vector<int> grid(MAP_VALUES);
    rules::clearGrid(grid.data());
    const int h = int(topFirst.size());
    for (int r = 0; r < h; ++r) {
        const int y = h - 1 - r;
        for (int x = 0; x < int(topFirst[std::size_t(r)].size()); ++x) {
            const std::string& c = topFirst[std::size_t(r)][std::size_t(x)];
            rules::storeCell(x, y, rules::parseCellString(c == "." ? "S0" : c), grid.data());
        }
    }
    return grid;
}
