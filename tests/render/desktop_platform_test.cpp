// The desktop platform's event mapping, run on SDL's offscreen video driver
// with synthetic SDL events: the left mouse button as one finger (window
// pixels to points), Escape and Backspace as the back key, focus as the
// background and foreground events, F12 as a screenshot, closing as the end.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/files.h"
#include "engine/render/gl/png_file.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace eng {
namespace {

void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
}

void pushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// Records what reaches the game.
class ProbeLayer : public Layer {
public:
    static ProbeLayer* create() { return createAutoreleased<ProbeLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        enableTouch(0, true);
        setKeypadEnabled(true);
        return true;
    }
    bool touchBegan(Touch* t) override { began.push_back(t->location()); return true; }
    void touchMoved(Touch* t) override { moved.push_back(t->location()); }
    void touchEnded(Touch* t) override { ended.push_back(t->location()); }
    void keyBackClicked() override { ++backs; }
    std::vector<Vec2> began, moved, ended;
    int backs = 0;
};

class ProbeApp : public Application {
public:
    explicit ProbeApp(float scale) : scale_(scale) {}
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        probe = ProbeLayer::create();
        scene->addChild(probe);
        Director::instance().runWithScene(scene);
        // Once the layer has entered (and registered its handlers), feed the
        // events; the platform reads them before the next frame.
        probe->scheduleOnce([this](float) { pushEvents(); }, 0, "events");
        // Some frames later the player drags the window to 800 × 500 points.
        probe->scheduleOnce([this](float) {
            SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), static_cast<int>(800 * scale_), static_cast<int>(500 * scale_));
        }, 0.05f, "resize");
        // Close the window a few frames later.
        probe->scheduleOnce([](float) {
            SDL_Event q{};
            q.type = SDL_QUIT;
            SDL_PushEvent(&q);
        }, 0.1f, "close");
        return true;
    }
    void pushEvents() {
        // Window pixels: scale × points, y down.
        const auto px = [this](float p) { return static_cast<int>(p * scale_); };
        pushMouse(SDL_MOUSEBUTTONDOWN, px(100), px(40));
        pushMouse(SDL_MOUSEMOTION, px(150), px(60));
        pushMouse(SDL_MOUSEBUTTONUP, px(200), px(80));
        pushMouse(SDL_MOUSEBUTTONDOWN, px(10), px(10), SDL_BUTTON_RIGHT);  // not a finger
        pushMouse(SDL_MOUSEMOTION, px(20), px(20));                         // no finger down
        pushKey(SDLK_ESCAPE);
        pushKey(SDLK_BACKSPACE);
        pushKey(SDLK_ESCAPE, true);  // key repeat: not another back
        pushKey(SDLK_F12);
        pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
        pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);  // no second background event
        pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }

    ProbeLayer* probe = nullptr;
    int background = 0, foreground = 0;

private:
    float scale_;
};

class DesktopPlatformTest : public ::testing::TestWithParam<float> {
protected:
    // F12 writes into the working folder: give each run its own, so that
    // tests running side by side do not share "pelvar-1.png".
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        char tmpl[] = "/tmp/pelvar-desktop-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        Director::instance().reset();
        std::remove("pelvar-1.png");
        if (chdir(previous_) == 0) rmdir(dir_.c_str());
    }
    std::string dir_;
    char previous_[4096] = {0};
};

TEST_P(DesktopPlatformTest, SdlEventsBecomeTouchesKeysAndLifecycleEvents) {
    const float scale = GetParam();
    DesktopConfig c;
    c.scaleFactor = scale;
    c.vsync = false;
    c.sound = false;
    c.maxFrames = 600;  // a bound, should the close never arrive
    DesktopSdlPlatform platform(c);
    ProbeApp app(scale);
    ASSERT_EQ(platform.run(app), kExitOk) << platform.error();
    ASSERT_NE(app.probe, nullptr);
    EXPECT_LT(Director::instance().frameCount(), 600u) << "closing the window ends the loop";

    ASSERT_EQ(app.probe->began.size(), 1u);
    EXPECT_EQ(app.probe->began[0], Vec2(100, 600));  // y flipped into points
    ASSERT_EQ(app.probe->moved.size(), 1u);
    EXPECT_EQ(app.probe->moved[0], Vec2(150, 580));
    ASSERT_EQ(app.probe->ended.size(), 1u);
    EXPECT_EQ(app.probe->ended[0], Vec2(200, 560));
    EXPECT_EQ(app.probe->backs, 2);
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
    EXPECT_EQ(Director::instance().winSize(), Size(800, 500)) << "a resize changes the window in points";

    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(readPng("pelvar-1.png", w, h, px)) << "F12 writes a screenshot";
    EXPECT_EQ(w, static_cast<int>(960 * scale)) << "F12 came before the resize";
    EXPECT_EQ(h, static_cast<int>(640 * scale));
}

INSTANTIATE_TEST_SUITE_P(Scale, DesktopPlatformTest, ::testing::Values(1.0f, 2.0f),
                         [](const auto& info) { return info.param == 1.0f ? std::string("x1") : std::string("x2"); });

TEST(DesktopPlatformNoDisplay, SaysWhyAndStartsNothing) {
    setenv("SDL_VIDEODRIVER", "no_such_video_driver", 1);
    DesktopConfig c;
    c.sound = false;
    DesktopSdlPlatform platform(c);
    struct NeverApp : Application {
        bool applicationDidFinishLaunching() override { return started = true; }
        bool started = false;
    } app;
    EXPECT_EQ(platform.run(app), kExitNoPlatform);
    EXPECT_FALSE(app.started);
    EXPECT_NE(platform.error().find("window"), std::string::npos) << platform.error();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

}  // namespace
}  // namespace eng
