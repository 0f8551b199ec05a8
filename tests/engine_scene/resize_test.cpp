// A window that changes size while the game runs: the director's one resize
// path, the notice every stacked scene's nodes get, and the headless
// script's "resize W H".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/display.h"
#include "engine/platform/headless.h"
#include "engine/scene/application.h"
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

}  // namespace
