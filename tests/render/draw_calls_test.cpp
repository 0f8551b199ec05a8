// Draw calls of the game's busiest screens through the GL renderer
// offscreen: the title, and a running play of every stage (the hero
// walking, the clock and the items bar live), with the 1x pictures and with
// their -hd twins.  Small pictures share texture pages, so a frame costs a
// call per run of sheets rather than per picture; these hold that, and name
// the runs when a frame costs more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/display.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/sdl_gl_surface.h"
#include "engine/resources/plist.h"
#include "engine/resources/texture.h"
#include "engine/ui/atlas_font.h"
#include "engine/ui/bmfont.h"
#include "flow_fixture.h"
#include "game/play/character.h"
#include "game/play/map_layer.h"
#include "game/shell/dev_entry.h"
#include "game/shell/main_scene.h"

namespace {

// The two picture sets: the 1x set at the design size, and the -hd twins on
// a phone's window at two pixels per point (1.83 pixels per design point).
// Pictures over 2044 pixels wide stay textures of their own, so the -hd set
// can cost more calls.
struct PictureSet {
    const char* name;
    eng::Size window;
    float factor;
    unsigned titleCalls, playCalls;  // the bounds each set meets
};
const PictureSet kSets[] = {
    {"1x set, 960 x 640", {960, 640}, 1, 8, 12},
    {"-hd set, 1266 x 585 at 2", {1266, 585}, 2, 8, 12},
};

class DrawCalls : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        eng::SurfaceOptions o;
        // Room for the shots at 1.5 pixels per point and for the
        // high-resolution set's window (1266 x 585 points at 2 pixels each).
        o.widthPoints = 2532;
        o.heightPoints = 1170;
        o.offscreen = true;
        o.resizable = false;
        std::string error;
        surface_ = eng::SdlGlSurface::open(o, &error);
        if (!surface_) GTEST_FAIL() << "no offscreen GL ES 2: " << error;
        gl_ = std::make_unique<eng::GlRenderer>();
        ASSERT_TRUE(gl_->init());
        // The recorder sees the same quads: it names the runs of a frame.
        tee_.gl = gl_.get();
        tee_.recorder = &recorder;
        if (std::getenv("DRAW_CALLS_SEPARATE")) eng::TextureCache::instance().setSharedPages(false);
        useGl();
    }
    // Fonts keep their pictures: a font loaded while pages were off would
    // stay a texture of its own.
    static void clearFontsAndTextures() {
        eng::BMFontCache::instance().clear();
        eng::AtlasFontCache::instance().clear();
        eng::TextureCache::instance().removeAllTextures();
        eng::AutoreleasePool::instance().drain();
    }
    void useGl() { eng::Director::instance().setRenderer(&tee_); }

    // A fresh start of the game with pictures in pages or each a texture of
    // its own; the same random seed, so animations run the same.
    void restart(bool sharedPages, float scaleFactor) {
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        eng::SpriteFrameCache::instance().removeAll();
        eng::AnimationCache::instance().removeAll();
        clearFontsAndTextures();
        eng::TextureCache::instance().setSharedPages(sharedPages);
        srand48(7);
        window({960, 640}, scaleFactor);
        useGl();
    }
    std::vector<std::uint8_t> screen() {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(gl_->readPixels(w, h, rgba));
        return rgba;
    }
    void TearDown() override {
        FlowFixture::TearDown();
        eng::TextureCache::instance().setSharedPages(true);
        clearFontsAndTextures();
        gl_.reset();
        surface_.reset();
    }

    // The most calls of any of the next n frames; `where` lists the runs of
    // quads (texture, or page and the pictures drawn from it) of that frame.
    unsigned mostCalls(int n, std::string& where) {
        unsigned most = 0;
        for (int i = 0; i < n; ++i) {
            frames(1);
            EXPECT_EQ(gl_->drawCallsLastFrame(), recorder.drawCallsLastFrame()) << "the two counts agree";
            if (gl_->drawCallsLastFrame() > most) {
                most = gl_->drawCallsLastFrame();
                where = runs();
            }
        }
        return most;
    }

protected:
    struct Tee : eng::Renderer {
        eng::GlRenderer* gl = nullptr;
        eng::RecordingRenderer* recorder = nullptr;
        void beginFrame(const eng::FrameInfo& info) override {
            gl->beginFrame(info);
            recorder->beginFrame(info);
        }
        void submit(const eng::DrawQuad& q) override {
            gl->submit(q);
            recorder->submit(q);
        }
        void endFrame() override {
            gl->endFrame();
            recorder->endFrame();
        }
        void finishFrame() override { gl->finishFrame(); }
        unsigned drawCallsLastFrame() const override { return gl->drawCallsLastFrame(); }
    };

    // The pages alive and their sizes, for the record.
    static std::string pages() {
        std::string out;
        for (const eng::Texture* p : eng::Texture::livePages())
            out += " " + std::to_string(p->pixelsWide()) + "x" + std::to_string(p->pixelsHigh());
        return out.empty() ? " none" : out;
    }

    std::string runs() const {
        std::string out;
        const eng::Texture* last = reinterpret_cast<const eng::Texture*>(1);
        for (const eng::RecordedQuad& q : recorder.quads()) {
            const eng::Texture* drawn = q.quad.texture ? q.quad.texture->drawnTexture() : nullptr;
            if (drawn != last) out += std::string("\n  ") + (drawn ? drawn->name() : "(colour)") + ":";
            if (out.find(" " + q.textureName, out.rfind('\n')) == std::string::npos) out += " " + q.textureName;
            last = drawn;
        }
        return out;
    }

    std::unique_ptr<eng::SdlGlSurface> surface_;
    std::unique_ptr<eng::GlRenderer> gl_;
    Tee tee_;
};

TEST_F(DrawCalls, TheTitleDrawsInAtMostEightCalls) {
    for (const PictureSet& set : kSets) {
        SCOPED_TRACE(set.name);
        restart(true, 1);
        window(set.window, set.factor);
        useGl();
        launch();
        ASSERT_EQ(eng::display::useHighResolution(), set.factor == 2);
        std::string where;
        // Clouds drift and the buttons come in over the first seconds.
        const unsigned most = mostCalls(60 * 4, where);
        EXPECT_LE(most, set.titleCalls) << "the busiest title frame:" << where;
        std::printf("title, %s: at most %u draw calls:%s\npages:%s\n", set.name, most, where.c_str(),
                    pages().c_str());
    }
}

// What the player sees does not move when pictures go into pages: the
// edge copies around each picture give linear filtering what a texture of
// its own gave it.  At 1.5 pixels per point every picture is filtered, so
// its border samples the pixels beyond it.
TEST_F(DrawCalls, TheTitleAndAPlayLookTheSameWithPicturesInPagesAsWithTexturesOfTheirOwn) {
    const auto titleShot = [&](bool shared) {
        restart(shared, 1.5f);
        launch();
        frames(90);  // clouds drifting, buttons in
        return screen();
    };
    const auto playShot = [&](bool shared) {
        restart(shared, 1.5f);
        eng::Director::instance().setRenderer(&recorder);
        EXPECT_NE(dev::openStagePlay(1, 2), nullptr);
        frames(60 * 4);
        useGl();
        if (_char && mapLayer) mapLayer->walkByPath(0);
        frames(20);
        return screen();
    };
    const auto worst = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        if (a.size() != b.size() || a.empty()) return 256;
        int most = 0;
        for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
        return most;
    };
    for (const auto& shot : {std::function<std::vector<std::uint8_t>(bool)>(titleShot),
                             std::function<std::vector<std::uint8_t>(bool)>(playShot)}) {
        const std::vector<std::uint8_t> own = shot(false);
        const std::vector<std::uint8_t> paged = shot(true);
        ASSERT_EQ(own.size(), 1440u * 960u * 4u);
        EXPECT_LE(worst(own, paged), 1);
    }
}

TEST_F(DrawCalls, ARunningPlayOfEveryStageDrawsInAtMostTwelveCalls) {
  for (const PictureSet& set : kSets) {
    SCOPED_TRACE(set.name);
    unsigned heaviest = 0;
    std::string heaviestStage, heaviestWhere;
    for (int big = 1; big <= 4; ++big)
        for (int small = 1; small <= 9; ++small) {
            char grid[64];
            std::snprintf(grid, sizeof grid, "images/test/%d/map_%d_%d.plist", big, big, small);
            eng::PlistValue cells;
            if (!eng::readPlistFile(grid, cells)) continue;
            const std::string stage = std::to_string(big) + "-" + std::to_string(small);
            SCOPED_TRACE(stage);
            eng::Director::instance().reset();
            eng::Director::instance().setWinSize(set.window);
            eng::Director::instance().setContentScaleFactor(set.factor);
            eng::Director::instance().enableRetinaDisplay(true);
            // The countdown only through the recorder (the GL renderer
            // offscreen is slow); the GL renderer from the walk on.
            eng::Director::instance().setRenderer(&recorder);
            ASSERT_NE(dev::openStagePlay(big, small), nullptr);
            frames(60 * 4);  // past the countdown
            ASSERT_NE(mapLayer, nullptr);
            useGl();
            std::string where;
            unsigned most = 0;
            // Walk: the hero, the arrows of the next junction and the clock change.
            for (int leg = 0; leg < 6; ++leg) {
                if (_char && !_char->isBussy() && mapLayer) mapLayer->walkByPath(0);
                std::string legWhere;
                const unsigned calls = mostCalls(20, legWhere);
                if (calls > most) most = calls, where = legWhere;
            }
            EXPECT_LE(most, set.playCalls) << "stage " << stage << ", its busiest frame:" << where;
            if (big == 4 && small == 9) std::printf("pages after 4-9:%s\n", pages().c_str());
            if (most > heaviest) heaviest = most, heaviestStage = stage, heaviestWhere = where;
        }
    EXPECT_GT(heaviest, 0u);
    std::printf("play, %s: at most %u draw calls (stage %s):%s\n", set.name, heaviest, heaviestStage.c_str(),
                heaviestWhere.c_str());
  }
}

}  // namespace
