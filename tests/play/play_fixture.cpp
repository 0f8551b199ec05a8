/*
 * Drives a whole play without a window: it builds the scene for a stage, steps the director by
 * fixed 1/60 s frames and feeds touches straight into the touch dispatcher. A test may change the
 * stage data, the scale factor or the tutorial switch first, then calls open() to stop at the
 * comic or openRunning() to get past the countdown. Time passes only through frames() and the
 * helpers built on it, so a test has to step after a touch to see its effect. The director, the
 * caches and the stage override are shared by the whole process, which is why they are reset
 * around each test.
 */
#include "play_fixture.h"

#include "engine/core/files.h"
#include "engine/resources/sprite_frame.h"
#include "engine/ui/atlas_font.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"

void PlayFixture::SetUp() {
    eng::files::setContentRoot(PLAY_FIXTURE_CONTENT);
    eng::Director::instance().reset();
    // A fresh copy for each test, which the test may edit until it opens the stage.
    stage = corridorStage();
    setStageDataOverride(&stage);
    timeToShowTip = 15;
    gameState = GameStateReady;
}

void PlayFixture::TearDown() {
    // The scene goes first, while the stage data and the caches it was built from still exist. The
    // override is cleared next because it points into this fixture.
    eng::Director::instance().reset();
    setStageDataOverride(nullptr);
    eng::SpriteFrameCache::instance().removeAll();
    eng::AnimationCache::instance().removeAll();
    // Pictures are cached by path: a test with another content root must
    // not see this one's.
    eng::TextureCache::instance().removeAllTextures();
    eng::AtlasFontCache::instance().clear();
}

StageData PlayFixture::corridorStage() {
    StageData d;
    // Collectibles on (4, 2), (3, 1), (5, 1); no mechanism, no smoke.
    d.goods[0] = 402;
    d.goods[1] = 301;
    d.goods[2] = 501;
    // The play time in seconds, where the clock starts.
    d.budget[0] = 150;
    d.budget[1] = 1;
    d.budget[2] = 20;
    d.budget[3] = 1;
    d.collectible = "UIb_potato.png";
    d.silhouette = "UIb_potato_unknow.png";
    d.mechanism = "UIb_thermos.png";
    d.effectBase = "UIb_thermos_effect";
    return d;
}

MapLayer* PlayFixture::open(int big, int small, eng::Size window) {
    setStageDataOverride(&stage);
    eng::Director& director = eng::Director::instance();
    // Window size, scale factor and renderer are set before the scene is built, so that it is laid
    // out for them.
    director.setWinSize(window);
    director.setContentScaleFactor(scaleFactor);
    director.setRenderer(&recorder);
    eng::Scene* scene = MainScene::sceneForStage(big - 1, small);
    // Without a settings store every visit of 1-1 .. 1-4 is a first one;
    // plays that are not about the tutorial start right after the countdown.
    if (skipTutorial) isTeaching = false;
    director.runWithScene(scene);
    play = mapLayer;
    frames(1);
    return play;
}

MapLayer* PlayFixture::openRunning(int big, int small, eng::Size window) {
    open(big, small, window);
    skipConversation();
    seconds(3.3f);  // 0.7 + 0.7 + 0.8 + 1.0 s of countdown
    EXPECT_EQ(gameState, GameStateRunning);
    return play;
}

void PlayFixture::skipConversation() {
    // Does nothing when there is no play or no comic: the cast of a null child gives null.
    if (auto* talk = dynamic_cast<ConversationLayer*>(play ? play->getChildByTag(ConversationLayer::kTag) : nullptr))
        talk->menuCloseCallback(talk->skipButton());
}

void PlayFixture::frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(1.0f / 60.0f);
}

// Rounds to the nearest frame. 2.3 s is meant to be 138 frames, and plain truncation could lose
// one when the product falls just short.
void PlayFixture::seconds(float s) { frames(int(s * 60 + 0.5f)); }

void PlayFixture::down(eng::Vec2 p) { eng::Director::instance().touchDispatcher().touchDown(0, p); }
void PlayFixture::move(eng::Vec2 p) { eng::Director::instance().touchDispatcher().touchMove(0, p); }
void PlayFixture::up(eng::Vec2 p) { eng::Director::instance().touchDispatcher().touchUp(0, p); }

// The frame in between lets the play see the press before the release. No frame runs after the
// release; the caller has to step.
void PlayFixture::tap(eng::Vec2 p) {
    down(p);
    frames(1);
    up(p);
}

void PlayFixture::waitIdle(float maxSeconds) {
    // Gives a tap just sent one frame to start the walk; otherwise the hero could still look idle.
    // Running out of time is not reported here, so the test's own checks have to catch it.
    frames(1);
    for (int i = 0; i < int(maxSeconds * 60) && _char && _char->isBussy(); ++i) frames(1);
}

eng::Vec2 PlayFixture::cellOnScreen(int x, int y) const {
    const float T = TILE_SIZE();
    // The cell centre in map points, moved by the current scroll of the map. With 80 point tiles
    // and no scroll, cell (3, 1) is at (280, 120).
    return eng::Vec2(float(x) * T + T / 2, float(y) * T + T / 2) + play->position();
}

void PlayFixture::heroCell(int& x, int& y) const {
    eng::Vec2 g = _char->getGridPosition();
    x = int(g.x);
    y = int(g.y);
}

void PlayFixture::placeHero(int x, int y, int d) {
    const float T = TILE_SIZE();
    // A walk still running would carry the hero away from the new cell.
    _char->stopAllActions();
    _char->setCHPos(eng::Vec2(float(x) * T + T / 2, float(y) * T + T / 2));
    _char->rotateToSide(Side(d));
}
