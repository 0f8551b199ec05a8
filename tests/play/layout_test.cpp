// Screen ratios and the placement helpers.
#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "game/shell/layout.h"

// The distance ratio is width / 960 and the tile is 80 times that. The sprite scale equals the
// ratio except at factor 2, where it doubles: 1920 at factor 2 gives 2 and 4, while 1280 at factor
// 1.5 gives 1.333 for both.
TEST(PlayLayerRatios, FollowWindowWidthAndDoubleOnlyAtScaleFactorTwo) {
    struct Case {
        float width, factor;
        float r, s, tile;
    } cases[] = {
        {960, 1, 1, 1, 80},
        {1920, 1, 2, 2, 160},
        {1920, 2, 2, 4, 160},
        {1280, 1.5f, 1280 / 960.0f, 1280 / 960.0f, 80 * 1280 / 960.0f},
    };
    for (const Case& c : cases) {
        computePlayLayerRatios(c.width, c.factor);
        EXPECT_FLOAT_EQ(mapDistanceRat, c.r) << c.width << " @" << c.factor;
        EXPECT_FLOAT_EQ(mapScaleRat, c.s) << c.width << " @" << c.factor;
        EXPECT_FLOAT_EQ(TILE_SIZE(), c.tile) << c.width << " @" << c.factor;
    }
    // Computing twice does not compound the tile size.
    computePlayLayerRatios(1920, 1);
    // Scaling the stored 160 again would give 320.
    computePlayLayerRatios(1920, 1);
    EXPECT_FLOAT_EQ(PER_WIDTH, 160);
}

TEST(LayoutFrame, FitsTheDesignAreaAndCentresIt) {
    LayoutFrame wide = LayoutFrame::forWindow({1920, 1080}, 1);
    EXPECT_FLOAT_EQ(wide.r, 1080 / 640.0f);
    // At 1.6875 the 960 point design is 1620 wide, which leaves 300 points, half of them on each
    // side.
    EXPECT_EQ(wide.offsetX, 150);
    EXPECT_EQ(wide.offsetY, 0);

    // 1280 x 800 is still wider than 3:2: fitted by height.
    LayoutFrame wider = LayoutFrame::forWindow({1280, 800}, 2);
    EXPECT_FLOAT_EQ(wider.r, 1.25f);
    EXPECT_FLOAT_EQ(wider.s, 2.5f);
    // 960 * 1.25 is 1200, so 80 points are left over and 40 go to each side.
    EXPECT_EQ(wider.offsetX, 40);
    EXPECT_EQ(wider.offsetY, 0);

    // 1024 x 768 is narrower: fitted by width, centred vertically.
    LayoutFrame narrow = LayoutFrame::forWindow({1024, 768}, 1.5f);
    EXPECT_FLOAT_EQ(narrow.r, 1024 / 960.0f);
    EXPECT_FLOAT_EQ(narrow.s, narrow.r);
    EXPECT_EQ(narrow.offsetX, 0);
    // 640 * 1.0667 is about 682.7 high. Half of the remaining 85.3 is 42.67, and the offset drops
    // the fraction.
    EXPECT_EQ(narrow.offsetY, 42);
}

TEST(PlacementHelpers, TruncateTheSizeAndPlaceCorners) {
    eng::RefPtr<eng::Node> node(eng::Node::create());
    node->setAnchorPoint({0.5f, 0.5f});
    node->setContentSize({99.6f, 50.2f});
    // The given point is the lower left corner. Scale 2 and the centred anchor cancel out, so the
    // node moves by its own size with the fractions dropped: 99 and 50.
    SetSpriteScaleAndPostion(node.get(), 2, {10, 20});
    EXPECT_FLOAT_EQ(node->position().x, 10 + 99);
    EXPECT_FLOAT_EQ(node->position().y, 20 + 50);
    EXPECT_FLOAT_EQ(node->scale(), 2);

    // The corner helpers move the anchor to the corner itself, so the node's size plays no part:
    // 960 - 22 = 938 and 640 - 6 = 634.
    SetSpriteScaleAndPostion_Right_top(node.get(), 1, {960, 640}, 22, 6);
    EXPECT_EQ(node->anchorPoint(), eng::Vec2(1, 1));
    EXPECT_EQ(node->position(), eng::Vec2(938, 634));
    SetSpriteScaleAndPostion_Left_top(node.get(), 1, {960, 640}, 20, 6);
    EXPECT_EQ(node->anchorPoint(), eng::Vec2(0, 1));
    EXPECT_EQ(node->position(), eng::Vec2(20, 634));
    node.reset();
    eng::AutoreleasePool::instance().drain();  // no frame runs here to drain it
}
