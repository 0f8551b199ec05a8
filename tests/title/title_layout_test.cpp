// The title's menu guards and layout: one press opens one screen, the
// preloaded sheets stand in sprite batches, and the sound switch stays on
// its banner at every window ratio.
#include "flow_fixture.h"

#include "engine/resources/sprite_frame.h"
#include "engine/resources/texture.h"
#include "engine/scene/sprite.h"
#include "game/selection/mode_select_layer.h"
#include "game/shell/main_scene.h"
#include "game/story/about_layer.h"
#include "game/title/start_scene.h"

namespace {
// Two presses of the same button delivered between two frames, as two
// quick taps arrive on a slow frame.
void doublePress(eng::Vec2 p) {
    eng::TouchDispatcher& touches = eng::Director::instance().touchDispatcher();
    touches.touchDown(0, p);
    touches.touchUp(0, p);
    touches.touchDown(0, p);
    touches.touchUp(0, p);
}
}  // namespace

class TitleGuard : public FlowFixture, public ::testing::WithParamInterface<int> {};

TEST_P(TitleGuard, TwoPressesInOneFrameOpenOneScreenAndItsExitLeadsBackToTheTitle) {
    launch();
    StartScene* t = title();
    ASSERT_NE(t, nullptr);
    const int tag = GetParam();
    doublePress(screenCentre(t->menu()->getChildByTag(tag)));
    frames(1);
    EXPECT_EQ(eng::Director::instance().sceneCount(), 2u) << "one screen pushed over the title";
    // Leaving the screen opened shows the title again, not a second copy.
    eng::Director::instance().popScene();
    frames(1);
    EXPECT_EQ(title(), t);
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);

    // Back on the title, the button works again.
    tapNode(t->menu()->getChildByTag(tag));
    frames(1);
    EXPECT_EQ(eng::Director::instance().sceneCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(StartHelpAbout, TitleGuard,
                         ::testing::Values(int(StartScene::kStartTag), int(StartScene::kHelpTag),
                                           int(StartScene::kAboutTag)));

TEST_F(FlowFixture, ExitOfTheChapterSelectionAfterADoubleStartLandsOnTheTitle) {
    launch();
    StartScene* t = title();
    doublePress(screenCentre(t->menu()->getChildByTag(StartScene::kStartTag)));
    frames(2);
    ModeSelectLayer* chapters = screen<ModeSelectLayer>();
    ASSERT_NE(chapters, nullptr);
    eng::Node* exit = nullptr;
    for (eng::Node* child : chapters->children())
        if (auto* menu = dynamic_cast<eng::Menu*>(child)) exit = menu->getChildByTag(ModeSelectLayer::kExitTag);
    tapNode(exit);
    frames(1);
    EXPECT_EQ(title(), t);
}

TEST_F(FlowFixture, TheSoundSwitchStaysOnItsBannerAtEveryRatio) {
    // 4:3 to 21:9, phones among them, and the design size.
    const eng::Size windows[] = {{1024, 768}, {960, 640}, {844, 390}, {2400, 1080}, {2520, 1080}, {1200, 540}};
    for (const eng::Size& w : windows) {
        SCOPED_TRACE(testing::Message() << w.width << "x" << w.height);
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window(w);
        launch();
        StartScene* t = title();
        ASSERT_NE(t, nullptr);
        const eng::Node* banner = t->getChildByTag(StartScene::kBannerTag);
        const eng::Node* toggle = t->menu()->getChildByTag(StartScene::kSoundTag);
        const eng::Node* settings = t->menu()->getChildByTag(StartScene::kSettingsTag);
        ASSERT_TRUE(banner && toggle && settings);
        const eng::Rect b = banner->boundingBox(), s = toggle->boundingBox(), button = settings->boundingBox();
        EXPECT_GE(s.minX(), b.minX()) << "the switch sticks out on the left";
        EXPECT_LE(s.maxX(), b.maxX()) << "the switch sticks out on the right";
        EXPECT_NEAR(s.midX(), b.midX(), 0.05f * b.size.width) << "the switch sits in the middle of the banner";
        EXPECT_GE(s.minY(), b.minY());
        EXPECT_LE(s.maxY(), b.maxY());
        // The banner folds out of the settings button: it overlaps only
        // the button's left edge, by the same share at every size.
        EXPECT_GT(b.maxX(), button.minX());
        EXPECT_NEAR(b.maxX() - button.minX(), 0.1875f * button.size.width, 0.5f);
    }
}

TEST_F(FlowFixture, EachPreloadedSheetHasABatchOfTwentyNineOnTheTitle) {
    launch();
    StartScene* t = title();
    ASSERT_NE(t, nullptr);
    std::vector<std::string> batched;
    for (eng::Node* child : t->children())
        if (auto* batch = dynamic_cast<eng::SpriteBatchNode*>(child)) {
            ASSERT_NE(batch->texture(), nullptr);
            batched.push_back(batch->texture()->name());
            EXPECT_EQ(batch->capacity(), 29u) << batched.back();
        }
    EXPECT_EQ(batched, (std::vector<std::string>{"images/test/sprites.png", "images/test/map_door.png",
                                                 "images/modeSelect/UIh_choose.png",
                                                 "images/test/startandend.png"}));
    // Their frames are cached for the screens after the title.
    for (const char* frame : {"UIb_30yuan.png", "pedos0_0_0.png", "UIh_book.png", "UIf_coin.png"})
        EXPECT_NE(eng::SpriteFrameCache::instance().findSpriteFrame(frame), nullptr) << frame;
}
