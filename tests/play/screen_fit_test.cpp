// The play's HUD fits windows of every ratio from 4:3 to 21:9: the top bars
// cover the whole width, edge to edge, whatever the bar picture's width.
#include "play_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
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

namespace {
// Window bounds of the quads a node drew in the last frame.
eng::Rect drawn(const eng::RecordingRenderer& recorder, const eng::Node* node) {
    eng::Rect all;
    bool any = false;
    for (const eng::RecordedQuad* q : recorder.findByNode(node)) {
        const eng::Rect b = q->bounds();
        if (!any) {
            all = b;
            any = true;
            continue;
        }
        const float x0 = std::min(all.minX(), b.minX()), y0 = std::min(all.minY(), b.minY());
        all = eng::Rect(x0, y0, std::max(all.maxX(), b.maxX()) - x0, std::max(all.maxY(), b.maxY()) - y0);
    }
    return all;
}

// The silhouettes of the three collectibles in the top band, left to right.
std::vector<eng::Node*> silhouettes(const std::string& frame) {
    std::vector<eng::Node*> out;
    for (eng::Node* child : TopLayer->children()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite && sprite->frameName() == frame) out.push_back(sprite);
    }
    std::sort(out.begin(), out.end(), [](eng::Node* a, eng::Node* b) { return a->position().x < b->position().x; });
    return out;
}
}  // namespace

// A collectible taken flies to its silhouette in the top band for half a
// second.  When the window changes height on the way, the band moves to the
// new top edge, and the collectible lands on its silhouette there, on time.
TEST_F(PlayFixture, ACollectibleTakenAsTheWindowChangesLandsOnItsSilhouetteInTime) {
    struct Case {
        eng::Size window;
        float factor;
    };
    for (const Case c : {Case{{960, 400}, 1}, Case{{1920, 1080}, 1}, Case{{1200, 540}, 2}}) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height << "x" << c.factor);
        eng::Director::instance().reset();
        openRunning(1, 1);
        ASSERT_NE(collectSprite[0], nullptr);
        collectSprite[0]->setPosition(_char->position());
        frames(1);  // taken
        eng::Node* flying = TopLayer->getChildByTag(kTakenCollectibleTag + 1);
        ASSERT_NE(flying, nullptr);
        frames(12);
        eng::Director::instance().resize(c.window, c.factor);
        frames(29 - 12);
        const std::vector<eng::Node*> shadows = silhouettes(stage.silhouette);
        ASSERT_EQ(shadows.size(), 3u);
        EXPECT_GT(flying->numberOfRunningActions(), 0u) << "still on its way";
        frames(1);  // half a second after it was taken
        EXPECT_EQ(flying->numberOfRunningActions(), 0u);
        frames(1);
        expectNearRect(drawn(recorder, flying), drawn(recorder, shadows[0]), "the collectible on its silhouette");
        EXPECT_NEAR(drawn(recorder, shadows[0]).maxY(), c.window.height - 6 * c.window.width / 960, 1)
            << "the band at the new top edge";
    }
}

// The countdown stands in the middle of the window: a window that changes
// height while it runs moves it to the middle of the new one, where a play
// opened on that window shows it.
TEST_F(PlayFixture, TheCountdownMovesToTheMiddleOfAWindowThatChangesUnderIt) {
    auto countdownAfter = [&](eng::Size start, bool resize) {
        eng::Director::instance().reset();
        open(1, 1, start);
        skipConversation();
        frames(10);
        if (resize) eng::Director::instance().resize({960, 400}, 1);
        frames(20);  // the first picture grows about its place
        eng::Node* image = play->getChildByTag(kCountdownTag);
        EXPECT_NE(image, nullptr);
        return image ? drawn(recorder, image) : eng::Rect();
    };
    const eng::Rect fresh = countdownAfter({960, 400}, false);
    const eng::Rect moved = countdownAfter({960, 640}, true);
    expectNearRect(moved, fresh, "the countdown");
    // And its next pictures come there too.
    frames(30);
    ASSERT_NE(play->getChildByTag(kCountdownTag), nullptr);
    EXPECT_NEAR(drawn(recorder, play->getChildByTag(kCountdownTag)).midY(), fresh.midY(), 2);
}

namespace {
// What a play draws of its pictures, on the window.
struct Pictures {
    eng::Rect pause, tip, clean, time;
    eng::Size hero, level, goodsLargest;
};
Pictures picturesOf(MapLayer* play, const eng::RecordingRenderer& recorder, const std::function<void(int)>& frames) {
    Pictures p;
    frames(1);
    p.pause = drawn(recorder, play->pauseButton);
    p.tip = drawn(recorder, play->tipButton);
    p.clean = drawn(recorder, play->cleanButton);
    p.time = drawn(recorder, play->timeLabel->atlas());
    p.level = drawn(recorder, play->levelLabel->atlas()).size;
    p.hero = drawn(recorder, _char).size;
    // The goods pulse between 0.8 and 1 of their size: the largest over a beat.
    for (int i = 0; i < 75; ++i) {
        frames(1);
        const eng::Size s = drawn(recorder, collectSprite[1]).size;
        p.goodsLargest = eng::Size(std::max(p.goodsLargest.width, s.width), std::max(p.goodsLargest.height, s.height));
    }
    return p;
}
}  // namespace

// A window moved to a screen of another scale factor (a browser zoomed, a
// window dragged to a denser monitor): every picture of the play keeps its
// size on the screen, as in a play opened there, and so do the pulses.
TEST_F(PlayFixture, APlayOnAWindowMovedToAnotherScaleFactorShowsItsPicturesAsAFreshPlayWould) {
    struct Case {
        float from;
        eng::Size window;
        float to;
    };
    for (const Case c : {Case{1, {844, 390}, 2}, Case{2, {1200, 540}, 1}, Case{1, {960, 640}, 2}}) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.window.width << "x" << c.window.height << "x" << c.to);
        auto step = [this](int n) { frames(n); };
        eng::Director::instance().reset();
        scaleFactor = c.to;
        openRunning(1, 1, c.window);
        const Pictures fresh = picturesOf(play, recorder, step);

        eng::Director::instance().reset();
        scaleFactor = c.from;
        openRunning(1, 1);
        frames(20);  // the goods in the middle of a pulse
        eng::Director::instance().resize(c.window, c.to);
        const Pictures now = picturesOf(play, recorder, step);
        expectNearRect(now.pause, fresh.pause, "pause button");
        expectNearRect(now.tip, fresh.tip, "tip button");
        expectNearRect(now.clean, fresh.clean, "clean button");
        expectNearRect(now.time, fresh.time, "time read-out");
        EXPECT_NEAR(now.level.width, fresh.level.width, 1) << "level read-out";
        EXPECT_NEAR(now.hero.width, fresh.hero.width, 1) << "hero";
        EXPECT_NEAR(now.hero.height, fresh.hero.height, 1) << "hero";
        EXPECT_NEAR(now.goodsLargest.width, fresh.goodsLargest.width, 1) << "goods at the top of their pulse";
        // A read-out that takes a new text keeps its size too.
        seconds(1);
        expectNearRect(drawn(recorder, play->timeLabel->atlas()), fresh.time, "time read-out a second later");
    }
}
