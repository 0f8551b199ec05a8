// The pause overlay over a real play: buying items for coins, the caps and
// the refusals, and the three ways out.
#include "flow_fixture.h"

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "engine/audio/audio.h"
#include "engine/core/files.h"
#include "engine/storage/settings_store.h"
#include "game/overlays/game_complete_layer.h"
#include "game/overlays/pause_layer.h"
#include "game/play/map_layer.h"
#include "game/play/rules/grid.h"
#include "game/progress/records.h"
#include "game/progress/settings.h"
#include "game/progress/tables/hint_tables.h"
#include "game/selection/mode_select_layer.h"
#include "game/selection/small_level_select_scene.h"
#include "game/shell/main_scene.h"
#include "game/shop/shop_message_layer.h"
#include "game/story/conversation_layer.h"

namespace {

// Drives the overlay by taps and counted frames, then checks four places that have to agree: the
// store, the overlay's labels, the play's HUD and the global game state. The helpers here look up
// an open overlay or popup and read the stored counts, while BrokenStageContent swaps one stage
// grid for a faulty one. Most tests start from openPaused, which fills the store before the play
// is opened and hands back the overlay. Tests that need several starts call TearDown and SetUp
// themselves, which keeps the pair balanced with the calls gtest makes around the body.
PauseLayer* pauseOn(MapLayer* play) {
    if (!play) return nullptr;
    for (eng::Node* child : play->children())
        if (auto* layer = dynamic_cast<PauseLayer*>(child)) return layer;
    return nullptr;
}

// Looks at direct children alone. A null node gives null, so a missing overlay shows up as a
// missing popup instead of a crash.
ShopMessageLayer* popupOn(eng::Node* node) {
    if (!node) return nullptr;
    for (eng::Node* child : node->children())
        if (auto* popup = dynamic_cast<ShopMessageLayer*>(child)) return popup;
    return nullptr;
}

// Reads the store, not the labels, so a purchase that changed just the screen would be noticed.
// The order is that of the buy buttons, 0 to 3.
std::vector<int> storedCounts() {
    int c[4];
    DB_Get_BuyCounts(c[0], c[1], c[2], c[3]);
    return {c[0], c[1], c[2], c[3]};
}

// The game's content, linked file by file, with one stage grid replaced:
// a broken stage among real screens.
class BrokenStageContent {
public:
    // For images/test/1/map_1_5.plist the walk makes real directories images, images/test and
    // images/test/1, and at each level links the neighbours to the real content. The last
    // directory gets links to its other files, and the given text becomes map_1_5.plist. The grid
    // path must be relative to the content root.
    BrokenStageContent(const std::string& grid, const std::string& text) {
        namespace fs = std::filesystem;
        // The process id keeps test processes that run side by side out of each other's tree. A
        // tree left under the same id is removed first, since create_symlink fails on a name that
        // exists.
        root_ = fs::temp_directory_path() / ("pelvar-broken-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        const fs::path real = FLOW_CONTENT, target = fs::path(grid);
        // Link every entry beside the grid's path, walking down to it.
        fs::path here;
        for (const fs::path& part : target.parent_path()) {
            // A real directory, never a link: through a linked directory the write below would
            // land in the game's own content.
            fs::create_directories(root_ / here / part);
            for (const auto& entry : fs::directory_iterator(real / here))
                if (entry.path().filename() != part && !fs::exists(root_ / here / entry.path().filename()))
                    fs::create_symlink(entry.path(), root_ / here / entry.path().filename());
            here /= part;
        }
        // The replaced file must not be linked either, because opening the link for writing would
        // overwrite the real grid.
        for (const auto& entry : fs::directory_iterator(real / here))
            if (entry.path().filename() != target.filename())
                fs::create_symlink(entry.path(), root_ / here / entry.path().filename());
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the content root is switched.
        std::ofstream(root_ / target) << text;
        eng::files::setContentRoot(root_.string());
    }
    // The real root comes back before the tree goes, so nothing is looked up in a deleted
    // directory. remove_all deletes the links and not what they point to, and the error code
    // overload keeps a failed removal from throwing out of a destructor.
    ~BrokenStageContent() {
        eng::files::setContentRoot(FLOW_CONTENT);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

private:
    std::filesystem::path root_;
};

}  // namespace

class PauseTest : public FlowFixture {
protected:
    // A play of stage 1-2 with the given balance and item counts, paused
    // the way the pause button pauses it.
    PauseLayer* openPaused(int coins, std::vector<int> counts) {
        launch();
        DB_Set_Coins(coins);
        DB_Set_BuyCounts(counts.data());
        eng::Director::instance().pushScene(MainScene::sceneForStage(0, 2));
        frames(1);
        play = mapLayer;
        if (!play) return nullptr;
        // The stage's comic is over: the play is under way.
        play->removeChildByTag(ConversationLayer::kTag, true);
        gameState = GameStateRunning;
        play->ChangeGameState(GameStateHeld);
        play->openPauseLayer();
        frames(1);
        return pauseOn(play);
    }
    // After Quit: the chapters, no play (nullptr). After Restart: the new
    // play, which is not the old one.
    MapLayer* screenAfterLeaving(bool quit) {
        if (quit) {
            EXPECT_NE(screen<ModeSelectLayer>(), nullptr);
            EXPECT_EQ(screen<MapLayer>(), nullptr);
            return nullptr;
        }
        MapLayer* fresh = screen<MapLayer>();
        EXPECT_NE(fresh, nullptr);
        EXPECT_NE(fresh, play);
        return fresh;
    }
    MapLayer* play = nullptr;
};

TEST_F(PauseTest, OverlayCoversThePlayAtTheHudWithBalanceCountsAndPrices) {
    PauseLayer* pause = openPaused(1234, {3, 0, 7, 99});
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->zOrder(), 50);
    EXPECT_EQ(pause->position(), TopLayer->position());
    EXPECT_EQ(pause->coinLabel()->getString(), "1234");
    const char* counts[4] = {"3", "0", "7", "99"};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(pause->countLabel(p)->getString(), counts[p]) << p;
    for (int p = 0; p < 4; ++p) EXPECT_EQ(pause->buyButton(p)->tag(), p);
    // The hint is picked at random, so the expected log line and label are built from the index
    // the overlay reports.
    EXPECT_TRUE(logs.contains(std::string("random = ") + std::to_string(pause->hintIndex()) +
                              ",  messageStr = " + hintLines[pause->hintIndex()]));
    EXPECT_EQ(pause->hintLabel()->getString(), hintLines[pause->hintIndex()]);
    EXPECT_GT(drawnPicture("images/pauseLayer/UIb_store_all.png"), 0u);
    EXPECT_GT(drawnPicture("images/pauseLayer/UIb_continue.png"), 0u);
}

TEST_F(PauseTest, ExactPriceLeavesZeroCoinsThenTheNextTipIsRefused) {
    // The first item costs 300, so a balance equal to the price is enough and 300 - 300 leaves 0.
    PauseLayer* pause = openPaused(300, {0, 2, 2, 2});
    ASSERT_NE(pause, nullptr);
    tapNode(pause->buyButton(0));
    EXPECT_EQ(DB_GetCoins(), 0);
    EXPECT_EQ(storedCounts(), (std::vector<int>{1, 2, 2, 2}));
    EXPECT_EQ(pause->coinLabel()->getString(), "0");
    EXPECT_EQ(pause->countLabel(0)->getString(), "1");
    // The play's own count and its HUD label follow at once.
    EXPECT_EQ(extenSkillCount[0], 1);
    EXPECT_EQ(play->extenSkillLabels[0]->getString(), "1");
    EXPECT_EQ(popupOn(pause), nullptr);

    // With 0 coins the same button must refuse: a popup appears, and neither the store nor the
    // label moves.
    tapNode(pause->buyButton(0));
    ShopMessageLayer* popup = popupOn(pause);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->textLabel()->getString(), "金币不足，请移至商店购买。");
    EXPECT_EQ(DB_GetCoins(), 0);
    EXPECT_EQ(storedCounts(), (std::vector<int>{1, 2, 2, 2}));
    EXPECT_EQ(pause->countLabel(0)->getString(), "1");
}

TEST_F(PauseTest, NinetyEightStepsBecomeNinetyNineThenTheItemIsFull) {
    // The cap is 99. The first tap takes 98 to 99 and 5000 - 500 leaves 4500; the second finds the
    // item full with plenty of coins left, so the refusal can't be for want of money.
    PauseLayer* pause = openPaused(5000, {0, 98, 0, 0});
    ASSERT_NE(pause, nullptr);
    tapNode(pause->buyButton(1));
    EXPECT_EQ(storedCounts()[1], 99);
    EXPECT_EQ(DB_GetCoins(), 4500);
    EXPECT_EQ(play->extenSkillLabels[1]->getString(), "99");

    // Forgets the sound of the successful purchase, so the count of 1 below belongs to the refused
    // tap.
    audio->clearCalls();
    tapNode(pause->buyButton(1));
    ShopMessageLayer* popup = popupOn(pause);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->textLabel()->getString(), "道具已满。");
    EXPECT_EQ(DB_GetCoins(), 4500) << "a full item charges nothing";
    EXPECT_EQ(storedCounts()[1], 99);
    EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayEffect, "sound/bgm_buy.ogg"), 1u)
        << "the purchase sound plays for a refusal too";
}

TEST_F(PauseTest, PopupSwallowsTheNextTapAheadOfTheOverlaysButtons) {
    PauseLayer* pause = openPaused(0, {0, 0, 0, 0});
    ASSERT_NE(pause, nullptr);
    // With no coins the purchase is refused, which is the way to get a popup here.
    tapNode(pause->buyButton(2));
    ASSERT_NE(popupOn(pause), nullptr);
    // A tap on Continue only closes the popup: the play stays held.
    tapNode(pause->continueButton());
    EXPECT_EQ(popupOn(pause), nullptr);
    EXPECT_EQ(pauseOn(play), pause);
    EXPECT_EQ(gameState, GameStateHeld);
    tapNode(pause->continueButton());
    EXPECT_EQ(pauseOn(play), nullptr);
    EXPECT_EQ(gameState, GameStateRunning);
}

TEST_F(PauseTest, PurchasesStayBoughtWhicheverWayThePlayIsLeft) {
    for (int exit : {0, 1}) {
        SCOPED_TRACE(exit == 0 ? "quit" : "restart");
        TearDown();
        SetUp();
        PauseLayer* pause = openPaused(1000, {1, 1, 1, 1});
        ASSERT_NE(pause, nullptr);
        tapNode(pause->buyButton(3));
        tapNode(exit == 0 ? pause->quitButton() : pause->restartButton());
        frames(2);
        EXPECT_EQ(DB_GetCoins(), 600);
        EXPECT_EQ(storedCounts(), (std::vector<int>{1, 1, 1, 2}));
        MapLayer* fresh = screenAfterLeaving(exit == 0);
        if (exit != 0) {
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(fresh->tag(), 1024);
            EXPECT_EQ(extenSkillCount[3], 2);
            EXPECT_EQ(fresh->extenSkillLabels[3]->getString(), "2");
        }
    }
}

TEST_F(PauseTest, ContinueResumesOrSettlesAWinMadeWhileHeld) {
    PauseLayer* pause = openPaused(0, {0, 0, 0, 0});
    ASSERT_NE(pause, nullptr);
    tapNode(pause->continueButton());
    EXPECT_EQ(gameState, GameStateRunning);
    EXPECT_EQ(pauseOn(play), nullptr);
    EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayEffect, "sound/bgm_click.ogg"), 1u);

    // The hero reaches the exit under the overlay: the win waits for Continue.
    play->ChangeGameState(GameStateHeld);
    play->openPauseLayer();
    frames(1);
    pause = pauseOn(play);
    ASSERT_NE(pause, nullptr);
    // Called while the overlay is open: the state turns to won at once, but the result layer must
    // wait.
    play->GameWinToDo();
    EXPECT_EQ(gameState, GameStateWon);
    seconds(3);
    EXPECT_EQ(play->getChildByTag(GameCompleteLayer::kTag), nullptr) << "no settlement under the overlay";
    // Continue must leave the won state alone here; setting it back to running would put a
    // finished play in motion again.
    tapNode(pause->continueButton());
    seconds(3);
    EXPECT_EQ(gameState, GameStateWon);
    EXPECT_NE(play->getChildByTag(GameCompleteLayer::kTag), nullptr);
    EXPECT_TRUE(logs.contains("changeToCompleteLayer......."));
}

// What a settlement leaves in the store: the four chapter records, the
// coins and the item counts.
struct StoredProgress {
    std::string records[4];
    int coins = 0;
    std::vector<int> counts;
    bool operator==(const StoredProgress& o) const {
        for (int b = 0; b < 4; ++b)
            if (records[b] != o.records[b]) return false;
        return coins == o.coins && counts == o.counts;
    }
};

void PrintTo(const StoredProgress& p, std::ostream* os) {
    for (const std::string& r : p.records) *os << "\"" << r.substr(0, 18) << "...\" ";
    *os << p.coins << " coins, counts";
    for (int c : p.counts) *os << " " << c;
}

StoredProgress storedProgress() {
    StoredProgress p;
    for (int b = 0; b < 4; ++b) p.records[b] = eng::SettingsStore::shared()->getString(GetBigLevelKeyStr(b + 1), "");
    p.coins = DB_GetCoins();
    p.counts = storedCounts();
    return p;
}

// The hero reaches the exit of stage 1-2, with two collectibles taken, while
// the overlay is open: the win waits for the overlay's Continue.  Restart
// and Quit leave the play instead; the win is recorded first, exactly as
// its settlement records it, and no result board opens.
TEST_F(PauseTest, AWinUnderTheOverlayIsRecordedAsItsSettlementWouldWhenThePlayerRestartsOrQuits) {
    auto winUnderTheOverlay = [&]() -> PauseLayer* {
        PauseLayer* pause = openPaused(500, {1, 2, 3, 4});
        if (!pause) return nullptr;
        boundingLock = 4;
        play->GameWinToDo();
        EXPECT_EQ(gameState, GameStateWon);
        return pause;
    };
    PauseLayer* pause = winUnderTheOverlay();
    ASSERT_NE(pause, nullptr);
    const StoredProgress before = storedProgress();
    tapNode(pause->continueButton());
    seconds(3);
    ASSERT_NE(play->getChildByTag(GameCompleteLayer::kTag), nullptr);
    const StoredProgress settled = storedProgress();
    ASSERT_GT(addCoins, 0);
    ASSERT_EQ(settled.coins, before.coins + addCoins) << "Continue settles the win once";
    int unlocked = 0, stars = 0, hearts = 0;
    DB_Get_SmallLevel_Config_ByLevel(1, 2, unlocked, stars, hearts);
    ASSERT_GT(stars, 0);
    EXPECT_EQ(hearts, 2);
    DB_Get_SmallLevel_Config_ByLevel(1, 3, unlocked, stars, hearts);
    ASSERT_EQ(unlocked, 1) << "the next stage opens";

    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "restart");
        TearDown();
        SetUp();
        pause = winUnderTheOverlay();
        ASSERT_NE(pause, nullptr);
        ASSERT_EQ(storedProgress(), before);
        logs.clear();
        tapNode(quit ? pause->quitButton() : pause->restartButton());
        frames(2);
        EXPECT_EQ(storedProgress(), settled) << "the same record, unlock and coins as the settlement";
        EXPECT_TRUE(logs.contains("game win recorded on leaving the play"));
        EXPECT_FALSE(logs.contains("changeToCompleteLayer.......")) << "no result board";
        MapLayer* fresh = screenAfterLeaving(quit);
        if (!quit) {
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(currentLevel, 2) << "the same stage again";
            EXPECT_EQ(fresh->getChildByTag(GameCompleteLayer::kTag), nullptr);
            seconds(3);
            EXPECT_EQ(storedProgress(), settled) << "recorded once";
        }
    }
}

TEST_F(PauseTest, ButtonsAreSilentWithSoundEffectsOff) {
    PauseLayer* pause = openPaused(1000, {0, 0, 0, 0});
    ASSERT_NE(pause, nullptr);
    // A global that outlives the test, so it is put back at the end. The last ASSERT stands before
    // this line, and the EXPECT checks after it do not return early.
    isSoundEffect = false;
    audio->clearCalls();
    tapNode(pause->buyButton(0));
    tapNode(pause->continueButton());
    EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayEffect), 0u);
    EXPECT_EQ(DB_GetCoins(), 700);
    isSoundEffect = true;
}

TEST_F(PauseTest, EveryHintLineCanAppear) {
    launch();
    eng::Director::instance().pushScene(MainScene::sceneForStage(0, 2));
    frames(1);
    std::set<int> seen;
    // Stops as soon as all eight lines were seen. If they are equally likely, missing one after
    // 200 draws has a chance of about 2 in 100,000,000,000, so a failure points to the choice and
    // not to bad luck.
    for (int k = 0; k < 200 && seen.size() < 8; ++k) {
        PauseLayer* pause = PauseLayer::create();
        ASSERT_NE(pause, nullptr);
        ASSERT_GE(pause->hintIndex(), 0);
        ASSERT_LT(pause->hintIndex(), hintLineCount);
        seen.insert(pause->hintIndex());
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST_F(PauseTest, ThePlayUnderneathHearsNoTouch) {
    PauseLayer* pause = openPaused(1000, {0, 0, 0, 0});
    ASSERT_NE(pause, nullptr);
    // Taken after the overlay is open, so that the comparison covers the two taps below and
    // nothing earlier.
    const std::size_t clicks = logs.count("pause area clicked");
    tapNode(play->pauseButton);
    EXPECT_EQ(pauseOn(play), pause);
    tapNode(play->tipButton);
    EXPECT_EQ(pauseOn(play), pause);
    EXPECT_EQ(logs.count("pause area clicked"), clicks);
    int overlays = 0;
    // Counts overlays by adding 1 for each child that is one. pauseOn returns the first match and
    // would miss a second overlay stacked on it.
    for (eng::Node* child : play->children()) overlays += dynamic_cast<PauseLayer*>(child) != nullptr;
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(gameState, GameStateHeld);
}

TEST_F(PauseTest, PanelAndExitsSitAtTheirDesignPointsAtEitherSize) {
    struct Case {
        eng::Size window;
        float r;
    };
    for (const Case c : {Case{{960, 640}, 1.0f}, Case{{1920, 1080}, 1.6875f}, Case{{1024, 768}, 1024.0f / 960}}) {
        SCOPED_TRACE(c.window.width);
        TearDown();
        SetUp();
        window(c.window);
        PauseLayer* pause = openPaused(0, {0, 0, 0, 0});
        ASSERT_NE(pause, nullptr);
        const float W = c.window.width, H = c.window.height;
        const float xS = W * 0.76875f;
        const int xL = int((xS - 738 * c.r) / 2);
        const int yB = int((H - 640 * c.r) / 2);
        const int xR = int((W - xS - 222 * c.r) / 2);
        EXPECT_NEAR(pause->continueButton()->position().x, W - xR - 26 * c.r, 0.01f);
        EXPECT_NEAR(pause->continueButton()->position().y, yB + 334 * c.r, 0.01f);
        EXPECT_NEAR(pause->quitButton()->position().y, yB + 44 * c.r, 0.01f);
        const float B[4] = {62, 218, 376, 538};
        for (int p = 0; p < 4; ++p) {
            // The picture's lower left corner; the touch area may reach past it.
            const eng::Vec2 at = pause->buyButton(p)->normalImage()->convertToWorldSpace({0, 0}) -
                                 pause->convertToWorldSpace({0, 0});
            EXPECT_NEAR(at.x, xL + B[p] * c.r, 0.01f) << p;
            EXPECT_NEAR(at.y, yB + 254 * c.r, 0.01f) << p;
        }
        EXPECT_NEAR(pause->coinLabel()->position().x, xL + 104 * c.r, 0.01f);
        EXPECT_NEAR(pause->countLabel(3)->position().x, xL + 412 * c.r + 272 * c.r, 0.01f);
    }
}

// A walk goes on under the overlay; when it spends the last step the play is
// lost and settles.  The overlay closes then: the stamp and the result come
// alone, and no button of the overlay is left to take a touch beside them.
TEST_F(PauseTest, ALossUnderTheOverlayClosesItBeforeTheResultOpens) {
    launch();
    eng::Director::instance().pushScene(MainScene::sceneForStage(0, 2));
    frames(1);
    play = mapLayer;
    ASSERT_NE(play, nullptr);
    play->removeChildByTag(ConversationLayer::kTag, true);
    play->ChangeGameState(GameStateRunning);
    // One step left, so the walk started below spends it and loses the play.
    remainingSteps = 1;
    // Any way the junction ahead offers: the walk ends in a stop.
    const eng::Vec2 ahead = _char->lookingAtGridPosition();
    // The hero enters the square ahead by the side opposite to the one he faces, and the ways on
    // depend on that side.
    const int entry = int(Character::opositeSideOfSide(_char->rotationSide()));
    const unsigned paths = unsigned(rules::sideValue(int(ahead.x), int(ahead.y), entry));
    // Finds the lowest way on among the bits 2, 4, 8 and 16. With paths = 12, bit 2 is not set and
    // 4 is, so the walk takes 4. With none set the bit ends at 32 and the assertion below fails.
    unsigned bit = 2;
    while (bit <= 16 && !(paths & bit)) bit <<= 1;
    ASSERT_LE(bit, 16u) << "the stage starts in front of a way on";
    play->walkByPath(bit);
    frames(2);
    // The walk must still be going when the pause button is tapped, or the loss would not happen
    // under the overlay.
    ASSERT_TRUE(_char->isBussy());
    tapNode(play->pauseButton);
    PauseLayer* pause = pauseOn(play);
    ASSERT_NE(pause, nullptr);
    // Remembered now, because the button goes away with the overlay and the later tap needs the
    // place where it was.
    const eng::Vec2 continueAt = screenCentre(pause->continueButton());
    const int clock = timeSeconds;
    // At most 1200 frames, so a walk that never ends fails the assertion below instead of hanging
    // the test.
    for (int i = 0; i < 20 * 60 && gameState != GameStateLost; ++i) frames(1);
    ASSERT_EQ(gameState, GameStateLost);
    EXPECT_EQ(pauseOn(play), nullptr) << "closed as the play settles";
    seconds(3);
    ASSERT_NE(play->getChildByTag(GameCompleteLayer::kTag), nullptr);
    tap(continueAt);
    seconds(1);
    EXPECT_EQ(mapLayer, play);
    EXPECT_EQ(gameState, GameStateLost);
    EXPECT_EQ(timeSeconds, clock) << "the clock of a lost play stays stopped";
}

TEST_F(PauseTest, ContinueAfterALossUnderTheOverlayDoesNotRestartThePlay) {
    PauseLayer* pause = openPaused(0, {0, 0, 0, 0});
    ASSERT_NE(pause, nullptr);
    // Should the overlay still be open when a lost play is continued, the
    // finished play must not run again.
    gameState = GameStateLost;
    const int clock = timeSeconds;
    tapNode(pause->continueButton());
    EXPECT_EQ(pauseOn(play), nullptr);
    // Gives the clock time to move on, should Continue have started it again.
    seconds(2);
    EXPECT_EQ(gameState, GameStateLost);
    EXPECT_EQ(timeSeconds, clock) << "the clock of a lost play stays stopped";
}

// A stage whose grid has no row 0 cannot be played: the content error is
// logged and the play opens straight into the pause overlay without its
// Continue; restart and quit lead on, and so does the back key.
TEST_F(PauseTest, AStageWithoutAMazeOpensIntoTheOverlayWithItsWaysOut) {
    // Stands before launch so the stage is read from the replaced content. As a local it is
    // destroyed before the fixture's TearDown, which therefore runs with the real root again.
    BrokenStageContent content("images/test/1/map_1_5.plist",
                               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>tr1</key><dict>"
                               "<key>td0</key><string>0|0|0|0</string></dict></dict></plist>");
    launch();
    // Used twice, since both quit and the back key leave the play. It refreshes play, which would
    // otherwise point at the earlier one.
    auto openBroken = [&] {
        eng::Director::instance().pushScene(MainScene::sceneForStage(0, 5));
        frames(1);
        play = mapLayer;
    };
    openBroken();
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->gridLoaded());
    EXPECT_TRUE(logs.contains("content error: stage grid \"images/test/1/map_1_5.plist\" has no row 0 (tr0)"));
    EXPECT_EQ(play->getChildByTag(ConversationLayer::kTag), nullptr);
    PauseLayer* pause = pauseOn(play);
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->continueButton()->isVisible());
    // Time enough for a late start to show: the play must still be held under the same overlay.
    seconds(4);
    EXPECT_EQ(gameState, GameStateHeld);
    EXPECT_EQ(pauseOn(play), pause);

    // Where Continue would be, nothing happens.
    tap(screenCentre(pause->continueButton()));
    EXPECT_EQ(pauseOn(play), pause);
    tapNode(pause->restartButton());
    frames(1);
    // The restart made another play, so the checks go through mapLayer and not through play.
    ASSERT_NE(mapLayer, nullptr);
    ASSERT_NE(pauseOn(mapLayer), nullptr) << "the same stage again, held under a new overlay";
    tapNode(pauseOn(mapLayer)->quitButton());
    frames(1);
    EXPECT_NE(screen<ModeSelectLayer>(), nullptr);

    // Takes off the screen that quit led to before the broken stage is opened again for the back
    // key.
    eng::Director::instance().popScene();
    frames(1);
    openBroken();
    ASSERT_NE(pauseOn(play), nullptr);
    eng::Director::instance().keypadDispatcher().backClicked();
    frames(1);
    // The back key leads to the stage selection, while quit above led to the mode selection.
    EXPECT_NE(screen<SmallLevelSelectScene>(), nullptr);
}

// The buy pictures are 40 design points high, 34 points on a 20:9 phone of
// 1200 x 540 points: their touch areas are at least 44 points each way and
// reach evenly past the picture, without reaching the next card's button.
TEST_F(PauseTest, BuyButtonsTakeAFingertipOnAPhone) {
    struct Case {
        eng::Size window;
        float factor;
    };
    for (const Case c : {Case{{960, 640}, 1}, Case{{1266, 585}, 2}, Case{{1200, 540}, 2}, Case{{1920, 1080}, 1}}) {
        SCOPED_TRACE(std::to_string(int(c.window.width)) + "x" + std::to_string(int(c.window.height)));
        TearDown();
        SetUp();
        window(c.window, c.factor);
        PauseLayer* pause = openPaused(5000, {0, 0, 0, 0});
        ASSERT_NE(pause, nullptr);
        auto box = [](const eng::Node* n) {
            const eng::Vec2 a = n->convertToWorldSpace({0, 0});
            const eng::Vec2 b = n->convertToWorldSpace({n->contentSize().width, n->contentSize().height});
            return eng::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
        };
        for (int p = 0; p < 4; ++p) {
            const eng::Rect area = box(pause->buyButton(p));
            const eng::Rect picture = box(pause->buyButton(p)->normalImage());
            EXPECT_GE(area.size.height, 44 - 0.01f) << p;
            EXPECT_GE(area.size.width, 44 - 0.01f) << p;
            EXPECT_NEAR(area.midX(), picture.midX(), 0.01f) << p;
            EXPECT_NEAR(area.midY(), picture.midY(), 0.01f) << p;
            if (p > 0) {
                EXPECT_GT(area.minX(), box(pause->buyButton(p - 1)).maxX()) << p;
            }
        }
        // On the phones a fingertip landing just above the tip's picture
        // buys a tip.
        if (c.factor == 2) {
            const eng::Rect tipPicture = box(pause->buyButton(0)->normalImage());
            const eng::Rect tipArea = box(pause->buyButton(0));
            ASSERT_GT(tipArea.maxY(), tipPicture.maxY() + 2);
            const int before = storedCounts()[0];
            tap({tipPicture.midX(), (tipPicture.maxY() + tipArea.maxY()) / 2});
            EXPECT_EQ(storedCounts()[0], before + 1);
        }
    }
}
