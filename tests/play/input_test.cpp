// Touches: taps to directions, the tap radius, drags and their clamps, the
// top bar and the item bar, and view centring.
#include "play_fixture.h"

#include "game/shell/layout.h"
#include "game/shell/main_scene.h"

namespace {
eng::Vec2 onScreen(eng::Node* node) { return node->convertToWorldSpace(eng::Vec2(0, 0)); }
}  // namespace

TEST_F(PlayFixture, TapRadiusIsTwentyPoints) {
    struct Case {
        float dx;
        bool walks;
        float mapX;
    } cases[] = {{19, true, 0}, {-19, true, 0}, {-20, false, -20}, {20, false, 0}};
    for (const Case& c : cases) {
        eng::Director::instance().reset();
        openRunning(1, 1);
        const eng::Vec2 start(500, 300), end = start + eng::Vec2(c.dx, 0);
        down(start);
        frames(1);
        move(end);
        frames(1);
        up(end);
        frames(1);
        EXPECT_EQ(_char->isBussy(), c.walks) << c.dx;
        EXPECT_FLOAT_EQ(play->position().x, c.mapX) << c.dx;
        EXPECT_FLOAT_EQ(TopLayer->position().x, -c.mapX) << c.dx << ": the HUD moves the other way";
    }
}

TEST_F(PlayFixture, DragsClampAtTheMapEdgesAndTheHudStaysPut) {
    openRunning(1, 1);
    const eng::Vec2 pause = onScreen(play->pauseButton);
    // Map 1280 x 800 in a 960 x 640 window.
    struct Case {
        eng::Vec2 by;
        eng::Vec2 expected;
    } cases[] = {
        {{300, 300}, {0, 0}},          // right and up at the lower left corner: stays
        {{-200, -100}, {-200, -100}},  // scrolls
        {{-500, -500}, {-320, -160}},  // clamps at the far edges
        {{100, 0}, {-220, -160}},
    };
    for (const Case& c : cases) {
        eng::Vec2 p(480, 320);
        down(p);
        frames(1);
        // Past the tap radius first, then the rest of the way.
        const eng::Vec2 first = p + eng::Vec2(c.by.x > 0 ? 30.f : -30.f, 0);
        move(first);
        frames(1);
        move(p + c.by);
        frames(1);
        up(p + c.by);
        frames(1);
        // The first 30 points went into the tap radius test only.
        EXPECT_EQ(play->position(), c.expected) << c.by.x << "," << c.by.y;
        EXPECT_EQ(onScreen(play->pauseButton), pause);
        EXPECT_FALSE(_char->isBussy());
    }
}

TEST_F(PlayFixture, TopBarTouchesDoNothingButThePauseButton) {
    openRunning(1, 1);
    down({500, 600});
    frames(1);
    move({500, 200});
    frames(1);
    up({300, 120});
    frames(1);
    EXPECT_FALSE(_char->isBussy());
    EXPECT_EQ(play->position(), eng::Vec2(0, 0));
    EXPECT_EQ(gameState, GameStateRunning);

    tap({50, 600});
    frames(1);
    EXPECT_TRUE(logs.contains("pause area clicked"));
    EXPECT_TRUE(logs.contains("play: pause overlay"));
    EXPECT_EQ(gameState, GameStateHeld);
    // While held, map taps are not even claimed.
    tap(cellOnScreen(3, 1));
    frames(1);
    EXPECT_FALSE(_char->isBussy());
}

TEST_F(PlayFixture, AFingerHeldWhileThePlayEndsDoesNothingOnRelease) {
    struct Case {
        const char* what;
        eng::Vec2 at;
    };
    const Case cases[] = {{"pause button", {50, 600}}, {"time button", {280, 40}}, {"map", {0, 0}}};
    openRunning(1, 1);
    for (const Case& c : cases) {
        if (gameState != GameStateRunning) {  // a fresh play of the same stage
            static_cast<MainScene*>(play->parent())->ReStartMapLayer(0, 1);
            play = mapLayer;
            isTeaching = false;  // not a test of the tutorial
            skipConversation();
            seconds(3.3f);
            ASSERT_EQ(gameState, GameStateRunning);
        }
        const eng::Vec2 at = c.at == eng::Vec2(0, 0) ? cellOnScreen(3, 1) : c.at;
        logs.clear();
        down(at);
        frames(1);
        play->GameLostToDo();  // the clock ran out under the finger
        up(at);
        frames(1);
        EXPECT_EQ(gameState, GameStateLost) << c.what;
        EXPECT_FALSE(logs.contains("pause area clicked")) << c.what;
        EXPECT_FALSE(_char->isBussy()) << c.what;
    }
}

TEST_F(PlayFixture, ItemBarTouchesUseItemsOrFallThroughAsMapTaps) {
    openRunning(1, 1);
    tap({50, 40});  // the tip button
    frames(1);
    EXPECT_EQ(timeToShowTip, 15000) << "the tip button was served: the idle hint is parked";
    EXPECT_FALSE(_char->isBussy());
    tap({480, 320});  // with no tip left it told so in a message; any tap closes that
    frames(1);

    // Starts on the bar outside the buttons, moves far: no scroll, and the
    // release counts as a tap right of the cell ahead.
    down({440, 50});
    frames(1);
    move({700, 80});
    frames(1);
    up({700, 80});
    frames(1);
    EXPECT_EQ(play->position(), eng::Vec2(0, 0));
    EXPECT_TRUE(_char->isBussy());
}

TEST_F(PlayFixture, TapDirectionFromTheCentreOfTheCellAhead) {
    openRunning(1, 3);
    const float T = TILE_SIZE();
    placeHero(5, 3, 0);  // centre (5.5T, 3.5T), facing up: cell ahead centre (5.5T, 4.5T)
    struct Case {
        eng::Vec2 at;
        int direction;
    } cases[] = {
        {{6.5f * T, 4.6f * T}, 1}, {{4.5f * T, 4.6f * T}, 3}, {{5.6f * T, 6 * T}, 0},
        {{5.6f * T, 3 * T}, 2},    {{5.5f * T, 4.5f * T}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(play->tapDirection(c.at), c.direction) << c.at.x << "," << c.at.y;
}

TEST_F(PlayFixture, ViewCentringStaysInsideTheMap) {
    open(1, 1);
    struct Case {
        eng::Vec2 p;
        eng::Vec2 offset;
    } cases[] = {
        {{100, 100}, {0, 0}},      {{1200, 780}, {-320, -160}}, {{700, 400}, {-220, -80}},
        {{480, 320}, {0, 0}},      {{800, 480}, {-320, -160}},
    };
    for (const Case& c : cases) {
        play->movePosToView(c.p);
        EXPECT_EQ(play->position(), c.offset) << c.p.x << "," << c.p.y;
        EXPECT_EQ(TopLayer->position(), -c.offset);
    }
}

// The top band is 70 design points high at every window size: a drag that
// starts just inside it is ignored, one that starts just below scrolls.
TEST_F(PlayFixture, TopBandScalesWithTheWindow) {
    struct Case {
        eng::Size window;
        float r;
    } cases[] = {{{960, 640}, 1}, {{1920, 1080}, 2}};
    for (const Case& c : cases) {
        for (bool inside : {true, false}) {
            eng::Director::instance().reset();
            openRunning(1, 1, c.window);
            const float y = c.window.height - (inside ? 69 : 71) * c.r;
            const eng::Vec2 start(c.window.width / 2, y);
            down(start);
            frames(1);
            move(start + eng::Vec2(-100, 0));
            frames(1);
            up(start + eng::Vec2(-100, 0));
            frames(1);
            EXPECT_EQ(play->position().x, inside ? 0.0f : -100.0f) << c.window.width << (inside ? " inside" : " below");
        }
    }
}
