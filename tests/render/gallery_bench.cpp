// Benchmarks of the GL path on the offscreen driver:
//  - the CPU time of one gallery frame with 2,000 extra sprites (scene
//    visit, batching, GL submission), with its median, p99, draw calls and
//    quads per frame as counters;
//  - process start to first frame of `pelvar --headless --frames 1`.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/gallery_app.h"
#include "engine/core/files.h"
#include "engine/core/ref.h"
#include "engine/resources/texture.h"
#include "engine/platform/headless.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/sdl_gl_surface.h"
#include "engine/scene/director.h"

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void BM_GalleryFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::SurfaceOptions o;
    o.offscreen = true;
    o.resizable = false;
    std::string error;
    auto surface = eng::SdlGlSurface::open(o, &error);
    if (!surface) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto gl = std::make_unique<eng::GlRenderer>();
    gl->init();
    eng::files::setContentRoot(std::string(PELVAR_RENDER_FIXTURES) + "/content");
    eng::HeadlessConfig hc;
    hc.renderer = gl.get();
    auto platform = std::make_unique<eng::HeadlessPlatform>(hc);
    pelvar::GalleryOptions go;
    go.extraSprites = static_cast<int>(state.range(0));
    pelvar::GalleryApp app(go);
    platform->launch(app);
    platform->stepFrames(5);
    glFinish();

    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        platform->stepFrame();
        const auto t1 = Clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000);
        // The GPU's (llvmpipe's) share is not the frame's CPU time.
        glFinish();
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["draw_calls"] = gl->drawCallsLastFrame();
    state.counters["quads"] = gl->quadsLastFrame();
    eng::Director::instance().reset();
    platform.reset();
    gl.reset();
}
BENCHMARK(BM_GalleryFrame)->Arg(0)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The renderer alone: 2,000 textured quads of one texture submitted and
// drawn (one draw call), to tell its share of a frame from the scene graph's.
void BM_RendererQuads(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::SurfaceOptions o;
    o.offscreen = true;
    o.resizable = false;
    std::string error;
    auto surface = eng::SdlGlSurface::open(o, &error);
    if (!surface) {
        state.SkipWithError(error.c_str());
        return;
    }
    eng::GlRenderer gl;
    gl.init();
    eng::RefPtr<eng::Texture> tex(eng::Texture::createWithRGBA(64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 200), "t"));
    std::vector<eng::DrawQuad> quads(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < quads.size(); ++i) {
        eng::DrawQuad& q = quads[i];
        q.texture = tex.get();
        const float x = static_cast<float>(i % 900), y = static_cast<float>((i * 7) % 600);
        const eng::Vec2 p[4] = {{x, y}, {x + 30, y}, {x, y + 30}, {x + 30, y + 30}};
        for (int k = 0; k < 4; ++k) q.v[k] = eng::QuadVertex{p[k], float(k & 1), float(k < 2), eng::Color4B()};
    }
    eng::FrameInfo fi;
    fi.windowPoints = eng::Size(960, 640);
    fi.contentScaleFactor = 1;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        gl.beginFrame(fi);
        for (const eng::DrawQuad& q : quads) gl.submit(q);
        gl.endFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        glFinish();
    }
    state.counters["draw_calls"] = gl.drawCallsLastFrame();
}
BENCHMARK(BM_RendererQuads)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Arg 0: the gallery on the fixture content; 1: the game's title screen.
void BM_StartToFirstFrameHeadless(benchmark::State& state) {
    const std::string scene = state.range(0) == 0
                                  ? std::string(" --gallery --content ") + PELVAR_RENDER_FIXTURES + "/content"
                                  : std::string();
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + PELVAR_EXE +
                            " --headless --frames 1" + scene + " 2>/dev/null";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("pelvar --headless failed");
            return;
        }
    }
}
BENCHMARK(BM_StartToFirstFrameHeadless)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
