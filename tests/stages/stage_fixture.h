// A small stage that passes every check, to break one thing at a time:
//
//   y=4  .  .  .  E  .  .  .
//   y=3  .  N1 -  N2 -  N3 .      N = junction or bend, - | plain floor
//   y=2  .  |  .  |  .  |  .      E exit above its gate N2, S start
//   y=1  .  N4 -  N5 -  N6 .
//   y=0  .  S  .  .  .  .  .
#pragma once

#include <string>
#include <vector>

#include "tools/stages/stage.h"

inline std::vector<std::vector<std::string>> fixtureRowsTopFirst() {
    return {
        {"S0", "S0", "S0", "64|64|64|64", "S0", "S0", "S0"},
        {"S0", "0|8|4|0", "0|0|0|0", "0|26|22|14", "0|0|0|0", "0|0|16|8", "S0"},
        {"S0", "0|0|0|0", "S3", "0|0|0|0", "S12", "0|0|0|0", "S0"},
        {"S0", "4|2|6|0", "0|0|0|0", "20|18|0|6", "0|0|0|0", "16|0|0|2", "S0"},
        {"S0", "32|32|32|32", "S0", "S0", "S0", "S0", "S0"},
    };
}

// Collectibles on (4,1), (5,2) and (2,3); no mechanism; budgets generous.
inline stages::Stage fixtureStage(std::vector<std::vector<std::string>> topFirst = fixtureRowsTopFirst()) {
    stages::Stage st;
    st.big = 2;
    st.small = 3;
    const int goods[7] = {401, 502, 203, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i) st.goods[i] = goods[i];
    const int budget[4] = {100, 1, 20, 1};
    for (int i = 0; i < 4; ++i) st.budget[i] = budget[i];
    std::vector<std::vector<std::string>> rows(topFirst.rbegin(), topFirst.rend());
    stages::setStageRows(st, rows);
    return st;
}

// Sets the cell (x, y) of a top-first fixture (y counted from the bottom).
inline void setFixtureCell(std::vector<std::vector<std::string>>& topFirst, int x, int y, const std::string& cell) {
    topFirst[topFirst.size() - 1 - std::size_t(y)][std::size_t(x)] = cell;
}
