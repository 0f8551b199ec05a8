// A running scene on the director with a recording renderer, and touches
// delivered through the engine's dispatcher, for the widget tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/display.h"
#include "engine/core/files.h"
#include "engine/render/recording_renderer.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/ui/atlas_font.h"
#include "engine/ui/bmfont.h"

namespace eng::testing {

constexpr float kFrame = 1.0f / 60.0f;

class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        files::setContentRoot(UI_FIXTURES_DIR);
        Director& d = Director::instance();
        d.reset();
        d.setWinSize(Size(960, 640));
        d.setContentScaleFactor(1);
        d.setRenderer(&recorder);
        scene = Scene::create();
        d.runWithScene(scene);
        frame();
    }
    void TearDown() override {
        Director::instance().reset();
        BMFontCache::instance().clear();
        AtlasFontCache::instance().clear();
        TextureCache::instance().removeAllTextures();
        Director::instance().setContentScaleFactor(1);
    }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) Director::instance().mainLoop(kFrame);
    }
    TouchDispatcher& touches() { return Director::instance().touchDispatcher(); }
    void down(Vec2 p, int id = 0) { touches().touchDown(id, p); }
    void move(Vec2 p, int id = 0) { touches().touchMove(id, p); }
    void up(Vec2 p, int id = 0) { touches().touchUp(id, p); }
    void tap(Vec2 p) {
        down(p);
        frame();
        up(p);
        frame();
    }
    // Moves from a to b in `steps` moves, one frame each.
    void drag(Vec2 a, Vec2 b, int steps, bool release = true) {
        down(a);
        frame();
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            move(a + (b - a) * t);
            frame();
        }
        if (release) up(b);
    }

    RecordingRenderer recorder;
    Scene* scene = nullptr;
};

// A touch handler that records what reaches it, at a given priority.
class ProbeLayer : public Layer {
public:
    static ProbeLayer* create(int priority) {
        auto* l = createAutoreleased<ProbeLayer>();
        if (l) l->enableTouch(priority, true);
        return l;
    }
    bool touchBegan(Touch*) override {
        ++began;
        return true;
    }
    void touchEnded(Touch*) override { ++ended; }
    int began = 0;
    int ended = 0;
};

}  // namespace eng::testing
