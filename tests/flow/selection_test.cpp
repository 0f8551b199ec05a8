// Chapter selection and stage selection, tapped at real screen points.
#include "flow_fixture.h"

#include "engine/resources/texture.h"
#include "engine/scene/sprite.h"
#include "game/play/map_layer.h"
#include "game/progress/records.h"
#include "game/selection/mode_select_layer.h"
#include "game/selection/screen_flow.h"
#include "game/selection/small_level_select_scene.h"
#include "game/shop/shop_layer.h"
#include "game/shell/main_scene.h"
#include "game/title/start_scene.h"

namespace {

// Drives the chapter and stage selection through simulated taps and checks the result in the node
// tree, the drawn quads, the log and globals such as pre_currentMode. Tests reach a screen by one
// of two routes: openChapters launches and taps start on the title, while openStages pushes a main
// scene, empties its layer and asks for a stage selection directly. Tests that need progress write
// it with DB_Set_SmallLevel_Config_ByLevel before opening the screen. After a tap, screen<T>()
// tells which screen is present, and a null result for the old type shows that it was replaced.
std::string textureOf(const eng::Sprite* sprite) {
    return sprite && sprite->texture() ? sprite->texture()->name() : std::string();
}

// Children of a node drawn from a picture file.
int childrenWithPicture(const eng::Node* node, const std::string& path) {
    // Looks at direct children only. A child that is no sprite casts to null, for which textureOf
    // gives an empty string, so it cannot match a real picture path.
    int n = 0;
    for (eng::Node* child : node->children())
        if (textureOf(dynamic_cast<eng::Sprite*>(child)) == path) ++n;
    return n;
}

// The row number does double duty here: it picks the cell, and it is also the tag of the menu
// inside that cell. A row without a cell or without such a menu gives null, which callers use to
// test that a button is absent.
eng::Node* enterButton(ModeSelectLayer* chapters, int row) {
    eng::Node* cell = chapters->listView()->rowNode(row);
    if (!cell) return nullptr;
    eng::Node* menu = cell->getChildByTag(row);
    return menu ? menu->getChildByTag(ModeSelectLayer::kEnterTag) : nullptr;
}

}  // namespace

// Adds the two ways into the selection screens to the shared flow fixture. Both openers may return
// null, so tests assert on the result before using it.
class SelectionTest : public FlowFixture {
protected:
    // Title, start: the chapter selection in front.
    ModeSelectLayer* openChapters() {
        launch();
        tapNode(title()->menu()->getChildByTag(StartScene::kStartTag));
        return screen<ModeSelectLayer>();
    }
    // A main scene on the stage selection of chapter index m.
    SmallLevelSelectScene* openStages(int m) {
        // The launch comes first even though the title is not used, because the main scene is
        // pushed on top of the running application.
        launch();
        eng::Scene* scene = MainScene::scene();
        eng::Director::instance().pushScene(scene);
        frames(1);
        // Iterates over a copy, since removeChild changes the list that children() refers to.
        // Emptying the layer leaves the stage selection requested next as the only screen in it.
        for (eng::Node* child : std::vector<eng::Node*>(mainLayer()->children())) mainLayer()->removeChild(child, true);
        mainLayer()->ChangeToSmallModeSelectLayer(m);
        frames(1);
        return screen<SmallLevelSelectScene>();
    }
    SmallLevelSprite* stageButton(SmallLevelSelectScene* stages, int i) {
        // Stage buttons are tagged with their stage number, 1 to 9, not with a zero-based index. A
        // missing child or one of another type gives null.
        return dynamic_cast<SmallLevelSprite*>(stages->getChildByTag(i));
    }
};

TEST_F(SelectionTest, FreshInstallShowsBareChapterCardsWithEnterButtons) {
    ModeSelectLayer* chapters = openChapters();
    ASSERT_NE(chapters, nullptr);
    // Five rows but only four enter buttons: the loop expects rows 0 to 3 to have one and row 4 to
    // have none.
    ASSERT_EQ(chapters->rows().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(chapters->rows()[std::size_t(i)].passedMask, 0) << i;
        EXPECT_EQ(enterButton(chapters, i) != nullptr, i < 4) << "row " << i;
    }
    EXPECT_GT(drawnFrame("UIh_home_customs.png"), 0u);
    // The potato is one of the marks for passed stages, so with empty records it must not be
    // drawn, while the card picture above must be.
    EXPECT_EQ(drawnFrame("UIh_potato.png"), 0u);
    EXPECT_EQ(pre_currentMode, 0);
    EXPECT_EQ(textureOf(chapters->dot(0)->normalImage()), "images/modeSelect/UIh_dot_choose.png");
    EXPECT_EQ(textureOf(chapters->dot(1)->normalImage()), "images/modeSelect/UIh_dot.png");
}

TEST_F(SelectionTest, PassedStagesPinTheirMarksAtTheirPoints) {
    // The arguments are chapter, stage, unlocked, stars and love. Chapters count from 1 in the
    // records but from 0 in rows(), so these nine records show up in rows()[0].
    for (int k = 1; k <= 9; ++k) DB_Set_SmallLevel_Config_ByLevel(1, unsigned(k), 1, 1, 0);
    DB_Set_SmallLevel_Config_ByLevel(2, 1, 1, 0, 2);  // unlocked without a star: no mark
    ModeSelectLayer* chapters = openChapters();
    ASSERT_NE(chapters, nullptr);
    // One bit for each passed stage: nine of them give 1 + 2 + 4 + ... + 256 = 511.
    EXPECT_EQ(chapters->rows()[0].passedMask, 511);
    // Chapter 2 has a record with stage 1 unlocked and no star, so its mask stays 0: stars decide
    // a mark, not the unlocked flag.
    EXPECT_EQ(chapters->rows()[1].passedMask, 0);
    eng::Node* cell = chapters->listView()->rowNode(0);
    ASSERT_NE(cell, nullptr);
    int marks = 0;
    for (eng::Node* child : cell->children()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        // Leaves out children that are not sprites, the card picture itself and sprites without a
        // frame name. What remains is counted as a mark.
        if (!sprite || sprite->frameName() == "UIh_home_customs.png" || sprite->frameName().empty()) continue;
        ++marks;
        // Finds which stage this mark belongs to by comparing frame names. If none of the nine
        // fits, k ends at 9 and the assertion below stops the test before markPoint is asked for a
        // point out of range.
        int k = 0;
        while (k < 9 && ModeSelectLayer::markFrame(0, k) != sprite->frameName()) ++k;
        ASSERT_LT(k, 9) << sprite->frameName();
        int px = 0, py = 0;
        ModeSelectLayer::markPoint(0, k, px, py);
        // 960 x 640: r = 1, the card's left edge at (960 - 438) / 2 = 261,
        // the list at y = 180.
        const eng::Vec2 lowerLeft = sprite->convertToWorldSpace({0, 0});
        // Mark points use a space in which the card's left edge is x 266 and y grows downwards,
        // with 460 at the list's lower edge. A point of (300, 400) would therefore land at 261 +
        // 34 = 295 and 180 + 60 = 240 on screen.
        EXPECT_NEAR(lowerLeft.x, 261 + (px - 266), 1.0f) << sprite->frameName();
        EXPECT_NEAR(lowerLeft.y, 180 + (460 - py), 1.0f) << sprite->frameName();
    }
    // The loop checks only the marks it meets, so this count is what catches a missing one.
    EXPECT_EQ(marks, 9);
    EXPECT_GT(drawnFrame("UId_Tetris.png"), 0u);
}

TEST_F(SelectionTest, DotScrollsToItsCardAndReskinsTheScreen) {
    ModeSelectLayer* chapters = openChapters();
    ASSERT_NE(chapters, nullptr);
    tapNode(chapters->dot(3));
    // The tap starts a scroll, so time has to pass before the front row and the new pictures can
    // be checked.
    seconds(2);
    EXPECT_EQ(chapters->listView()->frontRow(), 3);
    // Dot, row and pre_currentMode count from 0, while the picture folders count from 1. Index 3
    // therefore goes with bigLevel4 in the checks below.
    EXPECT_EQ(pre_currentMode, 3);
    EXPECT_EQ(textureOf(chapters->titleSprite()), "images/modeSelect/UIh_shenjing.png");
    EXPECT_EQ(textureOf(chapters->background()), "images/selectLevel_small/bigLevel4/UId_under_of_back.png");
    EXPECT_EQ(textureOf(chapters->topStrip(0)), "images/selectLevel_small/bigLevel4/UIh_of_top.png");
    EXPECT_EQ(textureOf(chapters->bottomStrip(0)), "images/selectLevel_small/bigLevel4/UId_under_of.png");
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(textureOf(chapters->dot(k)->normalImage()),
                  k == 3 ? "images/modeSelect/UIh_dot_choose.png" : "images/modeSelect/UIh_dot.png")
            << k;
    // The background still fills the window after re-skinning.
    EXPECT_NEAR(chapters->background()->contentSize().width * chapters->background()->scaleX(), 960, 0.5f);
}

TEST_F(SelectionTest, TappingTheCardItselfOnlyLogsItsRow) {
    ModeSelectLayer* chapters = openChapters();
    ASSERT_NE(chapters, nullptr);
    // Upper part of the card, above its enter button: 960 x 640, card from
    // x 261, list from y 180 up to 504.
    tap({480, 490});
    EXPECT_TRUE(logs.contains("No. 0 Row"));
    // Compares the pointer, not just the type, so a chapter selection that had been closed and
    // rebuilt would fail too.
    EXPECT_EQ(screen<ModeSelectLayer>(), chapters);
    EXPECT_EQ(screen<SmallLevelSelectScene>(), nullptr);
}

TEST_F(SelectionTest, EnterOpensThatChaptersStageSelectionInItsPlace) {
    ModeSelectLayer* chapters = openChapters();
    ASSERT_NE(chapters, nullptr);
    tapNode(enterButton(chapters, 0));
    SmallLevelSelectScene* stages = screen<SmallLevelSelectScene>();
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(stages->currentMode(), 0);
    EXPECT_EQ(stages->zOrder(), 2);
    EXPECT_EQ(screen<ModeSelectLayer>(), nullptr);
    // One child left in the main layer means the chapter selection was removed, not merely covered
    // by the stage selection.
    EXPECT_EQ(mainLayer()->childrenCount(), 1u);
}

TEST_F(SelectionTest, FreshChapterOneHasOnlyStageOneOpen) {
    SmallLevelSelectScene* stages = openStages(0);
    ASSERT_NE(stages, nullptr);
    const std::string locked = "images/selectLevel_small/UId_locked.png";
    for (int i = 1; i <= 9; ++i) {
        SmallLevelSprite* button = stageButton(stages, i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->isUnlocked(), i == 1) << i;
        EXPECT_EQ(childrenWithPicture(button, locked), i == 1 ? 0 : 1) << i;
        // The total child count rules out extra decorations without naming them: a locked button
        // holds its padlock and nothing else, and the open one has no children.
        EXPECT_EQ(button->childrenCount(), i == 1 ? 0u : 1u) << "no stars, heart or stamp on " << i;
    }
    // Stages 1-3 across the top row, 7-9 along the bottom.
    EXPECT_LT(stageButton(stages, 1)->position().x, stageButton(stages, 2)->position().x);
    // World y grows upwards, so the greater y of stage 1 puts its row above that of stage 4.
    EXPECT_GT(stageButton(stages, 1)->position().y, stageButton(stages, 4)->position().y);
    EXPECT_EQ(stageButton(stages, 1)->position().y, stageButton(stages, 3)->position().y);
    EXPECT_EQ(stageButton(stages, 7)->position().x, stageButton(stages, 1)->position().x);

    // A locked stage ignores the tap.
    tapNode(stageButton(stages, 2));
    EXPECT_EQ(screen<SmallLevelSelectScene>(), stages);
    // The screen staying in front is not enough; this also makes sure that no play layer was added
    // beside it.
    EXPECT_EQ(mainLayer()->getChildByTag(MainScene::kMapLayerTag), nullptr);
}

TEST_F(SelectionTest, LaterChaptersStartLocked) {
    SmallLevelSelectScene* stages = openStages(2);
    ASSERT_NE(stages, nullptr);
    // Unlike in chapter one, stage 1 is locked here as well when there is no record.
    for (int i = 1; i <= 9; ++i) EXPECT_FALSE(stageButton(stages, i)->isUnlocked()) << i;
    EXPECT_GT(drawnPicture("images/selectLevel_small/bigLevel3/UId_dr_release_lock05.png"), 0u);
}

TEST_F(SelectionTest, StarsHeartsAndStampFollowTheRecord) {
    // The first line holds what is written to the record, the second how many sprites of each kind
    // the button must then show.
    struct Case {
        int stage, stars, love;
        int starSprites, halfHearts, fullHearts, stamps;
    };
    // Love of 1 or 2 gives one half heart and 3 gives one full heart, never both. The stamp
    // depends on stars alone: stage 2 has love but no star and gets none, while stage 4 has stars
    // without love and gets one.
    const Case cases[] = {
        {1, 3, 3, 3, 0, 1, 1},
        {2, 0, 2, 0, 1, 0, 0},  // half heart alone, no stars, no stamp
        {3, 1, 1, 1, 1, 0, 1},
        {4, 2, 0, 2, 0, 0, 1},
    };
    // The four records are written before the screen is opened, so one stage selection serves to
    // check them together.
    for (const Case& c : cases) DB_Set_SmallLevel_Config_ByLevel(1, unsigned(c.stage), 1, unsigned(c.stars), unsigned(c.love));
    SmallLevelSelectScene* stages = openStages(0);
    ASSERT_NE(stages, nullptr);
    for (const Case& c : cases) {
        SmallLevelSprite* button = stageButton(stages, c.stage);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isUnlocked());
        EXPECT_EQ(childrenWithPicture(button, "images/selectLevel_small/UId_star.png"), c.starSprites) << c.stage;
        EXPECT_EQ(childrenWithPicture(button, "images/selectLevel_small/UId_love_half.png"), c.halfHearts) << c.stage;
        EXPECT_EQ(childrenWithPicture(button, "images/selectLevel_small/UId_love_full.png"), c.fullHearts) << c.stage;
        EXPECT_EQ(childrenWithPicture(button, "images/selectLevel_small/UId_pass.png"), c.stamps) << c.stage;
        EXPECT_EQ(childrenWithPicture(button, "images/selectLevel_small/UId_locked.png"), 0) << c.stage;
    }
    // The stamp lies over the stars and the heart.
    SmallLevelSprite* first = stageButton(stages, 1);
    // Position in children() stands for drawing order here. Starting at -1 makes a missing stamp
    // fail the last check, because -1 is not greater than any index found or than the other
    // starting value.
    int stampIndex = -1, lastStar = -1, i = 0;
    for (eng::Node* child : first->children()) {
        const std::string t = textureOf(dynamic_cast<eng::Sprite*>(child));
        if (t == "images/selectLevel_small/UId_pass.png") stampIndex = i;
        if (t == "images/selectLevel_small/UId_star.png" || t == "images/selectLevel_small/UId_love_full.png")
            lastStar = i;
        ++i;
    }
    EXPECT_GT(stampIndex, lastStar);
}

TEST_F(SelectionTest, BackFromTheDormitoryReturnsToTheDormitoryCard) {
    SmallLevelSelectScene* stages = openStages(2);
    ASSERT_NE(stages, nullptr);
    eng::Node* menu = stages->getChildByTag(SmallLevelSelectScene::kMenuTag);
    tapNode(menu->getChildByTag(SmallLevelSelectScene::kBackTag));
    EXPECT_TRUE(logs.contains("click tag-100"));
    ModeSelectLayer* chapters = screen<ModeSelectLayer>();
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(screen<SmallLevelSelectScene>(), nullptr);
    // The chapter index given to openStages comes back as the front row, so the player returns to
    // card 2 and not to the first one.
    EXPECT_EQ(chapters->listView()->frontRow(), 2);
    EXPECT_EQ(pre_currentMode, 2);
    EXPECT_EQ(textureOf(chapters->titleSprite()), "images/modeSelect/UIh_sushe.png");
    EXPECT_GT(drawnFrame("UIh_dormitory_customs.png"), 0u);
}

TEST_F(SelectionTest, AnUnlockedStageStartsItsPlay) {
    SmallLevelSelectScene* stages = openStages(0);
    ASSERT_NE(stages, nullptr);
    tapNode(stageButton(stages, 1));
    EXPECT_TRUE(logs.contains("click tag-1"));
    eng::Node* play = mainLayer()->getChildByTag(MainScene::kMapLayerTag);
    ASSERT_NE(play, nullptr);
    // The global mapLayer must be the very node found in the main layer, not one left from an
    // earlier play.
    EXPECT_EQ(play, mapLayer);
    EXPECT_EQ(currentLevel, 1);
    EXPECT_EQ(screen<SmallLevelSelectScene>(), nullptr);
}

TEST_F(SelectionTest, StoreHandsTheStageSelectionOverToTheShop) {
    SmallLevelSelectScene* stages = openStages(1);
    ASSERT_NE(stages, nullptr);
    tapNode(stages->getChildByTag(SmallLevelSelectScene::kMenuTag)->getChildByTag(SmallLevelSelectScene::kStoreTag));
    EXPECT_EQ(screen<SmallLevelSelectScene>(), nullptr);
    ASSERT_NE(screen<ShopLayer>(), nullptr);
    EXPECT_EQ(screen<ShopLayer>()->origin(), ShopFromStages);
}

TEST_F(SelectionTest, BackFromAShopReturnsToTheScreenItWasOpenedFrom) {
    // The value is read according to the origin: a card row for origin 3, a chapter index for
    // origin 4. In the expectations, -1 stands for a screen that must not appear.
    struct Case {
        int origin, value;
        int chapterRow;  // -1: no chapter selection expected
        int stageMode;   // -1: no stage selection expected
    };
    const Case cases[] = {
        {3, 2, 2, -1},   // chapter selection opened on the dormitory card
        {3, 0, 0, -1},
        {4, 1, -1, 1},   // stage selection of the classroom
        {1, 0, -1, -1},  // title and play shops never come back here
        {2, 0, -1, -1},
    };
    launch();
    eng::Director::instance().pushScene(MainScene::scene());
    frames(1);
    for (const Case& c : cases) {
        // Clears the screen left by the previous case. Otherwise the cases that expect no screen
        // would find the old one.
        for (eng::Node* child : std::vector<eng::Node*>(mainLayer()->children())) mainLayer()->removeChild(child, true);
        mainLayer()->ChangeToModeSelectLayerFromShopLayer(c.origin, c.value, 0);
        frames(1);
        ModeSelectLayer* chapters = screen<ModeSelectLayer>();
        SmallLevelSelectScene* stages = screen<SmallLevelSelectScene>();
        // Compares two truth values, so one line covers both the cases that need the screen and
        // those that must not have it.
        EXPECT_EQ(chapters != nullptr, c.chapterRow >= 0) << c.origin << "," << c.value;
        EXPECT_EQ(stages != nullptr, c.stageMode >= 0) << c.origin << "," << c.value;
        if (chapters) {
            EXPECT_EQ(chapters->listView()->frontRow(), c.chapterRow);
            EXPECT_EQ(pre_currentMode, c.chapterRow);
        }
        if (stages) {
            EXPECT_EQ(stages->currentMode(), c.stageMode);
        }
    }
}

TEST_F(SelectionTest, StoreButtonsHandTheShopTheirOriginAndPlace) {
    ModeSelectLayer* chapters = openChapters();
    ASSERT_NE(chapters, nullptr);
    tapNode(chapters->dot(2));
    // The shop is to receive the card in front, so the scroll to card 2 has to finish before the
    // store button is tapped.
    seconds(2);
    eng::Node* store = nullptr;
    for (eng::Node* child : chapters->children())
        if (auto* menu = dynamic_cast<eng::Menu*>(child)) store = menu->getChildByTag(ModeSelectLayer::kStoreTag);
    tapNode(store);
    ASSERT_NE(screen<ShopLayer>(), nullptr);
    EXPECT_EQ(screen<ShopLayer>()->origin(), ShopFromChapters);
    EXPECT_EQ(screen<ShopLayer>()->value(), 2);

    // Removes the shop opened from the chapters, so that the shop found at the end can only come
    // from the stage selection.
    for (eng::Node* child : std::vector<eng::Node*>(mainLayer()->children())) mainLayer()->removeChild(child, true);
    mainLayer()->ChangeToSmallModeSelectLayer(1);
    frames(1);
    SmallLevelSelectScene* stages = screen<SmallLevelSelectScene>();
    tapNode(stages->getChildByTag(SmallLevelSelectScene::kMenuTag)->getChildByTag(SmallLevelSelectScene::kStoreTag));
    ASSERT_NE(screen<ShopLayer>(), nullptr);
    EXPECT_EQ(screen<ShopLayer>()->origin(), ShopFromStages);
    EXPECT_EQ(screen<ShopLayer>()->value(), 1);
}

TEST_F(SelectionTest, DotsAndTitleAreCentredOnWideWindowsAndFlushOnNarrowOnes) {
    struct Case {
        eng::Size window;
        float r;
        int xOff;
    };
    // The expected r is the smaller of width / 960 and height / 640, and xOff is half the width
    // left over. For 1920 x 1080, r is min(2, 1.6875) = 1.6875, the content is 1620 wide, and
    // (1920 - 1620) / 2 = 150.
    const Case cases[] = {
        {{1280, 640}, 1.0f, 160},   // 2:1
        {{1024, 768}, 1024.0f / 960, 0},  // 4:3
        {{1920, 1080}, 1.6875f, 150},
    };
    for (const Case& c : cases) {
        // Each window size needs a fresh start: the director lets go of its scenes before the
        // application is deleted, and the new window is set before the next launch.
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window(c.window);
        ModeSelectLayer* chapters = openChapters();
        ASSERT_NE(chapters, nullptr);
        // The offset is added after scaling and is not scaled itself. At 1920 x 1080 the first dot
        // lies at 320 * 1.6875 + 150 = 690.
        EXPECT_NEAR(chapters->dot(0)->position().x, 320 * c.r + float(c.xOff), 0.01f) << c.window.width;
        EXPECT_NEAR(chapters->dot(4)->position().x, 576 * c.r + float(c.xOff), 0.01f) << c.window.width;
        EXPECT_NEAR(chapters->titleSprite()->position().x, 362 * c.r + float(c.xOff), 0.01f) << c.window.width;
    }
}
