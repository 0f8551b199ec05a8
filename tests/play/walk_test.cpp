// Walks, the automatic walk-on, stops that spend steps, and winning.
#include "play_fixture.h"

#include <limits>

#include "game/play/rules/grid.h"
#include "game/shell/layout.h"

namespace {
eng::Color3B colourOf(int key) { return allSpriteMap[key].front()->color(); }
int zOf(int key) { return allSpriteMap[key].front()->zOrder(); }
}  // namespace

// Every facing and exit bit on open floor: where one walk ends, how long it
// takes and which way he faces afterwards.
TEST_F(PlayFixture, SecondMoveTable) {
    struct Case {
        int facing;
        unsigned bit;
        int dx, dy;     // cells moved
        float seconds;  // length of the walk
        int newFacing;
    } cases[] = {
        {0, 0, 0, 1, 0.5f, 0},  {0, 2, 0, 2, 1, 0},     {0, 4, 1, 1, 1, 1},     {0, 8, 0, 0, 0.5f, 0},
        {0, 16, -1, 1, 1, 3},   {1, 0, 1, 0, 0.5f, 1},  {1, 2, 1, 1, 1, 0},     {1, 4, 2, 0, 1, 1},
        {1, 8, 1, -1, 1, 2},    {1, 16, 0, 0, 0.5f, 1}, {2, 0, 0, -1, 0.5f, 2}, {2, 2, 0, 0, 0.5f, 2},
        {2, 4, 1, -1, 1, 1},    {2, 8, 0, -2, 1, 2},    {2, 16, -1, -1, 1, 3},  {3, 0, -1, 0, 0.5f, 3},
        {3, 2, -1, 1, 1, 0},    {3, 4, 0, 0, 0.5f, 3},  {3, 8, -1, -1, 1, 2},   {3, 16, -2, 0, 1, 3},
    };
    openRunning(1, 3);
    const float T = TILE_SIZE();
    for (const Case& c : cases) {
        placeHero(5, 4, c.facing);
        const eng::Vec2 from = _char->position();
        play->walkByPath(c.bit);
        frames(int(c.seconds * 60) - 1);
        EXPECT_TRUE(_char->isBussy()) << c.facing << "/" << c.bit << ": still walking a frame before the end";
        frames(1);
        const eng::Vec2 moved = _char->position() - from;
        EXPECT_NEAR(moved.x, c.dx * T, 0.01f) << "facing " << c.facing << " bit " << c.bit;
        EXPECT_NEAR(moved.y, c.dy * T, 0.01f) << "facing " << c.facing << " bit " << c.bit;
        EXPECT_EQ(_char->rotationSide(), unsigned(c.newFacing)) << "facing " << c.facing << " bit " << c.bit;
    }
}

TEST_F(PlayFixture, TapWalksToTheJunctionAndStopsThere) {
    openRunning(1, 1);
    EXPECT_EQ(remainingSteps, 20);
    tap(cellOnScreen(3, 1));  // right of the cell ahead (2, 1)
    frames(1);
    EXPECT_TRUE(_char->isBussy());
    waitIdle();
    int x, y;
    heroCell(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(remainingSteps, 19) << "the stop in front of the junction costs a step";
    EXPECT_EQ(play->stepLabel->getString(), "19");
    EXPECT_EQ(_possiblePaths, 6u);
    EXPECT_EQ(colourOf(4013), eng::Color3B::green());
    EXPECT_EQ(zOf(4013), 1);
    EXPECT_EQ(_char->frameName(), "CH2.png") << "the standing pose after a walk";
    EXPECT_GT(_char->frameChanges(), 30) << "a walk of 160 points shows a frame every 2 points";

    // A tap down the junction is not offered: nothing happens, no cost.
    tap(cellOnScreen(4, 1) + eng::Vec2(0, -25));  // above the item bar
    frames(2);
    EXPECT_FALSE(_char->isBussy());
    EXPECT_EQ(remainingSteps, 19);

    // Up: through the junction and on by himself around the loop; starting
    // the walk turns the arrows white again.
    tap(cellOnScreen(4, 3));
    frames(2);
    EXPECT_EQ(colourOf(4013), eng::Color3B::white());
    EXPECT_EQ(zOf(4013), 0);
}

TEST_F(PlayFixture, StopsWithSixAndOneStepsLeft) {
    openRunning(1, 1);
    remainingSteps = 6;
    tap(cellOnScreen(3, 1));
    waitIdle();
    EXPECT_EQ(remainingSteps, 5);
    EXPECT_TRUE(logs.contains("play: item pointer 1 shown"));
    EXPECT_EQ(gameState, GameStateRunning);

    eng::Director::instance().reset();
    logs.clear();
    openRunning(1, 1);
    remainingSteps = 1;
    tap(cellOnScreen(3, 1));
    waitIdle();
    EXPECT_EQ(remainingSteps, 0);
    EXPECT_TRUE(logs.contains("game lost..."));
    EXPECT_EQ(gameState, GameStateLost);
}

TEST_F(PlayFixture, ExitIsTestedBeforeTheCellAhead) {
    openRunning(1, 1);
    tap(cellOnScreen(3, 1));
    waitIdle();
    tap(cellOnScreen(5, 1));  // right at the junction, then on through the gate
    waitIdle();
    int x, y;
    heroCell(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 1);
    EXPECT_TRUE(logs.contains("game win..."));
    EXPECT_EQ(gameState, GameStateWon);
    EXPECT_EQ(remainingSteps, 19) << "landing on the exit in front of a junction costs nothing";
    frames(140);  // the shake under the stamp, then the result overlay
    EXPECT_TRUE(logs.contains("changeToCompleteLayer......."));
}

TEST_F(PlayFixture, WinUnderThePauseOverlayWaitsForContinue) {
    openRunning(1, 1);
    tap(cellOnScreen(3, 1));
    waitIdle();
    tap(cellOnScreen(5, 1));
    frames(2);
    play->ChangeGameState(GameStateHeld);  // the pause overlay opened during the walk
    waitIdle();
    EXPECT_EQ(gameState, GameStateWon);
    EXPECT_TRUE(isCompleteSuccess);
    frames(140);
    EXPECT_FALSE(logs.contains("changeToCompleteLayer......."));
    play->callbackGameContinue();
    frames(140);
    EXPECT_TRUE(logs.contains("changeToCompleteLayer......."));
}

// A junction on the edge of the map that offers a way off it (only a
// damaged stage file does): the hero never walks off, and a hero standing
// off the map turns no negative position into a cell (undefined before).
TEST_F(PlayFixture, AWayOffTheMapIsNotTaken) {
    openRunning(1, 3);
    rules::setAllSides(0, 4, 2 | 16);  // up, and left off the map
    placeHero(1, 4, 3);
    play->walkByPath(16);
    frames(2);
    EXPECT_FALSE(_char->isBussy());
    int x, y;
    heroCell(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 4);
    EXPECT_TRUE(logs.contains("walk: the way 16 from (1, 4) leaves the map; not taken"));

    // The same edge for the row 0 and a way down.
    rules::setAllSides(5, 0, 4 | 8);
    placeHero(5, 1, 2);
    play->walkByPath(8);
    frames(2);
    EXPECT_FALSE(_char->isBussy());

    // Off the map already: taps, the hint and a walk-on all read walls.
    const float T = TILE_SIZE();
    _char->setCHPos(eng::Vec2(-T / 2, 4 * T + T / 2));
    _char->rotateToSide(Side(3));
    tap(cellOnScreen(0, 4) + eng::Vec2(-40, 0));
    frames(2);
    EXPECT_EQ(play->tipToGO(), 0u);
    play->charDidFinishWalking();
    frames(2);
    EXPECT_EQ(gameState, GameStateRunning);
}

TEST(CellOfTiles, EveryPositionGivesACellOrJustOutside) {
    const struct {
        float tiles;
        int cell;
    } cases[] = {{0.5f, 0}, {99.5f, 99}, {-0.5f, -1}, {-1e30f, -1}, {100.0f, 100}, {1e30f, 100},
                 {std::numeric_limits<float>::quiet_NaN(), -1}, {-std::numeric_limits<float>::infinity(), -1}};
    for (const auto& c : cases) EXPECT_EQ(rules::cellOfTiles(c.tiles), c.cell) << c.tiles;
}
