/*
 * Tests running an application without a window: a text script is parsed into commands, and the
 * platform plays them frame by frame against the director. Launching the app already runs one
 * frame, so the frame totals below start from 1. A small app that moves a sprite to every tap
 * serves as the subject, and its taps, events and sprite position are compared with what the
 * script asked for. The director is shared by the whole process and has to be reset between two
 * runs in one test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/display.h"
#include "engine/platform/headless.h"
#include "engine/scene/actions.h"
#include "engine/scene/application.h"
#include "engine/scene/sprite.h"
#include "scene_fixture.h"

namespace {

using eng::HeadlessConfig;
using eng::HeadlessPlatform;
using eng::ScriptCommand;
using eng::Vec2;
using scene_test::SceneTest;

TEST(HeadlessScript, BadLinesAreReportedWithTheirLineNumber) {
    struct Case {
        const char* script;
        int line;
        const char* mentions;
    };
    const Case cases[] = {
        {"tap 1 2\njump 3 4\n", 2, "unknown command 'jump'"},
        {"# comment\n\ndown 10\n", 3, "takes X and Y"},
        {"move 1 two\n", 1, "bad coordinates"},
        {"wait\n", 1, "wait"},
        {"wait 1.5x\n", 1, "bad frame count"},
        {"wait -2s\n", 1, "bad seconds"},
        {"wait 12abc\n", 1, "bad frame count"},
        {"up 1 2 3\n", 1, "takes X and Y"},
        {"tap 1 2\nwait 3\nback now\n", 3, "no arguments"},
        {"tap nan 2\n", 1, "bad coordinates"},
    };
    for (const Case& c : cases) {
        eng::ScriptParseResult r = eng::parseHeadlessScript(c.script);
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_EQ(r.errorLine, c.line) << c.script;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the line number.
        EXPECT_EQ(r.error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        // One bad line discards the script, including good commands before it such as the tap in
        // the first case.
        EXPECT_TRUE(r.commands.empty());
    }
}

TEST(HeadlessScript, ParsesEveryCommandSkippingCommentsAndBlankLines) {
    // Mixes in leading blanks, a carriage return before a line feed and a comment behind a
    // command, none of which may change what is parsed.
    eng::ScriptParseResult r = eng::parseHeadlessScript(
        "# a play\n\n  down 10 20\nmove 15.5 20\r\nup 16 21\ntap 480 320  # start\nback\nwait 3\nwait 1.5s\nwait 0s\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.commands.size(), 8u);
    using K = ScriptCommand::Kind;
    EXPECT_EQ(r.commands[0].kind, K::Down);
    EXPECT_EQ(r.commands[0].point, Vec2(10, 20));
    EXPECT_EQ(r.commands[0].line, 3);
    EXPECT_EQ(r.commands[1].point, Vec2(15.5f, 20));
    EXPECT_EQ(r.commands[3].kind, K::Tap);
    EXPECT_EQ(r.commands[4].kind, K::Back);
    EXPECT_EQ(r.commands[5].frames, 3u);
    // Seconds become frames at 60 a second: 1.5 * 60 = 90.
    EXPECT_EQ(r.commands[6].frames, 90u);
    // Waiting zero seconds is valid and gives a command with no frames.
    EXPECT_EQ(r.commands[7].frames, 0u);
}

// Every whitespace-only line is blank, whatever the blank: a line of only a
// vertical tab or form feed once read past an empty word list.
TEST(HeadlessScript, LinesOfAnyBlanksAreBlankLines) {
    const char* const scripts[] = {"\v\n", "\f\n", "\v", " \f\t\v\r\n", "\v# note\n"};
    for (const char* text : scripts) {
        eng::ScriptParseResult r = eng::parseHeadlessScript(text);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.commands.empty());
    }
    eng::ScriptParseResult r = eng::parseHeadlessScript("\vtap 1 2\f\n\f\nwait 3\v\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].point, Vec2(1, 2));
    EXPECT_EQ(r.commands[1].line, 3);
}

// A tiny game: one layer that moves a sprite to every tap and ends on back.
class TapApp : public eng::Application {
public:
    // Builds the scene and asks the director to run it, or returns false before creating anything
    // when told to refuse. The raw pointers kept here are borrowed from the scene, so they are
    // good only while it lives.
    bool applicationDidFinishLaunching() override {
        if (refuse) return false;
        eng::Scene* scene = eng::Scene::create();
        layer = eng::createAutoreleased<TapLayer>();
        // Set before any input can arrive, since the touch handler uses it without a check.
        layer->app = this;
        layer->enableTouch(-127);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        sprite = eng::Sprite::createWithTexture(scene_test::solidTexture(10, 10, "dot"));
        layer->addChild(sprite);
        eng::Director::instance().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        events.push_back("background");
        // Stops the frame loop while in the background; the matching call on return starts it
        // again.
        eng::Director::instance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        events.push_back("foreground");
        eng::Director::instance().startAnimation();
    }

    struct TapLayer : eng::Layer {
        // Accepts the touch so that its end is reported to this layer as well.
        bool touchBegan(eng::Touch*) override { return true; }
        void touchEnded(eng::Touch* t) override {
            app->taps.push_back(t->location());
            // A tap can come while the last move is still under way. Without this two moves would
            // set the position in turn.
            app->sprite->stopAllActions();
            app->sprite->runAction(eng::MoveTo::create(0.5f, t->location()));
        }
        void keyBackClicked() override { eng::Director::instance().end(); }
        TapApp* app = nullptr;
    };

    bool refuse = false;
    TapLayer* layer = nullptr;
    eng::Sprite* sprite = nullptr;
    std::vector<Vec2> taps;
    std::vector<std::string> events;
};

class Headless : public SceneTest {};

TEST_F(Headless, LaunchSetsTheWindowAndRunsAScriptFrameByFrame) {
    HeadlessConfig cfg;
    cfg.windowPoints = eng::Size(1280, 800);
    cfg.contentScaleFactor = 2;
    HeadlessPlatform platform(cfg);
    TapApp app;
    std::vector<std::uint64_t> hooked;
    // Set before the launch so that the launch's own frame, index 0, is reported too.
    platform.setOnFrameEnd([&](std::uint64_t i) { hooked.push_back(i); });
    ASSERT_TRUE(platform.launch(app));
    EXPECT_EQ(eng::display::windowSize(), eng::Size(1280, 800));
    EXPECT_EQ(eng::display::contentScaleFactor(), 2.0f);
    std::string error;
    ASSERT_TRUE(platform.runScript("wait 1\ntap 100 50\nwait 0.5s\n", &error)) << error;
    EXPECT_EQ(platform.frameIndex(), 33u);  // launch's frame 0 + 1 + the tap's frame + 30
    // The index counts from 0, so 33 frames end with index 32.
    ASSERT_EQ(hooked.size(), 33u);
    EXPECT_EQ(hooked.front(), 0u);
    EXPECT_EQ(hooked.back(), 32u);
    ASSERT_EQ(app.taps.size(), 1u);
    EXPECT_EQ(app.taps[0], Vec2(100, 50));
    EXPECT_EQ(app.sprite->position(), Vec2(100, 50));  // the 0.5 s move is complete
    auto quads = platform.recorder().findByTextureName("dot");
    ASSERT_EQ(quads.size(), 1u);
    // Quads are in points: the centre matches the tap although the scale factor is 2.
    EXPECT_EQ(quads[0]->center(), Vec2(100, 50));
}

TEST_F(Headless, BadScriptRunsNothing) {
    HeadlessPlatform platform;
    TapApp app;
    ASSERT_TRUE(platform.launch(app));
    std::string error;
    EXPECT_FALSE(platform.runScript("tap 10 10\nwait 5\nfly\n", &error));
    EXPECT_EQ(error, "line 3: unknown command 'fly'");
    EXPECT_EQ(platform.frameIndex(), 1u);  // only launch's frame
    EXPECT_TRUE(app.taps.empty());
    // A file that can't be read is a failure as well, and the message names its path.
    EXPECT_FALSE(platform.runScriptFile("/nonexistent/script.txt", &error));
    EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}

TEST_F(Headless, ScriptFilesRunLikeText) {
    const std::string path = ::testing::TempDir() + "/headless_script.txt";
    {
        // The inner block closes the stream, which writes the text out before the platform opens
        // the file.
        std::ofstream out(path);
        out << "# two taps\ntap 10 10\nwait 2\ntap 20 20\n";
    }
    HeadlessPlatform platform;
    TapApp app;
    ASSERT_TRUE(platform.launch(app));
    ASSERT_TRUE(platform.runScriptFile(path));
    // The script ends right after the second tap, so a tap needs no wait behind it to be complete.
    EXPECT_EQ(app.taps.size(), 2u);
}

TEST_F(Headless, RunsAreReproducibleFrameForFrame) {
    auto play = [&]() {
        // Removes what the previous run left in the director; otherwise the second run would not
        // start from the same state.
        eng::Director::instance().reset();
        HeadlessPlatform platform;
        TapApp app;
        std::vector<Vec2> trace;
        // The sprite exists by the first call because the app creates it before the launch's frame
        // is run.
        platform.setOnFrameEnd([&](std::uint64_t) { trace.push_back(app.sprite->position()); });
        EXPECT_TRUE(platform.launch(app));
        EXPECT_TRUE(platform.runScript("tap 300 200\nwait 7\ndown 10 10\nmove 50 50\nup 60 60\nwait 40\n"));
        return trace;
    };
    std::vector<Vec2> first = play();
    std::vector<Vec2> second = play();
    // The launch and the tap take one frame each and the waits 7 and 40, which makes 49. Down,
    // move and up take no frame of their own.
    ASSERT_EQ(first.size(), 49u);
    // Compares the floats exactly: the same script has to give the same positions, not merely
    // close ones.
    EXPECT_EQ(first, second);
}

TEST_F(Headless, BackKeyEndingTheAppStopsTheRunAndLifecycleReachesTheApp) {
    HeadlessConfig cfg;
    // Zero means no limit here, so the back key is what ends this run.
    cfg.maxFrames = 0;  // until the director ends
    HeadlessPlatform platform(cfg);
    TapApp app;
    ASSERT_TRUE(platform.launch(app));
    platform.stepFrames(3);
    platform.enterBackground();
    platform.stepFrames(10);
    // One frame from the launch and three steps were drawn; the ten in the background were not.
    EXPECT_EQ(platform.recorder().framesRecorded(), 4u);  // the loop is stopped
    platform.enterForeground();
    platform.stepFrames(2);
    EXPECT_EQ(platform.recorder().framesRecorded(), 6u);
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground"}));
    ASSERT_TRUE(platform.runScript("back\nwait 100\n"));
    EXPECT_TRUE(eng::Director::instance().isEnded());
    // 1 + 3 + 10 + 2 = 16: the index goes on counting in the background, unlike the drawn frames,
    // and neither back nor the wait adds to it.
    EXPECT_EQ(platform.frameIndex(), 16u);  // the wait after back ran nothing
}

TEST_F(Headless, RunReportsARefusedLaunchAndStopsAtTheFrameLimit) {
    HeadlessConfig cfg;
    cfg.maxFrames = 25;
    {
        HeadlessPlatform platform(cfg);
        TapApp app;
        app.refuse = true;
        // A refused launch comes back as 1, while a run that reaches its limit returns 0.
        EXPECT_EQ(platform.run(app), 1);
        EXPECT_EQ(eng::Application::instance(), &app);
    }
    // Needed before a second app is launched in the same test.
    eng::Director::instance().reset();
    HeadlessPlatform platform(cfg);
    TapApp app;
    EXPECT_EQ(platform.run(app), 0);
    // The limit includes the frame run by the launch.
    EXPECT_EQ(platform.frameIndex(), 25u);
}

}  // namespace

namespace {

// Counts what reaches it, as an offscreen GL renderer would draw it.
struct CountingRenderer : eng::Renderer {
    void beginFrame(const eng::FrameInfo& info) override {
        ++frames;
        // Copied, as the frame info is only a reference passed in for this call.
        window = info.windowPoints;
    }
    void submit(const eng::DrawQuad&) override { ++quads; }
    void endFrame() override {}
    // Nothing is drawn, so there are no draw calls to report.
    unsigned drawCallsLastFrame() const override { return 0; }
    int frames = 0, quads = 0;
    eng::Size window;
};

class HeadlessRenderer : public scene_test::SceneTest {};

TEST_F(HeadlessRenderer, FramesGoToTheGivenRendererInsteadOfTheRecorder) {
    // Lives on the stack outside the platform's block, so the platform may only borrow it, and the
    // counts can be read after the platform is gone.
    CountingRenderer gl;
    HeadlessConfig cfg;
    cfg.renderer = &gl;
    cfg.windowPoints = eng::Size(800, 480);
    {
        HeadlessPlatform platform(cfg);
        TapApp app;
        ASSERT_TRUE(platform.launch(app));
        platform.stepFrames(4);
        EXPECT_EQ(platform.renderer(), &gl);
        // The platform's own recorder stays idle once another renderer is given.
        EXPECT_EQ(platform.recorder().framesRecorded(), 0u);
    }
    // The launch's frame and four steps.
    EXPECT_EQ(gl.frames, 5);
    EXPECT_EQ(gl.quads, 5);  // the one sprite, every frame
    EXPECT_EQ(gl.window, eng::Size(800, 480));
}

}  // namespace
