// The clock, the countdown, the idle tip, goods pickup and the mechanism
// that opens the gate.
#include "play_fixture.h"

#include <memory>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio.h"
#include "game/play/rules/grid.h"
#include "game/progress/settings.h"
#include "game/shell/layout.h"

TEST_F(PlayFixture, CountdownStartsThePlayAndBlinksTheStartArrow) {
    open(1, 1);
    // The comic is still open, so this second must not count towards the countdown. Uses open()
    // because openRunning() would close the comic.
    seconds(1.0f);
    EXPECT_EQ(gameState, GameStateHeld);
    EXPECT_FALSE(play->getChildByTag(400)) << "no countdown under the comic";
    skipConversation();
    seconds(1.0f);
    EXPECT_EQ(gameState, GameStateHeld);
    EXPECT_TRUE(play->getChildByTag(400)) << "a countdown picture is up";
    // Together with the second above this makes 3.3 s after the comic closed, just past the 3.2 s
    // the countdown takes.
    seconds(2.3f);
    EXPECT_EQ(gameState, GameStateRunning);
    EXPECT_TRUE(logs.contains("game State changed from 2 to 1"));
    EXPECT_FALSE(play->getChildByTag(400));
    EXPECT_GT(play->getChildByTag(101)->numberOfRunningActions(), 0u);
    // 150 is the first budget entry of the corridor stage. Only about 0.1 s of play has passed, so
    // no tick has been taken off yet.
    EXPECT_EQ(timeSeconds, 150) << "the clock starts with the play";
}

TEST_F(PlayFixture, ClockShowsZeroOneTickBeforeTheLoss) {
    openRunning(1, 1);
    // The first tick goes from 1 to 0 and only shows it. The second tick finds the clock at 0 and
    // loses the play, leaving the value at 0 instead of going negative.
    timeSeconds = 1;
    seconds(1);
    EXPECT_EQ(play->timeLabel->getString(), "00:00");
    EXPECT_EQ(gameState, GameStateRunning);
    EXPECT_FALSE(logs.contains("game lost..."));
    seconds(1);
    EXPECT_TRUE(logs.contains("game lost..."));
    EXPECT_EQ(gameState, GameStateLost);
    EXPECT_EQ(timeSeconds, 0);
    seconds(3);
    EXPECT_EQ(logs.count("game lost..."), 1u) << "a lost play is not lost again";
}

TEST_F(PlayFixture, ClockStopsWhileHeldAndWarnsAtItsMarks) {
    auto recording = std::make_unique<eng::RecordingAudioBackend>();
    // Ownership moves to the audio module on the next line, so this plain pointer is kept for the
    // count. It is valid only until the previous backend is put back.
    eng::RecordingAudioBackend* audio = recording.get();
    std::unique_ptr<eng::AudioBackend> previous = eng::audio::setBackend(std::move(recording));
    isSoundEffect = true;
    openRunning(1, 1);
    // One above the mark, so that the next tick lands on 20 and brings up the item pointer.
    timeSeconds = 21;
    seconds(1);
    EXPECT_EQ(timeSeconds, 20);
    EXPECT_TRUE(logs.contains("play: item pointer 2 shown"));
    EXPECT_EQ(play->timeLabel->getString(), "00:20");
    play->ChangeGameState(GameStateHeld);
    // Three held seconds take nothing off the clock. After the play continues, five ticks lead
    // from 20 to 15, where the warning sounds once.
    seconds(3);
    EXPECT_EQ(timeSeconds, 20);
    play->callbackGameContinue();
    seconds(5);
    EXPECT_EQ(timeSeconds, 15);
    EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayEffect, "sound/bgm_countdown_1.ogg"), 1u)
        << "one time warning at 15 seconds left";
    // The play is torn down while the recording backend is still installed. Putting the previous
    // one back hands the recorder to a discarded return value, which destroys it.
    eng::Director::instance().reset();
    eng::audio::setBackend(std::move(previous));
}

TEST_F(PlayFixture, IdleTipAfterFifteenRunningSeconds) {
    openRunning(1, 1);
    // SetUp starts the idle counter at 15, so 14 quiet seconds must not be enough.
    seconds(14);
    EXPECT_FALSE(logs.contains("show tip"));
    seconds(1);
    EXPECT_TRUE(logs.contains("show tip"));
    EXPECT_TRUE(logs.contains("play: item pointer 0 shown"));
    // The counter is parked at a large value once the tip has been shown, which is why five more
    // idle seconds bring no second one.
    EXPECT_EQ(timeToShowTip, 15000);
    seconds(5);
    EXPECT_EQ(logs.count("show tip"), 1u);
    tap(cellOnScreen(3, 1));
    frames(2);
    EXPECT_EQ(timeToShowTip, 15) << "a walk resets the idle counter";
}

TEST_F(PlayFixture, SecondCollectibleFliesToTheSecondPlace) {
    openRunning(1, 1);
    tap(cellOnScreen(3, 1));
    waitIdle();
    EXPECT_TRUE(logs.contains("i got it 1...."));
    EXPECT_FALSE(collectSprite[1]->isVisible());
    // Each collectible has one bit in boundingLock. Taking number 1 clears bit 1, so 7 becomes 5
    // and the other two can still be picked up.
    EXPECT_EQ(boundingLock, 7 & ~2);
    tap(cellOnScreen(5, 1));
    seconds(0.8f);
    EXPECT_TRUE(logs.contains("i got it 2...."));
    // The pickup is logged on contact, but the sprite still has to fly to the top bar. Its
    // position is checked only after this extra time.
    seconds(0.7f);
    eng::Node* second = TopLayer->getChildByTag(kTakenCollectibleTag + 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->position(), eng::Vec2(698, 640 - 6)) << "slot 2 was the second collectible taken";
    ASSERT_TRUE(TopLayer->getChildByTag(kTakenCollectibleTag + 1));
    // The first one taken rests 68 points to the left of the second, at the same height.
    EXPECT_EQ(TopLayer->getChildByTag(kTakenCollectibleTag + 1)->position(), eng::Vec2(630, 634));
    EXPECT_EQ(play->collectiblesTaken(), 2);
}

TEST_F(PlayFixture, NoGoodsLeftMeansNoPickupTest) {
    openRunning(1, 1);
    // With every bit clear, walking over the collectible on (3, 1) neither logs a pickup nor hides
    // the sprite.
    boundingLock = 0;
    tap(cellOnScreen(3, 1));
    waitIdle();
    EXPECT_FALSE(logs.contains("i got it 1...."));
    EXPECT_TRUE(collectSprite[1]->isVisible());
}

TEST_F(PlayFixture, MechanismOpensTheGateAndTheDoor) {
    // A goods entry is column * 100 + row, so 503 puts the mechanism on (5, 3). It has to be set
    // before the stage is opened.
    stage.goods[3] = 503;
    openRunning(1, 1);
    tap(cellOnScreen(3, 1));
    waitIdle();
    tap(cellOnScreen(4, 3));  // up at the junction; the loop passes the item at (5, 3)
    // At most 600 frames, or 10 seconds: if the hero never reaches the item, the assertion below
    // fails instead of the test hanging.
    int guard = 0;
    while (!logs.contains("i got it 3....") && guard++ < 600) frames(1);
    ASSERT_TRUE(logs.contains("i got it 3...."));
    EXPECT_FALSE(gameLock);
    // The gate is cell (6, 1). Its sides 0 and 3 get the value 4, and their arrows are found under
    // column * 1000 + row * 10 + side, hence 6010 and 6013.
    EXPECT_EQ(rules::sideValue(6, 1, 0), 4);
    EXPECT_EQ(rules::sideValue(6, 1, 3), 4);
    EXPECT_TRUE(allSpriteMap[6010].front()->isVisible());
    EXPECT_TRUE(allSpriteMap[6013].front()->isVisible());
    EXPECT_TRUE(TopLayer->getChildByTag(100)) << "the backdrop of the show";
    seconds(1.7f);
    EXPECT_FALSE(TopLayer->getChildByTag(100)) << "the show ends after 1.6 s";
    EXPECT_TRUE(play->doorSequenceRunning());
    waitIdle();
    EXPECT_TRUE(logs.contains("game win...")) << "through the reopened gate";
    seconds(4);
    EXPECT_FALSE(play->doorSequenceRunning());
    EXPECT_EQ(_exitSprite->frameName(), "pedos0_1_3.png") << "the door ends open";
}

// The show's picture takes the play's sprite scale like its backdrop, so it
// keeps its size against the backdrop and stays on it at every window size
// and scale factor.
TEST_F(PlayFixture, MechanismShowIsScaledLikeItsBackdrop) {
    struct Case {
        eng::Size window;
        float factor;
    } cases[] = {{{960, 640}, 1}, {{1920, 1080}, 1}, {{1920, 1080}, 2}, {{844, 390}, 3}};
    stage.goods[3] = 503;
    for (const Case& c : cases) {
        const std::string at = std::to_string(int(c.window.width)) + "x" + std::to_string(int(c.window.height)) +
                               " x" + std::to_string(int(c.factor));
        eng::Director::instance().reset();
        // Without this the pickup line of the previous case would end the wait below at once.
        logs.clear();
        // open() passes this on to the director, so it has to be set before openRunning().
        scaleFactor = c.factor;
        openRunning(1, 1, c.window);
        tap(cellOnScreen(3, 1));
        waitIdle();
        tap(cellOnScreen(4, 3));
        for (int guard = 0; !logs.contains("i got it 3....") && guard < 600; ++guard) frames(1);
        ASSERT_TRUE(logs.contains("i got it 3....")) << at;
        eng::Node* backdrop = TopLayer->getChildByTag(100);
        ASSERT_TRUE(backdrop) << at;
        // The show is found by the start of its frame name, which is the effectBase of the stage.
        // Whichever frame of the animation is up, it matches.
        eng::Sprite* show = nullptr;
        for (eng::Node* child : TopLayer->children())
            if (auto* s = dynamic_cast<eng::Sprite*>(child); s && s->frameName().rfind("UIb_thermos_effect", 0) == 0)
                show = s;
        ASSERT_TRUE(show) << at;
        EXPECT_FLOAT_EQ(show->scale(), mapScaleRat) << at;
        EXPECT_FLOAT_EQ(show->scale(), backdrop->scale()) << at;
        // The fixture's frames are 120 pixels square, its backdrop 570 wide.
        const eng::Rect box = show->boundingBox(), under = backdrop->boundingBox();
        // Both boxes grow by the same scale, which cancels out: the ratio stays near 0.21 for
        // every window and factor.
        EXPECT_NEAR(box.size.width / under.size.width, 120.0f / 570, 1e-4f) << at;
        EXPECT_GE(box.origin.x, under.origin.x) << at;
        EXPECT_GE(box.origin.y, under.origin.y) << at;
        EXPECT_LE(box.origin.x + box.size.width, under.origin.x + under.size.width) << at;
        EXPECT_LE(box.origin.y + box.size.height, under.origin.y + under.size.height) << at;
    }
}

TEST_F(PlayFixture, SmokeSpotLeavesAPuff) {
    stage.goods[4] = 201;  // on the first cell walked
    openRunning(1, 1);
    tap(cellOnScreen(3, 1));
    seconds(0.6f);
    EXPECT_TRUE(logs.contains("i got it 4...."));
    eng::Node* puff = play->getChildByTag(304);
    ASSERT_TRUE(puff);
    EXPECT_EQ(puff->zOrder(), 11);
    // The puff needs 62 s in all, and it was already up when this wait began.
    seconds(62.5f);
    EXPECT_FALSE(play->getChildByTag(304)) << "faded in 2 s, out in 60 s, removed";
}
