// The hero: facing from rotation, the cell ahead, distance-driven frames.
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/director.h"
#include "game/play/character.h"
#include "game/shell/layout.h"

namespace {
class CharacterTest : public ::testing::Test {
protected:
    // The hero is built last, once the content root, the sheet and the tile size for a 960 wide
    // window are in place. TILE_SIZE() is then 80 points in these tests.
    void SetUp() override {
        eng::files::setContentRoot(PLAY_FIXTURE_CONTENT);
        eng::Director::instance().reset();
        eng::Director::instance().setContentScaleFactor(1);
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("images/test/1/map.plist"));
        computePlayLayerRatios(960, 1);
        hero.reset(Character::create("CH1.png"));
        ASSERT_TRUE(hero);
        hero->initAnimation();
    }
    void TearDown() override {
        hero.reset();
        eng::SpriteFrameCache::instance().removeAll();
        eng::AnimationCache::instance().removeAll();
        eng::Director::instance().reset();
    }
    eng::RefPtr<Character> hero;
};
}  // namespace

TEST_F(CharacterTest, FacingComesFromTheRotation) {
    hero->setRotation(270);
    EXPECT_EQ(hero->rotationSide(), 3u);
    // A value outside the four sides comes back unchanged, while 1 and 3 (right and left) swap.
    EXPECT_EQ(Character::opositeSideOfSide(7), 7u);
    EXPECT_EQ(Character::opositeSideOfSide(1), 3u);

    const float T = TILE_SIZE();
    // The centre of cell (2, 4). The expected positions carry no factor T because the cell ahead
    // is reported in cells, not points: one step up from (2.5, 4.5) is (2.5, 5.5).
    hero->setCHPos({2.5f * T, 4.5f * T});
    struct Case {
        Side facing;
        float x, y;
    } cases[] = {{SideUp, 2.5f, 5.5f}, {SideRight, 3.5f, 4.5f}, {SideDown, 2.5f, 3.5f}, {SideLeft, 1.5f, 4.5f}};
    for (const Case& c : cases) {
        hero->rotateToSide(c.facing);
        EXPECT_EQ(hero->rotationSide(), unsigned(c.facing));
        EXPECT_FLOAT_EQ(hero->lookingAtGridPosition().x, c.x) << c.facing;
        EXPECT_FLOAT_EQ(hero->lookingAtGridPosition().y, c.y) << c.facing;
    }
}

TEST_F(CharacterTest, WalkFramesAdvanceEveryTwoPoints) {
    hero->setCHPos({100, 100});  // far from (0, 0): a frame change
    hero->setFrameIndex(1);
    // Read after the jump, so that a change caused by the jump itself is not counted.
    const int changes = hero->frameChanges();
    hero->setCHPos({101.5f, 100});
    EXPECT_EQ(hero->frameChanges(), changes) << "1.5 points: no change";
    // Distance runs from the last frame change at x = 100, not from the previous position. Each of
    // the two steps is only 1.5 points, but together they make 3.
    hero->setCHPos({103.0f, 100});
    EXPECT_EQ(hero->frameChanges(), changes + 1) << "3 points from the last change";
    EXPECT_EQ(hero->frameName(), "CH2.png");
    hero->setCHPos({104.5f, 100});
    EXPECT_EQ(hero->frameChanges(), changes + 1);
}

TEST_F(CharacterTest, FrameIndexWrapsAfterTheEighthFrame) {
    hero->initAnimation();
    hero->nextFrame();
    EXPECT_EQ(hero->frameName(), "CH2.png");
    // nextFrame shows the picture for the current index and then advances it, so index 7 still
    // shows CH8 before the index wraps to 0.
    hero->setFrameIndex(7);
    hero->nextFrame();
    EXPECT_EQ(hero->frameName(), "CH8.png");
    EXPECT_EQ(hero->frameIndex(), 0);
}
