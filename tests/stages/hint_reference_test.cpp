// The hint search against the plain map-and-set search it replaced (kept
// here as the reference): on random grids, from every cell and facing, both
// pick the same exit and say the same about the first layer.  Grids mix
// junctions, single exits, floor, scenery and edges, so routes run off the
// grid, meet cycles and reach the exit or the mechanism.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/play/rules/walk.h"
#include "tests/stages/hint_reference.h"

namespace {

// A random n x n maze in the corner of the grid (the rest is scenery, or,
// with `full`, the whole 100 x 100 so that walks leave the grid at its edges).
std::vector<int> randomGrid(std::mt19937& rng, int n) {
    std::vector<int> g(MAP_VALUES, SIDE_VALUE_WALL);
    std::uniform_int_distribution<int> kind(0, 11), bits(1, 15);
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            const int k = kind(rng);
            for (int s = 0; s < 4; ++s) {
                int v = SIDE_VALUE_WALL;
                // Few forced turns: a ring of them is a forced loop, which
                // every search walks 40,000 cells round before it gives up.
                if (k < 6) v = bits(rng) << 1;                       // junctions and single exits
                else if (k < 7) v = 2 << std::uniform_int_distribution<int>(0, 3)(rng);  // forced turns
                else if (k < 10) v = 0;                              // floor
                rules::setSideValue(x, y, s, v, g.data());
            }
        }
    rules::setAllSides(n - 1, n - 2, SIDE_VALUE_EXIT, g.data());
    rules::setAllSides(0, 1, SIDE_VALUE_START, g.data());
    return g;
}

}  // namespace

TEST(HintReference, SameRouteAsTheMapAndSetSearchOnRandomMazes) {
    std::mt19937 rng(20261224);
    int compared = 0, found = 0, later = 0;
    for (int round = 0; round < 12; ++round) {
        const int n = round % 6 == 0 ? 100 : 6 + round;  // some fill the grid to its edges
        const std::vector<int> g = randomGrid(rng, n);
        const rules::HintTarget targets[] = {{}, {true, n / 2, n / 3}};
        const int stepXY = n == 100 ? 31 : 1;  // the reference is slow on the full grid
        for (const rules::HintTarget& t : targets)
            for (int x = 0; x < n; x += stepXY)
                for (int y = 0; y < n; y += stepXY)
                    for (int facing = 0; facing < 4; ++facing) {
                        const rules::HintRoute want = reference::referenceHintRoute(x, y, facing, t, g.data());
                        const rules::HintRoute got = rules::hintRoute(x, y, facing, t, g.data());
                        ASSERT_EQ(got.bit, want.bit) << "round " << round << " at " << x << "," << y << " facing " << facing;
                        ASSERT_EQ(got.firstLayer, want.firstLayer) << "round " << round << " at " << x << "," << y;
                        ++compared;
                        found += want.bit != 0;
                        later += want.bit != 0 && !want.firstLayer;
                    }
    }
    // The grids must exercise both kinds of answer, not just "no route".
    EXPECT_GT(found, compared / 10);
    EXPECT_GT(later, compared / 20);
}
