// The stage checks: a sound fixture passes, and each fault is reported.
#include <gtest/gtest.h>

#include "tests/stages/stage_fixture.h"
#include "tools/stages/validate.h"

namespace {
bool hasError(const stages::Report& r, const std::string& part) {
    for (const std::string& e : r.errors)
        if (e.find(part) != std::string::npos) return true;
    return false;
}
std::string allErrors(const stages::Report& r) {
    std::string s;
    for (const std::string& e : r.errors) s += e + "\n";
    return s;
}
}  // namespace

TEST(Validate, TheFixturePasses) {
    const stages::Report r = stages::validateStage(fixtureStage());
    EXPECT_TRUE(r.ok()) << allErrors(r);
    EXPECT_EQ(r.route.stops, 3);
    EXPECT_TRUE(r.grade.threeStars);
}

TEST(Validate, CellFaultsAreReported) {
    struct Case {
        int x, y;
        const char* cell;
        const char* error;
    } cases[] = {
        {1, 3, "0|8|12|0", "way-back bit"},                // N1 entered from below may not go back down
        {5, 1, "16|0|0|6", "leads off the paths"},          // N6 offers a way into the scenery
        {2, 1, "0|0|0|6", "crosses without looking"},      // the floor after N4 turns the hero
        {5, 0, "32|32|32|32", "2 start cells"},
        {4, 4, "64|64|64|64", "2 exit cells"},
        {3, 3, "0|24|20|12", "no way into the exit"},       // the gate lost its bits up
        {0, 0, "S13", "S0..S12 only"},
        {0, 0, "0|0|0", "needs four fields"},
        {0, 0, "0|0|x|0", "not a number"},
        {5, 3, "0|0|0|0", "can no longer reach the exit"},  // N3 turns nobody: a dead end
        {3, 1, "20|18|0|1", "not a sum of exit bits"},
    };
    for (const Case& c : cases) {
        auto rows = fixtureRowsTopFirst();
        setFixtureCell(rows, c.x, c.y, c.cell);
        const stages::Report r = stages::validateStage(fixtureStage(rows));
        EXPECT_TRUE(hasError(r, c.error)) << c.cell << " at " << c.x << "," << c.y << ":\n" << allErrors(r);
    }
}

TEST(Validate, StartNeedsOneWalkableNeighbour) {
    auto rows = fixtureRowsTopFirst();
    // A second walkable neighbour of the start, to its right.
    setFixtureCell(rows, 2, 0, "0|0|0|2");
    const stages::Report r = stages::validateStage(fixtureStage(rows));
    EXPECT_TRUE(hasError(r, "2 walkable neighbours")) << allErrors(r);
}

TEST(Validate, RowsOfDifferentWidthsAreReported) {
    auto rows = fixtureRowsTopFirst();
    rows[0].push_back("S0");
    const stages::Report r = stages::validateStage(fixtureStage(rows));
    EXPECT_TRUE(hasError(r, "cells, row 0 has 7")) << allErrors(r);
}

TEST(Validate, GoodsMustLieWhereTheHeroWalks) {
    struct Case {
        int slot, value;
        const char* error;
    } cases[] = {
        {0, 1, "not a path cell"},         // (0,1) is scenery
        {1, 104, "not a path cell"},       // the start
        {4, 604, "not a path cell"},       // smoke on scenery
        {3, 601, "never walked through"},  // a mechanism on a path cell nobody reaches
    };
    for (const Case& c : cases) {
        auto rows = fixtureRowsTopFirst();
        setFixtureCell(rows, 6, 1, "0|0|0|0");  // an isolated floor cell for the last case
        stages::Stage st = fixtureStage(rows);
        st.goods[c.slot] = c.value;
        const stages::Report r = stages::validateStage(st);
        EXPECT_TRUE(hasError(r, c.error)) << c.slot << "=" << c.value << ":\n" << allErrors(r);
    }
}

TEST(Validate, ForcedLoopsAreReported) {
    stages::Stage st = fixtureStage();
    // A ring of bends off to the side, never reached but still a fault.
    std::vector<std::vector<std::string>> rows = st.rows;
    for (auto& row : rows) row.resize(11, "S0");
    rows[0][8] = "4|0|0|0";  // rows[y][x]: bends at the corners, floor between
    rows[0][9] = "0|0|0|0";
    rows[0][10] = "0|0|0|2";
    rows[1][8] = "0|0|0|0";
    rows[1][10] = "0|0|0|0";
    rows[2][8] = "0|8|0|0";
    rows[2][9] = "0|0|0|0";
    rows[2][10] = "0|0|16|0";
    stages::setStageRows(st, rows);
    const stages::Report r = stages::validateStage(st);
    EXPECT_TRUE(hasError(r, "forced loop")) << allErrors(r);
}

TEST(Validate, BudgetsTooTightForThreeStars) {
    stages::Stage st = fixtureStage();
    st.budget[2] = 4;  // par 3 leaves 1 of 4 steps, more than a fifth
    EXPECT_TRUE(stages::validateStage(st).ok());
    st.budget[2] = 3;  // par 3 spends the last step
    EXPECT_TRUE(hasError(stages::validateStage(st), "not three stars"));
}

TEST(Validate, TheFirstTutorialMovesMustFit) {
    stages::Stage st = fixtureStage();
    st.big = 1;
    st.small = 1;
    // Right from the start ends before N5, which offers up; up ends before N2.
    EXPECT_EQ(stages::checkTutorialMoves(stages::StagePlay(st)), "");
    EXPECT_TRUE(stages::validateStage(st).ok()) << allErrors(stages::validateStage(st));

    auto rows = fixtureRowsTopFirst();
    setFixtureCell(rows, 1, 1, "4|2|2|0");  // from the start only up
    stages::Stage noRight = fixtureStage(rows);
    noRight.big = 1;
    noRight.small = 1;
    EXPECT_TRUE(hasError(stages::validateStage(noRight), "right move is not offered"));

    rows = fixtureRowsTopFirst();
    setFixtureCell(rows, 3, 1, "20|18|0|12");  // N5 from the left: right and down, no up
    stages::Stage noUp = fixtureStage(rows);
    noUp.big = 1;
    noUp.small = 1;
    EXPECT_NE(stages::checkTutorialMoves(stages::StagePlay(noUp)), "");
}

TEST(Validate, StartAndExitUnderTheHudAreReportedForTheGamesStages) {
    // The small fixture has its start on row 0 under the item bar and its
    // exit on the top row, under the top bar.
    const std::vector<std::string> errors = stages::viewErrors(fixtureStage());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "the start (1,0) lies under the play's HUD");
    EXPECT_EQ(errors[1], "the exit (3,4) lies under the play's HUD");
    struct Case {
        int height, x, y;
        bool under;
    };
    const Case cases[] = {{10, 5, 0, true}, {10, 6, 0, false}, {10, 0, 1, false}, {10, 3, 9, true}, {10, 3, 8, false}};
    for (const Case& c : cases) EXPECT_EQ(stages::underPlayHud(c.height, c.x, c.y), c.under) << c.x << "," << c.y;
}
