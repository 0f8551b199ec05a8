// Screens of the flow on a window that changes size while they show: the
// result overlay over a play is laid out again for the new window, with the
// same result, and its buttons still work.
#include "flow_fixture.h"

#include <cmath>

#include "engine/scene/sprite.h"
#include "game/overlays/game_complete_layer.h"
#include "game/play/map_layer.h"
#include "game/shell/main_scene.h"

namespace {
eng::Rect onScreen(const eng::Node* node) {
    const eng::Size c = node->contentSize();
    const eng::Vec2 a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({c.width, c.height});
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

void expectNearRect(const eng::Rect& got, const eng::Rect& want, const std::string& what) {
    EXPECT_NEAR(got.minX(), want.minX(), 1) << what;
    EXPECT_NEAR(got.minY(), want.minY(), 1) << what;
    EXPECT_NEAR(got.maxX(), want.maxX(), 1) << what;
    EXPECT_NEAR(got.maxY(), want.maxY(), 1) << what;
}

GameCompleteLayer* resultOn(MapLayer* play) {
    return play ? dynamic_cast<GameCompleteLayer*>(play->getChildByTag(GameCompleteLayer::kTag)) : nullptr;
}
}  // namespace

class ResizeFlow : public FlowFixture {
protected:
    MapLayer* openPlay(int b, int s) {
        launch();
        eng::Director::instance().pushScene(MainScene::sceneForStage(b, s));
        frames(1);
        return mapLayer;
    }
};

TEST_F(ResizeFlow, TheResultOverAPlayIsLaidOutForTheNewWindowAndKeepsItsResult) {
    // Where a result opened on a 2400 x 1080 window puts its buttons.
    window({2400, 1080});
    MapLayer* play = openPlay(0, 3);
    ASSERT_NE(play, nullptr);
    GameCompleteLayer* wanted = play->changeToCompleteLayer(3, true, 2, 3, 120, 4500);
    frames(1);
    eng::Rect want[4];
    for (int b = 1; b <= 4; ++b) want[b - 1] = onScreen(wanted->button(b));
    eng::Director::instance().reset();
    delete app;
    app = nullptr;

    window({960, 640});
    play = openPlay(0, 3);
    ASSERT_NE(play, nullptr);
    GameCompleteLayer* before = play->changeToCompleteLayer(3, true, 2, 3, 120, 4500);
    frames(1);
    const std::string hint = before->hintLabel()->getString();

    eng::Director::instance().resize({2400, 1080}, 1);
    frames(1);
    GameCompleteLayer* after = resultOn(play);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(mapLayer, play) << "the play under the result stays";
    int results = 0;
    for (eng::Node* child : play->children()) results += dynamic_cast<GameCompleteLayer*>(child) != nullptr;
    EXPECT_EQ(results, 1) << "one result overlay, not two";
    EXPECT_EQ(after->levelLabel()->getString(), "1:3");
    EXPECT_EQ(after->coinsLabel()->getString(), ":120");
    EXPECT_EQ(after->scoreLabel()->getString(), "4500");
    EXPECT_EQ(after->hintLabel()->getString(), hint) << "the same hint line";
    for (int b = 1; b <= 4; ++b) expectNearRect(onScreen(after->button(b)), want[b - 1], "button " + std::to_string(b));
    // The shade covers the whole new window.
    bool shaded = false;
    for (const eng::RecordedQuad& q : recorder.quads())
        if (!q.quad.texture && q.opacity() == 200) {
            const eng::Rect b = q.bounds();
            shaded = shaded || (b.minX() <= 0.5f && b.minY() <= 0.5f && b.maxX() >= 2399.5f && b.maxY() >= 1079.5f);
        }
    EXPECT_TRUE(shaded) << "the shade leaves part of the window uncovered";
    EXPECT_EQ(drawnPicture("images/completeLayer/UIf_star.png"), 2u);
    EXPECT_EQ(drawnPicture("images/completeLayer/UIf_love_full.png"), 1u);

    // Replay, tapped where it is drawn now, starts the stage again.
    tapNode(after->button(GameCompleteLayer::ReplayButton));
    frames(1);
    EXPECT_NE(mapLayer, play);
    EXPECT_EQ(currentLevel, 3);
}
