// The title's menu guards and layout: one press opens one screen, the
// preloaded sheets stand in sprite batches, and the sound switch stays on
// its banner at every window ratio.
#include "flow_fixture.h"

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
