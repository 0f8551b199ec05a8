// Our batched GL ES 2 renderer against SDL_Renderer, the peer in the tree:
// the same 2,000 tinted, rotated 32 x 32 sprites of one texture, offscreen
// at 960 x 640, in one run.  Prints the CPU time per frame of each (the
// whole process, llvmpipe's rasteriser threads included, each frame
// finished with glFinish) and the CPU time of the submission alone (the
// calling thread, from the first sprite to the last, before the driver
// draws anything: our vertex building against SDL's command queueing).
//
//   sdl_peer_bench [FRAMES]      (default 300; the ctest smoke pass runs 5)
#include <GLES2/gl2.h>
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/sdl_gl_surface.h"
#include "engine/resources/texture.h"

namespace {

// Times two ways of drawing one fixed list of sprites and prints them side by side. The list is
// built once and handed first to our renderer, then to SDL_Renderer once per driver name, so the
// runs draw the same positions, angles and tints. A run opens its own window, draws three
// uncounted frames and then the counted ones, and returns averages in seconds in a Result. Our run
// has to succeed before a peer is tried, because its figures are the divisors of the printed
// ratios.
constexpr int kSprites = 2000, kSide = 32, kW = 960, kH = 640;

// CPU clocks count from an arbitrary start for this purpose, so use differences between two
// readings of the same clock. Time spent asleep does not advance them.
double cpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Sprite {
    float x, y, angle;
    std::uint8_t r, g, b;
};

// The list comes from the index alone, so it is the same in every run. Sprite 100 gets x = 3700 %
// 928 = 916, y = 5300 % 608 = 436, angle 1300 % 360 = 220 and the tint 228, 255, 200. Taking the
// remainder by the window less one side keeps the unrotated square inside, and the colour sums
// stay within 255.
std::vector<Sprite> sprites() {
    std::vector<Sprite> s(kSprites);
    for (int i = 0; i < kSprites; ++i)
        s[std::size_t(i)] = {float((i * 37) % (kW - kSide)), float((i * 53) % (kH - kSide)), float((i * 13) % 360),
                             std::uint8_t(128 + i % 128), std::uint8_t(255 - i % 100), std::uint8_t(100 + i % 156)};
    return s;
}

// Times are in seconds; main multiplies by 1000 to print them. ok stays false on an early return,
// and the zeros beside it are then no measurement.
struct Result {
    double cpuPerFrame = 0, submitPerFrame = 0;
    bool ok = false;
};

Result runOurs(int frames, const std::vector<Sprite>& ss) {
    Result r;
    eng::SurfaceOptions o;
    o.offscreen = true;
    o.resizable = false;
    o.vsync = false;
    std::string error;
    auto surface = eng::SdlGlSurface::open(o, &error);
    if (!surface) {
        std::fprintf(stderr, "ours: %s\n", error.c_str());
        return r;
    }
    // Declared after the surface, so it is destroyed before the surface that was opened for it.
    eng::GlRenderer gl;
    if (!gl.init()) return r;
    eng::RefPtr<eng::Texture> tex(
        eng::Texture::createWithRGBA(kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4, 220), "sprite"));
    eng::FrameInfo fi;
    fi.windowPoints = eng::Size(kW, kH);
    fi.contentScaleFactor = 1;
    eng::DrawQuad q;
    q.texture = tex.get();
    double cpu = 0, submit = 0;
    for (int f = -3; f < frames; ++f) {  // three frames to warm up (upload)
        const double c0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID), t0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        gl.beginFrame(fi);
        for (const Sprite& s : ss) {
            // What a rotated sprite's transform gives: corners about the centre.
            const float rad = s.angle * 3.14159265f / 180.f, c = std::cos(rad), sn = std::sin(rad), h = kSide / 2.f;
            const float cx = s.x + h, cy = s.y + h;
            // Corner order is bottom left, bottom right, top left, top right with y pointing up;
            // the texture coordinates below rely on it.
            const float dx[4] = {-h, h, -h, h}, dy[4] = {-h, -h, h, h};
            const eng::Color4B col(s.r, s.g, s.b, 255);
            // A positive angle turns clockwise, as in SDL. At 90 degrees c = 0 and sn = 1, so the
            // bottom left corner (-16, -16) moves to (-16, 16), the top left.
            for (int k = 0; k < 4; ++k)
                q.v[k] = eng::QuadVertex{{cx + dx[k] * c + dy[k] * sn, cy - dx[k] * sn + dy[k] * c}, float(k & 1),
                                         float(k < 2), col};
            gl.submit(q);
        }
        // Read before endFrame, so the submission figure covers beginFrame and the vertex building
        // but not the end of the frame.
        const double t1 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        gl.endFrame();
        glFinish();
        const double c1 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        if (f >= 0) cpu += c1 - c0, submit += t1 - t0;
    }
    r.cpuPerFrame = cpu / frames;
    r.submitPerFrame = submit / frames;
    // The sprites share one texture and must go out in a single draw call; if the batch was split,
    // the run counts as failed even though it was timed.
    r.ok = gl.drawCallsLastFrame() == 1;
    return r;
}

Result runSdl(int frames, const std::vector<Sprite>& ss, const char* driver) {
    Result r;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    // Naming a driver by hint turns SDL's batching off by default, so it has to be asked for here.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // we sample linearly too
    SDL_Window* w = SDL_CreateWindow("peer", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    if (!w) return r;
    SDL_Renderer* ren = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    // SDL may fall back to another driver when the hinted one cannot be used. Comparing the name
    // keeps those figures from being printed under the wrong label.
    if (!ren || SDL_GetRendererInfo(ren, &info) != 0 || std::string(info.name) != driver) {
        std::fprintf(stderr, "SDL_Renderer %s: not available (%s)\n", driver, SDL_GetError());
        if (ren) SDL_DestroyRenderer(ren);
        SDL_DestroyWindow(w);
        return r;
    }
    SDL_Texture* tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    std::vector<std::uint8_t> px(kSide * kSide * 4, 220);
    SDL_UpdateTexture(tex, nullptr, px.data(), kSide * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    double cpu = 0, submit = 0;
    for (int f = -3; f < frames; ++f) {
        const double c0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID), t0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        for (const Sprite& s : ss) {
            SDL_SetTextureColorMod(tex, s.r, s.g, s.b);
            // SDL measures y downwards from the top, our sprites upwards from the bottom: a sprite
            // at y = 0 gets 640 - 0 - 32 = 608.
            const SDL_FRect dst{s.x, float(kH) - s.y - kSide, float(kSide), float(kSide)};
            SDL_RenderCopyExF(ren, tex, nullptr, &dst, double(s.angle), nullptr, SDL_FLIP_NONE);
        }
        const double t1 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        // The copies are still queued at this point. Without the flush glFinish would have nothing
        // of this frame to wait for.
        SDL_RenderFlush(ren);
        glFinish();  // the renderer's context is current after the flush
        const double c1 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        SDL_RenderPresent(ren);
        if (f >= 0) cpu += c1 - c0, submit += t1 - t0;
    }
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(w);
    r.cpuPerFrame = cpu / frames;
    r.submitPerFrame = submit / frames;
    r.ok = true;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the first use of SDL video, which happens inside runOurs. The last
    // argument replaces a value already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Text that is not a number reads as 0 and becomes 1, so the averages never divide by zero.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const std::vector<Sprite> ss = sprites();
    const Result ours = runOurs(frames, ss);
    if (!ours.ok) {
        std::fprintf(stderr, "our renderer did not run (no GL ES 2 here?)\n");
        return 1;
    }
    std::printf("2,000 tinted, rotated sprites, %d frames, 960 x 640 offscreen\n", frames);
    std::printf("%-22s %10s %12s\n", "renderer", "CPU/frame", "submission");
    std::printf("%-22s %8.2f ms %9.3f ms\n", "ours (GL ES 2, batched)", ours.cpuPerFrame * 1e3, ours.submitPerFrame * 1e3);
    int peers = 0;
    // A driver that is not available is skipped; one working peer is enough for exit code 0.
    for (const char* driver : {"opengles2", "opengl"}) {
        const Result peer = runSdl(frames, ss, driver);
        if (!peer.ok) continue;
        ++peers;
        // The peer's time over ours: 6 ms against our 3 ms prints 2.00x, so above 1 the peer is
        // the dearer one.
        std::printf("%-22s %8.2f ms %9.3f ms   ratio: %.2fx CPU per frame, %.2fx submission\n",
                    (std::string("SDL_Renderer ") + driver).c_str(), peer.cpuPerFrame * 1e3, peer.submitPerFrame * 1e3,
                    peer.cpuPerFrame / ours.cpuPerFrame, peer.submitPerFrame / ours.submitPerFrame);
    }
    SDL_Quit();
    return peers > 0 ? 0 : 1;
}
