// The title on a window that changes size while it shows (a desktop window
// dragged, a phone turned round): it fills the new size at once and keeps
// what the player had open.
#include "flow_fixture.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "game/progress/settings.h"
#include "game/shell/main_scene.h"
#include "game/story/about_layer.h"
#include "game/title/start_scene.h"

using Kind = eng::AudioCall::Kind;

namespace {
// The union of the bounds of every quad drawn from a picture.
eng::Rect drawnSpan(const eng::RecordingRenderer& r, const std::string& picture) {
    // The limits start inside out, so the first quad's bounds replace all four of them and every
    // later quad can only widen the span.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const eng::RecordedQuad* q : r.findByTextureName(picture)) {
        const eng::Rect b = q->bounds();
        x0 = std::min(x0, b.minX());
        y0 = std::min(y0, b.minY());
        x1 = std::max(x1, b.maxX());
        y1 = std::max(y1, b.maxY());
    }
    // With no matching quad the limits keep their starting values, x1 at -1e9 and x0 at 1e9, which
    // would give a huge negative width. A default Rect is returned instead.
    return x1 < x0 ? eng::Rect() : eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

// The title as drawn fills a window of w x h: sky, hills and flowers reach
// every edge they should and every button lies inside.
void expectFills(const eng::RecordingRenderer& r, float w, float h) {
    // The sky must match the window on all four sides, neither short nor overhanging. The half
    // point of slack absorbs float rounding.
    const eng::Rect sky = drawnSpan(r, "images/start/UIg_background_sky.png");
    EXPECT_NEAR(sky.minX(), 0, 0.5f);
    EXPECT_NEAR(sky.minY(), 0, 0.5f);
    EXPECT_NEAR(sky.maxX(), w, 0.5f) << "the sky ends short";
    EXPECT_NEAR(sky.maxY(), h, 0.5f);
    const eng::Rect grass = drawnSpan(r, "images/start/UIg_background_grass.png");
    // The hills may overhang at the sides, so these two checks are one-sided. Only maxY is pinned
    // to the window.
    EXPECT_LE(grass.minX(), 0.5f);
    EXPECT_GE(grass.maxX(), w - 0.5f) << "the hills end short";
    EXPECT_NEAR(grass.maxY(), h, 0.5f);
    const eng::Rect flowers = drawnSpan(r, "images/start/UIg_background_flower.png");
    EXPECT_GE(flowers.maxX(), w - 0.5f);
    for (const char* button : {"images/start/UIg_gamestar.png", "images/start/UIg_help.png",
                               "images/start/UIg_moregame.png", "images/start/UIg_about.png"}) {
        const eng::Rect b = drawnSpan(r, button);
        // An undrawn button comes back from drawnSpan as a default Rect, which the four edge
        // checks alone might let through. The width check makes a missing button fail.
        EXPECT_GT(b.size.width, 0) << button;
        EXPECT_GE(b.minX(), 0) << button;
        EXPECT_LE(b.maxX(), w) << button;
        EXPECT_GE(b.minY(), 0) << button;
        EXPECT_LE(b.maxY(), h) << button;
    }
}
}  // namespace

TEST_F(FlowFixture, AResizedTitleFillsTheNewWindowAtOnceAndKeepsItsState) {
    launch();
    StartScene* before = title();
    ASSERT_NE(before, nullptr);
    // The banner is opened first so that the resizes have some state to lose.
    tapNode(before->menu()->getChildByTag(StartScene::kSettingsTag));
    ASSERT_TRUE(before->settingsOpen());
    expectFills(recorder, 960, 640);
    // Taken after the launch, so the title's own first start of the music is already counted and
    // any further one shows up as a difference.
    const std::size_t musicStarts = audio->count(Kind::PlayMusic);

    // The sizes are applied one after another without going back to 960 x 640, so the open banner
    // has to survive four resizes in a row. The first two share one shape at different scales, the
    // last is much squarer.
    const eng::Size sizes[] = {{1200, 540}, {2400, 1080}, {844, 390}, {1024, 768}};
    for (const eng::Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        eng::Director::instance().resize(size, 1);
        // A single frame is all the title gets to show itself at the new size.
        frames(1);
        // Looked up again in each round, because a resize may put a new layer in place of the one
        // held before.
        StartScene* t = title();
        ASSERT_NE(t, nullptr);
        expectFills(recorder, size.width, size.height);
        EXPECT_TRUE(t->settingsOpen()) << "the settings banner stays open";
        EXPECT_TRUE(t->getChildByTag(StartScene::kBannerTag)->isVisible());
        EXPECT_TRUE(t->menu()->getChildByTag(StartScene::kSoundTag)->isVisible());
        EXPECT_TRUE(t->menu()->getChildByTag(StartScene::kLanguageTag)->isVisible()) << "the option switches too";
        EXPECT_EQ(t->getChildByTag(StartScene::kFirstBallTag) != nullptr, true) << "the balls fall on";
    }
    EXPECT_EQ(audio->count(Kind::PlayMusic), musicStarts) << "the title music plays on, not from the start";
    // Only one title is left, and it still starts the game.
    EXPECT_EQ(running()->childrenCount(), 1u);
    tapNode(title()->menu()->getChildByTag(StartScene::kStartTag));
    frames(1);
    EXPECT_NE(mainLayer(), nullptr);
}

TEST_F(FlowFixture, AShopOpenOnTheTitleStaysOpenThroughAResize) {
    launch();
    tapNode(title()->menu()->getChildByTag(StartScene::kShopTag));
    // An open shop turns the title's menu off. This is the state that has to carry over, so the
    // test stops here if it was never reached.
    ASSERT_FALSE(title()->menu()->isEnabled());
    eng::Director::instance().resize({1200, 540}, 1);
    frames(1);
    StartScene* t = title();
    eng::Node* shop = nullptr;
    // The shop is recognised by its z order of 5 among the title's children, so this loop depends
    // on the order the title gives it.
    for (eng::Node* child : t->children())
        if (child->zOrder() == 5) shop = child;
    ASSERT_NE(shop, nullptr) << "the shop moved over to the new title";
    EXPECT_FALSE(t->menu()->isEnabled()) << "the title's buttons stay off under the shop";
    // Called straight on the title found after the resize, to show that this title can hand its
    // own menu back when the shop reports to it.
    t->BuyGoodsCallBackByShopLayer(0);
    EXPECT_TRUE(t->menu()->isEnabled());
}

TEST_F(FlowFixture, ATitleUnderTheMainSceneComesBackLaidOutForTheNewSize) {
    launch();
    tapNode(title()->menu()->getChildByTag(StartScene::kStartTag));
    frames(1);
    ASSERT_NE(mainLayer(), nullptr);
    // The title is not the running scene at this point. No frame runs between the resize and the
    // pop, so the size change has to reach it while it is covered or as it returns.
    eng::Director::instance().resize({2400, 1080}, 1);
    eng::Director::instance().popScene();
    frames(1);
    ASSERT_NE(title(), nullptr);
    expectFills(recorder, 2400, 1080);
}

TEST_F(FlowFixture, ACoinFloatingWhenTheTitleIsRebuiltIsStillCredited) {
    launch();
    StartScene* t = title();
    const int coins = DB_GetCoins();
    eng::Node* ball = t->getChildByTag(StartScene::kFirstBallTag);
    ASSERT_NE(ball, nullptr);
    // The share of the full drop still below the ball, used as seconds: a full drop takes one
    // second, so a ball a quarter of the way down needs 0.75.
    const float dropTime = (ball->position().y - t->ballFloorY()) / (t->ballStartY() - t->ballFloorY());
    t->jiecaoClick(ball);
    seconds(dropTime + 0.5f);  // dropped and landed: its coin floats
    // Confirms that the coin is up when the resize comes. It is tagged with its ball's tag plus a
    // fixed offset.
    ASSERT_NE(t->getChildByTag(StartScene::kFirstBallTag + StartScene::kCoinTagOffset), nullptr);
    eng::Director::instance().resize({1200, 540}, 1);
    frames(1);
    EXPECT_EQ(DB_GetCoins(), coins + 1);
    // Leaves time for a second credit, from the old coin or a rebuilt one, to show itself.
    seconds(3);
    EXPECT_EQ(DB_GetCoins(), coins + 1) << "and only once";
}

TEST_F(FlowFixture, InfoPagesFollowAResizeOnTheSamePage) {
    launch();
    StartScene* t = title();
    tapNode(t->menu()->getChildByTag(StartScene::kHelpTag));
    frames(1);
    // Searches afresh on every call, since the book from before the resize may be gone afterwards.
    // It returns null when no info page is showing.
    auto pages = [this]() -> AboutLayer* {
        for (eng::Node* child : running()->children())
            if (auto* layer = dynamic_cast<AboutLayer*>(child)) return layer;
        return nullptr;
    };
    ASSERT_NE(pages(), nullptr);
    tapNode(pages()->pageButton());
    // Pages count from 0, so one tap on the page button leads to 1.
    ASSERT_EQ(pages()->currentPage(), 1);

    eng::Director::instance().resize({2400, 1080}, 1);
    frames(1);
    ASSERT_EQ(running()->childrenCount(), 1u) << "one book, laid out again";
    AboutLayer* book = pages();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->currentPage(), 1) << "still on the second page";
    // The page number alone could be right while the wrong picture shows, so the drawn pictures
    // are checked as well.
    EXPECT_GT(drawnPicture("images/start/UIe_help2.png"), 0u);
    EXPECT_EQ(drawnPicture("images/start/UIe_help1.png"), 0u);
    const eng::Rect page = drawnSpan(recorder, "images/start/UIe_help2.png");
    EXPECT_NEAR(page.midX(), 1200, 1) << "the page stays centred";
    EXPECT_NEAR(page.midY(), 540, 1);
    const float s = 1080 / 640.0f;  // the layout ratio of a 2400 x 1080 window
    // The ratio is 1080 / 640 = 1.6875, so the 580-point page should stand about 978.75 high.
    EXPECT_NEAR(page.size.height, 580 * s, 2) << "scaled for the new window";

    // The last page still closes the book back to the title.
    tapNode(book->pageButton());
    frames(1);
    EXPECT_NE(title(), nullptr);
}
