/*
 * Sets up the engine, the settings and the game's globals for a test, and then plays the part of
 * the main loop. Game time moves only when frames() runs; seconds, tap, waitIdle and the open
 * helpers all go through it. play is set by open(), which the other helpers rely on to reach the
 * stage.
 */
#include "tutorial_fixture.h"



#include "engine/audio/audio.h"
#include "engine/core/files.h"
#include "engine/resources/sprite_frame.h"
#include "engine/ui/atlas_font.h"
#include "game/progress/settings.h"
#include "game/shell/dev_entry.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"

void TutorialFixture::SetUp() {
    eng::files::setContentRoot(PELVAR_CONTENT);
    eng::Director::instance().reset();
    store_ = std::make_unique<testsupport::ScratchStore>();
    ASSERT_TRUE(store_->ok());
    audio_ = std::make_unique<testsupport::RecordingAudio>();
    audio = audio_->backend();
    isBackMusic = true;
    isSoundEffect = true;
    timeToShowTip = 15;
    gameState = GameStateReady;
    // Needs the scratch store created above, since the counts are written to the settings.
    storeCounts(5, 3, 3, 3);
    window({960, 640});
}

void TutorialFixture::TearDown() {
    // The scene goes first, while the audio recorder and the store still exist; play would dangle
    // after this, so it is cleared next.
    eng::Director::instance().reset();
    play = nullptr;
    eng::SpriteFrameCache::instance().removeAll();
    eng::AnimationCache::instance().removeAll();
    audio_.reset();
    store_.reset();
}

void TutorialFixture::window(eng::Size size, float scaleFactor) {
    eng::Director& director = eng::Director::instance();
    director.setWinSize(size);
    director.setContentScaleFactor(scaleFactor);
    director.setRenderer(&recorder);
}

MapLayer* TutorialFixture::open(int big, int small) {
    if (!dev::openStagePlay(big, small)) return nullptr;
    play = mapLayer;
    frames(1);
    return play;
}

MapLayer* TutorialFixture::openAfterCountdown(int big, int small) {
    if (!open(big, small)) return nullptr;
    skipConversation();
    // The phases add up to 3.2 s, which leaves 6 frames to spare.
    seconds(3.3f);  // 0.7 + 0.7 + 0.8 + 1.0 s
    return play;
}

void TutorialFixture::skipConversation() {
    if (auto* talk = dynamic_cast<ConversationLayer*>(play ? play->getChildByTag(ConversationLayer::kTag) : nullptr))
        talk->menuCloseCallback(talk->skipButton());
}

void TutorialFixture::frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(1.0f / 60.0f);
}

// Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
// one.
void TutorialFixture::seconds(float s) { frames(int(s * 60 + 0.5f)); }

void TutorialFixture::tap(eng::Vec2 p) {
    auto& touches = eng::Director::instance().touchDispatcher();
    touches.touchDown(0, p);
    frames(1);
    touches.touchUp(0, p);
    frames(1);
}

void TutorialFixture::waitIdle(float maxSeconds) {
    // Gives a walk that was just requested a frame to begin before isBussy is read. The loop gives
    // up silently, after 1200 frames by default, so callers check the outcome themselves.
    frames(1);
    for (int i = 0; i < int(maxSeconds * 60) && _char && _char->isBussy(); ++i) frames(1);
}

void TutorialFixture::storeCounts(int tip, int step, int time, int clean) {
    const int counts[4] = {tip, step, time, clean};
    DB_Set_BuyCounts(counts);
}

int TutorialFixture::storedTips() const {
    int tip = 0, step = 0, time = 0, clean = 0;
    DB_Get_BuyCounts(tip, step, time, clean);
    return tip;
}
