// Long runs that must hold memory flat and give back every object a screen
// made.  Label "soak"; sizes from the environment so that a slow build (the
// sanitizer step) can run fewer:
//   PELVAR_SOAK_FRAMES   frames of the chapters-play-pause-shop-back cycle (10000)
//   PELVAR_RANDOM_PLAYS  random-input plays over every stage (1000)
//   PELVAR_SOAK_SEED     seed of the random plays (a failure names its seed)
//
// The cycle draws through the GL renderer on SDL's offscreen driver at a
// small window when it can (so a driver that keeps every frame queued shows
// as growth), else into the recording renderer; the random plays draw
// nothing (the fast headless mode).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/platform/headless.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/sdl_gl_surface.h"
#include "engine/resources/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/resources/sprite_frame.h"
#include "engine/ui/atlas_font.h"
#include "engine/ui/bmfont.h"
#include "engine/ui/list_view.h"
#include "engine/ui/menu.h"
#include "game/overlays/pause_layer.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/selection/mode_select_layer.h"
#include "game/selection/small_level_select_scene.h"
#include "game/shell/app_delegate.h"
#include "game/shell/dev_entry.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"
#include "game/title/start_scene.h"
#include "scratch.h"

namespace {

std::uint64_t envCount(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v, &end, 10);
    return end && *end == '\0' ? n : fallback;
}

std::size_t rssBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long pages = 0, resident = 0;
    const int n = std::fscanf(f, "%lu %lu", &pages, &resident);
    std::fclose(f);
    return n == 2 ? std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

// Empties every cache that keeps objects for later screens, so that what is
// left alive is what somebody leaked.
void purgeCaches() {
    eng::AnimationCache::instance().removeAll();
    eng::SpriteFrameCache::instance().removeAll();
    eng::TextureCache::instance().removeAllTextures();
    eng::AtlasFontCache::instance().clear();
    eng::BMFontCache::instance().clear();
}

struct QuietLog {
    QuietLog() { previous = eng::setLogSink([](const eng::LogLine&) {}); }
    ~QuietLog() { eng::setLogSink(previous); }
    eng::LogSink previous;
};

// The play layer on the running main scene, or nullptr (the global
// `mapLayer` may still name one that was left).
MapLayer* runningPlay() {
    eng::Scene* s = eng::Director::instance().runningScene();
    eng::Node* main = s && s->tag() == MainScene::kSceneTag ? s->getChildByTag(MainScene::kLayerTag) : nullptr;
    if (!main) return nullptr;
    for (eng::Node* child : main->children())
        if (auto* play = dynamic_cast<MapLayer*>(child)) return play;
    return nullptr;
}

// The first menu item with that tag under `node`, depth first.
eng::Node* menuItemByTag(eng::Node* node, int tag) {
    if (!node) return nullptr;
    for (eng::Node* child : node->children()) {
        if (child->tag() == tag && dynamic_cast<eng::MenuItemImage*>(child)) return child;
        if (eng::Node* found = menuItemByTag(child, tag)) return found;
    }
    return nullptr;
}

eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size s = node->contentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

class SoakRun {
public:
    explicit SoakRun(eng::HeadlessPlatform& p) : p_(p) {}

    void frames(int n) { p_.stepFrames(std::uint64_t(n)); }
    bool tap(const eng::Node* node) {
        if (!node) return false;
        p_.tap(centreOf(node));
        frames(2);
        return true;
    }
    eng::Node* mainNode() const {
        eng::Scene* s = eng::Director::instance().runningScene();
        if (!s || s->tag() != MainScene::kSceneTag) return nullptr;
        return s->getChildByTag(MainScene::kLayerTag);
    }
    template <class T>
    T* screen() const {
        eng::Node* main = mainNode();
        if (!main) return nullptr;
        for (eng::Node* child : main->children())
            if (T* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    StartScene* title() const {
        eng::Scene* s = eng::Director::instance().runningScene();
        if (!s || s->tag() != StartScene::kSceneTag) return nullptr;
        return dynamic_cast<StartScene*>(s->getChildByTag(StartScene::kLayerTag));
    }

    // (Title, the first time ->) chapters -> stage 1-1 -> play (dialogue
    // skipped) -> pause -> the item shop from the pause overlay -> back ->
    // continue -> pause -> quit to the chapters.  Empty when all went;
    // otherwise the step that failed.  The title is left once only: its
    // animations make and drop objects at random, so the count would
    // depend on the moment it was left.
    std::string cycle() {
        // The same random picks every cycle (the pause and result hint
        // lines): a line seen for the first time adds its glyphs to the
        // font's cache, which is growth of a cache, not a leak.
        srand48(1);
        // The same balance and item counts too: the item bought in the
        // pause overlay would otherwise, some cycles on, leave too few coins
        // for the next or give a count another digit.
        DB_Set_Coins(3000);
        const int counts[4] = {3, 3, 3, 3};
        DB_Set_BuyCounts(counts);
        if (StartScene* t = title()) {
            if (!tap(t->menu()->getChildByTag(StartScene::kStartTag))) return "start on the title";
            frames(20);
        }
        ModeSelectLayer* chapters = screen<ModeSelectLayer>();
        if (!chapters) return "chapter selection";
        eng::Node* row = chapters->listView()->rowNode(0);
        eng::Node* card = row ? row->getChildByTag(0) : nullptr;
        if (!tap(card ? card->getChildByTag(ModeSelectLayer::kEnterTag) : nullptr)) return "enter the first chapter";
        frames(20);
        SmallLevelSelectScene* stages = screen<SmallLevelSelectScene>();
        if (!stages || !tap(stages->getChildByTag(1))) return "stage 1";
        frames(30);
        MapLayer* play = runningPlay();
        if (!play) return "the play";
        if (auto* talk = dynamic_cast<ConversationLayer*>(play->getChildByTag(ConversationLayer::kTag)))
            tap(talk->skipButton());
        frames(240);  // the countdown and a little of the running play
        if (!tap(play->pauseButton)) return "pause button";
        frames(20);
        PauseLayer* pause = nullptr;
        for (eng::Node* c : play->children())
            if (auto* pl = dynamic_cast<PauseLayer*>(c)) pause = pl;
        if (!pause) return "pause overlay";
        tap(pause->buyButton(0));  // the item shop over the pause
        frames(30);
        p_.backKey();
        frames(30);
        for (eng::Node* c : play->children())
            if (auto* pl = dynamic_cast<PauseLayer*>(c)) pause = pl;
        if (pause && pause->parent()) tap(pause->continueButton());
        frames(60);
        if (!tap(play->pauseButton)) return "pause button again";
        frames(20);
        pause = nullptr;
        for (eng::Node* c : play->children())
            if (auto* pl = dynamic_cast<PauseLayer*>(c)) pause = pl;
        if (!pause || !tap(pause->quitButton())) return "quit from the pause overlay";
        frames(30);
        ModeSelectLayer* back = screen<ModeSelectLayer>();
        if (!back) return "chapters after quitting";
        // The play and its overlays are gone; the title waits under the
        // main scene.  (On the title itself the count moves with its own
        // animations, so this is the place to compare.)
        liveAfterPlay = eng::Ref::liveCount();
        return "";
    }

    std::size_t liveAfterPlay = 0;

private:
    eng::HeadlessPlatform& p_;
};

}  // namespace

TEST(Soak, TenThousandFramesOfPlayPauseShopAndBackHoldMemoryAndObjects) {
    const std::uint64_t total = envCount("PELVAR_SOAK_FRAMES", 10000);
    eng::files::setContentRoot(SOAK_CONTENT);
    testsupport::ScratchStore store;
    testsupport::RecordingAudio audio;
    QuietLog quiet;
    eng::Director::instance().reset();

    // Real GL where there is one; a small window keeps llvmpipe's share small.
    std::string why;
    eng::SurfaceOptions so;
    so.widthPoints = 320;
    so.heightPoints = 214;
    so.offscreen = true;
    so.resizable = false;
    so.vsync = false;
    std::unique_ptr<eng::SdlGlSurface> surface = eng::SdlGlSurface::open(so, &why);
    std::unique_ptr<eng::GlRenderer> gl;
    if (surface) {
        gl = std::make_unique<eng::GlRenderer>();
        if (!gl->init()) gl.reset();
    }
    eng::HeadlessConfig hc;
    hc.windowPoints = eng::Size(320, 214);
    hc.maxFrames = 0;
    hc.renderer = gl.get();
    auto app = std::make_unique<AppDelegate>();
    {
        eng::HeadlessPlatform platform(hc);
        ASSERT_TRUE(platform.launch(*app));
        for (int level = 1; level <= 4; ++level) DB_SET_IS_TEACHING(level);  // the tutorial is not the point
        SoakRun run(platform);
        run.frames(30);
        std::size_t rss1000 = 0, baseline = 0;
        // The way back to the title works too (once, at the end).
        int cycles = 0;
        while (platform.frameIndex() < total) {
            const std::string failed = run.cycle();
            ASSERT_EQ(failed, "") << "cycle " << cycles << " at frame " << platform.frameIndex();
            ++cycles;
            // The play left: whatever it made is gone again.  The first cycle
            // fills the caches (sheets, fonts, textures) for good and makes
            // what a screen makes only on its first showing; from the second
            // on, every cycle must end where the one before did.
            const std::size_t live = run.liveAfterPlay;
            if (cycles == 2) baseline = live;
            if (cycles > 2) {
                EXPECT_EQ(live, baseline) << "objects left behind after cycle " << cycles;
            }
            if (rss1000 == 0 && platform.frameIndex() >= 1000) rss1000 = rssBytes();
        }
        ModeSelectLayer* chapters = run.screen<ModeSelectLayer>();
        ASSERT_NE(chapters, nullptr);
        ASSERT_TRUE(run.tap(menuItemByTag(chapters, ModeSelectLayer::kExitTag)));
        run.frames(30);
        EXPECT_NE(run.title(), nullptr) << "the chapters' exit leads back to the title";
        const std::size_t rssEnd = rssBytes();
        std::printf("soak: %d cycles, %llu frames (%s), RSS %.1f MiB after frame 1000, %.1f MiB at the end\n", cycles,
                    static_cast<unsigned long long>(platform.frameIndex()), gl ? "GL offscreen" : "recorded",
                    double(rss1000) / 1048576.0, double(rssEnd) / 1048576.0);
        if (rss1000 > 0) {
            EXPECT_LE(double(rssEnd), double(rss1000) * 1.10) << "RSS grew more than 10 %";
        }
    }
    eng::Director::instance().reset();
    app.reset();
    gl.reset();
    surface.reset();
}

TEST(Soak, RandomPlaysOfEveryStageGiveBackTheirObjects) {
    const std::uint64_t plays = envCount("PELVAR_RANDOM_PLAYS", 1000);
    const std::uint64_t seed = envCount("PELVAR_SOAK_SEED", 20261224);
    eng::files::setContentRoot(SOAK_CONTENT);
    eng::Texture::setDecodeOnFirstUse(true);  // nothing is drawn
    testsupport::ScratchStore store;
    testsupport::RecordingAudio audio;
    QuietLog quiet;
    eng::Director::instance().reset();
    std::mt19937_64 rng(seed);
    purgeCaches();
    const std::size_t baseline = eng::Ref::liveCount();
    std::size_t rssWarm = 0;
    for (std::uint64_t n = 0; n < plays; ++n) {
        const int big = int(n / 9 % 4) + 1, small = int(n % 9) + 1;
        {
            dev::StageEntryApp app(dev::StageEntryOptions{big, small, false, {}});
            eng::HeadlessConfig hc;
            hc.draw = false;
            hc.maxFrames = 0;
            eng::HeadlessPlatform platform(hc);
            ASSERT_TRUE(platform.launch(app)) << big << "-" << small;
            const eng::Size win = hc.windowPoints;
            std::uniform_real_distribution<float> xs(0, win.width), ys(0, win.height);
            std::uniform_int_distribution<int> what(0, 99), wait(1, 40);
            // About twelve seconds of play: taps anywhere (the dialogue, the
            // junctions, the HUD, overlays), the pause button, item buttons,
            // the back key.
            for (int step = 0; step < 40 && !eng::Director::instance().isEnded(); ++step) {
                const int w = what(rng);
                MapLayer* play = runningPlay();
                if (w < 60) {
                    platform.tap({xs(rng), ys(rng)});
                } else if (w < 70 && play && play->pauseButton) {
                    platform.tap(centreOf(play->pauseButton));
                } else if (w < 85 && play) {
                    eng::Sprite* items[] = {play->tipButton, play->stepButton, play->timeButton};
                    if (eng::Sprite* b = items[std::uniform_int_distribution<int>(0, 2)(rng)]) platform.tap(centreOf(b));
                } else {
                    platform.backKey();
                }
                platform.stepFrames(std::uint64_t(wait(rng)));
            }
        }
        // The play left and the caches emptied: every object it made is gone.
        eng::Director::instance().reset();
        purgeCaches();
        ASSERT_EQ(eng::Ref::liveCount(), baseline)
            << "objects left behind by play " << n << " (stage " << big << "-" << small << ", seed " << seed << ")";
        if (n == 99 || (n < 99 && n + 1 == plays)) rssWarm = rssBytes();
    }
    const std::size_t rssEnd = rssBytes();
    std::printf("random plays: %llu (seed %llu), RSS %.1f MiB after the first 100, %.1f MiB at the end\n",
                static_cast<unsigned long long>(plays), static_cast<unsigned long long>(seed),
                double(rssWarm) / 1048576.0, double(rssEnd) / 1048576.0);
    // Without drawing the whole process is about 15 MiB, so 10 % is within
    // the allocator's and SQLite's page cache's slack (they settle within
    // 2 MiB); a play that leaked its layer would add far more than 4 MiB
    // over 1,000 plays.
    if (plays > 100 && rssWarm > 0) {
        EXPECT_LE(double(rssEnd), std::max(double(rssWarm) * 1.10, double(rssWarm) + 4.0 * 1048576.0))
            << "RSS grew more than 10 % (and 4 MiB)";
    }
}
