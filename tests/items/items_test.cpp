// The four items in play: what each button does, what it spends and
// stores, the messages when there is nothing to use, and the hint arrow.
#include <vector>

#include "engine/resources/sprite_frame.h"
#include "game/story/message_layer.h"
#include "game/play/rules/grid.h"
#include "game/play/arrow_cues.h"
#include "game/progress/options.h"
#include "game/progress/settings.h"
#include "items_fixture.h"

namespace {
const char* const kUsedUp = "道具不足，请暂停游戏购买。";
const char* const kNothingToClean = "清净整洁，无需清理。";

// Fixture stage 1-1: the junction (4, 1), entered from the left, offers up
// (a loop that comes down onto the gate) and right (straight to the gate).
const int kJunction = int(rules::junctionKey(4, 1, 3));

eng::Sprite* arrowOf(int key, int bit) {
    auto it = allSpriteMap.find(key);
    if (it == allSpriteMap.end()) return nullptr;
    for (eng::Sprite* s : it->second)
        if (s->tag() == bit) return s;
    return nullptr;
}

bool isRed(eng::Sprite* s) { return s && s->color() == eng::Color3B::red(); }

// Every arrow of the stage that is red now.
int redArrows() {
    int n = 0;
    for (const auto& [key, list] : allSpriteMap)
        for (eng::Sprite* s : list) n += isRed(s);
    return n;
}
}  // namespace

TEST_F(ItemsFixture, AnItemUsedUpShowsTheMessageAndChangesNothing) {
    for (int item = 0; item < 4; ++item) {
        SCOPED_TRACE(item);
        eng::Director::instance().reset();
        logs.clear();
        storeCounts(0, 0, 0, 0);
        openRunning(1, 1);
        placeHero(3, 1, 1);
        frames(1);
        const int steps = remainingSteps, time = timeSeconds;
        audio->clearCalls();
        tapItem(item);
        EXPECT_EQ(messages(), kUsedUp);
        EXPECT_EQ(messageCount(), 1);
        EXPECT_EQ(remainingSteps, steps);
        EXPECT_EQ(timeSeconds, time);
        EXPECT_EQ(redArrows(), 0);
        EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayEffect), 0u);
        EXPECT_EQ(storedCounts(), (std::array<int, 4>{0, 0, 0, 0}));
        EXPECT_EQ(gameState, GameStateRunning);
        seconds(2);
        EXPECT_LT(timeSeconds, time) << "the play runs on under the message";
    }
}

TEST_F(ItemsFixture, TipWithNoneLeftStillParksTheIdleHintAndHidesItsPointer) {
    storeCounts(0, 3, 3, 3);
    openRunning(1, 1);
    // The fixture sheet has no pointer hand: lend it one so the pointer shows.
    for (const char* name : {"UIb_dianwo01.png", "UIb_dianwo02.png"})
        eng::SpriteFrameCache::instance().addSpriteFrame(
            eng::SpriteFrame::createWithFile("images/mapLayer/UIb_tip.png", eng::Rect(0, 0, 80, 80)), name);
    seconds(15.1f);
    ASSERT_TRUE(logs.contains("show tip"));
    ASSERT_NE(TopLayer, nullptr);
    ASSERT_NE(TopLayer->getChildByTag(201), nullptr) << "the tip pointer is up";
    timeToShowTip = 4;  // as if the idle hint were about to come again
    tapItem(0);
    EXPECT_EQ(messages(), kUsedUp);
    EXPECT_EQ(timeToShowTip, 15000);
    ASSERT_NE(TopLayer, nullptr);
    EXPECT_EQ(TopLayer->getChildByTag(201), nullptr) << "the tip pointer is gone";
    EXPECT_EQ(storedCounts(), (std::array<int, 4>{0, 3, 3, 3}));
}

TEST_F(ItemsFixture, TipMarksTheFirstExitRedUntilTheHeroWalksThroughIt) {
    storeCounts(2, 0, 0, 0);
    openRunning(1, 1);
    placeHero(3, 1, 1);
    frames(1);
    tapItem(0);

    // Both exits reach the exit in one forced path; up is tried first.
    eng::Sprite* up = arrowOf(kJunction, 2);
    eng::Sprite* right = arrowOf(kJunction, 4);
    ASSERT_TRUE(up && right);
    EXPECT_TRUE(isRed(up));
    EXPECT_EQ(up->zOrder(), 2);
    EXPECT_FALSE(isRed(right));
    EXPECT_EQ(redArrows(), 1);
    EXPECT_TRUE(logs.contains("firstSearch.......GOT IT......:2"));
    EXPECT_EQ(played("sound/bgm_point.ogg"), 1u);
    EXPECT_EQ(extenSkillCount[0], 1);
    EXPECT_EQ(play->extenSkillLabels[0]->getString(), "1");
    EXPECT_EQ(storedCounts(), (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_EQ(messageCount(), 0);
    // Not by colour alone: the hint arrow is outlined and pulses, the other
    // arrow stays plain.
    EXPECT_TRUE(isHintMarked(up));
    EXPECT_FALSE(isHintMarked(right));
    const float rest = up->scale();
    seconds(0.35f);
    EXPECT_GT(up->scale(), rest * 1.15f);

    // Walking into the junction turns its arrows white again, plain.
    tap(cellOnScreen(5, 1));
    frames(2);
    ASSERT_TRUE(_char->isBussy());
    EXPECT_EQ(up->color(), eng::Color3B::white());
    EXPECT_EQ(redArrows(), 0);
    EXPECT_FALSE(isHintMarked(up));
    EXPECT_FLOAT_EQ(up->scale(), right->scale());
}

TEST_F(ItemsFixture, TheColourBlindPaletteSwapsTheHintAndStopColours) {
    DB_Set_ColorPalette(ColorPalette::ColorBlind);
    applyPlayerOptions();
    storeCounts(2, 0, 0, 0);
    openRunning(1, 1);
    placeHero(3, 1, 1);
    frames(1);
    tapItem(0);
    eng::Sprite* up = arrowOf(kJunction, 2);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->color(), eng::Color3B(255, 150, 0));
    EXPECT_TRUE(isHintMarked(up));
    EXPECT_EQ(redArrows(), 0);
    DB_Set_ColorPalette(ColorPalette::Standard);
    applyPlayerOptions();
}

TEST_F(ItemsFixture, TipFromFurtherBackFindsTheRouteInALaterLayer) {
    // From the start the cell ahead is a single exit that leads to the
    // junction: the route is found from there, and its first exit is shown.
    storeCounts(1, 0, 0, 0);
    openRunning(1, 1);
    tapItem(0);
    EXPECT_TRUE(logs.contains("searchEND.......GOT IT......:4"));
    EXPECT_EQ(storedCounts()[0], 0);
}

TEST_F(ItemsFixture, TipPointsAtTheMechanismWhileTheGateIsClosedThenAtTheExit) {
    stage.goods[2] = 0;    // the collectible leaves (5, 1) ...
    stage.goods[3] = 501;  // ... to the mechanism item
    storeCounts(2, 0, 0, 0);
    openRunning(1, 1);
    ASSERT_TRUE(gameLock);
    placeHero(3, 1, 1);
    frames(1);
    tapItem(0);
    EXPECT_TRUE(isRed(arrowOf(kJunction, 4))) << "right, to the mechanism item";
    EXPECT_FALSE(isRed(arrowOf(kJunction, 2))) << "up ends on the closed gate";

    // The hero takes the item (the gate opens), then stands where he was.
    placeHero(5, 1, 1);
    frames(1);
    ASSERT_FALSE(gameLock);
    placeHero(3, 1, 1);
    seconds(6);  // the mechanism show and the door
    ASSERT_EQ(gameState, GameStateRunning);
    ASSERT_FALSE(play->doorSequenceRunning());
    tapItem(0);
    EXPECT_TRUE(isRed(arrowOf(kJunction, 2))) << "up, to the exit, now the gate is open";
    EXPECT_EQ(storedCounts()[0], 0);
}

TEST_F(ItemsFixture, TipWithNoChoiceAheadMarksNothingAndIsStillSpent) {
    // Facing back down the corridor: the cell ahead is plain floor, there is
    // no junction to show a way from.  The item is spent as for any hint.
    storeCounts(1, 0, 0, 0);
    openRunning(1, 1);
    placeHero(3, 1, 3);
    frames(1);
    tapItem(0);
    EXPECT_EQ(redArrows(), 0);
    EXPECT_FALSE(logs.contains("firstSearch.......GOT IT......:2"));
    EXPECT_EQ(storedCounts()[0], 0);
    EXPECT_EQ(gameState, GameStateRunning);
}

TEST_F(ItemsFixture, TipWhileTheHeroWalksDoesNothingAndSpendsNothing) {
    storeCounts(2, 0, 0, 0);
    openRunning(1, 1);
    tap(cellOnScreen(3, 1));  // walk on towards the junction
    frames(2);
    ASSERT_TRUE(_char->isBussy());
    tapItem(0);
    ASSERT_TRUE(_char->isBussy());
    EXPECT_EQ(redArrows(), 0);
    EXPECT_EQ(played("sound/bgm_point.ogg"), 0u);
    EXPECT_EQ(extenSkillCount[0], 2);
    EXPECT_EQ(storedCounts()[0], 2);
    EXPECT_EQ(messageCount(), 0);
}

TEST_F(ItemsFixture, StepItemAtThreeStepsGivesEightAndStopsTheStepAlarm) {
    storeCounts(0, 2, 0, 0);
    openRunning(1, 1);
    remainingSteps = 4;
    tap(cellOnScreen(3, 1));
    waitIdle();
    ASSERT_EQ(remainingSteps, 3);
    EXPECT_EQ(sounding("sound/bgm_countdown_2.ogg", true), 1u) << "the looping step alarm";

    tapItem(1);
    EXPECT_EQ(remainingSteps, 8);
    EXPECT_EQ(play->stepLabel->getString(), "8");
    EXPECT_GT(play->stepLabel->numberOfRunningActions(), 0u) << "the read-out pulses";
    EXPECT_EQ(sounding("sound/bgm_countdown_2.ogg", true), 0u);
    EXPECT_EQ(played("sound/bgm_timeadd.ogg"), 1u);
    EXPECT_EQ(play->extenSkillLabels[1]->getString(), "1");
    EXPECT_EQ(storedCounts(), (std::array<int, 4>{0, 1, 0, 0}));
}

TEST_F(ItemsFixture, TimeItemAtFiveSecondsGivesThirtyFiveAndTheClockRunsOn) {
    storeCounts(0, 0, 1, 0);
    openRunning(1, 1);
    timeSeconds = 6;
    seconds(1);
    ASSERT_EQ(timeSeconds, 5);
    EXPECT_EQ(sounding("sound/bgm_countdown_2.ogg", false), 1u) << "the 5-second warning";

    eng::Sprite* b = play->timeButton;
    const eng::Vec2 p = b->convertToWorldSpace(eng::Vec2(b->contentSize().width / 2, b->contentSize().height / 2));
    down(p);
    frames(1);
    const int before = timeSeconds;
    up(p);
    EXPECT_EQ(timeSeconds, before + 30);
    char shown[16];
    std::snprintf(shown, sizeof shown, "00:%02d", before + 30);
    EXPECT_EQ(play->timeLabel->getString(), shown) << "the read-out changes at once";
    EXPECT_EQ(gameState, GameStateRunning);
    EXPECT_EQ(sounding("sound/bgm_countdown_2.ogg", false), 0u) << "added time ends the warning";
    EXPECT_EQ(storedCounts(), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(play->extenSkillLabels[2]->getString(), "0");

    seconds(2);
    EXPECT_EQ(timeSeconds, before + 28);
}

TEST_F(ItemsFixture, CleanFadesTheSmokeOnceAndThenHasNothingToClean) {
    stage.goods[1] = 0;
    stage.goods[4] = 301;  // a smoke spot on the way to the junction
    storeCounts(0, 0, 0, 2);
    openRunning(1, 1);
    tap(cellOnScreen(3, 1));
    waitIdle();
    eng::Node* puff = play->getChildByTag(304);
    ASSERT_NE(puff, nullptr) << "the smoke spot released its puff";

    tapItem(3);
    EXPECT_EQ(play->getChildByTag(304), nullptr);
    EXPECT_EQ(puff->tag(), 301);
    EXPECT_EQ(played("sound/bgm_cleanup.ogg"), 1u);
    EXPECT_EQ(storedCounts()[3], 1);
    EXPECT_EQ(messageCount(), 0);
    seconds(1.1f);
    EXPECT_EQ(puff->opacity(), 0) << "faded out within a second";

    tapItem(3);
    EXPECT_EQ(messages(), kNothingToClean);
    EXPECT_EQ(messageCount(), 1);
    EXPECT_EQ(storedCounts()[3], 1) << "nothing cleaned, nothing spent";
    EXPECT_EQ(extenSkillCount[3], 1);
}

TEST_F(ItemsFixture, CountsAreReadFromTheStoreWhenThePlayStarts) {
    storeCounts(4, 3, 2, 1);
    openRunning(1, 1);
    const char* shown[4] = {"4", "3", "2", "1"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(extenSkillCount[i], 4 - i);
        EXPECT_EQ(play->extenSkillLabels[i]->getString(), shown[i]);
    }
}

TEST_F(ItemsFixture, TheMessageCoversTheWindowWhereverTheMapIsScrolled) {
    storeCounts(0, 0, 0, 0);
    openRunning(1, 1);
    down({600, 400});
    frames(1);
    move({400, 250});
    frames(1);
    up({400, 250});
    frames(1);
    ASSERT_NE(play->position(), eng::Vec2(0, 0)) << "the drag scrolled the map";
    tapItem(0);
    ASSERT_EQ(messageCount(), 1);
    for (eng::Node* child : play->children()) {
        if (!dynamic_cast<MessageLayer*>(child)) continue;
        EXPECT_EQ(child->position(), TopLayer->position());
        EXPECT_EQ(child->position() + play->position(), eng::Vec2(0, 0)) << "at the window's origin";
        EXPECT_EQ(child->zOrder(), 50);
    }
}

TEST_F(ItemsFixture, AButtonReleasedAfterThePlayEndedDoesNothing) {
    // The finger goes down on the time button with a second left and comes
    // up after the loss: the lost play stays lost and nothing is spent.
    storeCounts(1, 1, 1, 1);
    openRunning(1, 1);
    timeSeconds = 1;
    eng::Sprite* b = play->timeButton;
    const eng::Vec2 p = b->convertToWorldSpace(eng::Vec2(b->contentSize().width / 2, b->contentSize().height / 2));
    down(p);
    seconds(2.1f);
    ASSERT_EQ(gameState, GameStateLost);
    up(p);
    frames(1);
    EXPECT_EQ(gameState, GameStateLost);
    EXPECT_EQ(timeSeconds, 0);
    EXPECT_EQ(storedCounts(), (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(logs.count("game lost..."), 1u);
}

TEST_F(ItemsFixture, AnItemBoughtDuringThePlayIsUsableAtOnce) {
    // A purchase writes the store and tells the play, which shows the new
    // count and can spend it right away.
    storeCounts(0, 0, 0, 0);
    openRunning(1, 1);
    storeCounts(0, 1, 0, 0);
    play->BuyGoodsCallBackByShopLayer(1, 0);
    EXPECT_EQ(play->extenSkillLabels[1]->getString(), "1");
    const int steps = remainingSteps;
    tapItem(1);
    EXPECT_EQ(remainingSteps, steps + 5);
    EXPECT_EQ(messageCount(), 0);
    EXPECT_EQ(storedCounts(), (std::array<int, 4>{0, 0, 0, 0}));
}
