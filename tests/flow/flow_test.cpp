// One whole play from the title: start, chapter 1, stage 1, the dialogue
// skipped, a won play, the result overlay, Continue.
#include "flow_fixture.h"

#include "engine/platform/headless.h"
#include "game/overlays/game_complete_layer.h"
#include "game/play/map_layer.h"
#include "game/progress/records.h"
#include "game/progress/settings.h"
#include "game/selection/mode_select_layer.h"
#include "game/selection/small_level_select_scene.h"
#include "game/shell/autoplayer.h"
#include "game/shell/dev_entry.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"
#include "game/title/start_scene.h"
#include "host/host_bridge.h"

TEST_F(FlowFixture, FromTheTitleToTheResultAndOnToTheNextStage) {
    launch();
    // A run through the flow, not the tutorial of stages 1-1 to 1-4: seen.
    for (int level = 1; level <= 4; ++level) DB_SET_IS_TEACHING(level);
    const int coinsBefore = DB_GetCoins();
    ASSERT_EQ(coinsBefore, 3000);

    tapNode(title()->menu()->getChildByTag(StartScene::kStartTag));
    ModeSelectLayer* chapters = screen<ModeSelectLayer>();
    ASSERT_NE(chapters, nullptr);

    eng::Node* enter = chapters->listView()->rowNode(0)->getChildByTag(0)->getChildByTag(ModeSelectLayer::kEnterTag);
    tapNode(enter);
    SmallLevelSelectScene* stages = screen<SmallLevelSelectScene>();
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(stages->currentMode(), 0);

    tapNode(stages->getChildByTag(1));
    MapLayer* play = dynamic_cast<MapLayer*>(mainLayer()->getChildByTag(MainScene::kMapLayerTag));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(currentLevel, 1);
    EXPECT_EQ(screen<SmallLevelSelectScene>(), nullptr);

    ASSERT_TRUE(play->gridLoaded());

    // The stage's dialogue over the play, skipped.  Until the play layer
    // opens it itself, its dialogue hook starts the countdown at once; the
    // dialogue opened here then must not start a second one.
    ConversationLayer* talk = dynamic_cast<ConversationLayer*>(play->getChildByTag(ConversationLayer::kTag));
    if (!talk) {
        talk = ConversationLayer::openOnPlayLayer(play, 1, 1);
        ASSERT_NE(talk, nullptr);
        talk->setCallbacks([] {}, [](int) {});
    }
    frames(1);
    tapNode(talk->skipButton());
    EXPECT_EQ(play->getChildByTag(ConversationLayer::kTag), nullptr);

    // The autoplayer taps the way the stage tool's solver found (all three
    // collectibles on the way).
    dev::Autoplayer player({2, 4, 8, 8});
    player.setEndDirector(false);
    for (int i = 0; i < 60 * 120 && player.outcome() == dev::Autoplayer::Outcome::Playing; ++i) {
        frames(1);
        player.onFrame();
    }
    ASSERT_EQ(player.outcome(), dev::Autoplayer::Outcome::Won) << player.report();
    EXPECT_TRUE(logs.contains("game win..."));
    seconds(2.3f);

    GameCompleteLayer* result = dynamic_cast<GameCompleteLayer*>(play->getChildByTag(GameCompleteLayer::kTag));
    ASSERT_NE(result, nullptr);
    EXPECT_GT(drawnPicture("images/completeLayer/UIf_head_pass.png"), 0u);
    EXPECT_EQ(drawnPicture("images/completeLayer/UIf_star.png"), 3u);
    const std::string record = storedRecord(1);
    ASSERT_GE(record.size(), 6u);
    EXPECT_EQ(record.substr(0, 3), "bdd");
    EXPECT_EQ(record[3], 'b') << "1-2 unlocked";
    EXPECT_GT(addCoins, 0);
    EXPECT_EQ(result->coinsLabel()->getString(), ":" + std::to_string(addCoins));
    EXPECT_EQ(DB_GetCoins(), coinsBefore + addCoins) << "the balance grew by exactly the coins shown";

    tapNode(result->button(GameCompleteLayer::ContinueButton));
    ASSERT_NE(mapLayer, nullptr);
    EXPECT_NE(mapLayer, play);
    EXPECT_EQ(mapLayer->parent(), mainLayer());
    EXPECT_EQ(currentLevel, 2);
}

// The same play driven the way a device is: the headless platform launches
// the application object and a script taps fixed screen points at
// 960 x 640 (each a little inside the button the layout puts there).
TEST_F(FlowFixture, AScriptedHeadlessRunFromTheTitleWinsStageOneOne) {
    eng::Director::instance().reset();
    eng::HeadlessPlatform platform;
    app = new HostAppDelegate();
    ASSERT_TRUE(platform.launch(*app));
    for (int level = 1; level <= 4; ++level) DB_SET_IS_TEACHING(level);  // not about the tutorial
    std::string error;
    ASSERT_TRUE(platform.runScript(
        "wait 2\n"
        "# start: lower left corner at (0.5146 W, 0.1875 H)\n"
        "tap 530 150\n"
        "wait 2\n"
        "# the home card's enter button: lower left at (261 + 46, 180)\n"
        "tap 340 200\n"
        "wait 2\n"
        "# stage 1, the top left button of the grid\n"
        "tap 150 560\n"
        "wait 2\n",
        &error))
        << error;
    MapLayer* play = mapLayer;
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->parent(), mainLayer());
    EXPECT_EQ(currentLevel, 1);

    ConversationLayer* talk = dynamic_cast<ConversationLayer*>(play->getChildByTag(ConversationLayer::kTag));
    if (!talk) {  // until the play layer opens its dialogue itself (see above)
        talk = ConversationLayer::openOnPlayLayer(play, 1, 1);
        talk->setCallbacks([] {}, [](int) {});
    }
    // skip: upper right corner 32 and 10 points in from the window's
    ASSERT_TRUE(platform.runScript("wait 1\ntap 900 615\nwait 1\n", &error)) << error;
    EXPECT_EQ(play->getChildByTag(ConversationLayer::kTag), nullptr);

    const int coinsBefore = DB_GetCoins();
    dev::Autoplayer player({2, 4, 8, 8});
    player.setEndDirector(false);
    for (int i = 0; i < 60 * 120 && player.outcome() == dev::Autoplayer::Outcome::Playing; ++i) {
        platform.stepFrame();
        player.onFrame();
    }
    ASSERT_EQ(player.outcome(), dev::Autoplayer::Outcome::Won) << player.report();
    platform.stepSeconds(2.3f);
    ASSERT_NE(play->getChildByTag(GameCompleteLayer::kTag), nullptr);
    EXPECT_EQ(storedRecord(1).substr(0, 4), "bddb");
    EXPECT_EQ(DB_GetCoins(), coinsBefore + addCoins);

    // Continue: lower right corner at (658, 22)
    ASSERT_TRUE(platform.runScript("tap 600 45\nwait 2\n", &error)) << error;
    ASSERT_NE(mapLayer, play);
    EXPECT_EQ(currentLevel, 2);
}

// The developer entry opens a play without the title, so it loads the
// title's sheets itself: leaving the play for the chapter selection shows
// the cards with their pictures.
TEST_F(FlowFixture, TheDeveloperEntrysPlayLeadsToChapterCardsWithTheirPictures) {
    ASSERT_NE(dev::openStagePlay(1, 2), nullptr);
    frames(1);
    ASSERT_NE(mapLayer, nullptr);
    mapLayer->callbackBackToModeSelect(3);
    frames(2);
    ASSERT_NE(screen<ModeSelectLayer>(), nullptr);
    EXPECT_FALSE(logs.contains("sprite frame UIh_home_customs.png: not in the frame cache"));
    EXPECT_GT(drawnFrame("UIh_home_customs.png"), 0u);
    for (const eng::LogLine& line : logs.lines())
        EXPECT_EQ(line.message.find("not in the frame cache"), std::string::npos) << line.message;
}
