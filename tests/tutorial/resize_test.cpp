// The tutorial on a window that changes size while a board or a bubble is
// up: it is shown again for the window as it is now, on the same step.
#include "tutorial_fixture.h"

#include <cmath>

#include "game/progress/tables/tutorial_tables.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"
#include "game/story/mode_detail_message_layer.h"
#include "game/story/tip_layer.h"

namespace {
eng::Rect onScreen(const eng::Node* node) {
    const eng::Size c = node->contentSize();
    const eng::Vec2 a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({c.width, c.height});
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}
}  // namespace

TEST_F(TutorialFixture, BoardsAndBubblesFollowAResizeOnTheSameStep) {
    ASSERT_TRUE(open(1, 1));
    skipConversation();
    seconds(3.3f);
    ASSERT_NE(overlay<ModeDetailMessageLayer>(), nullptr);

    eng::Director::instance().resize({1200, 540}, 1);
    frames(1);
    ASSERT_EQ(overlayCount<ModeDetailMessageLayer>(), 1);
    ModeDetailMessageLayer* board = overlay<ModeDetailMessageLayer>();
    EXPECT_EQ(board->textLabel()->getString(), tutorialTexts[0]) << "the same step";
    ASSERT_NE(board->veil(), nullptr);
    const eng::Rect veil = onScreen(board->veil());
    EXPECT_NEAR(veil.minX(), 0, 0.5f);
    EXPECT_NEAR(veil.minY(), 0, 0.5f);
    EXPECT_NEAR(veil.maxX(), 1200, 0.5f) << "the veil covers the new window";
    EXPECT_NEAR(veil.maxY(), 540, 0.5f);

    // The script goes on from there: the second board, then the bubble.
    tap({30, 500});
    ASSERT_EQ(overlayCount<ModeDetailMessageLayer>(), 1);
    EXPECT_EQ(overlay<ModeDetailMessageLayer>()->textLabel()->getString(), tutorialTexts[1]);
    tap({30, 500});
    ASSERT_NE(overlay<TipLayer>(), nullptr);

    eng::Director::instance().resize({2400, 1080}, 1);
    frames(1);
    ASSERT_EQ(overlayCount<TipLayer>(), 1);
    TipLayer* bubble = overlay<TipLayer>();
    EXPECT_EQ(bubble->textLabel()->getString(), tutorialTexts[2]);
    // Its hole lies over the tile right of the hero as the window shows it.
    const float T = TILE_SIZE();
    const eng::Vec2 right = play->convertToWorldSpace(_char->position() + eng::Vec2(T, 0));
    EXPECT_TRUE(bubble->hole().containsPoint(right)) << "the hole misses the tile";
    EXPECT_NEAR(bubble->hole().size.width, 2 * T * play->viewScale(), 2);
    tap({bubble->hole().midX(), bubble->hole().midY()});
    EXPECT_EQ(overlay<TipLayer>(), nullptr);
    frames(2);
    EXPECT_TRUE(_char->isBussy()) << "a tap in the hole walks the hero on";
}
