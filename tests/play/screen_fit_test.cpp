// The play's HUD fits windows of every ratio from 4:3 to 21:9: the top bars
// cover the whole width, edge to edge, whatever the bar picture's width.
#include "play_fixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/resources/texture.h"
#include "engine/scene/sprite.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"

namespace {
// The bars' horizontal spans, left to right.
std::vector<eng::Rect> topBars() {
    std::vector<eng::Rect> bars;
    if (!TopLayer) return bars;
    for (eng::Node* child : TopLayer->children()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite && sprite->texture() && sprite->texture()->name() == "images/mapLayer/UIb_top.png")
            bars.push_back(sprite->boundingBox());
    }
    std::sort(bars.begin(), bars.end(), [](const eng::Rect& a, const eng::Rect& b) { return a.minX() < b.minX(); });
    return bars;
}
}  // namespace

TEST_F(PlayFixture, TopBarsCoverTheWholeWidthAtEveryRatio) {
    // The fixture's bar picture is 480 points wide, half the design width.
    const eng::Size windows[] = {{960, 640}, {1024, 768}, {844, 390}, {2400, 1080}, {2520, 1080}, {1200, 540}};
    for (const eng::Size& w : windows) {
        SCOPED_TRACE(testing::Message() << w.width << "x" << w.height);
        eng::Director::instance().reset();
        ASSERT_NE(open(1, 1, w), nullptr);
        const std::vector<eng::Rect> bars = topBars();
        ASSERT_FALSE(bars.empty());
        float covered = 0;
        for (const eng::Rect& bar : bars) {
            EXPECT_LE(bar.minX(), covered + 0.01f) << "a gap before the bar at " << bar.minX();
            EXPECT_NEAR(bar.maxY(), w.height, 0.01f) << "the bars hang from the top edge";
            covered = std::max(covered, bar.maxX());
        }
        EXPECT_GE(covered, w.width - 0.01f) << "the right end is uncovered";
        EXPECT_LT(bars.back().minX(), w.width) << "no bar wholly off the window";
    }
}

namespace {
// Window bounds of what a node draws (its content box).
eng::Rect onScreen(const eng::Node* node) {
    const eng::Size c = node->contentSize();
    const eng::Vec2 a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({c.width, c.height});
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

void expectNearRect(const eng::Rect& got, const eng::Rect& want, const char* what) {
    EXPECT_NEAR(got.minX(), want.minX(), 1) << what;
    EXPECT_NEAR(got.minY(), want.minY(), 1) << what;
    EXPECT_NEAR(got.maxX(), want.maxX(), 1) << what;
    EXPECT_NEAR(got.maxY(), want.maxY(), 1) << what;
}

// The HUD as it stands on the window.
struct Hud {
    eng::Rect pause, tip, clean, time, bars;
};
Hud hudOf(MapLayer* play) {
    Hud h;
    h.pause = onScreen(play->pauseButton);
    h.tip = onScreen(play->tipButton);
    h.clean = onScreen(play->cleanButton);
    h.time = onScreen(play->timeLabel);
    float x0 = 1e9f, x1 = -1e9f, top = 0;
    for (eng::Node* child : TopLayer->children()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (!sprite || !sprite->texture() || sprite->texture()->name() != "images/mapLayer/UIb_top.png") continue;
        const eng::Rect b = onScreen(sprite);
        x0 = std::min(x0, b.minX());
        x1 = std::max(x1, b.maxX());
        top = std::max(top, b.maxY());
    }
    h.bars = eng::Rect(x0, 0, x1 - x0, top);
    return h;
}
}  // namespace

TEST_F(PlayFixture, AResizeMidWalkKeepsThePlayAndFillsTheNewWindowLikeAFreshPlay) {
    // The HUD of a play built for the new window, to compare with.
    ASSERT_NE(open(1, 1, {1200, 540}), nullptr);
    const Hud fresh = hudOf(play);
    eng::Director::instance().reset();

    openRunning(1, 1);
    tap(cellOnScreen(3, 1));  // right of the cell ahead (2, 1)
    frames(12);
    ASSERT_TRUE(_char->isBussy());
    const int clock = timeSeconds, steps = remainingSteps, goods = boundingLock;
    MapLayer* before = play;

    eng::Director::instance().resize({1200, 540}, 1);
    frames(1);
    EXPECT_EQ(mapLayer, before) << "the same play goes on";
    EXPECT_TRUE(_char->isBussy()) << "still walking";
    EXPECT_EQ(timeSeconds, clock);
    EXPECT_EQ(remainingSteps, steps);
    EXPECT_EQ(boundingLock, goods);

    // The HUD stands where a play built for 1200 x 540 has it.
    const Hud now = hudOf(play);
    expectNearRect(now.pause, fresh.pause, "pause button");
    expectNearRect(now.tip, fresh.tip, "tip button");
    expectNearRect(now.clean, fresh.clean, "clean button");
    expectNearRect(now.time, fresh.time, "time read-out");
    EXPECT_LE(now.bars.minX(), 0.5f);
    EXPECT_GE(now.bars.maxX(), 1199.5f) << "the top bars cover the new width";
    EXPECT_NEAR(now.bars.maxY(), 540, 0.5f);

    // The map's background covers the whole window.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const eng::RecordedQuad* q : recorder.findByTextureName("images/test/1/map_bg.png")) {
        x0 = std::min(x0, q->bounds().minX());
        y0 = std::min(y0, q->bounds().minY());
        x1 = std::max(x1, q->bounds().maxX());
        y1 = std::max(y1, q->bounds().maxY());
    }
    EXPECT_LE(x0, 0.5f);
    EXPECT_LE(y0, 0.5f);
    EXPECT_GE(x1, 1199.5f) << "a band on the right is uncovered";
    EXPECT_GE(y1, 539.5f);

    // The walk ends on its junction as it would have, and costs its step.
    waitIdle();
    int x, y;
    heroCell(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(remainingSteps, 19);
    EXPECT_NEAR(_char->position().x, 3.5f * TILE_SIZE(), 0.01f) << "on the cell's centre";

    // And a drag scrolls by as much as the finger moved.
    const eng::Vec2 at = play->convertToWorldSpace({0, 0});
    const eng::Vec2 from(700, 300);
    down(from);
    frames(1);
    move(from + eng::Vec2(-30, -30));  // out of the tap radius
    frames(1);
    move(from + eng::Vec2(-70, -50));
    frames(1);
    up(from + eng::Vec2(-70, -50));
    frames(1);
    const eng::Vec2 moved = play->convertToWorldSpace({0, 0}) - at;
    EXPECT_NEAR(moved.x, -70, 0.5f) << "the map follows the finger on the window";
    EXPECT_NEAR(moved.y, -50, 0.5f);
    expectNearRect(hudOf(play).pause, fresh.pause, "the HUD stays put on a drag");

    // Taps on the window reach the map where it is drawn now: up from the
    // junction walks on.
    const float T = TILE_SIZE();
    tap(play->convertToWorldSpace({4 * T + T / 2, 3 * T + T / 2}));
    frames(2);
    EXPECT_TRUE(_char->isBussy());
}
