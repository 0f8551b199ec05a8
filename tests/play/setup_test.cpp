// Stage set-up: grid, hero, exit, gate, HUD, goods, budgets, and the
// content errors of a bad grid file.
#include "play_fixture.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/files.h"
#include "engine/resources/plist.h"
#include "engine/resources/sprite_frame.h"
#include "game/play/rules/grid.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"

namespace {
int childCountWithTexture(eng::Node* parent, const std::string& name) {
    int n = 0;
    for (eng::Node* c : parent->children())
        if (auto* s = dynamic_cast<eng::Sprite*>(c); s && s->texture() && s->texture()->name().find(name) != std::string::npos) ++n;
    return n;
}
}  // namespace

TEST_F(PlayFixture, SetUpLoadsTheGridFacesTheHeroAndWaitsHeld) {
    open(1, 1);
    ASSERT_TRUE(play);
    EXPECT_TRUE(play->gridLoaded());
    EXPECT_EQ(play->tag(), MainScene::kMapLayerTag);
    EXPECT_EQ(play->zOrder(), 2);
    EXPECT_EQ(COUNT_WINDTH, 16u);
    EXPECT_EQ(COUNT_HEIGHT, 10u);
    EXPECT_EQ(currentLevel, 1);
    EXPECT_EQ(mapFilePath, "images/test/1/map_1_1.plist");
    EXPECT_TRUE(logs.contains("game State changed from 0 to 0"));
    EXPECT_TRUE(logs.contains("game State changed from 0 to 1"));
    EXPECT_TRUE(logs.contains("game State changed from 1 to 2"));
    EXPECT_EQ(gameState, GameStateHeld) << "the countdown holds the play";

    // Hero on the start cell, facing the one walkable neighbour.
    int x, y;
    heroCell(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(_char->rotationSide(), 1u);
    eng::Node* arrow = play->getChildByTag(101);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->position(), eng::Vec2(3 * 80, 120));
    EXPECT_FLOAT_EQ(arrow->rotation(), 90);

    // Cells: the junction (4, 1) offers up and right to a hero from the left,
    // drawn by D2 and D4 under key 4013; bits above 64 never reach the grid.
    EXPECT_EQ(rules::sideValue(4, 1, 3), 6);
    EXPECT_EQ(rules::sideValue(4, 1, 0), 0);
    EXPECT_EQ(rules::sideValue(0, 0, 0), 128);
    ASSERT_EQ(allSpriteMap.count(4013), 1u);
    std::vector<std::string> frames;
    for (eng::Sprite* s : allSpriteMap[4013]) frames.push_back(s->frameName());
    EXPECT_EQ(frames, (std::vector<std::string>{"D2.png", "D4.png"}));
    EXPECT_EQ(allSpriteMap[4013].front()->position(), eng::Vec2(4 * 80 + 40, 120));

    // The exit faces the gate on its left; no gate on this stage: door open.
    ASSERT_TRUE(_exitSprite);
    EXPECT_EQ(_exitSprite->tag(), 1);
    EXPECT_EQ(_exitSprite->frameName(), "pedos0_1_3.png");

    // Background: int(10*80/320 + 1) rows by int(16*80/480 + 1) columns.
    EXPECT_EQ(childCountWithTexture(play, "map_bg.png"), 9);
}

TEST_F(PlayFixture, HudSitsOnTopLayerWithTheStageBudgets) {
    open(1, 1, {1920, 1080});
    const float r = 2;
    ASSERT_TRUE(TopLayer);
    EXPECT_EQ(TopLayer->parent(), play);
    EXPECT_EQ(TopLayer->zOrder(), 40);
    ASSERT_TRUE(play->pauseButton);
    EXPECT_EQ(play->pauseButton->position(), eng::Vec2(20 * r, 1080 - 6 * r));
    EXPECT_EQ(play->pauseButton->anchorPoint(), eng::Vec2(0, 1));
    EXPECT_FLOAT_EQ(play->pauseButton->scale(), 2);
    ASSERT_TRUE(play->cleanButton);
    EXPECT_EQ(play->cleanButton->position(), eng::Vec2(358 * r, 6 * r));
    EXPECT_EQ(play->levelLabel->getString(), "1:1");
    EXPECT_EQ(play->timeLabel->getString(), "02:30");
    EXPECT_EQ(play->stepLabel->getString(), "20");
    EXPECT_EQ(timeSeconds, 150);
    EXPECT_EQ(remainingSteps, 20);
    // The label sits with its left edge at 324 r below the top bar.
    const eng::Size ts = play->timeLabel->contentSize();
    EXPECT_FLOAT_EQ(play->timeLabel->position().x, 324 * r + int(ts.width) * 2 / 2.0f);
    EXPECT_FLOAT_EQ(play->timeLabel->position().y, 1080 - 16 * r - int(ts.height) * 2 / 2.0f);
    EXPECT_EQ(TILE_SIZE(), 160);
}

TEST_F(PlayFixture, GoodsArePlacedPulsingAndCounted) {
    stage.goods[4] = 803;  // a smoke spot
    open(1, 1);
    EXPECT_EQ(boundingLock, 7 + 16);
    ASSERT_TRUE(collectSprite[1]);
    EXPECT_EQ(collectSprite[1]->position(), eng::Vec2(3 * 80 + 40, 120));
    EXPECT_EQ(collectSprite[1]->frameName(), "UIb_potato.png");
    EXPECT_EQ(collectSprite[1]->numberOfRunningActions(), 1u);
    ASSERT_TRUE(collectSprite[4]);
    EXPECT_EQ(collectSprite[4]->frameName(), "UIb_spray.png");
    EXPECT_EQ(collectSprite[3], nullptr) << "no mechanism on this stage";
    EXPECT_EQ(collectSprite[5], nullptr);
    // The three silhouettes on the HUD.
    int shadows = 0;
    for (eng::Node* c : TopLayer->children())
        if (auto* s = dynamic_cast<eng::Sprite*>(c); s && s->frameName() == "UIb_potato_unknow.png") ++shadows;
    EXPECT_EQ(shadows, 3);
}

TEST_F(PlayFixture, MechanismStageClosesTheGateAndHidesItsArrows) {
    stage.goods[3] = 503;
    open(1, 1);
    EXPECT_TRUE(gameLock);
    EXPECT_EQ(boundingLock, 15);
    EXPECT_EQ(gameLockDate[0], 5);
    EXPECT_EQ(gameLockDate[1], 3);
    EXPECT_EQ(gameLockDate[2], 6);
    EXPECT_EQ(gameLockDate[3], 1);
    EXPECT_EQ(_exitSprite->frameName(), "pedos0_1_0.png");
    // Gate (6, 1) was 4|0|0|4: bit 4 leads into the exit and is removed.
    EXPECT_EQ(rules::sideValue(6, 1, 0), 0);
    EXPECT_EQ(rules::sideValue(6, 1, 3), 0);
    EXPECT_EQ(gameLockDate[4], 4);
    EXPECT_EQ(gameLockDate[6], 4);
    for (int key : {6010, 6013}) {
        ASSERT_EQ(allSpriteMap[key].size(), 1u);
        EXPECT_FALSE(allSpriteMap[key].front()->isVisible()) << key;
    }
}

TEST_F(PlayFixture, GateOfAnExitOnColumnZero) {
    stage.goods[3] = 301;
    open(1, 2);
    EXPECT_EQ(_exitSprite->tag(), 3);
    EXPECT_EQ(gameLockDate[2], 1);
    EXPECT_EQ(gameLockDate[3], 1);
    // 4|16|16|0 loses bit 16 wherever it is set.
    EXPECT_EQ(rules::sideValue(1, 1, 0), 4);
    EXPECT_EQ(rules::sideValue(1, 1, 1), 0);
    EXPECT_EQ(rules::sideValue(1, 1, 2), 0);
    EXPECT_EQ(rules::sideValue(1, 1, 3), 0);
    EXPECT_EQ((std::vector<int>(gameLockDate + 4, gameLockDate + 8)), (std::vector<int>{4, 16, 0, 16}));
    EXPECT_TRUE(allSpriteMap[1010].front()->isVisible()) << "A4 leads up, not into the exit";
    EXPECT_EQ(_char->rotationSide(), 3u) << "the start faces left";
}

TEST_F(PlayFixture, BadGridFilesAreContentErrorsWithoutACrash) {
    struct Case {
        int small;
        const char* logged;
        bool loaded;
    } cases[] = {
        {4, "content error: stage grid \"images/test/1/map_1_4.plist\": cell td2 of tr1 (\"0|4\") has fewer than four "
            "fields; the missing ones read as 0",
         true},
        {5, "content error: stage grid \"images/test/1/map_1_5.plist\" has no row 0 (tr0)", false},
        {6, "content error: stage grid \"images/test/1/map_1_6.plist\" cannot be read", false},
        {7, "content error: stage grid \"images/test/1/map_1_7.plist\" has 101 rows of 101 cells; only 100 x 100 fit "
            "the grid",
         true},
    };
    for (const Case& c : cases) {
        eng::Director::instance().reset();
        logs.clear();
        open(1, c.small);
        ASSERT_TRUE(play) << c.small;
        EXPECT_EQ(play->gridLoaded(), c.loaded) << c.small;
        EXPECT_TRUE(logs.contains(c.logged)) << c.small;
        if (!c.loaded) {
            seconds(4);
            EXPECT_EQ(gameState, GameStateHeld) << "no countdown without a maze";
        }
    }
    EXPECT_EQ(COUNT_HEIGHT, 100u) << "the last case: bounds stay inside the grid";
    EXPECT_EQ(COUNT_WINDTH, 100u);
    // The short cell read its missing fields as 0: side 1 = 4, sides 2, 3 = 0.
    eng::Director::instance().reset();
    open(1, 4);
    EXPECT_EQ(rules::sideValue(2, 1, 1), 4);
    EXPECT_EQ(rules::sideValue(2, 1, 3), 0);
}

// A row's cells are td0 .. td<n-1> by exact name, n the row's size: "td01"
// is not cell 1, and a cell past the row's size is not read.
TEST_F(PlayFixture, GridCellsAreReadByTheirExactNames) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "pelvar_setup_cell_names";
    fs::remove_all(root);
    fs::copy(PLAY_FIXTURE_CONTENT, root, fs::copy_options::recursive);
    auto row = [](std::initializer_list<std::pair<const char*, const char*>> cells) {
        eng::PlistValue r = eng::PlistValue::makeDict();
        for (const auto& [name, cell] : cells) r.set(name, eng::PlistValue::makeString(cell));
        return r;
    };
    eng::PlistValue grid = eng::PlistValue::makeDict();
    grid.set("tr0", row({{"td0", "S21"}, {"td1", "S21"}, {"td2", "S21"}}));
    grid.set("tr1", row({{"td0", "S21"}, {"td01", "32|0|0|0"}, {"td2", "2|0|0|0"}}));
    grid.set("tr2", row({{"td0", "S21"}, {"td1", "32|0|0|0"}, {"td5", "64|0|0|0"}}));
    ASSERT_TRUE(eng::writePlistXml(grid, (root / "images/test/1/map_1_1.plist").string()));
    eng::files::setContentRoot(root.string());
    open(1, 1);
    ASSERT_TRUE(play);
    const char* path = "images/test/1/map_1_1.plist";
    EXPECT_TRUE(logs.contains(std::string("content error: stage grid \"") + path + "\": row tr1 has no cell td1"));
    EXPECT_TRUE(logs.contains(std::string("content error: stage grid \"") + path + "\": row tr2 has no cell td2"));
    const int untouched = rules::sideValue(50, 50, 0);
    EXPECT_EQ(rules::sideValue(1, 1, 0), untouched) << "td01 is not cell 1";
    EXPECT_EQ(rules::sideValue(2, 1, 0), 2);
    EXPECT_EQ(rules::sideValue(1, 2, 0), SIDE_VALUE_START);
    EXPECT_EQ(rules::sideValue(5, 2, 0), untouched) << "td5 lies past the row's three cells";
    eng::Director::instance().reset();
    fs::remove_all(root);
}

TEST_F(PlayFixture, RestartBuildsAFreshPlayLayer) {
    open(1, 1);
    MapLayer* first = play;
    eng::RefPtr<MapLayer> keep(first);
    auto* main = static_cast<MainScene*>(first->parent());
    main->ReStartMapLayer(0, 1);
    isTeaching = false;  // without a store every visit of 1-1 would be its first
    EXPECT_NE(mapLayer, first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(mapLayer->parent(), main);
    EXPECT_EQ(mapLayer->tag(), 1024);
    EXPECT_EQ(TopLayer->parent(), mapLayer);
    // The old layer going away last (as when a touch handler held it) must
    // not take the new play's state with it.
    keep.reset();
    ASSERT_TRUE(TopLayer);
    EXPECT_EQ(TopLayer->parent(), mapLayer);
    EXPECT_TRUE(_char);
    EXPECT_EQ(allSpriteMap.count(4013), 1u);
    play = mapLayer;
    skipConversation();
    seconds(3.3f);
    EXPECT_EQ(gameState, GameStateRunning);
}

// Leaving a play gives back the big level's sheet frames (the next play
// loads its own); a replay, which builds its layer after the old one left,
// still finds them.
TEST_F(PlayFixture, LeavingThePlayLogsAndDropsTheBigLevelsFrames) {
    eng::PlistValue sheet;
    ASSERT_TRUE(eng::readPlistFile("images/test/1/map.plist", sheet));
    const eng::PlistValue* listed = sheet.find("frames");
    ASSERT_TRUE(listed && listed->isDict());
    auto cached = [&] {
        std::size_t n = 0;
        for (const auto& kv : listed->dict()) n += eng::SpriteFrameCache::instance().findSpriteFrame(kv.first) != nullptr;
        return n;
    };
    open(1, 1);
    EXPECT_EQ(cached(), listed->dict().size());
    static_cast<MainScene*>(play->parent())->ReStartMapLayer(0, 1);
    EXPECT_EQ(logs.count("exit mapLayer"), 1u);
    EXPECT_EQ(cached(), listed->dict().size()) << "the replay loaded them again";
    play = mapLayer;
    ASSERT_TRUE(play);
    play->callbackBackToModeSelect(4);
    frames(1);
    EXPECT_EQ(logs.count("exit mapLayer"), 2u);
    EXPECT_EQ(cached(), 0u);
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(mapLayer, nullptr) << "the global must not point at the freed play";
}
