// A window that changes size while the game runs: the director's one resize
// path, the notice every stacked scene's nodes get, and the headless
// script's "resize W H".
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/display.h"
#include "engine/platform/headless.h"
#include "engine/scene/application.h"
#include "engine/scene/sprite.h"
#include "scene_fixture.h"

namespace {

using eng::Size;
using scene_test::SceneTest;

// Records the sizes it was told of; optionally replaces itself in its
// parent by a fresh node when told (as a screen rebuilt in place does).
class Listener : public eng::Node {
public:
    static Listener* create(std::vector<std::string>* log, std::string name) {
        Listener* n = eng::createAutoreleased<Listener>();
        n->log_ = log;
        n->name_ = std::move(name);
        return n;
    }
    void onWindowResized(const Size& window) override {
        log_->push_back(name_ + " " + std::to_string(int(window.width)) + "x" + std::to_string(int(window.height)));
        if (replaceMe) {
            eng::Node* parent = this->parent();
            parent->addChild(Listener::create(log_, name_ + "'"));
            parent->removeChild(this, true);
            return;
        }
        eng::Node::onWindowResized(window);
    }
    bool replaceMe = false;

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

class Resize : public SceneTest {};

TEST_F(Resize, EveryStackedSceneHearsOnceAndTheNextFrameHasTheNewSize) {
    std::vector<std::string> log;
    eng::Scene* under = startScene();
    Listener* a = Listener::create(&log, "a");
    under->addChild(a);
    a->addChild(Listener::create(&log, "a.child"));
    eng::Scene* top = eng::Scene::create();
    Listener* b = Listener::create(&log, "b");
    b->replaceMe = true;
    top->addChild(b);
    top->addChild(Listener::create(&log, "c"));
    director().pushScene(top);
    frames(1);

    director().resize(Size(1200, 540), 2);
    EXPECT_EQ(director().winSize(), Size(1200, 540));
    EXPECT_EQ(director().contentScaleFactor(), 2.0f);
    // Bottom scene first; the replacement of b, built for the new size,
    // is not told again, and b's sibling still is.
    EXPECT_EQ(log, (std::vector<std::string>{"a 1200x540", "a.child 1200x540", "b 1200x540", "c 1200x540"}));
    frames(1);
    EXPECT_EQ(recorder.frameInfo().windowPoints, Size(1200, 540));
    EXPECT_EQ(recorder.frameInfo().contentScaleFactor, 2.0f);

    // The same size again, or a size that is no size, tells nobody.
    log.clear();
    director().resize(Size(1200, 540), 2);
    director().resize(Size(0, 540), 2);
    director().resize(Size(800, 600), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director().winSize(), Size(1200, 540));
}

TEST(HeadlessScriptResize, ParsesWidthAndHeightAndRefusesAnythingElse) {
    eng::ScriptParseResult ok = eng::parseHeadlessScript("wait 1\nresize 1200 540 # landscape phone\n");
    ASSERT_TRUE(ok.ok) << ok.error;
    ASSERT_EQ(ok.commands.size(), 2u);
    EXPECT_EQ(ok.commands[1].kind, eng::ScriptCommand::Kind::Resize);
    EXPECT_EQ(ok.commands[1].point, eng::Vec2(1200, 540));
    for (const char* bad : {"resize 1200\n", "resize 0 540\n", "resize 1200 -1\n", "resize wide 540\n",
                            "resize 1 2 3\n", "resize 99999 540\n"}) {
        eng::ScriptParseResult r = eng::parseHeadlessScript(std::string("tap 1 1\n") + bad);
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_EQ(r.errorLine, 2) << bad;
    }
}

class OneScene : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        eng::Scene* s = eng::Scene::create();
        s->addChild(Listener::create(&log, "screen"));
        eng::Director::instance().runWithScene(s);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    std::vector<std::string> log;
};

TEST_F(Resize, AScriptedResizeReachesTheScreenAndTheFrames) {
    eng::HeadlessPlatform platform;
    OneScene app;
    ASSERT_TRUE(platform.launch(app));
    std::string error;
    ASSERT_TRUE(platform.runScript("wait 2\nresize 844 390\nwait 1\n", &error)) << error;
    EXPECT_EQ(app.log, (std::vector<std::string>{"screen 844x390"}));
    EXPECT_EQ(platform.windowSizeInPoints(), Size(844, 390));
    EXPECT_EQ(platform.recorder().frameInfo().windowPoints, Size(844, 390));
}

// The content is drawn at factor 1 or 2.  Any other factor a platform
// hands over keeps the platform's pixels: the director takes the factor the
// content supports and the window in points follows from the pixels.
TEST_F(Resize, AnyPlatformFactorIsDrawnAtOneOrTwoOverTheSamePixels) {
    struct Case {
        float factor;
        Size platform;
        float drawnAt;
        Size points;
    };
    const Case cases[] = {
        {3, Size(844, 390), 2, Size(1266, 585)},    // a 3x phone
        {1.5f, Size(960, 640), 2, Size(720, 480)},  // a browser zoomed to 150 %
        {1.25f, Size(960, 640), 1, Size(1200, 800)},
        {4, Size(400, 300), 2, Size(800, 600)},
        {2, Size(1200, 540), 2, Size(1200, 540)},
        {1, Size(960, 640), 1, Size(960, 640)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        const Size pixels(c.platform.width * c.factor, c.platform.height * c.factor);
        // The platform sets the window and the factor in either order, or
        // resizes to them.
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(way);
            director().reset();
            director().setWinSize(Size(960, 640));
            director().setContentScaleFactor(1);
            director().setRenderer(&recorder);
            if (way == 0) {
                director().setWinSize(c.platform);
                director().setContentScaleFactor(c.factor);
            } else if (way == 1) {
                director().setContentScaleFactor(c.factor);
                director().setWinSize(c.platform);
            } else {
                director().resize(c.platform, c.factor);
            }
            EXPECT_EQ(director().contentScaleFactor(), c.drawnAt);
            EXPECT_EQ(eng::display::contentScaleFactor(), c.drawnAt);
            EXPECT_EQ(director().winSize(), c.points);
            EXPECT_EQ(director().winSizeInPixels(), pixels) << "the platform's pixels, all of them";
            EXPECT_FLOAT_EQ(director().pointsPerPlatformPoint(), c.factor / c.drawnAt);
            EXPECT_EQ(director().pointFromPlatform(eng::Vec2(c.platform.width, c.platform.height)),
                      eng::Vec2(c.points.width, c.points.height))
                << "the platform's far corner is the window's";
            frames(1);
            EXPECT_EQ(recorder.frameInfo().windowPoints, c.points);
            EXPECT_EQ(recorder.frameInfo().contentScaleFactor, c.drawnAt);
            // A picture keeps its pixels: 64 pixels wide is 64 pixels drawn.
            auto* sprite = eng::Sprite::createWithTexture(scene_test::solidTexture(64, 32, "t"));
            EXPECT_FLOAT_EQ(sprite->contentSize().width * c.drawnAt, 64);
        }
    }
}

TEST_F(Resize, TheSameWindowAtAnotherPlatformFactorTellsNobody) {
    std::vector<std::string> log;
    startScene()->addChild(Listener::create(&log, "a"));
    director().resize(Size(844, 390), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"a 1266x585"}));
    // 1266 x 585 at 2 is the same window as drawn.
    director().resize(Size(1266, 585), 2);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(director().pointsPerPlatformPoint(), 1.0f);
    director().resize(Size(844, 390), 1.5f);
    EXPECT_EQ(log.back(), "a 633x292");
    director().setContentScaleFactor(-3);  // refused, nothing changes
    director().resize(Size(844, 390), std::numeric_limits<float>::infinity());
    EXPECT_EQ(director().contentScaleFactor(), 2.0f);
    EXPECT_EQ(director().winSize(), Size(633, 292.5f));
}

// Records where touches land, in the window's points.
class TouchPad : public eng::Layer {
public:
    static TouchPad* create() { return eng::createAutoreleased<TouchPad>(); }
    bool touchBegan(eng::Touch* touch) override {
        downs.push_back(touch->location());
        return true;
    }
    void touchEnded(eng::Touch* touch) override { ups.push_back(touch->location()); }
    std::vector<eng::Vec2> downs, ups;
};

class PadScene : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        eng::Scene* s = eng::Scene::create();
        pad = TouchPad::create();
        pad->enableTouch(0);
        s->addChild(pad);
        s->addChild(Listener::create(&log, "screen"));
        eng::Director::instance().runWithScene(s);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    TouchPad* pad = nullptr;
    std::vector<std::string> log;
};

// A headless run at the 3x phone's factor: the script speaks the platform's
// points, the screens see the window's.
TEST_F(Resize, AHeadlessRunAtFactorThreeTakesTouchesAndResizesInThePlatformsPoints) {
    eng::HeadlessConfig config;
    config.windowPoints = Size(844, 390);
    config.contentScaleFactor = 3;
    eng::HeadlessPlatform platform(config);
    PadScene app;
    ASSERT_TRUE(platform.launch(app));
    EXPECT_EQ(director().winSize(), Size(1266, 585));
    std::string error;
    ASSERT_TRUE(platform.runScript("tap 844 390\ntap 100 50\nresize 390 844\nwait 1\n", &error)) << error;
    EXPECT_EQ(app.pad->downs, (std::vector<eng::Vec2>{{1266, 585}, {150, 75}}));
    EXPECT_EQ(app.pad->ups, app.pad->downs);
    EXPECT_EQ(app.log, (std::vector<std::string>{"screen 585x1266"}));
    EXPECT_EQ(platform.recorder().frameInfo().windowPoints, Size(585, 1266));
    EXPECT_EQ(platform.recorder().frameInfo().contentScaleFactor, 2.0f);
}

}  // namespace
