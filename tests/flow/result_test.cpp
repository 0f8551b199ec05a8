// The settlement at the end of a play and the result overlay's four buttons.
#include "flow_fixture.h"

#include <algorithm>
#include <set>

#include "engine/resources/texture.h"
#include "engine/scene/sprite.h"
#include "game/overlays/game_complete_layer.h"
#include "game/play/map_layer.h"
#include "game/progress/records.h"
#include "game/progress/settings.h"
#include "game/progress/tables/hint_tables.h"
#include "game/selection/small_level_select_scene.h"
#include "game/selection/mode_select_layer.h"
#include "game/shell/main_scene.h"
#include "game/title/start_scene.h"

namespace {

// Looks at direct children only and matches by texture name; sprites without a texture are passed
// over. The result keeps the order of the children.
std::vector<const eng::Sprite*> picturesOf(const eng::Node* node, const std::string& path) {
    std::vector<const eng::Sprite*> out;
    for (eng::Node* child : node->children()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite && sprite->texture() && sprite->texture()->name() == path) out.push_back(sprite);
    }
    return out;
}

// Null both for a null play and for a play with no result over it yet, which the timing checks use
// to see that the overlay has not come up.
GameCompleteLayer* overlayOn(MapLayer* play) {
    return play ? dynamic_cast<GameCompleteLayer*>(play->getChildByTag(GameCompleteLayer::kTag)) : nullptr;
}

}  // namespace

class ResultTest : public FlowFixture {
protected:
    // Ends the running play as won or lost and runs the settlement.
    void endPlay(MapLayer* play, bool won) {
        // The tests jump straight to the end of a play, so the state is first put to running, as
        // it would be when a real play ends.
        gameState = GameStateRunning;
        if (won)
            play->GameWinToDo();
        else
            play->GameLostToDo();
    }
};

TEST_F(ResultTest, ALossShowsTheFailPicturesAndCannotContinue) {
    MapLayer* play = openPlay(0, 1);
    ASSERT_NE(play, nullptr);
    GameCompleteLayer* layer = play->changeToCompleteLayer(1, false, 0, 0, 0, 0);
    frames(1);
    EXPECT_EQ(layer->tag(), 1101);
    EXPECT_EQ(layer->zOrder(), 50);
    EXPECT_EQ(picturesOf(layer, "images/completeLayer/UIf_head_fail.png").size(), 1u);
    EXPECT_EQ(picturesOf(layer, "images/completeLayer/UIf_word_fail.png").size(), 1u);
    EXPECT_EQ(picturesOf(layer, "images/completeLayer/UIf_star.png").size(), 0u);
    EXPECT_EQ(picturesOf(layer, "images/completeLayer/UIf_love_half.png").size(), 0u);
    EXPECT_EQ(picturesOf(layer, "images/completeLayer/UIf_love_full.png").size(), 0u);
    EXPECT_EQ(layer->coinsLabel()->getString(), ":0");
    EXPECT_EQ(layer->scoreLabel()->getString(), "0");
    EXPECT_EQ(layer->levelLabel()->getString(), "1:1");
    EXPECT_FALSE(layer->button(GameCompleteLayer::ContinueButton)->isEnabled());
    EXPECT_GT(drawnPicture("images/completeLayer/UIf_continue_hui.png"), 0u);

    // The tap lands on a button that is drawn but disabled. The overlay staying up and the play
    // being unchanged show that it was ignored.
    tapNode(layer->button(GameCompleteLayer::ContinueButton));
    EXPECT_EQ(overlayOn(play), layer) << "a disabled continue does nothing";
    EXPECT_EQ(mapLayer, play);
}

TEST_F(ResultTest, StarsAndHeartSitAtTheirDesignPointsAtEitherSize) {
    struct Case {
        eng::Size window;
        int stars, hearts;
        // The number of half and full heart pictures expected: three hearts give one full heart,
        // one or two give one half heart.
        std::size_t half, full;
    };
    const Case cases[] = {
        {{960, 640}, 2, 3, 0, 1},
        {{960, 640}, 3, 1, 1, 0},
        {{1920, 1080}, 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window(c.window);
        MapLayer* play = openPlay(0, 3);
        GameCompleteLayer* layer = play->changeToCompleteLayer(3, true, c.stars, c.hearts, 80, 1200);
        frames(1);
        // The 960 x 640 design is fitted by height on windows at least 3:2 wide, otherwise by
        // width. For 1920 x 1080 that makes r = 1080 / 640 = 1.6875.
        const float r = c.window.width / c.window.height >= 1.5f ? c.window.height / 640 : c.window.width / 960;
        // The design is centred across the window, at a whole pixel. At 1920 x 1080 it is 1620
        // wide, so ox = 150 and the first star belongs at 150 + 1.6875 * 300 = 656.25.
        const float ox = float(int((c.window.width - 960 * r) / 2));
        auto stars = picturesOf(layer, "images/completeLayer/UIf_star.png");
        ASSERT_EQ(stars.size(), std::size_t(c.stars));
        // Design x positions from left to right; a result with fewer stars fills them from the
        // left.
        const float starX[3] = {300, 386, 472};
        for (std::size_t k = 0; k < stars.size(); ++k)
            EXPECT_NEAR(stars[k]->position().x, ox + r * starX[k], 0.5f) << k;
        EXPECT_EQ(picturesOf(layer, "images/completeLayer/UIf_love_half.png").size(), c.half);
        EXPECT_EQ(picturesOf(layer, "images/completeLayer/UIf_love_full.png").size(), c.full);
        EXPECT_EQ(layer->coinsLabel()->getString(), ":80");
        EXPECT_EQ(layer->scoreLabel()->getString(), "1200");
        EXPECT_TRUE(layer->button(GameCompleteLayer::ContinueButton)->isEnabled());
        EXPECT_FALSE(layer->hintLabel()->getString().empty());
    }
}

TEST_F(ResultTest, EachButtonActsOnItsTagAndTheOverlayLeaves) {
    MapLayer* play = openPlay(0, 1);
    for (int tag : {GameCompleteLayer::ReplayButton, GameCompleteLayer::ContinueButton, GameCompleteLayer::ExitButton,
                    GameCompleteLayer::ShopButton}) {
        // A tap removes the overlay, so each button needs a new one.
        GameCompleteLayer* layer = play->changeToCompleteLayer(1, true, 1, 1, 10, 100);
        // Holds a reference past the removal, so that parent() can still be asked after the tap.
        eng::RefPtr<GameCompleteLayer> keep(layer);
        std::vector<int> got;
        // Records the tag in place of the button's usual action, so the play stays up for the next
        // button.
        layer->setButtonHandler([&got](int t) { got.push_back(t); });
        frames(1);
        audio->clearCalls();
        tapNode(layer->button(tag));
        EXPECT_EQ(got, std::vector<int>{tag});
        EXPECT_EQ(layer->parent(), nullptr) << tag;
        EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayEffect, "sound/bgm_click.ogg"), 1u) << tag;
    }
}

TEST_F(ResultTest, ReplayBuildsAFreshPlayOfTheSameStage) {
    MapLayer* play = openPlay(0, 5);
    // Keeps the old play alive after the replay. Its parent can then be checked, and the new play
    // cannot be given the same address, which would spoil the comparison of pointers.
    eng::RefPtr<MapLayer> old(play);
    gameState = GameStateRunning;
    play->GameWinToDo();
    // The result comes up a little over two seconds after the end of a play, so this is just long
    // enough for it to be there.
    seconds(2.3f);
    const int earned = DB_GetCoins();
    GameCompleteLayer* layer = overlayOn(play);
    ASSERT_NE(layer, nullptr);
    tapNode(layer->button(GameCompleteLayer::ReplayButton));
    EXPECT_EQ(DB_GetCoins(), earned) << "the coins earned before stay earned";
    ASSERT_NE(mapLayer, nullptr);
    EXPECT_NE(mapLayer, play);
    EXPECT_EQ(mapLayer->parent(), mainLayer());
    EXPECT_EQ(mapLayer->tag(), 1024);
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(currentLevel, 5);
}

TEST_F(ResultTest, ContinueGoesToTheNextStageAcrossChaptersAndEndsOnTheChapterList) {
    struct Case {
        int big, stage, nextLevel;
    };
    // A level number is ten times the chapter plus the stage, with stages from 1 to 9. From 0-9,
    // level 9, the next is 11, not 10, and from 2-9, level 29, it is 31.
    for (const Case& c : {Case{0, 1, 2}, Case{0, 9, 11}, Case{2, 9, 31}}) {
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window({960, 640});
        MapLayer* play = openPlay(c.big, c.stage);
        GameCompleteLayer* layer = play->changeToCompleteLayer(currentLevel, true, 1, 1, 10, 100);
        frames(1);
        tapNode(layer->button(GameCompleteLayer::ContinueButton));
        EXPECT_NE(mapLayer, play);
        EXPECT_EQ(currentLevel, c.nextLevel) << c.big << "-" << c.stage;
    }

    // After 4-9 the chapter list comes back with its last card in front.
    eng::Director::instance().reset();
    delete app;
    app = nullptr;
    window({960, 640});
    isBackMusic = true;
    MapLayer* play = openPlay(3, 9);
    // Level 39 is the last stage of the last chapter, so continue has no next stage to build and
    // leaves the play for the chapter list.
    GameCompleteLayer* layer = play->changeToCompleteLayer(39, true, 1, 1, 10, 100);
    frames(1);
    tapNode(layer->button(GameCompleteLayer::ContinueButton));
    EXPECT_EQ(mainLayer()->getChildByTag(MainScene::kMapLayerTag), nullptr);
    ModeSelectLayer* chapters = screen<ModeSelectLayer>();
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(chapters->listView()->frontRow(), 4);
    EXPECT_EQ(pre_currentMode, 4);
    EXPECT_EQ(audio->musicPath(), "sound/bgm_start.ogg");
}

TEST_F(ResultTest, LeavingAPlayForTheSelectionsRestartsTheTitleMusicOnlyWithMusicOn) {
    for (bool music : {true, false}) {
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window({960, 640});
        MapLayer* play = openPlay(2, 3);
        isBackMusic = music;
        // The title music has to be off beforehand, so that a play call in the record can come
        // only from leaving the play.
        audio->stopMusic();
        audio->clearCalls();
        // The argument picks the screen to return to: 4 gives the stage grid, and 3, further down,
        // the chapter list. Both must come back on chapter 2, where the play was.
        play->callbackBackToModeSelect(4);
        EXPECT_EQ(mainLayer()->getChildByTag(MainScene::kMapLayerTag), nullptr);
        EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayMusic, "sound/bgm_start.ogg"), music ? 1u : 0u);
        ASSERT_NE(screen<SmallLevelSelectScene>(), nullptr);
        EXPECT_EQ(screen<SmallLevelSelectScene>()->currentMode(), 2);

        // The first return took the play away, so a new one is opened for the second way out.
        mainLayer()->ChangeToMapLayer(2, 3);
        play = mapLayer;
        play->callbackBackToModeSelect(3);
        ModeSelectLayer* chapters = screen<ModeSelectLayer>();
        ASSERT_NE(chapters, nullptr);
        EXPECT_EQ(chapters->listView()->frontRow(), 2);
    }
}

TEST_F(ResultTest, TheHintIsOneOfTheEightLines) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const std::string line = GameCompleteLayer::getTipStr();
        // std::find returns the end pointer when the line is not in the table, so differing from
        // it means that the line was found.
        EXPECT_NE(std::find(hintLines, hintLines + hintLineCount, line), hintLines + hintLineCount) << line;
        seen.insert(line);
    }
    // A loose bound on the randomness: if the eight lines are equally likely, 64 draws practically
    // never give four or fewer different ones.
    EXPECT_GT(seen.size(), 4u);
}

TEST_F(ResultTest, ExitReturnsToTheTitle) {
    MapLayer* play = openPlay(1, 2);
    GameCompleteLayer* layer = play->changeToCompleteLayer(12, true, 1, 1, 10, 100);
    frames(1);
    tapNode(layer->button(GameCompleteLayer::ExitButton));
    frames(1);
    EXPECT_NE(title(), nullptr);
}

TEST_F(ResultTest, ALossStampsFailWritesNothingBetterAndKeepsTheRecord) {
    MapLayer* play = openPlay(0, 1);
    DB_Set_SmallLevel_Config_ByLevel(1, 1, 1, 2, 2);
    const std::string before = storedRecord(1);
    // The record stores each number as a letter, with a for 0. Unlocked 1, stars 2 and hearts 2
    // therefore read "bcc".
    ASSERT_EQ(before.substr(0, 3), "bcc");
    const int coins = DB_GetCoins();
    // Taken before the loss shakes the play, to check afterwards that the shake leaves no offset
    // behind.
    const eng::Vec2 where = play->position();

    endPlay(play, false);
    EXPECT_EQ(gameState, GameStateLost);
    EXPECT_FALSE(isCompleteSuccess);
    EXPECT_EQ(CompleteResult, 0);
    EXPECT_EQ(CompleteRedStarResult, 0);
    EXPECT_EQ(addCoins, 0);
    EXPECT_EQ(addScore, 0);
    EXPECT_EQ(storedRecord(1), before) << "a loss never lowers a record";
    int unlocked = 0, stars = 0, love = 0;
    // Stage 2 of the first chapter, the one that a win would have unlocked.
    DB_Get_SmallLevel_Config_ByLevel(1, 2, unlocked, stars, love);
    EXPECT_EQ(unlocked, 0) << "nothing unlocked";
    EXPECT_EQ(DB_GetCoins(), coins);

    seconds(1);
    EXPECT_GT(drawnFrame("UIf_word_fail_big.png"), 0u);
    EXPECT_EQ(overlayOn(play), nullptr);
    seconds(1.1f);  // 2.1 s after the end
    // Together with the check ten frames later, this pins the overlay's arrival to between 2.1 and
    // about 2.27 seconds after the end.
    EXPECT_EQ(overlayOn(play), nullptr);
    frames(10);  // 2.27 s
    GameCompleteLayer* layer = overlayOn(play);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(logs.contains("changeToCompleteLayer......."));
    EXPECT_FALSE(layer->button(GameCompleteLayer::ContinueButton)->isEnabled());
    EXPECT_NEAR(play->position().x, where.x, 0.01f) << "the shake ends where it began";
    EXPECT_NEAR(play->position().y, where.y, 0.01f);
}

TEST_F(ResultTest, AWinOfStageOneOneWithAllCollectiblesGradesThreeAndThree) {
    MapLayer* play = openPlay(0, 1);
    // The bits stand for collectibles not yet taken, so 0 means that none is left, which earns the
    // full three hearts.
    boundingLock = 0;  // all three taken
    const int coins = DB_GetCoins();
    endPlay(play, true);
    EXPECT_EQ(gameState, GameStateWon);
    EXPECT_EQ(CompleteResult, 3);
    EXPECT_EQ(CompleteRedStarResult, 3);
    EXPECT_GT(addCoins, 0);
    // Two records of three letters each. "bdd" is this stage, unlocked with 3 stars and 3 hearts;
    // "baa" is the next one, now unlocked with nothing earned yet.
    EXPECT_EQ(storedRecord(1).substr(0, 6), "bddbaa");
    // The coins are in the balance as soon as the play ends, before the overlay that shows them
    // has come up.
    EXPECT_EQ(DB_GetCoins(), coins + addCoins);
    seconds(2.3f);
    ASSERT_NE(overlayOn(play), nullptr);
    EXPECT_EQ(overlayOn(play)->coinsLabel()->getString(), ":" + std::to_string(addCoins));
    EXPECT_GT(drawnFrame("UIf_word_pass_big.png"), 0u);
}

namespace {

// A node's box on the screen, from its own corners.
eng::Rect screenBox(const eng::Node* node) {
    const eng::Vec2 a = node->convertToWorldSpace({0, 0});
    const eng::Vec2 b = node->convertToWorldSpace({node->contentSize().width, node->contentSize().height});
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// A box drawn on a picture, given in the picture's points from its top left
// (the picture's own size being `picture`), as it stands on the screen.
eng::Rect drawnBox(const eng::Node* node, eng::Size picture, float left, float top, float right, float bottom) {
    const eng::Size c = node->contentSize();
    const float kx = c.width / picture.width, ky = c.height / picture.height;
    const eng::Vec2 a = node->convertToWorldSpace({left * kx, c.height - bottom * ky});
    const eng::Vec2 b = node->convertToWorldSpace({right * kx, c.height - top * ky});
    return eng::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

}  // namespace

// On every window a phone or a desktop gives, the earned coins and their coin
// picture lie inside the coin field drawn on the board, and the stage number
// stands on the ribbon's caption line beside the word "关卡".
TEST_F(ResultTest, CoinsStayInTheirFieldAndTheStageNumberLinesUpWithTheRibbonCaption) {
    struct Case {
        eng::Size window;
        float factor;
        int coins;
    };
    const Case cases[] = {
        {{960, 640}, 1, 210}, {{1920, 1080}, 1, 345}, {{1266, 585}, 2, 210},
        {{1200, 540}, 2, 999}, {{1280, 800}, 1, 100}, {{960, 640}, 2, 0},
    };
    for (const Case& c : cases) {
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window(c.window, c.factor);
        MapLayer* play = openPlay(0, 4);
        GameCompleteLayer* layer = play->changeToCompleteLayer(4, c.coins > 0, 1, 1, c.coins, 3145);
        frames(1);
        const std::string where = std::to_string(int(c.window.width)) + "x" + std::to_string(int(c.window.height)) +
                                  "x" + std::to_string(int(c.factor)) + " coins " + std::to_string(c.coins);
        auto boards = picturesOf(layer, "images/completeLayer/UIf_background_tip.png");
        auto coins = picturesOf(layer, "images/completeLayer/UIf_coin.png");
        auto heads = picturesOf(layer, c.coins > 0 ? "images/completeLayer/UIf_head_pass.png"
                                                   : "images/completeLayer/UIf_head_fail.png");
        ASSERT_EQ(boards.size(), 1u) << where;
        ASSERT_EQ(coins.size(), 1u) << where;
        ASSERT_EQ(heads.size(), 1u) << where;

        // The coin field of the 720 x 480 board runs 194..346 across and
        // 264..310 down inside its outline.
        const eng::Rect field = drawnBox(boards[0], {720, 480}, 194, 264, 346, 310);
        const eng::Rect text = screenBox(layer->coinsLabel());
        const eng::Rect coin = screenBox(coins[0]);
        const float slack = 0.5f;
        EXPECT_GE(text.minX(), field.minX() - slack) << where;
        EXPECT_LE(coin.maxX(), field.maxX() + slack) << where;
        EXPECT_GE(coin.minX(), text.maxX()) << where << ": the coin follows the text";
        EXPECT_GE(coin.minY(), field.minY() - slack) << where;
        EXPECT_LE(coin.maxY(), field.maxY() + slack) << where;
        EXPECT_NEAR(coin.midY(), text.midY(), 1) << where;

        // The ribbon (700 x 64) writes its caption on the middle of its band,
        // the picture less its 8-point fold.
        const eng::Rect band = drawnBox(heads[0], {700, 64}, 0, 0, 700, 56);
        const eng::Rect number = screenBox(layer->levelLabel());
        EXPECT_NEAR(number.midY(), band.midY(), 1) << where;
        EXPECT_GE(number.minY(), band.minY()) << where << ": the number stays on the band";
    }
}
