// The comic dialogue: advance by taps, skip, back, both roles, clamping.
#include "flow_fixture.h"

#include "engine/resources/texture.h"
#include "game/play/map_layer.h"
#include "game/progress/tables/dialogue_table.h"
#include "game/selection/small_level_select_scene.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"

namespace {
// A missing sprite or texture gives an empty name, so a wrong picture shows up as a failed
// comparison and not as a crash.
std::string textureOf(const eng::Sprite* sprite) {
    return sprite && sprite->texture() ? sprite->texture()->name() : std::string();
}
const std::string kRoles = "images/conversation/roles/";
}  // namespace

class ConversationTest : public FlowFixture {
protected:
    // A dialogue on a plain layer of its own scene, its calls counted.
    ConversationLayer* open(int big, int small) {
        // The game is started first and the dialogue's scene is pushed on top of the title, so
        // taps go to the dialogue.
        launch();
        eng::Scene* scene = eng::Scene::create();
        host_ = eng::Layer::create();
        scene->addChild(host_);
        eng::Director::instance().pushScene(scene);
        frames(1);
        ConversationLayer* layer = ConversationLayer::create();
        // Set before the dialogue is attached and given its stage, so no call can slip by
        // uncounted.
        layer->setCallbacks([this] { ++begun; }, [this](int kind) { backs.push_back(kind); });
        host_->addChild(layer, 50);
        layer->setMode(big, small);
        frames(1);
        return layer;
    }
    // Not owned here: the pushed scene holds it as a child.
    eng::Layer* host_ = nullptr;
    int begun = 0;
    std::vector<int> backs;
};

TEST_F(ConversationTest, StageOneOneShowsFourLinesAndTheFourthTapStartsThePlay) {
    ConversationLayer* layer = open(1, 1);
    ASSERT_NE(layer, nullptr);
    // Ending the dialogue detaches the layer from its parent. The extra reference keeps it alive
    // for the checks that follow.
    eng::RefPtr<ConversationLayer> keep(layer);
    ASSERT_EQ(conversationLineCount(1, 1), 4);
    EXPECT_EQ(layer->textLabel()->getString(), "晃晃：妈，为什么买这么多土豆？");
    EXPECT_TRUE(layer->leftRole()->isVisible());
    EXPECT_FALSE(layer->rightRole()->isVisible());
    EXPECT_EQ(textureOf(layer->leftRole()), kRoles + "UIa_tiaomeihuyi.png");
    EXPECT_GT(layer->textLabel()->drawnCount(), 0u);

    for (int line = 1; line <= 3; ++line) {
        tap({480, 320});
        EXPECT_EQ(layer->textLabel()->getString(), conversationLine(1, 1, line).text) << line;
        EXPECT_EQ(begun, 0) << line;
    }
    // Line 1 is the right role's: the left one hides.
    EXPECT_EQ(textureOf(layer->rightRole()), kRoles + "UIa_mum_qiexiao.png");
    EXPECT_FALSE(layer->leftRole()->isVisible());

    tap({480, 320});
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(layer->parent(), nullptr);
    // The dialogue is gone by now, so this tap must not start the play a second time.
    tap({480, 320});
    EXPECT_EQ(begun, 1) << "ends once";
}

TEST_F(ConversationTest, BothRolesShowOnASideALine) {
    ConversationLayer* layer = open(1, 8);
    for (int i = 0; i < 3; ++i) tap({480, 320});
    EXPECT_STREQ(conversationLine(1, 8, 3).side, "a");
    EXPECT_TRUE(layer->leftRole()->isVisible());
    EXPECT_TRUE(layer->rightRole()->isVisible());
    EXPECT_EQ(textureOf(layer->leftRole()), kRoles + "UIa_dengyan.png");
    EXPECT_EQ(textureOf(layer->rightRole()), kRoles + "UIa_meijiecao_dengyan.png");
    // This line's text is a single space, not an empty string.
    EXPECT_EQ(layer->textLabel()->getString(), " ");
}

TEST_F(ConversationTest, SkipStartsThePlayAtOnceWithoutAdvancing) {
    ConversationLayer* layer = open(1, 3);
    eng::RefPtr<ConversationLayer> keep(layer);
    const std::string first = layer->textLabel()->getString();
    tapNode(layer->skipButton());
    EXPECT_EQ(begun, 1);
    EXPECT_TRUE(backs.empty());
    EXPECT_EQ(layer->textLabel()->getString(), first);
    EXPECT_EQ(layer->nextLine(), 1);
    EXPECT_EQ(layer->parent(), nullptr);
}

TEST_F(ConversationTest, BackAsksForTheStageSelection) {
    ConversationLayer* layer = open(2, 4);
    eng::RefPtr<ConversationLayer> keep(layer);
    tapNode(layer->backButton());
    EXPECT_EQ(backs, std::vector<int>{4});
    // Leaving by back and starting the play exclude each other: a single tap triggers one callback
    // only.
    EXPECT_EQ(begun, 0);
    EXPECT_EQ(layer->parent(), nullptr);
}

TEST_F(ConversationTest, OutOfRangeStagesShowTheFirstDialogue) {
    // Neither 7 nor 0 is a usable index, and the pair falls back to stage 1-1 as a whole.
    ConversationLayer* layer = open(7, 0);
    EXPECT_EQ(layer->textLabel()->getString(), conversationLine(1, 1, 0).text);
    layer->playConversation(1, 3, -5);
    EXPECT_EQ(layer->textLabel()->getString(), conversationLine(1, 3, 0).text);
}

TEST_F(ConversationTest, TheLineStaysCentredInTheBox) {
    ConversationLayer* layer = open(1, 1);
    tap({480, 320});  // a two-line text
    const eng::Node* box = layer->getChildByTag(ConversationLayer::kBoxTag);
    ASSERT_NE(box, nullptr);
    const eng::Size b = box->contentSize();
    // The box height less a fixed share, cut to whole points. A box 200 high gives 200 - 15.74 =
    // 184.26, so 184, and the expected middle below is 92 + 14.48 = 106.48.
    const float m = float(int(b.height - b.height * 0.0787037f));
    const eng::LabelBMFont* label = layer->textLabel();
    // The label's position is taken as its top edge, so half its height is subtracted to reach the
    // middle. This way the check holds for one line of text or two.
    const float middle = label->position().y - label->contentSize().height / 2;
    EXPECT_NEAR(middle, m / 2 + m * 0.0787037f, 1.0f);
    EXPECT_NEAR(label->position().x, float(int(b.width)) * 0.056818184f, 0.5f);
}

TEST_F(ConversationTest, OnAPlayLayerBackLeavesForThatChaptersStageSelection) {
    launch();
    eng::Director::instance().pushScene(MainScene::sceneForStage(1, 4));
    frames(1);
    ASSERT_NE(mapLayer, nullptr);
    MapLayer* play = mapLayer;
    ConversationLayer* layer = ConversationLayer::openOnPlayLayer(play, 2, 4);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->tag(), 99999);
    EXPECT_EQ(layer->zOrder(), 50);
    // The dialogue is a child of the play layer, which may be scrolled sideways. The opposite x
    // cancels that: with the play at -300 the dialogue sits at 300 and shows at 0.
    EXPECT_EQ(layer->position().x, -play->position().x);
    frames(1);
    tapNode(layer->backButton());
    EXPECT_EQ(mainLayer()->getChildByTag(MainScene::kMapLayerTag), nullptr);
    SmallLevelSelectScene* stages = screen<SmallLevelSelectScene>();
    ASSERT_NE(stages, nullptr);
    // Counted from zero, this is the 2 given to openOnPlayLayer and not the 1 the play was opened
    // with.
    EXPECT_EQ(stages->currentMode(), 1);
}
