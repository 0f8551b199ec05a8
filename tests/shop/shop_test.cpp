// The item shop and the coin shop from each place they open, their
// purchases, the host's payments and the refusal popup.
#include "flow_fixture.h"

#include <jni.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "game/overlays/game_complete_layer.h"
#include "game/overlays/pause_layer.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/selection/mode_select_layer.h"
#include "game/selection/screen_flow.h"
#include "game/selection/small_level_select_scene.h"
#include "game/shell/main_scene.h"
#include "game/shop/shop_layer.h"
#include "game/shop/shop_message_layer.h"
#include "game/shop/shop_pay_layer.h"
#include "game/title/start_scene.h"

// Drives the item shop and the coin shop with simulated taps and checks three things against each
// other: the stored balance and counts, the labels on screen, and the layer that is open
// afterwards. Two helpers open the item shop, one over an emptied main scene and one over a play's
// result overlay, and tests reach the coin shop through its tab. Host payments are injected by
// calling this JNI entry point directly, or through the main layer's callPayResult. Tests that
// need a known balance seed the store after launch, and expected balances are computed from the
// value read just before a payment.
extern "C" jint Java_com_zentravo_pelvar_JumpPayActivity_nativeZentSetPayResult(JNIEnv*, jclass, jboolean, jint);

namespace {

// Looks only at direct children and returns the first that casts to T, so a match nested deeper is
// not found. A null parent gives null, which lets a test pass an unchecked pointer and fail at its
// own assertion.
template <class T>
T* childOf(eng::Node* node) {
    if (!node) return nullptr;
    for (eng::Node* child : node->children())
        if (T* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

// Turns the four output parameters into a vector, so a test can compare all the counts with one
// ==. The index is the item's row: after one purchase of row 0 from zero the result is {1, 0, 0,
// 0}.
std::vector<int> storedCounts() {
    int c[4];
    DB_Get_BuyCounts(c[0], c[1], c[2], c[3]);
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace

// Both openers may return null when the shop did not appear, so callers assert on the result
// before using it.
class ShopTest : public FlowFixture {
protected:
    // A main scene holding only the item shop of a selection screen.
    ShopLayer* openFromSelection(int origin, int value) {
        // Launching again would be wrong for a test that has already launched and written its
        // coins or counts, hence the check.
        if (!app) launch();  // a test may have launched to seed the store
        eng::Director::instance().pushScene(MainScene::scene());
        frames(1);
        // Iterates over a copy of the child list because removeChild changes the original during
        // the loop. With the main layer emptied, the shop is the sole screen and a later lookup by
        // type cannot find a leftover one.
        for (eng::Node* child : std::vector<eng::Node*>(mainLayer()->children())) mainLayer()->removeChild(child, true);
        // Origin and value name the screen to go back to: 3 leads to the chapter list with value
        // as its front row, 4 to the stage list with value as its mode.
        mainLayer()->ChangeToShopLayer(origin, value);
        frames(1);
        return screen<ShopLayer>();
    }
    // A play on stage 1-2 whose result overlay opened the item shop.
    ShopLayer* openFromResult() {
        if (!app) launch();
        eng::Director::instance().pushScene(MainScene::sceneForStage(0, 2));
        frames(1);
        // Keeps the layer from the global in the fixture, so the test can go on inspecting this
        // play after the helper returns.
        play = mapLayer;
        if (!play) return nullptr;
        // The settlement's results, as the re-created overlay reads them.
        isCompleteSuccess = true;
        // These globals repeat the arguments given to changeToCompleteLayer below. Keep the two in
        // step: 40 coins and 900 points are what the overlay must show again once the shop closes.
        CompleteResult = 2;
        CompleteRedStarResult = 1;
        addCoins = 40;
        addScore = 900;
        GameCompleteLayer* result = play->changeToCompleteLayer(2, true, 2, 1, 40, 900);
        frames(1);
        tapNode(result->button(GameCompleteLayer::ShopButton));
        return childOf<ShopLayer>(play);
    }
    // Stays null unless openFromResult ran; tests that open the shop another way must not use it.
    MapLayer* play = nullptr;
};

TEST_F(ShopTest, TopBarAndRowsShowTheStoreAndTheItemTable) {
    launch();
    DB_Set_Coins(4321);
    // Four different values, so that two swapped columns would show. They include both ends of the
    // range: 0, and 99, at which an item counts as full.
    const int counts[4] = {5, 0, 12, 99};
    DB_Set_BuyCounts(counts);
    // The store is seeded before the shop opens, so the labels are right from their first showing
    // without any purchase to refresh them.
    ShopLayer* shop = openFromSelection(3, 0);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->coinLabel()->getString(), "4321");
    const char* shown[4] = {"5", "0", "12", "99"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shop->countLabel(i)->getString(), shown[i]) << i;
    ASSERT_NE(shop->rows(), nullptr);
    ASSERT_EQ(shop->rows()->size(), 4u);
    // The expected goods in row order. Other tests rely on these prices: row 0 costs 300 and row 1
    // costs 500.
    const struct {
        const char* name;
        int price;
        const char* picture;
    } table[4] = {
        {"提示一次方向", 300, "images/shopLayer/UIb_dang.png"},
        {"增加5点移动步数", 500, "images/shopLayer/UIb_feet.png"},
        {"增加30秒", 500, "images/shopLayer/UIb_time_expand.png"},
        {"可消除角色身上的负面状态", 400, "images/shopLayer/UIb_homemaking.png"},
    };
    for (int i = 0; i < 4; ++i) {
        const GOODS_TOBUY_OBJ& row = (*shop->rows())[std::size_t(i)];
        EXPECT_EQ(row.index, i);
        EXPECT_EQ(row.name, table[i].name);
        EXPECT_EQ(row.price, table[i].price);
        EXPECT_EQ(row.image, table[i].picture);
    }
    EXPECT_EQ(shop->listView()->rowCount(), 4);
    EXPECT_GT(drawnPicture("images/shopLayer/UIb_dang.png"), 0u);
    EXPECT_GT(drawnPicture("images/shopLayer/UIc_item_store.png"), 0u);
    EXPECT_FALSE(shop->itemTab()->isEnabled());
    EXPECT_TRUE(shop->coinTab()->isEnabled());
}

TEST_F(ShopTest, ExactPriceSucceedsThenTheBalanceIsShort) {
    launch();
    // Exactly the price of row 0, which pins the boundary: 300 - 300 leaves 0 and the purchase is
    // allowed, while the second tap finds 0 coins and is refused.
    DB_Set_Coins(300);
    const int counts[4] = {0, 0, 0, 0};
    DB_Set_BuyCounts(counts);
    ShopLayer* shop = openFromSelection(4, 0);
    ASSERT_NE(shop, nullptr);
    tapNode(shop->buyButton(0));
    EXPECT_EQ(DB_GetCoins(), 0);
    EXPECT_EQ(storedCounts(), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(shop->coinLabel()->getString(), "0");
    EXPECT_EQ(shop->countLabel(0)->getString(), "1");
    EXPECT_EQ(childOf<ShopMessageLayer>(shop), nullptr);

    tapNode(shop->buyButton(0));
    ShopMessageLayer* popup = childOf<ShopMessageLayer>(shop);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->textLabel()->getString(), "金币不足，请移至商店购买。");
    // A refusal must leave both the balance and the count as the first purchase left them.
    EXPECT_EQ(DB_GetCoins(), 0);
    EXPECT_EQ(storedCounts()[0], 1);
}

TEST_F(ShopTest, NinetyEightBecomesNinetyNineThenTheItemIsFull) {
    launch();
    DB_Set_Coins(2000);
    const int counts[4] = {98, 0, 0, 0};
    DB_Set_BuyCounts(counts);
    // With 2000 coins the first purchase leaves 1700, still enough for another at 300. The second
    // refusal can therefore come only from the count having reached 99, not from the balance.
    ShopLayer* shop = openFromSelection(3, 1);
    ASSERT_NE(shop, nullptr);
    tapNode(shop->buyButton(0));
    EXPECT_EQ(storedCounts()[0], 99);
    EXPECT_EQ(DB_GetCoins(), 1700);
    // Drops the sound of the successful purchase, so the single buy sound counted at the end
    // belongs to the refused tap. The button sounds even when nothing is bought.
    audio->clearCalls();
    tapNode(shop->buyButton(0));
    ShopMessageLayer* popup = childOf<ShopMessageLayer>(shop);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->textLabel()->getString(), "道具已满。");
    EXPECT_EQ(DB_GetCoins(), 1700) << "nothing charged";
    EXPECT_EQ(shop->coinLabel()->getString(), "1700");
    EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayEffect, "sound/bgm_buy.ogg"), 1u);
}

TEST_F(ShopTest, ThePopupSwallowsEveryTapUntilItCloses) {
    launch();
    // No coins at all, so each tap on a buy button, with the popup closed, reliably brings up the
    // refusal popup.
    DB_Set_Coins(0);
    ShopLayer* shop = openFromSelection(3, 2);
    ASSERT_NE(shop, nullptr);
    tapNode(shop->buyButton(1));
    ShopMessageLayer* popup = childOf<ShopMessageLayer>(shop);
    ASSERT_NE(popup, nullptr);
    // Back, the coin tab and another buy button: each tap only closes the
    // popup (re-opened in between), never reaches the shop.
    for (eng::Node* target : {static_cast<eng::Node*>(shop->backButton()), static_cast<eng::Node*>(shop->coinTab()),
                              static_cast<eng::Node*>(shop->buyButton(0))}) {
        // The popup from before the loop serves the first target; for the next two it has been
        // closed by the previous tap and must be raised again.
        if (!childOf<ShopMessageLayer>(shop)) tapNode(shop->buyButton(1));
        ASSERT_NE(childOf<ShopMessageLayer>(shop), nullptr);
        // Must come after the popup is raised, since the buy button that raises it plays a sound
        // of its own. From here on, a sound would mean that the tap got through to a button.
        audio->clearCalls();
        tapNode(target);
        EXPECT_EQ(childOf<ShopMessageLayer>(shop), nullptr);
        EXPECT_EQ(screen<ShopLayer>(), shop);
        EXPECT_EQ(screen<ShopPayLayer>(), nullptr);
        EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayEffect), 0u) << "no button fired";
    }
    // With the popup gone the same back button works again, which shows that the taps above were
    // held back by the popup and not by a dead button.
    tapNode(shop->backButton());
    EXPECT_EQ(screen<ShopLayer>(), nullptr);
    ModeSelectLayer* chapters = screen<ModeSelectLayer>();
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(chapters->listView()->frontRow(), 2);
}

TEST_F(ShopTest, BackAndTabsReturnToTheSelectionScreenTheShopCameFrom) {
    struct Case {
        int origin, value;
    };
    for (const Case c : {Case{3, 2}, Case{4, 1}}) {
        SCOPED_TRACE(c.origin);
        // The framework has already run SetUp once, so each case tears that down first and starts
        // afresh. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        ShopLayer* shop = openFromSelection(c.origin, c.value);
        ASSERT_NE(shop, nullptr);
        tapNode(shop->itemTab());
        EXPECT_EQ(screen<ShopLayer>(), shop) << "the item tab of the item shop is disabled";

        tapNode(shop->coinTab());
        EXPECT_EQ(screen<ShopLayer>(), nullptr);
        ShopPayLayer* coins = screen<ShopPayLayer>();
        ASSERT_NE(coins, nullptr);
        EXPECT_EQ(coins->tag(), MainScene::kCoinShopTag);
        // The coin shop has to carry origin and value along, or the way back through the item tab
        // would lose the screen the player came from.
        EXPECT_EQ(coins->origin(), c.origin);
        EXPECT_EQ(coins->value(), c.value);
        tapNode(coins->coinTab());
        EXPECT_EQ(screen<ShopPayLayer>(), coins) << "the coin tab of the coin shop is disabled";

        tapNode(coins->itemTab());
        EXPECT_EQ(screen<ShopPayLayer>(), nullptr);
        // The tab switch replaced the first shop with a new layer, so the pointer is fetched
        // again; the old one must not be used past this point.
        shop = screen<ShopLayer>();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->origin(), c.origin);
        EXPECT_EQ(shop->value(), c.value);

        tapNode(shop->backButton());
        EXPECT_EQ(screen<ShopLayer>(), nullptr);
        if (c.origin == 3) {
            ModeSelectLayer* chapters = screen<ModeSelectLayer>();
            ASSERT_NE(chapters, nullptr);
            EXPECT_EQ(chapters->listView()->frontRow(), c.value);
        } else {
            SmallLevelSelectScene* stages = screen<SmallLevelSelectScene>();
            ASSERT_NE(stages, nullptr);
            EXPECT_EQ(stages->currentMode(), c.value);
        }
    }
}

TEST_F(ShopTest, CoinShopBackReturnsToTheSelectionScreen) {
    ShopLayer* shop = openFromSelection(4, 3);
    ASSERT_NE(shop, nullptr);
    tapNode(shop->coinTab());
    ShopPayLayer* coins = screen<ShopPayLayer>();
    ASSERT_NE(coins, nullptr);
    tapNode(coins->backButton());
    EXPECT_EQ(screen<ShopPayLayer>(), nullptr);
    SmallLevelSelectScene* stages = screen<SmallLevelSelectScene>();
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(stages->currentMode(), 3);
}

TEST_F(ShopTest, TitleShopsCloseOnTheTitle) {
    launch();
    StartScene* start = title();
    ASSERT_NE(start, nullptr);
    tapNode(start->menu()->getChildByTag(StartScene::kShopTag));
    // On the title the shop is a child of the title layer itself, so it is looked up there and not
    // through the main scene.
    ShopLayer* shop = childOf<ShopLayer>(start);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->zOrder(), 5);
    EXPECT_EQ(shop->origin(), ShopFromTitle);
    // The title's menu is switched off while a shop lies over it, and has to stay off across the
    // tab switch until the coin shop closes.
    EXPECT_FALSE(start->menu()->isEnabled());

    tapNode(shop->coinTab());
    EXPECT_EQ(childOf<ShopLayer>(start), nullptr);
    ShopPayLayer* coins = childOf<ShopPayLayer>(start);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->tag(), StartScene::kCoinShopTag);

    const int before = DB_GetCoins();
    // Pack 0 is worth 3000 coins. The result is checked after one further frame, and a sum of
    // before + 6000 would mean that both the shop and another receiver had credited it.
    Java_com_zentravo_pelvar_JumpPayActivity_nativeZentSetPayResult(nullptr, nullptr, JNI_TRUE, 0);
    frames(1);
    EXPECT_EQ(DB_GetCoins(), before + 3000) << "credited once, by the shop";
    EXPECT_EQ(coins->coinLabel()->getString(), std::to_string(before + 3000));

    tapNode(coins->backButton());
    EXPECT_EQ(childOf<ShopPayLayer>(start), nullptr);
    EXPECT_TRUE(start->menu()->isEnabled());
}

TEST_F(ShopTest, AShopFromTheResultOverlayFeedsThePlayAndReturnsToTheOverlay) {
    ShopLayer* shop = openFromResult();
    ASSERT_NE(shop, nullptr);
    // The result overlay is taken away while the shop is open, so the one found after going back
    // is a new object filled from the saved results.
    EXPECT_EQ(play->getChildByTag(GameCompleteLayer::kTag), nullptr);
    EXPECT_EQ(shop->zOrder(), 50);
    EXPECT_EQ(shop->position(), TopLayer->position());
    // Enough for row 1 at 500. The purchase must raise the count the play keeps in memory as well
    // as its on-screen label, without waiting for the shop to close.
    DB_Set_Coins(1000);
    const int before = extenSkillCount[1];
    tapNode(shop->buyButton(1));
    EXPECT_EQ(extenSkillCount[1], before + 1) << "the play's count follows at once";
    EXPECT_EQ(play->extenSkillLabels[1]->getString(), std::to_string(before + 1));

    tapNode(shop->backButton());
    EXPECT_EQ(childOf<ShopLayer>(play), nullptr);
    auto* result = dynamic_cast<GameCompleteLayer*>(play->getChildByTag(GameCompleteLayer::kTag));
    ASSERT_NE(result, nullptr) << "the result overlay comes back";
    EXPECT_EQ(result->coinsLabel()->getString(), ":40");
    EXPECT_EQ(result->scoreLabel()->getString(), "900");
}

TEST_F(ShopTest, ThePlaysCoinShopTakesARoutedPaymentOnce) {
    ShopLayer* shop = openFromResult();
    ASSERT_NE(shop, nullptr);
    tapNode(shop->coinTab());
    auto* coins = dynamic_cast<ShopPayLayer*>(play->getChildByTag(1003));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->zOrder(), 50);
    EXPECT_EQ(coins->origin(), ShopFromPlay);

    // The label still shows the older balance here. The credit must start from the store: 100 +
    // 6300 = 6400.
    DB_Set_Coins(100);  // the balance changed behind the label
    Java_com_zentravo_pelvar_JumpPayActivity_nativeZentSetPayResult(nullptr, nullptr, JNI_TRUE, 1);
    frames(1);
    EXPECT_EQ(DB_GetCoins(), 6400);
    EXPECT_EQ(coins->coinLabel()->getString(), "6400");

    // The item tab and back again: the result overlay.
    tapNode(coins->itemTab());
    EXPECT_EQ(play->getChildByTag(1003), nullptr);
    shop = childOf<ShopLayer>(play);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->coinLabel()->getString(), "6400");
    tapNode(shop->backButton());
    EXPECT_NE(play->getChildByTag(GameCompleteLayer::kTag), nullptr);
}

TEST_F(ShopTest, PackCreditsAndUnknownPacks) {
    ShopLayer* shop = openFromSelection(3, 0);
    ASSERT_NE(shop, nullptr);
    tapNode(shop->coinTab());
    ShopPayLayer* coins = screen<ShopPayLayer>();
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(coins->rows(), nullptr);
    ASSERT_EQ(coins->rows()->size(), 3u);
    EXPECT_EQ((*coins->rows())[1].name, "6300金币");
    EXPECT_EQ((*coins->rows())[2].badge, 2);

    struct Case {
        int pack;
        int added;
    };
    // Packs 3 and -1 lie just outside the known range 0 to 2: the call still returns true but adds
    // nothing. The balance is read anew in each round because the credits pile up.
    for (const Case c : {Case{0, 3000}, Case{1, 6300}, Case{2, 15750}, Case{3, 0}, Case{-1, 0}}) {
        const int before = DB_GetCoins();
        EXPECT_TRUE(mainLayer()->callPayResult(c.pack, 3, 0));
        EXPECT_EQ(DB_GetCoins(), before + c.added) << c.pack;
        EXPECT_EQ(coins->coinLabel()->getString(), std::to_string(before + c.added)) << c.pack;
    }
}

TEST_F(ShopTest, ABuyButtonAsksTheHostAndCreditsNothing) {
    ShopLayer* shop = openFromSelection(3, 0);
    ASSERT_NE(shop, nullptr);
    tapNode(shop->coinTab());
    ShopPayLayer* coins = screen<ShopPayLayer>();
    ASSERT_NE(coins, nullptr);
    const int before = DB_GetCoins();

    // No host method: the bridge says so, nothing else happens.
    tapNode(coins->buyButton(1));
    EXPECT_TRUE(logs.contains("call android jni for pay ,index:1"));
    EXPECT_TRUE(logs.contains("function Share() was not found"));
    EXPECT_EQ(DB_GetCoins(), before);
    EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayEffect, "sound/bgm_buy.ogg"), 1u);

    std::vector<int> asked;
    // The hook is shared, so the earlier one is kept and put back before the checks. The
    // replacement captures a local vector by reference and must not outlive this test.
    auto previous = hostCalls().share;
    hostCalls().share = [&asked](int pack) { asked.push_back(pack); };
    tapNode(coins->buyButton(0));
    tapNode(coins->buyButton(0));
    hostCalls().share = previous;
    // Two taps give two requests; repeated taps are not merged.
    EXPECT_EQ(asked, (std::vector<int>{0, 0}));
    EXPECT_EQ(DB_GetCoins(), before) << "coins come only with the host's report";
}

TEST_F(ShopTest, CoinShopTopBarShowsTheStoredCounts) {
    launch();
    // Falling values that all differ, so a label tied to the wrong item would show.
    const int counts[4] = {4, 3, 2, 1};
    DB_Set_BuyCounts(counts);
    DB_Set_Coins(77);
    ShopLayer* shop = openFromSelection(3, 0);
    ASSERT_NE(shop, nullptr);
    tapNode(shop->coinTab());
    ShopPayLayer* coins = screen<ShopPayLayer>();
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->coinLabel()->getString(), "77");
    const char* shown[4] = {"4", "3", "2", "1"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(coins->countLabel(i)->getString(), shown[i]);
    EXPECT_GT(drawnPicture("images/shopLayer/UIc_gold_store.png"), 0u);
    EXPECT_GT(drawnPicture("images/shopLayer/UIc_gold_95.png"), 0u);
    EXPECT_GT(drawnPicture("images/shopLayer/UIc_gold_8.png"), 0u);
}

TEST_F(ShopTest, TabsAndBackSitAtTheirDesignPointsAtEitherSize) {
    struct Case {
        eng::Size window;
        float r;
        int mx;
    };
    // The scale is height / 640, so 1080 gives 1.6875. The scaled 960-wide design then covers 1620
    // of 1920 points, and half of the remaining 300 is the left margin of 150.
    for (const Case c : {Case{{960, 640}, 1.0f, 0}, Case{{1920, 1080}, 1.6875f, 150}}) {
        SCOPED_TRACE(c.window.width);
        TearDown();
        SetUp();
        // Set before the helper launches and builds the shop, so that the layout is made for this
        // size.
        window(c.window);
        ShopLayer* shop = openFromSelection(3, 0);
        ASSERT_NE(shop, nullptr);
        const float H = c.window.height, W = c.window.width;
        // Both margins come out as 0 in these two cases. For 1080: 0.84375 * 1080 = 911.25, which
        // equals 540 * 1.6875, and the 168.75 left over equals 100 * 1.6875.
        const int m1 = int((H - 0.84375f * H - 100 * c.r) / 2);
        const int m2 = int((0.84375f * H - 540 * c.r) / 2);
        // The open shop's tab sits at 850 and the other at 842, so the two swap places in the coin
        // shop. At the large size that is 150 + 1434.375 = 1584.375 for this one.
        EXPECT_FLOAT_EQ(shop->itemTab()->position().x, c.mx + 850 * c.r);
        EXPECT_FLOAT_EQ(shop->coinTab()->position().x, c.mx + 842 * c.r);
        EXPECT_FLOAT_EQ(shop->coinTab()->position().y, m2 + 132 * c.r);
        // The back button hangs from the right edge of the window and scales with its width,
        // without the side margin: 922 at 960 wide, 1844 at 1920.
        EXPECT_FLOAT_EQ(shop->backButton()->position().x, W - 38 * W / 960);
        EXPECT_FLOAT_EQ(shop->backButton()->position().y, H - (m1 + 24 * c.r));
        EXPECT_FLOAT_EQ(shop->listView()->position().x, c.mx + 56 * c.r);
        EXPECT_FLOAT_EQ(shop->listView()->viewSize().height, 400 * c.r);
        tapNode(shop->coinTab());
        ShopPayLayer* coins = screen<ShopPayLayer>();
        ASSERT_NE(coins, nullptr);
        EXPECT_FLOAT_EQ(coins->itemTab()->position().x, c.mx + 842 * c.r);
        EXPECT_FLOAT_EQ(coins->coinTab()->position().x, c.mx + 850 * c.r);
    }
}

TEST_F(ShopTest, ShortAndLongMessagesShareOneMiddleLine) {
    for (eng::Size size : {eng::Size{960, 640}, eng::Size{1920, 1080}}) {
        window(size);
        // A two-line text shows the block is centred, not its first line.
        float middles[3];
        int k = 0;
        for (const char* text : {"道具已满。", "金币不足，请移至商店购买。", "道具已满。\n金币不足"}) {
            ShopMessageLayer* popup = ShopMessageLayer::create();
            ASSERT_NE(popup, nullptr);
            popup->InitDate(text);
            eng::LabelBMFont* label = popup->textLabel();
            ASSERT_NE(label, nullptr);
            const float height = label->contentSize().height * label->scaleY();
            // Takes the label's position as its top edge, so half the scaled height below it is
            // the middle of the text block.
            middles[k++] = label->position().y - height / 2;
        }
        EXPECT_NEAR(middles[0], middles[1], 0.5f) << size.width;
        EXPECT_NEAR(middles[0], middles[2], 0.5f) << size.width;
    }
}

TEST_F(ShopTest, AnUnknownOriginOnlyClosesTheShop) {
    launch();
    eng::Director::instance().pushScene(MainScene::scene());
    frames(1);
    // The layer must be empty beforehand, because the check below reads an empty child list as
    // proof that the shop closed and nothing took its place.
    for (eng::Node* child : std::vector<eng::Node*>(mainLayer()->children())) mainLayer()->removeChild(child, true);
    for (bool coinShop : {false, true}) {
        SCOPED_TRACE(coinShop ? "coin shop" : "item shop");
        // Origin 7 belongs to no opener used in these tests. The tab tapped is the enabled one of
        // each shop, which would normally open the other shop.
        eng::Layer* shop = coinShop ? createCoinShopLayer(7, 1) : createItemShopLayer(7, 1);
        ASSERT_NE(shop, nullptr);
        mainLayer()->addChild(shop, 2);
        frames(1);
        auto* screenOfShop = dynamic_cast<ShopScreen*>(shop);
        ASSERT_NE(screenOfShop, nullptr);
        tapNode(coinShop ? screenOfShop->itemTab() : screenOfShop->coinTab());
        EXPECT_TRUE(mainLayer()->children().empty());
    }
}

// A coin pack the host reports while no coin shop is open goes straight to
// the stored balance; every read-out of the balance on the screen follows
// at once, not at the next purchase.
TEST_F(ShopTest, APackCreditedToTheStoreRefreshesEveryShownBalance) {
    struct Case {
        const char* where;
        // Opens the screen and returns its balance label, or null if the screen did not come up.
        // It runs after the fixture has been restarted, so nothing is opened while the table is
        // built.
        std::function<eng::LabelAtlas*()> open;
    };
    const Case cases[] = {
        {"item shop on the title",
         [&]() -> eng::LabelAtlas* {
             launch();
             tapNode(title()->menu()->getChildByTag(StartScene::kShopTag));
             ShopLayer* shop = childOf<ShopLayer>(title());
             return shop ? shop->coinLabel() : nullptr;
         }},
        {"item shop of a selection screen",
         [&]() -> eng::LabelAtlas* {
             ShopLayer* shop = openFromSelection(3, 0);
             return shop ? shop->coinLabel() : nullptr;
         }},
        {"item shop from the result overlay",
         [&]() -> eng::LabelAtlas* {
             ShopLayer* shop = openFromResult();
             return shop ? shop->coinLabel() : nullptr;
         }},
        {"pause overlay",
         [&]() -> eng::LabelAtlas* {
             launch();
             eng::Director::instance().pushScene(MainScene::sceneForStage(0, 2));
             frames(1);
             if (!mapLayer) return nullptr;
             // The play is put into the held state before its pause overlay is opened.
             mapLayer->ChangeGameState(GameStateHeld);
             mapLayer->openPauseLayer();
             frames(1);
             PauseLayer* pause = childOf<PauseLayer>(mapLayer);
             return pause ? pause->coinLabel() : nullptr;
         }},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        eng::LabelAtlas* shown = c.open();
        ASSERT_NE(shown, nullptr) << c.where;
        const int before = DB_GetCoins();
        // Makes sure the label agrees with the store before the payment, so the later match can
        // only come from a refresh.
        EXPECT_EQ(shown->getString(), std::to_string(before)) << c.where;
        Java_com_zentravo_pelvar_JumpPayActivity_nativeZentSetPayResult(nullptr, nullptr, JNI_TRUE, 1);
        frames(1);
        EXPECT_EQ(DB_GetCoins(), before + 6300) << c.where;
        // Reads the same label object as before: the open screen has to update it in place.
        EXPECT_EQ(shown->getString(), std::to_string(before + 6300)) << c.where;
    }
}
