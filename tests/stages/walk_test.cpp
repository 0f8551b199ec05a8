// Directions, the start and exit set-up, the gate, walking and the hint.
#include <gtest/gtest.h>

#include "game/play/rules/walk.h"
#include "tests/stages/grid_fixture.h"

using rules::Arrival;

TEST(Sides, OppositeAndBits) {
    const unsigned opposite[] = {2, 3, 0, 1};
    for (unsigned s = 0; s < 4; ++s) EXPECT_EQ(rules::opositeSideOfSide(s), opposite[s]);
    EXPECT_EQ(rules::opositeSideOfSide(7), 7u);
    for (int d = 0; d < 4; ++d) EXPECT_EQ(rules::directionOfExitBit(unsigned(rules::exitBitOfDirection(d))), d);
    for (unsigned bad : {0u, 1u, 6u, 32u, 64u}) EXPECT_EQ(rules::directionOfExitBit(bad), -1) << bad;
    const rules::CellAhead a = rules::lookingAt(2, 4, 3);  // at (2,4) facing left
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, 4);
    EXPECT_EQ(a.entrySide, 1);
}

// The whole table of walks: facing x exit bit.
TEST(PlanWalk, MovesAndFacingForEveryFacingAndBit) {
    // Per facing (rows) and bit 0, 2, 4, 8, 16 (columns): -1 one cell
    // straight on, -2 a walk of length zero (the way back), else the
    // direction of the second move.
    const int second[4][5] = {
        {-1, 0, 1, -2, 3},
        {-1, 0, 1, 2, -2},
        {-1, -2, 1, 2, 3},
        {-1, 0, -2, 2, 3},
    };
    const unsigned bits[5] = {0, 2, 4, 8, 16};
    for (int f = 0; f < 4; ++f) {
        for (int b = 0; b < 5; ++b) {
            const rules::WalkPlan p = rules::planWalk(f, bits[b]);
            const int want = second[f][b];
            if (want == -1) {
                EXPECT_EQ(p.moves, 1) << f << "/" << bits[b];
                EXPECT_EQ(p.moveDir[0], f);
                EXPECT_EQ(p.newFacing, f);
            } else if (want == -2) {
                EXPECT_EQ(p.moves, 0) << f << "/" << bits[b];
                EXPECT_EQ(p.newFacing, f);
            } else {
                EXPECT_EQ(p.moves, 2) << f << "/" << bits[b];
                EXPECT_EQ(p.moveDir[0], f);
                EXPECT_EQ(p.moveDir[1], want);
                EXPECT_EQ(p.newFacing, want);
            }
        }
    }
    // Not a single exit bit: zero length.
    EXPECT_EQ(rules::planWalk(0, 6).moves, 0);
    EXPECT_EQ(rules::planWalk(0, 32).moves, 0);
}

TEST(Arrive, ExitIsTestedBeforeTheCellAhead) {
    // The hero stands on the exit, facing a junction: he has won.
    const std::vector<int> g = gridFromRows({
        {".", "6|0|0|0", "."},
        {".", "64|64|64|64", "."},
    });
    const Arrival a = rules::arriveAt(1, 0, 0, g.data());
    EXPECT_EQ(int(a.kind), int(Arrival::Kind::Won));
}

TEST(Arrive, WalkOnOrStopByTheValueAhead) {
    // One row, the hero on (0,0) facing right; the cell ahead (1,0) varies.
    struct Case {
        const char* ahead;
        Arrival::Kind kind;
        unsigned paths;
    } cases[] = {
        {"0|0|0|0", Arrival::Kind::WalkOn, 0},     // plain floor
        {"0|0|0|2", Arrival::Kind::WalkOn, 2},     // single exit (entry side 3)
        {"0|0|0|10", Arrival::Kind::Stop, 10},     // junction
        {"S1", Arrival::Kind::Stop, 128},          // wall: a stop, too
        {"32|32|32|32", Arrival::Kind::Stop, 32},  // the start
        {"64|64|64|64", Arrival::Kind::Stop, 64},  // the exit is not walked into from here
    };
    for (const Case& c : cases) {
        const std::vector<int> g = gridFromRows({{"0|0|0|0", c.ahead}});
        const Arrival a = rules::arriveAt(0, 0, 1, g.data());
        EXPECT_EQ(int(a.kind), int(c.kind)) << c.ahead;
        EXPECT_EQ(a.possiblePaths, c.paths) << c.ahead;
    }
}

TEST(Start, FacesTheFirstWalkableNeighbour) {
    struct Case {
        std::vector<std::vector<std::string>> rows;  // start in the middle (1,1)
        int facing;
        int walkable;
    } cases[] = {
        // Below and right both walkable: below wins.
        {{{".", ".", "."}, {".", "32|0|0|0", "0|0|0|4"}, {".", "8|0|0|0", "."}}, 2, 2},
        {{{".", "0|0|2|0", "."}, {".", "32|0|0|0", "."}, {".", ".", "."}}, 0, 1},
        {{{".", ".", "."}, {"0|4|0|0", "32|0|0|0", "."}, {".", ".", "."}}, 3, 1},
        {{{".", ".", "."}, {".", "32|0|0|0", "0|0|0|4"}, {".", ".", "."}}, 1, 1},
        // Plain floor and scenery are not walkable: he keeps facing up.
        {{{".", "0|0|0|0", "."}, {".", "32|0|0|0", "."}, {".", ".", "."}}, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<int> g = gridFromRows(c.rows);
        const rules::StartInfo s = rules::findStart(g.data());
        EXPECT_EQ(s.facing, c.facing);
        EXPECT_EQ(s.walkableNeighbours, c.walkable);
        EXPECT_EQ(s.found, c.walkable > 0);
        EXPECT_EQ(s.x, 1);
        EXPECT_EQ(s.y, 1);
    }
}

TEST(Exit, OrientationRulesInOrder) {
    struct Case {
        std::vector<std::vector<std::string>> rows;  // top row first
        int tag, gateX, gateY, bit;
        bool oriented;
    } cases[] = {
        // Column 0: tag 3 whatever its neighbours (the path below is ignored).
        {{{".", "."}, {"64|0|0|0", "0|0|0|16"}, {"0|0|0|0", "."}}, 3, 1, 1, 16, true},
        // Row 0 (not column 0): tag 2, gate above.
        {{{".", "0|0|8|0"}, {".", "64|0|0|0"}}, 2, 1, 1, 8, true},
        // Path below: tag 0.
        {{{".", "64|0|0|0"}, {"0|0|0|0", "2|0|2|0"}, {".", "."}}, 0, 1, 1, 2, true},
        // Nothing below, path on the left: tag 1.
        {{{".", "."}, {"0|4|0|4", "64|0|0|0"}, {".", "."}}, 1, 0, 1, 4, true},
        // Top right with nothing below or left: no orientation.
        {{{".", "64|0|0|0"}, {".", "."}}, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const std::vector<int> g = gridFromRows(c.rows);
        const rules::ExitInfo e = rules::findExit(g.data());
        ASSERT_TRUE(e.found);
        EXPECT_EQ(e.oriented, c.oriented);
        if (!c.oriented) continue;
        EXPECT_EQ(e.tag, c.tag);
        EXPECT_EQ(e.gateX, c.gateX);
        EXPECT_EQ(e.gateY, c.gateY);
        EXPECT_EQ(e.bit, c.bit);
    }
}

TEST(Gate, ClosesTheWayIntoTheExitAndOpensAgain) {
    // Exit on column 0, gate to its right with sides (4, 16, 16, 0).
    std::vector<int> g = gridFromRows({{"64|0|0|0", "4|16|16|0"}});
    const rules::ExitInfo e = rules::findExit(g.data());
    ASSERT_EQ(e.tag, 3);
    rules::GateRecord rec;
    rules::closeGate(e, rec, g.data());
    EXPECT_EQ(rules::sideValue(1, 0, 0, g.data()), 4);
    EXPECT_EQ(rules::sideValue(1, 0, 1, g.data()), 0);
    EXPECT_EQ(rules::sideValue(1, 0, 2, g.data()), 0);
    EXPECT_EQ(rules::sideValue(1, 0, 3, g.data()), 0);
    EXPECT_EQ(rec.data[2], 1);
    EXPECT_EQ(rec.data[3], 0);
    EXPECT_EQ(rec.data[4], 4);
    EXPECT_EQ(rec.data[5], 16);
    EXPECT_EQ(rec.data[6], 0);
    EXPECT_EQ(rec.data[7], 16);
    rules::openGate(rec, g.data());
    const int want[4] = {4, 16, 16, 0};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(rules::sideValue(1, 0, s, g.data()), want[s]);

    // An exit without orientation changes nothing.
    std::vector<int> g2 = gridFromRows({{".", "64|0|0|0"}, {".", "."}});
    const std::vector<int> before = g2;
    rules::GateRecord rec2;
    rules::closeGate(rules::findExit(g2.data()), rec2, g2.data());
    EXPECT_EQ(g2, before);
    EXPECT_FALSE(rec2.closed);

    // Opening a gate that was never closed does nothing: its record holds
    // zeros, once written back as plain floor over cell (0, 0).
    g2[rules::cellIndex(0, 0, 0)] = 6;
    const std::vector<int> withCorner = g2;
    rules::openGate(rec2, g2.data());
    EXPECT_EQ(g2, withCorner);
    // And an opened gate opens only once.
    EXPECT_FALSE(rec.closed);
    rules::setSideValue(1, 0, 0, 2, g.data());
    rules::openGate(rec, g.data());
    EXPECT_EQ(rules::sideValue(1, 0, 0, g.data()), 2);
}

namespace {
// A junction row: the hero stands at (0,1) facing right at the junction
// (1,1).  Its up exit runs through two single-exit cells straight to the
// exit at (1,4); its right exit runs on to (3,1) where a junction waits.
std::vector<int> hintGrid() {
    return gridFromRows({
        {".", "64|64|64|64", ".", "."},
        {".", "0|0|2|0", ".", "."},
        {".", "0|0|2|0", ".", "."},
        {"0|0|0|0", "0|0|0|6", "0|0|0|0", "0|0|0|10"},
        {".", ".", ".", "0|0|0|0"},
    });
}
}  // namespace

TEST(Hint, ForcedPathsAndTheFirstExitThatReachesTheTarget) {
    const std::vector<int> g = hintGrid();
    rules::HintTarget exitTarget;
    int x = 1, y = 1, s = 3, b = 2;
    EXPECT_TRUE(rules::searchNext(x, y, s, b, exitTarget, g.data()));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 4);
    x = 1, y = 1, s = 3, b = 4;
    EXPECT_FALSE(rules::searchNext(x, y, s, b, exitTarget, g.data()));
    EXPECT_EQ(x, 3);  // stopped on the junction, entered through its left side
    EXPECT_EQ(y, 1);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(rules::hintExit(0, 1, 1, exitTarget, g.data()), 2u);
}

TEST(Hint, PointsAtTheMechanismWhileTheGateIsClosed) {
    // Two ways from the junction (1,1): up to the exit, down to (1,0) where
    // the mechanism lies.
    const std::vector<int> g = gridFromRows({
        {".", "64|64|64|64", "."},
        {"0|0|0|0", "0|0|0|10", "."},
        {".", "0|0|0|0", "."},
    });
    rules::HintTarget toExit;
    rules::HintTarget toItem{true, 1, 0};
    EXPECT_EQ(rules::hintExit(0, 1, 1, toExit, g.data()), 2u);
    EXPECT_EQ(rules::hintExit(0, 1, 1, toItem, g.data()), 8u);
}

TEST(Hint, FewestJunctionsWinsAndUnreachableTargetsEnd) {
    // Right reaches the goal in one layer; up needs a second junction.
    const std::vector<int> g = gridFromRows({
        {".", "0|0|0|0", "0|0|0|0", "."},
        {".", "0|0|6|0", "0|0|0|0", "."},
        {".", "0|0|0|0", ".", "."},
        {"0|0|0|0", "0|0|0|6", "0|0|0|0", "64|64|64|64"},
    });
    rules::HintTarget target;
    EXPECT_EQ(rules::hintExit(0, 0, 1, target, g.data()), 4u);
    // The play logs whether the route was found by an exit's own forced
    // path or only from a junction further on.
    EXPECT_TRUE(rules::hintRoute(0, 0, 1, target, g.data()).firstLayer);
    const std::vector<int> behind = gridFromRows({
        {".", ".", "64|64|64|64"},
        {"0|0|0|0", "0|0|0|4", "0|0|0|6"},
    });
    const rules::HintRoute later = rules::hintRoute(0, 0, 1, target, behind.data());
    EXPECT_EQ(later.bit, 4u);
    EXPECT_FALSE(later.firstLayer);
    const rules::HintRoute direct = rules::hintRoute(0, 1, 1, target, hintGrid().data());
    EXPECT_EQ(direct.bit, 2u);
    EXPECT_TRUE(direct.firstLayer);
    EXPECT_EQ(rules::hintRoute(0, 0, 2, target, g.data()).bit, 0u);

    // A cycle of junctions with no target anywhere: the search still ends.
    const std::vector<int> ring = gridFromRows({
        {"0|24|0|0", "0|0|0|0", "0|0|18|0"},
        {"0|0|0|0", ".", "0|0|0|0"},
        {"12|0|0|0", "0|0|0|0", "0|0|0|10"},
    });
    EXPECT_EQ(rules::hintExit(0, 1, 2, target, ring.data()), 0u);
    // Nothing to choose ahead (a wall): no hint.
    EXPECT_EQ(rules::hintExit(0, 0, 2, target, g.data()), 0u);
}

TEST(Tap, DirectionFromTheCentreOfTheCellAhead) {
    const float T = 80;
    struct Case {
        float dx, dy;
        int dir;
    } cases[] = {
        {T, 0.1f * T, 1},   // right of the cell ahead
        {-T, 0.5f * T, 3},
        {0.2f * T, T, 0},
        {0.2f * T, -T, 2},
        {T, T, 0},          // a tie goes up or down
        {T, -T, 2},
        {0, 0, -1},         // on the centre: no direction
    };
    for (const Case& c : cases) EXPECT_EQ(rules::tapDirection(c.dx, c.dy), c.dir) << c.dx << "," << c.dy;
    // Only an offered exit is taken.
    EXPECT_EQ(rules::tapExitBit(2 | 8, 0), 2u);
    EXPECT_EQ(rules::tapExitBit(2 | 8, 3), 0u);  // 16 is not an exit of this side
    EXPECT_EQ(rules::tapExitBit(2 | 8, -1), 0u);
    EXPECT_EQ(rules::tapExitBit(64, 0), 0u);
    EXPECT_EQ(rules::tapExitBit(128, 1), 0u);
}

TEST(FollowTap, OneTapWalksUntilTheNextStop) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;  // top row first
        int x, y, facing;
        unsigned bit;
        rules::TapTrace::End end;
        int endX, endY, endFacing, cells, walks;
    } cases[] = {
        // Facing right at a junction offering up and down: up walks right one
        // cell, turns and walks up one; then he stops before the next junction.
        {"quarter turn",
         {{".", "0|0|6|0", "."}, {".", "0|0|0|0", "."}, {"0|0|0|0", "0|0|0|10", "."}},
         0, 0, 1, 2, rules::TapTrace::End::Stopped, 1, 1, 0, 2, 1},
        // Facing up at a single exit right: up one, right one, then the floor
        // ahead is walked on and he stops at the wall.
        {"single exit and floor",
         {{"0|0|4|0", "0|0|0|0", "0|0|0|0"}, {"0|0|0|0", ".", "."}},
         0, 0, 0, 4, rules::TapTrace::End::Stopped, 2, 1, 1, 3, 2},
        // Plain floor ahead: one cell per walk, straight on.
        {"plain floor",
         {{"0|0|0|0", "0|0|0|0", "0|0|0|0", "0|0|0|6"}},
         0, 0, 1, 0, rules::TapTrace::End::Stopped, 2, 0, 1, 2, 2},
        // The exit as the second cell of a walk: won at once.
        {"into the exit",
         {{".", "64|64|64|64"}, {"0|0|0|0", "0|0|0|6"}},
         0, 0, 1, 2, rules::TapTrace::End::Won, 1, 1, 0, 2, 1},
    };
    for (const Case& c : cases) {
        const std::vector<int> g = gridFromRows(c.rows);
        const rules::TapTrace t = rules::followTap(c.x, c.y, c.facing, c.bit, g.data());
        EXPECT_EQ(int(t.end), int(c.end)) << c.name;
        EXPECT_EQ(t.x, c.endX) << c.name;
        EXPECT_EQ(t.y, c.endY) << c.name;
        EXPECT_EQ(t.facing, c.endFacing) << c.name;
        EXPECT_EQ(int(t.cells.size()), c.cells) << c.name;
        EXPECT_EQ(t.walks, c.walks) << c.name;
    }
}

TEST(FollowTap, TheGateOpensHalfWayThroughAWalk) {
    // The mechanism lies on (1,0); the gate (2,0) leads up into the exit
    // once open.  With the gate closed the hero walks straight across it
    // and stops at the wall; the item opens it while he walks.
    std::vector<int> open = gridFromRows({{".", ".", "64|64|64|64"}, {"0|0|0|0", "0|0|0|0", "0|0|0|2"}});
    std::vector<int> closed = open;
    const rules::ExitInfo e = rules::findExit(open.data());
    rules::GateRecord rec;
    rules::closeGate(e, rec, closed.data());
    const rules::TapTrace shut = rules::followTap(0, 0, 1, 0, closed.data());
    EXPECT_EQ(int(shut.end), int(rules::TapTrace::End::Stopped));
    const rules::TapTrace opened = rules::followTap(0, 0, 1, 0, closed.data(), [&](int x, int y) -> const int* {
        return (x == 1 && y == 0) ? open.data() : nullptr;
    });
    EXPECT_EQ(int(opened.end), int(rules::TapTrace::End::Won));
    EXPECT_EQ(opened.x, 2);
    EXPECT_EQ(opened.y, 1);
}
