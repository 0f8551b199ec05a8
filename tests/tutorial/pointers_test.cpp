// Item pointers: the blinking hand over an item button, and the warning
// overlay that the step and time pointers share.
#include "engine/scene/sprite.h"
#include "game/shell/layout.h"
#include "tutorial_fixture.h"

namespace {
// Shows and removes item pointers through the play layer and reads the result off the HUD layer by
// tag: pointer i is the child tagged 201 + i, and the shared warning is tagged 205. Counting
// tagged children tells one node from two, which a single lookup by tag cannot. The tests open
// stage 1-5, which runs no tutorial, so the game is already running when the countdown ends. A
// pointer stays up until something takes it down, so what one step shows is still there in the
// next.
int childrenTagged(eng::Node* parent, int tag) {
    int n = 0;
    for (eng::Node* child : parent->children()) n += child->tag() == tag;
    return n;
}
}  // namespace

TEST_F(TutorialFixture, PointersSitOverTheirItemButtonsAndBlink) {
    for (eng::Size size : {eng::Size(960, 640), eng::Size(1920, 1080)}) {
        SCOPED_TRACE(size.width);
        // Drops the play of the previous size first; the new window is then set before the stage
        // opens, so the stage is laid out for it.
        eng::Director::instance().reset();
        window(size);
        ASSERT_TRUE(openAfterCountdown(1, 5));
        const float r = mapDistanceRat;
        // Unscaled offsets: at a ratio of 2 the third hand would have to stand at (448, 52).
        const float xs[3] = {0, 112, 224};
        for (int i = 0; i < 3; ++i) {
            play->showClickMeTip(i);
            eng::Node* hand = TopLayer->getChildByTag(201 + i);
            ASSERT_NE(hand, nullptr) << i;
            EXPECT_TRUE(play->isClickMeTipShown(i));
            EXPECT_EQ(hand->position(), eng::Vec2(xs[i] * r, 26 * r)) << i;
            EXPECT_EQ(hand->anchorPoint(), eng::Vec2(0, 0));
            EXPECT_FLOAT_EQ(hand->scaleX(), mapScaleRat);
            EXPECT_EQ(hand->numberOfRunningActions(), 1u) << "the hand blinks for ever";
            // Earlier hands stay up through the loop, so at i = 2 the warning has already been
            // there since i = 1.
            EXPECT_EQ(TopLayer->getChildByTag(205) != nullptr, i > 0) << "only step and time warn";
        }
        // The warning fills the play layer and starts invisible.
        eng::Sprite* warning = dynamic_cast<eng::Sprite*>(TopLayer->getChildByTag(205));
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->zOrder(), 1);
        EXPECT_NEAR(warning->contentSize().width * warning->scaleX(), play->contentSize().width, 0.01);
        EXPECT_NEAR(warning->contentSize().height * warning->scaleY(), play->contentSize().height, 0.01);
        EXPECT_EQ(warning->numberOfRunningActions(), 1u);
        frames(15);
        EXPECT_GT(warning->opacity(), 0) << "fading in";
        // Index 3 was not shown, so this also covers the removal of an absent pointer.
        for (int i = 0; i < 4; ++i) play->removeShowClickMeTip(i);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(TopLayer->getChildByTag(201 + i), nullptr) << i;
        EXPECT_EQ(TopLayer->getChildByTag(205), nullptr);
    }
}

TEST_F(TutorialFixture, TheWarningStaysWhileTheStepOrTheTimePointerIsShown) {
    ASSERT_TRUE(openAfterCountdown(1, 5));
    struct Case {
        int first, second;
    };
    // A warning tied to pointer 1 alone, or to pointer 2 alone, would pass one of these orders and
    // fail the other.
    for (Case c : {Case{1, 2}, Case{2, 1}}) {
        SCOPED_TRACE(c.first);
        play->showClickMeTip(c.first);
        play->showClickMeTip(c.second);
        EXPECT_EQ(childrenTagged(TopLayer, 205), 1) << "one warning for both";
        play->removeShowClickMeTip(c.first);
        EXPECT_NE(TopLayer->getChildByTag(205), nullptr) << "the other pointer still warns";
        play->removeShowClickMeTip(0);
        play->removeShowClickMeTip(3);
        EXPECT_NE(TopLayer->getChildByTag(205), nullptr) << "tip and clean leave the warning alone";
        play->removeShowClickMeTip(c.second);
        EXPECT_EQ(TopLayer->getChildByTag(205), nullptr);
    }
}

TEST_F(TutorialFixture, APointerShownTwiceIsOneAndRemovalTakesOnlyThePointer) {
    ASSERT_TRUE(openAfterCountdown(1, 5));
    // A taken collectible rests on the HUD under tag 201 too.
    eng::Sprite* collectible = eng::Sprite::create();
    ASSERT_NE(collectible, nullptr);
    // No pointer holds the tag yet, so a removal that went by tag alone would take this sprite.
    collectible->setTag(201);
    TopLayer->addChild(collectible);
    play->removeShowClickMeTip(0);
    EXPECT_EQ(collectible->parent(), TopLayer) << "no pointer, nothing removed";

    play->showClickMeTip(0);
    play->showClickMeTip(0);
    // A second hand from the repeated call would make this 3.
    EXPECT_EQ(childrenTagged(TopLayer, 201), 2) << "the collectible and one pointer";
    play->removeShowClickMeTip(0);
    EXPECT_EQ(childrenTagged(TopLayer, 201), 1);
    EXPECT_EQ(collectible->parent(), TopLayer);
    EXPECT_FALSE(play->isClickMeTipShown(0));
}

TEST_F(TutorialFixture, PointersGoWhenTheHeroWalksOrThePlayEnds) {
    ASSERT_TRUE(openAfterCountdown(1, 5));
    ASSERT_EQ(gameState, GameStateRunning);
    // The idle hint: 15 running seconds without a walk.
    timeToShowTip = 15;
    // This is 912 frames, 0.2 s past the limit, so rounding in the summed frame times cannot leave
    // the hint a frame short.
    seconds(15.2f);
    EXPECT_TRUE(play->isClickMeTipShown(0));
    // Starting a walk takes the tip pointer only.
    play->showClickMeTip(1);
    // x & (~x + 1) keeps only the lowest set bit, so the walk gets a single direction: a mask of
    // 12 gives 4.
    play->walkByPath(_possiblePaths & (~_possiblePaths + 1));  // the lowest open exit
    frames(2);
    EXPECT_FALSE(play->isClickMeTipShown(0));
    EXPECT_TRUE(play->isClickMeTipShown(1));
    waitIdle();
    // The end of the play takes them all, warning included.
    play->showClickMeTip(0);
    // Pointer 1 is still up from before the walk, so three pointers are shown when the time runs
    // out.
    play->showClickMeTip(2);
    timeSeconds = 0;
    seconds(1.2f);
    ASSERT_EQ(gameState, GameStateLost);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(play->isClickMeTipShown(i)) << i;
    EXPECT_EQ(TopLayer->getChildByTag(205), nullptr);
}
