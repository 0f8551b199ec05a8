// Platform: desktop window (Linux, macOS, Windows) on SDL2.
// Dependencies: SDL2 (window, events, GL ES 2 context through EGL), the GL
// ES 2 renderer, SDL2_mixer for sound (silent when no device opens).
// Limitations: one finger (the left mouse button); no multi-touch; the
// window's points are its pixels divided by the chosen scale factor (the
// desktop's own HiDPI scaling is not read).  A resize goes through
// Director::resize: the screen on show lays itself out for the new size.
//
// Keys: Escape and Backspace are the back key, F12 writes a screenshot
// ("pelvar-N.png" in the working folder).  Focus lost and regained are the
// app's background and foreground events; closing the window ends the app.

#include <SDL.h>

#include "engine/audio/sdl/sdl_mixer_backend.h"
#include "engine/core/log.h"
#include "engine/platform/headless_session.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/png_file.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"

namespace eng {

DesktopSdlPlatform::DesktopSdlPlatform(DesktopConfig config) : config_(std::move(config)) {}

DesktopSdlPlatform::~DesktopSdlPlatform() {
    Director::instance().setRenderer(nullptr);
    renderer_.reset();
    surface_.reset();
}

Size DesktopSdlPlatform::windowSizeInPoints() const {
    if (surface_) return surface_->sizeInPoints();
    return Size(static_cast<float>(config_.widthPoints), static_cast<float>(config_.heightPoints));
}

bool DesktopSdlPlatform::saveScreenshot(const std::string& path) {
    if (!surface_) return false;
    pendingShots_.push_back(path);
    return true;
}

int DesktopSdlPlatform::run(Application& app) {
    SurfaceOptions o;
    o.widthPoints = config_.widthPoints;
    o.heightPoints = config_.heightPoints;
    o.scaleFactor = config_.scaleFactor;
    o.resizable = true;
    o.vsync = config_.vsync;
    o.title = config_.title;
    surface_ = SdlGlSurface::open(o, &error_);
    if (!surface_) return kExitNoPlatform;
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->init()) {
        error_ = "the GL ES 2 context cannot compile the renderer's shader";
        return kExitNoPlatform;
    }
    if (config_.sound) installSdlAudio();

    Director& director = Director::instance();
    director.setWinSize(surface_->sizeInPoints());
    director.setContentScaleFactor(config_.scaleFactor);
    director.setRenderer(renderer_.get());
    if (!app.applicationDidFinishLaunching()) return kExitAppFailed;

    // Vsync may be refused (some X servers, software GL): then pace by hand.
    const bool vsynced = config_.vsync && SDL_GL_GetSwapInterval() > 0;
    bool focused = true, quit = false, fingerDown = false;
    std::uint64_t frames = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!quit && !director.isEnded()) {
        SDL_Event e;
        // In the background the loop sleeps in the event wait instead of spinning.
        const bool haveEvent = focused ? SDL_PollEvent(&e) != 0 : SDL_WaitEventTimeout(&e, 100) != 0;
        if (haveEvent) {
            do {
                switch (e.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        director.resize(surface_->sizeInPoints(), config_.scaleFactor);
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused) {
                        focused = false;
                        if (fingerDown) {
                            director.touchDispatcher().touchCancel(0, Vec2());
                            fingerDown = false;
                        }
                        SessionRecorder::noteBackground();
                        app.applicationDidEnterBackground();
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused) {
                        focused = true;
                        SessionRecorder::noteForeground();
                        app.applicationWillEnterForeground();
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        director.touchDispatcher().touchDown(0, director.pointFromPlatform(surface_->windowToPoints(e.button.x, e.button.y)));
                        fingerDown = true;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (fingerDown)
                        director.touchDispatcher().touchMove(0, director.pointFromPlatform(surface_->windowToPoints(e.motion.x, e.motion.y)));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && fingerDown) {
                        director.touchDispatcher().touchUp(0, director.pointFromPlatform(surface_->windowToPoints(e.button.x, e.button.y)));
                        fingerDown = false;
                    }
                    break;
                case SDL_KEYDOWN:
                    if (e.key.repeat) break;
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                        e.key.keysym.sym == SDLK_AC_BACK) {
                        director.keypadDispatcher().backClicked();
                    } else if (e.key.keysym.sym == SDLK_F12) {
                        pendingShots_.push_back("pelvar-" + std::to_string(++f12Count_) + ".png");
                    }
                    break;
                default: break;
                }
            } while (!quit && SDL_PollEvent(&e));
        }
        if (quit) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        // A long stall (a dragged window, a debugger) is not replayed at once.
        if (dt > 0.25f) dt = 0.25f;
        // A recorded session steps as a replay will: fixed frames.
        if (config_.fixedStep) dt = 1.0f / 60.0f;
        const bool drawing = director.isAnimating();
        director.mainLoop(dt);
        if (!drawing) continue;

        for (const std::string& path : pendingShots_) {
            int w = 0, h = 0;
            std::vector<std::uint8_t> px;
            if (renderer_->readPixels(w, h, px) && writePng(path, w, h, px)) log("screenshot written to %s", path.c_str());
        }
        pendingShots_.clear();
        surface_->swap();
        ++frames;
        if (config_.maxFrames && frames >= config_.maxFrames) break;

        // Without vsync, keep to the director's frame interval.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
        const double interval = director.animationInterval();
        if (!vsynced && spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
    director.setRenderer(nullptr);
    return kExitOk;
}

}  // namespace eng
