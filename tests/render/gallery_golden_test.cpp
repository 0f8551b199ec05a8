// Offscreen screenshots of the engine gallery against committed golden PNGs,
// through the real command line (pelvar --headless ...) and in-process; and
// draw calls of sprites through the scene graph.
//
// Regenerate the goldens after an intended change of the picture:
//   PELVAR_UPDATE_GOLDENS=1 ctest -L render -R Golden
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <fstream>
#include <iterator>
#include <string>

#include "app/gallery.h"
#include "app/gallery_app.h"
#include "engine/core/files.h"
#include "engine/platform/headless.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/sdl_gl_surface.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "golden.h"

namespace eng::test {
namespace {

const std::string kFixtures = PELVAR_RENDER_FIXTURES;
const std::string kGoldens = PELVAR_RENDER_GOLDENS;
constexpr int kFrames = 30;
// Channels may differ by a few steps where llvmpipe rounds edges
// differently; a missing or moved sprite changes hundreds of pixels.
constexpr int kTolerance = 12;

struct GoldenCase {
    const char* name;  // golden file stem
    int w, h;
    float scale;
    long maxDiffering;
};

const GoldenCase kCases[] = {
    {"gallery_960x640", 960, 640, 1, 60},
    {"gallery_1920x1080_x2", 1920, 1080, 2, 400},
};

std::string goldenPath(const GoldenCase& c) { return kGoldens + "/" + c.name + ".png"; }

class GalleryGoldenCli : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GalleryGoldenCli, HeadlessScreenshotMatchesTheGolden) {
    const GoldenCase& c = GetParam();
    const std::string shot = std::string(c.name) + ".cli.png";
    const std::string mid = std::string(c.name) + ".frame10.png";
    std::remove(shot.c_str());
    std::remove(mid.c_str());
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", c.w, c.h);
    const std::string cmd = std::string(PELVAR_EXE) + " --gallery --headless --frames " + std::to_string(kFrames) +
                            " --size " + size + " --scale-factor " + std::to_string(c.scale) + " --content " +
                            kFixtures + "/content --screenshot " + shot + " --screenshot-at 10:" + mid;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Image img, early;
    ASSERT_TRUE(loadImage(shot, img)) << shot;
    EXPECT_EQ(img.width, static_cast<int>(c.w * c.scale));
    EXPECT_EQ(img.height, static_cast<int>(c.h * c.scale));
    EXPECT_TRUE(matchesGolden(goldenPath(c), img, kTolerance, c.maxDiffering));
    // The extra frame is written too, and the hero has walked on since.
    ASSERT_TRUE(loadImage(mid, early)) << mid;
    EXPECT_GT(diffImages(early, img, kTolerance).differing, 100);
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryGoldenCli, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PelvarCli, BadOptionsFailWithUsageAndNoPicture) {
    const char* bad[] = {
        "--headless",                                       // no frame count
        "--headless --frames 0",                            // not positive
        "--headless --frames 5 --screenshot-at 9:x.png",    // after the last frame
        "--headless --frames 5 --size 960",                 // malformed size
        "--frames 5 --screenshot x.png",                    // screenshots need --headless
        "--no-such-option",
        "--headless --frames 5 --autoplay",                 // autoplay without a stage
        "--headless --frames 5 --stage 5-1",                // no such big level
        "--headless --frames 5 --stage 1-1 --route 4,x",    // a route of numbers
        "--gallery --stage 1-1 --headless --frames 5",      // one scene or the other
        "--no-draw --frames 5 --screenshot x.png",          // no pixels to write
        "--replay r.txt --stage 1-1",                       // the file names the scene
    };
    for (const char* args : bad) {
        const std::string cmd = std::string(PELVAR_EXE) + " " + args + " 2>/dev/null";
        EXPECT_NE(std::system(cmd.c_str()), 0) << args;
    }
    std::remove("x.png");
    const std::string script = "bad_script.txt";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("wait 2\nfly 3 4\n", f);
    std::fclose(f);
    const std::string cmd = std::string(PELVAR_EXE) + " --headless --frames 5 --content " + kFixtures +
                            "/content --script " + script + " --screenshot never.png 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(std::ifstream("never.png").good()) << "a bad script runs nothing";

    // A screenshot that cannot be written is a failed run, not a silent one.
    const std::string unwritable = std::string(PELVAR_EXE) + " --headless --frames 2 --content " + kFixtures +
                                   "/content --screenshot /nonexistent-folder/shot.png 2>/dev/null";
    const int rc = std::system(unwritable.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 3) << rc;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PelvarCli, ScriptedTapsReachTheMenuAndTheListThroughTheOffscreenPlatform) {
    // Design points equal window points at 960 × 640.
    FILE* f = std::fopen("taps.txt", "w");
    ASSERT_TRUE(f);
    std::fputs("wait 2\n"
               "# replay: enabled\n"
               "tap 500 60\n"
               "wait 2\n"
               "# continue: disabled\n"
               "tap 690 60\n"
               "wait 2\n"
               "# the second row of the list\n"
               "tap 800 355\n"
               "wait 2\n",
               f);
    std::fclose(f);
    const std::string cmd = std::string(PELVAR_EXE) + " --gallery --headless --frames 20 --content " + kFixtures +
                            "/content --script taps.txt 2>taps.log";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string log = readFile("taps.log");
    EXPECT_NE(log.find("gallery: replay clicked"), std::string::npos) << log;
    EXPECT_EQ(log.find("gallery: continue clicked"), std::string::npos) << "a disabled item never fires";
    EXPECT_NE(log.find("gallery: row 1 clicked"), std::string::npos) << log;
}

TEST(PelvarCli, TheGameRunsHeadlessFromTheTitleOrStraightIntoAStage) {
    // The repository's own content, a fresh settings store per run.
    const std::string base = std::string(PELVAR_EXE) + " --headless --frames 30 ";
    ASSERT_EQ(std::system((base + "--screenshot title.png 2>/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((base + "--stage 1-1 --screenshot stage.png 2>/dev/null").c_str()), 0);
    Image title, stage;
    ASSERT_TRUE(loadImage("title.png", title));
    ASSERT_TRUE(loadImage("stage.png", stage));
    EXPECT_EQ(title.width, 960);
    EXPECT_GT(diffImages(title, stage, kTolerance).differing, 10000) << "--stage opens a play, not the title";
    // The autoplayer's verdict is the exit code: one tap does not win 1-1.
    const std::string lost = std::string(PELVAR_EXE) +
                             " --no-draw --frames 1200 --stage 1-1 --autoplay --route 4 >/dev/null 2>&1";
    EXPECT_NE(std::system(lost.c_str()), 0);
}

TEST(PelvarCli, TheNoDrawModeRunsTheSameGameAsTheDrawnOne) {
    // The same autoplayed stretch of a play, drawn offscreen and not drawn
    // at all: every log line (state changes, pickups, the autoplayer's
    // taps) comes out the same, in the same order.
    const std::string args = " --frames 600 --size 480x320 --stage 1-2 --autoplay";
    std::system((std::string(PELVAR_EXE) + " --headless" + args + " >/dev/null 2>drawn.log").c_str());
    std::system((std::string(PELVAR_EXE) + " --no-draw" + args + " >/dev/null 2>fast.log").c_str());
    std::string drawn = readFile("drawn.log"), fast = readFile("fast.log");
    // The no-draw runner's own last line says how many frames it ran.
    const std::string count = "headless: 600 frames, 10.00 s of game time\n";
    const auto at = fast.find(count);
    ASSERT_NE(at, std::string::npos) << fast;
    fast.erase(at, count.size());
    EXPECT_GE(std::count(drawn.begin(), drawn.end(), '\n'), 5) << drawn;
    EXPECT_EQ(drawn, fast);
}

TEST(PelvarCli, WithoutADisplayThePlayCommandPointsToHeadless) {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " +
                            std::string(PELVAR_EXE) + " --frames 3 2>no_display.txt";
    const int rc = std::system(cmd.c_str());
    if (rc == 0) GTEST_SKIP() << "this machine has a display without X11 or Wayland (a console with KMS)";
    const std::string err = readFile("no_display.txt");
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(err.find("pelvar --headless --frames"), std::string::npos) << err;
}

// --- in-process: the same frames, then faults the golden must catch ---------

class GalleryInProcess : public ::testing::Test {
protected:
    bool start(const GoldenCase& c) {
        SurfaceOptions o;
        o.widthPoints = c.w;
        o.heightPoints = c.h;
        o.scaleFactor = c.scale;
        o.offscreen = true;
        o.resizable = false;
        surface = SdlGlSurface::open(o, &error);
        if (!surface) return false;
        gl = std::make_unique<GlRenderer>();
        if (!gl->init()) return false;
        files::setContentRoot(kFixtures + "/content");
        HeadlessConfig hc;
        hc.windowPoints = Size(static_cast<float>(c.w), static_cast<float>(c.h));
        hc.contentScaleFactor = c.scale;
        hc.renderer = gl.get();
        platform = std::make_unique<HeadlessPlatform>(hc);
        return platform->launch(app);
    }
    void TearDown() override {
        Director::instance().reset();
        platform.reset();
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAllTextures();
        gl.reset();
        surface.reset();
    }
    Image frame() {
        Image img;
        EXPECT_TRUE(gl->readPixels(img.width, img.height, img.rgba));
        return img;
    }
    Node* piece(int tag) {
        Node* layer = pelvar::galleryLayer(Director::instance().runningScene());
        if (!layer) return nullptr;
        if (tag >= pelvar::kGalleryTileFirst) {
            Node* tiles = layer->getChildByTag(pelvar::kGalleryTiles);
            return tiles ? tiles->getChildByTag(tag) : nullptr;
        }
        return layer->getChildByTag(tag);
    }

    pelvar::GalleryApp app;
    std::unique_ptr<SdlGlSurface> surface;
    std::unique_ptr<GlRenderer> gl;
    std::unique_ptr<HeadlessPlatform> platform;
    std::string error;
};

TEST_F(GalleryInProcess, SameFramesAsTheCommandLine) {
    ASSERT_TRUE(start(kCases[0])) << error;
    platform->stepFrames(kFrames - platform->frameIndex());  // launching may draw the first
    EXPECT_TRUE(matchesGolden(goldenPath(kCases[0]), frame(), kTolerance, kCases[0].maxDiffering));
}

TEST_F(GalleryInProcess, TheDesignSizeDrawsThe1xSetAndADenseWindowItsTwins) {
    // The 960 x 640 golden is the 1x set's picture; the 1920 x 1080 x 2 one
    // (3.4 pixels per design point) is drawn from the fixture's -hd twins.
    for (const GoldenCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const bool twins = c.scale == 2;
        ASSERT_TRUE(start(c)) << error;
        platform->stepFrames(kFrames - platform->frameIndex());
        EXPECT_EQ(Director::instance().isRetinaDisplay(), twins);
        SpriteFrame* tile = SpriteFrameCache::instance().findSpriteFrame("S1.png");
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->texture()->file(), twins ? "images/test/1/map-hd.png" : "images/test/1/map.png");
        for (const char* picture : {"images/completeLayer/UIf_replay.png", "fonts/UI_item_lv_num.png",
                                    "fonts/UI_prompt_word.png"}) {
            Texture* t = TextureCache::instance().textureForKey(picture);
            ASSERT_NE(t, nullptr) << picture;
            EXPECT_EQ(t->file(), twins ? files::highResolutionName(picture) : picture);
        }
        // Either way a tile is 80 x 80 points before the layout's scale.
        EXPECT_EQ(tile->originalSize(), Size(80 / c.scale, 80 / c.scale));
        EXPECT_TRUE(matchesGolden(goldenPath(c), frame(), kTolerance, c.maxDiffering));
        TearDown();
    }
}

TEST_F(GalleryInProcess, GoldenComparisonCatchesAMissingOrMisplacedSprite) {
    ASSERT_TRUE(start(kCases[0])) << error;
    platform->stepFrames(kFrames - platform->frameIndex());  // launching may draw the first
    // Redraw that frame with one fault at a time: the scheduler and actions
    // stay still while the director is paused, so only the fault differs.
    Director::instance().pause();
    Image golden;
    ASSERT_TRUE(loadImage(goldenPath(kCases[0]), golden));
    struct Fault {
        const char* what;
        int tag;
        Vec2 move;    // moved by this many points ...
        bool hide;    // ... or taken out of the picture
    };
    const Fault faults[] = {
        {"tile hidden", pelvar::kGalleryTileFirst + 0, {}, true},
        {"tile moved 4 points right", pelvar::kGalleryTileFirst + 1, {4, 0}, false},
        {"arrow moved 3 points down", pelvar::kGalleryArrow, {0, -3}, false},
        {"bitmap-font label hidden", pelvar::kGalleryText, {}, true},
        {"label atlas moved 2 points left", pelvar::kGalleryAtlas, {-2, 0}, false},
        {"menu hidden", pelvar::kGalleryMenu, {}, true},
    };
    for (const Fault& f : faults) {
        Node* n = piece(f.tag);
        ASSERT_NE(n, nullptr) << f.what;
        const Vec2 was = n->position();
        if (f.hide) n->setVisible(false);
        n->setPosition(was + f.move);
        platform->stepFrame();
        const ImageDiff d = diffImages(golden, frame(), kTolerance);
        EXPECT_GT(d.differing, kCases[0].maxDiffering) << f.what << ": the golden test would not notice";
        n->setVisible(true);
        n->setPosition(was);
    }
    // Undone, the picture matches again.
    platform->stepFrame();
    EXPECT_LE(diffImages(golden, frame(), kTolerance).differing, kCases[0].maxDiffering);
}

// --- draw calls through the scene graph ---------------------------------------

TEST_F(GalleryInProcess, SpritesOfOneSheetBatchIntoOneDrawCall) {
    ASSERT_TRUE(start(kCases[0])) << error;
    SpriteFrame* tile = SpriteFrameCache::instance().findSpriteFrame("S1.png");
    ASSERT_NE(tile, nullptr);
    // A small picture of the cache shares the sheet's page; a texture made
    // apart from the cache is one of its own.
    Texture* samePage = TextureCache::instance().addImage("fonts/UI_item_lv_num.png");
    ASSERT_NE(samePage, nullptr);
    ASSERT_NE(tile->texture()->page(), nullptr);
    ASSERT_EQ(samePage->page(), tile->texture()->page());
    RefPtr<Texture> own(Texture::createWithRGBA(2, 2, std::vector<std::uint8_t>(16, 255), "own"));

    struct Case {
        const char* what;
        int sprites;
        Texture* interleaved;  // alternates with the sheet, when set
        unsigned calls;
    };
    const Case cases[] = {
        {"500 sprites of one sheet", 500, nullptr, 1},
        {"the sheet and a texture of its own interleaved", 40, own.get(), 40},
        {"the sheet and a picture of its page interleaved", 40, samePage, 1},
        {"one sprite", 1, nullptr, 1},
    };
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        for (int i = 0; i < c.sprites; ++i) {
            Sprite* s = (c.interleaved && i % 2) ? Sprite::createWithTexture(c.interleaved)
                                                : Sprite::createWithSpriteFrameName(i % 2 ? "S2.png" : "S1.png");
            ASSERT_NE(s, nullptr);
            s->setPosition(Vec2(static_cast<float>(i % 900), static_cast<float>(i % 600)));
            scene->addChild(s);
        }
        Director::instance().replaceScene(scene);
        platform->stepFrames(2);
        EXPECT_EQ(gl->drawCallsLastFrame(), c.calls) << c.what;
        EXPECT_EQ(gl->quadsLastFrame(), static_cast<unsigned>(c.sprites)) << c.what;
    }
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// The gallery on a window that changes size or scale factor draws what a
// gallery opened on the new window draws (all but the walking hero, which
// starts its walk over).
TEST(GalleryResize, AResizedGalleryIsLaidOutAsOneOpenedOnTheNewWindow) {
    struct Case {
        Size window;
        float factor;
    };
    auto drawn = [](const RecordingRenderer& r) {
        std::vector<std::pair<std::string, Rect>> out;
        for (const RecordedQuad& q : r.quads()) {
            if (q.quad.frameName.str().rfind("CH", 0) == 0) continue;  // the hero
            out.emplace_back(q.textureName + "|" + q.quad.frameName, q.bounds());
        }
        return out;
    };
    for (const Case c : {Case{{1920, 1080}, 1}, Case{{1266, 585}, 2}, Case{{844, 390}, 3}, Case{{1024, 768}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height << "x" << c.factor);
        files::setContentRoot(kFixtures + "/content");
        auto run = [&](Size start, float factor, bool resize) {
            HeadlessConfig hc;
            hc.windowPoints = start;
            hc.contentScaleFactor = factor;
            HeadlessPlatform platform(hc);
            pelvar::GalleryApp app;
            EXPECT_TRUE(platform.launch(app));
            platform.stepFrames(3);
            if (resize) platform.resize(c.window);
            platform.stepFrames(1);
            auto out = drawn(platform.recorder());
            Director::instance().reset();
            SpriteFrameCache::instance().removeAll();
            TextureCache::instance().removeAllTextures();
            return out;
        };
        const auto want = run(c.window, c.factor, false);
        // The platform keeps its factor on a resize: a change of factor is
        // the director's own resize.
        auto got = run({960, 640}, c.factor, true);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, want[i].first) << "quad " << i;
            EXPECT_NEAR(got[i].second.minX(), want[i].second.minX(), 0.5f) << got[i].first;
            EXPECT_NEAR(got[i].second.minY(), want[i].second.minY(), 0.5f) << got[i].first;
            EXPECT_NEAR(got[i].second.maxX(), want[i].second.maxX(), 0.5f) << got[i].first;
            EXPECT_NEAR(got[i].second.maxY(), want[i].second.maxY(), 0.5f) << got[i].first;
        }
    }
}

}  // namespace
}  // namespace eng::test
