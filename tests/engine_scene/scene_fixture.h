// Shared set-up of the scene tests: a fresh director with a 960 x 640
// window, scale factor 1 and a recording renderer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/display.h"
#include "engine/core/ref.h"
#include "engine/render/recording_renderer.h"
#include "engine/resources/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"

namespace scene_test {

constexpr float kDt = 1.0f / 60.0f;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director& d = eng::Director::instance();
        d.reset();
        d.setWinSize(eng::Size(960, 640));
        d.setContentScaleFactor(1);
        d.setRenderer(&recorder);
    }
    void TearDown() override {
        eng::Director::instance().reset();
        eng::AutoreleasePool::instance().drain();
    }

    eng::Director& director() { return eng::Director::instance(); }

    // Runs a scene and steps one frame so it has entered.
    eng::Scene* startScene() {
        eng::Scene* s = eng::Scene::create();
        director().runWithScene(s);
        director().mainLoop(kDt);
        return s;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) director().mainLoop(kDt);
    }

    eng::RecordingRenderer recorder;
};

// A solid texture of w x h pixels.
inline eng::Texture* solidTexture(int w, int h, const std::string& name) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 255);
    return eng::Texture::createWithRGBA(w, h, std::move(px), name);
}

// Counts its destructions.
class CountedNode : public eng::Node {
public:
    static CountedNode* create(int* deaths) {
        auto* n = eng::createAutoreleased<CountedNode>();
        if (n) n->deaths_ = deaths;
        return n;
    }
    ~CountedNode() override {
        if (deaths_) ++*deaths_;
    }

private:
    int* deaths_ = nullptr;
};

}  // namespace scene_test
