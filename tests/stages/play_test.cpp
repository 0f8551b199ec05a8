// The play model of the stage tool: taps, walks, pickups, the gate, the
// solver and the grade.
#include <gtest/gtest.h>

#include "tests/stages/stage_fixture.h"
#include "tools/stages/play.h"

using stages::HeroState;
using stages::MoveOutcome;

namespace {
stages::Stage rowStage(const std::vector<std::string>& row) {
    stages::Stage st;
    stages::setStageRows(st, {row});
    return st;
}
}  // namespace

TEST(Tap, AWalkCrossesTheSecondCellWithoutLookingAtIt) {
    // (1,0) goes straight on by its single exit; the bend on (2,0) is
    // walked across, and the hero stops in front of the junction (3,0).
    const stages::Stage st = rowStage({"0|0|0|0", "0|0|0|4", "0|0|0|2", "0|0|0|10", "0|0|0|0"});
    const stages::StagePlay play(st);
    HeroState h;
    h.facing = 1;
    const MoveOutcome walked = play.tap(h, 4);
    EXPECT_EQ(int(walked.kind), int(MoveOutcome::Kind::Stopped));
    EXPECT_EQ(walked.end.x, 2);
    EXPECT_EQ(walked.end.facing, 1);
    EXPECT_EQ(walked.cellsWalked, 2);
}

TEST(Tap, WayBackIsAZeroWalkThatStopsAgain) {
    // Facing right at a junction whose left bit leads back: nothing moves,
    // and the hero stops in front of the same junction (a step is spent).
    const stages::Stage st = rowStage({"0|0|0|0", "0|0|0|18", "0|0|0|0"});
    const stages::StagePlay play(st);
    HeroState h;
    h.facing = 1;
    const MoveOutcome out = play.tap(h, 16);
    EXPECT_EQ(int(out.kind), int(MoveOutcome::Kind::Stopped));
    EXPECT_EQ(out.cellsWalked, 0);
    EXPECT_TRUE(out.end == h);
}

TEST(Tap, ForcedLoopsAndWalksOffTheMapEnd) {
    // A ring of bends separated by floor: once inside, the hero never stops.
    stages::Stage ring;
    stages::setStageRows(ring, {
                                   {"4|0|0|0", "0|0|0|0", "0|0|0|2"},  // row 0
                                   {"0|0|0|0", "S0", "0|0|0|0"},
                                   {"0|8|0|0", "0|0|0|0", "0|0|16|0"},
                               });
    const stages::StagePlay play(ring);
    HeroState h;
    h.x = 1, h.y = 0, h.facing = 1;  // on the bottom floor cell, facing the corner (2,0)
    EXPECT_EQ(int(play.tap(h, 2).kind), int(MoveOutcome::Kind::Looped));

    const stages::Stage edge = rowStage({"0|16|0|0", "0|0|0|0"});
    const stages::StagePlay play2(edge);
    HeroState g;
    g.x = 1, g.facing = 3;
    EXPECT_EQ(int(play2.tap(g, 16).kind), int(MoveOutcome::Kind::LeftGrid));
}

TEST(Solve, FewestStopsThatTakeAllThreeCollectibles) {
    const stages::Stage st = fixtureStage();
    const stages::StagePlay play(st);
    ASSERT_TRUE(play.startFound());
    // Straight to the exit: one stop.
    const stages::Route any = stages::solve(play, stages::RouteGoal::AnyWin);
    ASSERT_TRUE(any.found);
    EXPECT_EQ(any.stops, 1);
    EXPECT_EQ(any.bits(), "2 2");
    EXPECT_EQ(any.cellsWalked, 6);
    // With all three collectibles.
    const stages::Route r = stages::solve(play);
    ASSERT_TRUE(r.found);
    // Up first, round the top, down the right and back up the middle.
    EXPECT_EQ(r.stops, 3);
    EXPECT_EQ(r.bits(), "2 4 2 2");
    EXPECT_EQ(int(r.steps.back().outcome.kind), int(MoveOutcome::Kind::Won));
    EXPECT_EQ(r.steps.back().outcome.end.taken & 7u, 7u);
    // Every step but the last ends at a stop, and each starts where the last ended.
    for (std::size_t i = 1; i < r.steps.size(); ++i) {
        EXPECT_EQ(int(r.steps[i - 1].outcome.kind), int(MoveOutcome::Kind::Stopped));
        EXPECT_TRUE(r.steps[i].from == r.steps[i - 1].outcome.end);
    }
}

TEST(Solve, TheMechanismComesFirstAndOpensTheGate) {
    stages::Stage st = fixtureStage();
    // Collectibles on the short way; the mechanism on the far side.
    const int goods[7] = {102, 203, 201, 502, 0, 0, 0};
    for (int i = 0; i < 7; ++i) st.goods[i] = goods[i];
    const stages::StagePlay play(st);
    // The gate (3,3) has lost its way up while the item is not taken.
    EXPECT_EQ(stages::HeroState{}.taken, 0u);
    EXPECT_EQ(rules::sideValue(3, 3, 2, play.gridFor(0)), 20);
    EXPECT_EQ(rules::sideValue(3, 3, 2, play.gridFor(8)), 22);
    const stages::Route r = stages::solve(play);
    ASSERT_TRUE(r.found);
    bool mechanism = false;
    for (const auto& step : r.steps)
        for (int slot : step.outcome.pickups)
            if (slot == 3) mechanism = true;
    EXPECT_TRUE(mechanism);
    EXPECT_TRUE(r.steps.back().outcome.end.taken & 8u);

    // A mechanism nobody can reach leaves the exit shut.
    st.goods[3] = 604;
    EXPECT_FALSE(stages::solve(stages::StagePlay(st), stages::RouteGoal::AnyWin).found);
}

TEST(Grade, ThreeStarsNeedAQuarterOfTheTimeAndAFifthOfTheSteps) {
    struct Case {
        int budget[4];
        int stops, cells;
        bool three;
    } cases[] = {
        {{150, 1, 100, 0}, 5, 224, true},   // 112 s used, 38 left: 38/150 >= 0.25
        {{150, 1, 100, 0}, 5, 225, false},  // 113 s used, 37 left
        {{1800, 0, 20, 1}, 16, 10, true},   // 4 of 20 steps left: exactly a fifth
        {{1800, 0, 20, 1}, 17, 10, false},
        {{1800, 0, 100, 0}, 99, 3000, true},  // nothing graded
        {{1800, 0, 100, 0}, 100, 10, false},  // the last step is spent: the play is lost
    };
    for (const Case& c : cases) {
        stages::Stage st;
        for (int i = 0; i < 4; ++i) st.budget[i] = c.budget[i];
        stages::Route r;
        r.found = true;
        r.stops = c.stops;
        r.cellsWalked = c.cells;
        EXPECT_EQ(stages::gradeRoute(st, r).threeStars, c.three) << c.stops << " stops " << c.cells << " cells";
    }
}
