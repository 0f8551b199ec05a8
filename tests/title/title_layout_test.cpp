// The title's menu guards and layout: one press opens one screen, the
// preloaded sheets stand in sprite batches, and the settings strip (sound,
// language and palette switches on their banners) stays laid out and
// tappable at every window ratio and scale factor, through resizes too.
#include "flow_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/resources/sprite_frame.h"
#include "engine/resources/texture.h"
#include "engine/scene/sprite.h"
#include "game/progress/options.h"
#include "game/progress/settings.h"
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

namespace {
struct Window {
    eng::Size size;
    float scaleFactor;
};
// 4:3 to 21:9 at both scale factors the layout knows; 1266 x 585 at 2 is a
// phone of 844 x 390 CSS pixels at device ratio 3 in the browser edition.
const Window kStripWindows[] = {
    {{1024, 768}, 1}, {{960, 640}, 1},  {{1136, 640}, 1},  {{1266, 585}, 2}, {{2400, 1080}, 1},
    {{844, 390}, 1},  {{960, 640}, 2},  {{1920, 1080}, 1}, {{1200, 540}, 2}, {{2520, 1080}, 1},
};

// A node's box on the screen.
eng::Rect screenBox(const eng::Node* node) {
    const eng::Size c = node->contentSize();
    const eng::Vec2 a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({c.width, c.height});
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool contains(const eng::Rect& outer, const eng::Rect& inner) {
    const float e = 0.01f;
    return inner.minX() >= outer.minX() - e && inner.maxX() <= outer.maxX() + e && inner.minY() >= outer.minY() - e &&
           inner.maxY() <= outer.maxY() + e;
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

std::string text(const eng::Rect& r) {
    return testing::PrintToString(std::vector<float>{r.minX(), r.minY(), r.maxX(), r.maxY()});
}

// What the three switches govern, to see which one a tap reached.
struct Switches {
    bool sound = isBackMusic;
    GameLanguage language = currentLanguage();
    ColorPalette palette = currentPalette();
};
}  // namespace

class SettingsStrip : public FlowFixture {
protected:
    // The open settings strip of the running title in a w window: the sound
    // banner folds out of the gear, the options banner continues it to the
    // left, every switch lies on its own banner clear of the others, and a
    // tap on a switch's centre flips that switch's setting and no other.
    void expectStripWorks(const eng::Size& w) {
        StartScene* t = title();
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->settingsOpen());
        const eng::Node* soundBanner = t->getChildByTag(StartScene::kBannerTag);
        const eng::Node* optionsBanner = t->getChildByTag(StartScene::kOptionsBannerTag);
        const eng::Node* gear = t->menu()->getChildByTag(StartScene::kSettingsTag);
        const eng::Node* sound = t->menu()->getChildByTag(StartScene::kSoundTag);
        const eng::Node* language = t->languageSwitch();
        const eng::Node* palette = t->paletteSwitch();
        ASSERT_TRUE(soundBanner && optionsBanner && gear && sound && language && palette);
        for (const eng::Node* n : {soundBanner, optionsBanner, sound, language, palette}) EXPECT_TRUE(n->isVisible());

        const eng::Rect sb = screenBox(soundBanner), ob = screenBox(optionsBanner), g = screenBox(gear);
        const eng::Rect s = screenBox(sound), l = screenBox(language), p = screenBox(palette);
        EXPECT_TRUE(contains(sb, s)) << "sound switch " << text(s) << " off its banner " << text(sb);
        EXPECT_TRUE(contains(ob, l)) << "language switch " << text(l) << " off its banner " << text(ob);
        EXPECT_TRUE(contains(ob, p)) << "palette switch " << text(p) << " off its banner " << text(ob);
        EXPECT_FALSE(overlap(s, l)) << "sound " << text(s) << " and language " << text(l);
        EXPECT_FALSE(overlap(s, p)) << "sound " << text(s) << " and palette " << text(p);
        EXPECT_FALSE(overlap(l, p)) << "language " << text(l) << " and palette " << text(p);
        EXPECT_NEAR(s.midX(), sb.midX(), 0.05f * sb.size.width) << "the sound switch sits mid-banner";

        // One strip: the sound banner overlaps only the gear's left edge, the
        // options banner just the sound banner's left end, on one line.
        EXPECT_NEAR(sb.maxX() - g.minX(), 0.1875f * g.size.width, 0.5f);
        EXPECT_GT(ob.maxX(), sb.minX()) << "a gap between the banners";
        EXPECT_LT(ob.maxX() - sb.minX(), 0.05f * sb.size.width) << "the options banner covers the sound banner";
        EXPECT_NEAR(ob.minY(), sb.minY(), 0.5f);
        EXPECT_NEAR(ob.size.height, sb.size.height, 0.5f);
        EXPECT_GE(ob.minX(), 0) << "the strip runs off the window";
        EXPECT_LE(g.maxX(), w.width);

        struct Case {
            const char* name;
            eng::Vec2 centre;
            bool soundFlips, languageFlips, paletteFlips;
        };
        const Case taps[] = {{"sound", screenCentre(sound), true, false, false},
                             {"language", screenCentre(language), false, true, false},
                             {"palette", screenCentre(palette), false, false, true}};
        for (const Case& c : taps) {
            const Switches before;
            tap(c.centre);
            const Switches after;
            EXPECT_EQ(after.sound != before.sound, c.soundFlips) << "tap on the " << c.name << " switch";
            EXPECT_EQ(after.language != before.language, c.languageFlips) << "tap on the " << c.name << " switch";
            EXPECT_EQ(after.palette != before.palette, c.paletteFlips) << "tap on the " << c.name << " switch";
        }
        EXPECT_TRUE(t->settingsOpen()) << "a switch leaves the strip open";
    }
};

TEST_F(SettingsStrip, EverySwitchSitsOnItsBannerAndTakesItsOwnTapAtEveryWindow) {
    for (const Window& w : kStripWindows) {
        SCOPED_TRACE(testing::Message() << w.size.width << "x" << w.size.height << " at " << w.scaleFactor);
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window(w.size, w.scaleFactor);
        launch();
        ASSERT_NE(title(), nullptr);
        tapNode(title()->menu()->getChildByTag(StartScene::kSettingsTag));
        expectStripWorks(w.size);
    }
}

TEST_F(SettingsStrip, AStripOpenThroughAResizeIsLaidOutForEachNewWindow) {
    launch();
    ASSERT_NE(title(), nullptr);
    tapNode(title()->menu()->getChildByTag(StartScene::kSettingsTag));
    for (const Window& w : kStripWindows) {
        SCOPED_TRACE(testing::Message() << w.size.width << "x" << w.size.height << " at " << w.scaleFactor);
        eng::Director::instance().resize(w.size, w.scaleFactor);
        frames(1);
        expectStripWorks(w.size);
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
