// The hint search this tree used before the flat-array one: per-layer
// std::map frontiers and a std::set of seen junctions.  Kept as the
// reference the new search is checked against (same exit, same first-layer
// verdict) and timed beside (stages_bench).
#pragma once

#include <map>
#include <set>

#include "game/play/rules/walk.h"

namespace reference {

inline rules::HintRoute referenceHintRoute(int x, int y, int facing, const rules::HintTarget& target, const int* grid) {
    using namespace rules;
    const CellAhead f = lookingAt(x, y, facing);
    const unsigned possible = unsigned(sideValue(f.x, f.y, f.entrySide, grid));
    std::map<unsigned, unsigned> frontier;
    std::set<unsigned> seen;
    if (possible & (SIDE_VALUE_WALL | SIDE_VALUE_START | SIDE_VALUE_EXIT)) return {};
    for (int d = 0; d < 4; ++d) {
        int b = exitBitOfDirection(d);
        if (!(possible & unsigned(b))) continue;
        int cx = f.x, cy = f.y, cs = f.entrySide;
        if (searchNext(cx, cy, cs, b, target, grid)) return {unsigned(exitBitOfDirection(d)), true};
        frontier.emplace(junctionKey(cx, cy, cs), unsigned(exitBitOfDirection(d)));
    }
    while (!frontier.empty()) {
        std::map<unsigned, unsigned> next;
        for (const auto& [key, first] : frontier) {
            if (!seen.insert(key).second) continue;
            int jx, jy, js;
            decodeJunctionKey(key, jx, jy, js);
            const int v = sideValue(jx, jy, js, grid);
            if (v & (SIDE_VALUE_WALL | SIDE_VALUE_START | SIDE_VALUE_EXIT)) continue;
            for (int d = 0; d < 4; ++d) {
                int b = exitBitOfDirection(d);
                if (!(v & b)) continue;
                int cx = jx, cy = jy, cs = js;
                if (searchNext(cx, cy, cs, b, target, grid)) return {first, false};
                if (inGrid(cx, cy)) next.emplace(junctionKey(cx, cy, cs), first);
            }
        }
        frontier.swap(next);
    }
    return {};
}

}  // namespace reference
