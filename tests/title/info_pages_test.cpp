// The info pages opened from the title: help (two pages) and about (the
// staff page), paged by a tap anywhere and closed back to the title.
#include "flow_fixture.h"

#include "engine/audio/audio.h"
#include "game/progress/settings.h"
#include "game/shell/layout.h"
#include "game/story/about_layer.h"
#include "game/title/start_scene.h"

using Kind = eng::AudioCall::Kind;

namespace {
const char* const kHelp1 = "images/start/UIe_help1.png";
const char* const kHelp2 = "images/start/UIe_help2.png";
const char* const kStaff = "images/start/UIg_help_staff.png";
}  // namespace

class InfoPages : public FlowFixture {
protected:
    // Looks only at the direct children of the running scene. Null means there is no scene or that
    // the scene on top holds no info pages. Ask again after a scene change, since the pointer is
    // worth no more than the scene that owns it.
    AboutLayer* pages() const {
        eng::Scene* scene = running();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->children())
            if (auto* layer = dynamic_cast<AboutLayer*>(child)) return layer;
        return nullptr;
    }
    // Taps a title button by tag, then steps one frame so the new scene is running when pages()
    // looks for it. A failed ASSERT here leaves only this helper, not the test that called it.
    void open(int tag) {
        StartScene* t = title();
        ASSERT_NE(t, nullptr);
        tapNode(t->menu()->getChildByTag(tag));
        frames(1);
        ASSERT_NE(pages(), nullptr);
    }
};

TEST_F(InfoPages, HelpShowsBothPagesInOrderAndTheThirdTapReturnsToTheTitle) {
    launch();
    StartScene* t = title();
    tapNode(t->menu()->getChildByTag(StartScene::kSettingsTag));  // state the title must keep
    // Clearing after the settings tap starts the click count at the help button: one click here,
    // and three once both page taps are in.
    audio->clearCalls();
    open(StartScene::kHelpTag);
    EXPECT_EQ(audio->count(Kind::PlayEffect, "sound/bgm_click.ogg"), 1u);
    AboutLayer* book = pages();
    EXPECT_EQ(book->pageCount(), 2);
    EXPECT_EQ(book->currentPage(), 0);
    EXPECT_GT(drawnPicture(kHelp1), 0u);
    EXPECT_EQ(drawnPicture(kHelp2), 0u);
    EXPECT_EQ(drawnPicture(kStaff), 0u);
    EXPECT_EQ(drawnPicture("images/start/UIg_background_sky.png"), 0u) << "the title is covered";

    tapNode(book->pageButton());
    EXPECT_EQ(book->currentPage(), 1);
    EXPECT_GT(drawnPicture(kHelp2), 0u);
    EXPECT_EQ(drawnPicture(kHelp1), 0u);

    tapNode(book->pageButton());
    frames(1);
    // Comparing pointers shows that the title waited under the pages and was not built anew; the
    // settings strip opened earlier must still be open for the same reason.
    ASSERT_EQ(title(), t) << "back to the same title";
    EXPECT_TRUE(t->settingsOpen());
    EXPECT_EQ(audio->count(Kind::PlayEffect, "sound/bgm_click.ogg"), 3u);
    EXPECT_GT(drawnPicture("images/start/UIg_background_sky.png"), 0u);
    // The title is live again: its menu answers.
    tapNode(t->menu()->getChildByTag(StartScene::kSettingsTag));
    EXPECT_FALSE(t->settingsOpen());
}

TEST_F(InfoPages, AboutShowsTheStaffPageAndOneTapReturns) {
    launch();
    StartScene* t = title();
    open(StartScene::kAboutTag);
    EXPECT_EQ(pages()->pageCount(), 1);
    EXPECT_GT(drawnPicture(kStaff), 0u);
    tapNode(pages()->pageButton());
    frames(1);
    EXPECT_EQ(title(), t);
}

TEST_F(InfoPages, ATapAnywhereOnTheWindowTurnsThePage) {
    struct Case {
        const char* where;
        eng::Vec2 point;
    };
    // In a 960 x 640 window these points lie 3 points inside two opposite corners and at
    // mid-height near the left edge, so the tap must work away from the page picture as well.
    for (const Case& c : {Case{"lower left corner", {3, 3}}, Case{"upper right corner", {957, 637}},
                          Case{"left of the page", {20, 320}}}) {
        SCOPED_TRACE(c.where);
        // Each case starts afresh: the director lets go of its scenes before the app is deleted,
        // the pointer is cleared, and the window is set before launch() builds the title for it.
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window({960, 640});
        launch();
        open(StartScene::kHelpTag);
        tap(c.point);
        ASSERT_NE(pages(), nullptr);
        EXPECT_EQ(pages()->currentPage(), 1);
        EXPECT_GT(drawnPicture(kHelp2), 0u);
        // The same point serves twice: the first tap goes from page 0 to page 1, the second leaves
        // the last page and closes the book.
        tap(c.point);
        frames(1);
        EXPECT_NE(title(), nullptr);
    }
}

TEST_F(InfoPages, ThePageIsCentredAndTheBackgroundFillsTheWindowAtEverySize) {
    struct Case {
        eng::Size window;
        float factor;
    };
    for (const Case& c : {Case{{960, 640}, 1}, Case{{1920, 1080}, 1}, Case{{1024, 768}, 1}, Case{{1136, 640}, 2}}) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height << " @" << c.factor);
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window(c.window, c.factor);
        launch();
        open(StartScene::kHelpTag);
        AboutLayer* book = pages();
        eng::MenuItemImage* bg = book->backgroundButton();
        ASSERT_NE(bg, nullptr);
        // Width and height are checked with their own scale, so the background may be stretched
        // unevenly to fill a window of another ratio. The page is held to the layout's scale
        // instead.
        EXPECT_NEAR(bg->contentSize().width * bg->scaleX(), c.window.width, 0.01f);
        EXPECT_NEAR(bg->contentSize().height * bg->scaleY(), c.window.height, 0.01f);
        EXPECT_EQ(bg->position(), eng::Vec2(0, 0));
        const eng::Vec2 mid = screenCentre(book->pageButton());
        EXPECT_NEAR(mid.x, c.window.width / 2, 0.5f);
        EXPECT_NEAR(mid.y, c.window.height / 2, 0.5f);
        // The expected scale is worked out from the same window and factor, so the test follows
        // the layout rule and holds no number per window.
        const LayoutFrame frame = LayoutFrame::forWindow(c.window, c.factor);
        EXPECT_FLOAT_EQ(book->pageButton()->scaleX(), frame.s);
        // The page is drawn on top of the background at the centre.
        const eng::RecordedQuad* top = recorder.topmostAt(mid);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->textureName, kHelp1);
    }
}

TEST_F(InfoPages, HoldingAPageShowsThatPageNotTheStaffPage) {
    launch();
    open(StartScene::kHelpTag);
    eng::TouchDispatcher& touches = eng::Director::instance().touchDispatcher();
    const eng::Vec2 mid = screenCentre(pages()->pageButton());
    // Down and up are sent apart with a frame between them, because a button's pressed picture is
    // drawn only while the finger is down. Both pages are tried, as the pressed picture has to
    // change with the page.
    touches.touchDown(0, mid);
    frames(1);
    EXPECT_GT(drawnPicture(kHelp1), 0u);
    EXPECT_EQ(drawnPicture(kStaff), 0u);
    touches.touchUp(0, mid);
    frames(1);
    touches.touchDown(0, mid);
    frames(1);
    EXPECT_GT(drawnPicture(kHelp2), 0u);
    EXPECT_EQ(drawnPicture(kStaff), 0u);
    touches.touchUp(0, mid);
    frames(2);
    EXPECT_NE(title(), nullptr);
}

TEST_F(InfoPages, WithSoundOffTurningPagesIsSilent) {
    // Set before launch, so the title's button is silent too. The count at the end names no file
    // and therefore takes in every effect played.
    DB_Set_MusicSound(false, false);
    launch();
    open(StartScene::kHelpTag);
    tapNode(pages()->pageButton());
    tapNode(pages()->pageButton());
    frames(1);
    EXPECT_NE(title(), nullptr);
    EXPECT_EQ(audio->count(Kind::PlayEffect), 0u);
}

TEST_F(InfoPages, SetImgsTakesOnlyThePagesItIsGivenAndKeepsAtMostTen) {
    launch();
    struct Case {
        const char* what;
        std::vector<std::string> list;
        int n;
        int pages;
        const char* first;
    };
    const std::vector<std::string> eleven(11, kHelp2);
    // The page count is the smallest of n, the list's length and ten; when that leaves nothing,
    // the staff page stands alone. For example, n = 5 with two pictures gives 2, eleven with n =
    // 11 gives 10, and an empty list with n = 2 gives the one staff page.
    for (const Case& c : {Case{"no page", {kHelp1}, 0, 1, kStaff}, Case{"negative", {kHelp1}, -3, 1, kStaff},
                          Case{"more than listed", {kHelp1, kHelp2}, 5, 2, kHelp1},
                          Case{"more than ten", eleven, 11, 10, kHelp2}, Case{"empty list", {}, 2, 1, kStaff}}) {
        SCOPED_TRACE(c.what);
        AboutLayer* layer = AboutLayer::create();
        ASSERT_NE(layer, nullptr);
        layer->setImgs(c.list, c.n);
        EXPECT_EQ(layer->pageCount(), c.pages);
        EXPECT_EQ(layer->currentPage(), 0);
        EXPECT_EQ(layer->pageButton()->normalImage()->texture()->name(), c.first);
    }
}

TEST_F(InfoPages, AMissingPagePictureKeepsTheBookUsable) {
    launch();
    // The missing picture still counts as a page: the index moves to 1 while the first picture
    // stays up, and the next tap closes the book as usual.
    eng::Scene* scene = AboutLayer::scene({kHelp1, "images/start/no_such_page.png"}, 2);
    ASSERT_NE(scene, nullptr);
    eng::Director::instance().pushScene(scene);
    frames(1);
    AboutLayer* book = pages();
    ASSERT_NE(book, nullptr);
    tapNode(book->pageButton());
    EXPECT_EQ(book->currentPage(), 1);
    EXPECT_TRUE(logs.contains("info page images/start/no_such_page.png is missing"));
    EXPECT_GT(drawnPicture(kHelp1), 0u) << "the last page that loaded stays";
    tapNode(book->pageButton());
    frames(1);
    EXPECT_NE(title(), nullptr);
}

TEST_F(InfoPages, ASecondTapBeforeThePagesHaveGoneDoesNotPopTheTitleToo) {
    launch();
    open(StartScene::kAboutTag);
    AboutLayer* book = pages();
    const std::size_t depth = eng::Director::instance().sceneCount();
    // Two taps reach the book in the same frame: the first closes it.
    book->menuCallback(book->pageButton());
    book->menuCallback(book->backgroundButton());
    EXPECT_EQ(eng::Director::instance().sceneCount(), depth - 1);
    frames(2);
    EXPECT_NE(title(), nullptr);
    EXPECT_FALSE(eng::Director::instance().isEnded());
}
