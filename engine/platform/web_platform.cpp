// Platform: a web page (WebAssembly, emscripten 3.1 with ASYNCIFY).
// Dependencies: WebGL 1 through emscripten's html5.h and its GL ES 2
// emulation, the GL ES 2 renderer, the page's web/loader.js.
// Limitations: one finger (the left mouse button or the first touch; a second
// touch is ignored until the first one ends); no multi-touch; no screenshots
// from inside the page (the browser takes them).
//
// The frame loop is an ordinary loop that awaits the browser's animation
// frame (ASYNCIFY suspends the wasm stack there), so a content file that is
// still downloading can be awaited the same way from deep inside a frame.
// Keys: Escape and Backspace are the back key (as is the phone's back button
// through the page's history).  When the game ends (the back key on the
// title) the page says so and offers to play again.  A hidden tab, or a phone held upright
// under the page's notice, is the background event (the settings store is flushed then);
// a shown one the foreground event.
// A lost WebGL context (the browser takes the GPU back, often from a tab in the background)
// holds the game still until the browser restores it; then every picture on screen goes up
// again, decoded once more from its file (textures keep no pixels once on the GPU).

#include "engine/platform/web_platform.h"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/resources/texture.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "engine/storage/settings_store.h"

// clang-format off
EM_ASYNC_JS(void, pelvar_web_wait_frame, (), {
    await PelvarWeb.nextFrame();
});

EM_JS(int, pelvar_web_canvas_size, (int* wpx, int* hpx, float* dpr, float* cssw), {
    const s = PelvarWeb.layout();
    HEAP32[wpx >> 2] = s.w;
    HEAP32[hpx >> 2] = s.h;
    HEAPF32[dpr >> 2] = s.ratio;
    HEAPF32[cssw >> 2] = s.cssW;
    return 1;
});

// Copies up to `max` queued events (type, x, y as CSS pixels from the
// canvas's top left) into `out`; returns how many.
EM_JS(int, pelvar_web_events, (float* out, int max), {
    const list = PelvarWeb.takeEvents(max);
    for (let i = 0; i < list.length; ++i)
        for (let k = 0; k < 3; ++k) HEAPF32[(out >> 2) + 3 * i + k] = list[i][k];
    return list.length;
});

EM_JS(void, pelvar_web_first_frame, (), {
    PelvarWeb.firstFrameDrawn();
});

EM_JS(void, pelvar_web_no_webgl, (), {
    PelvarWeb.fail("This browser has no WebGL, which pelvar needs to draw. " +
                   "Turn on hardware acceleration or try another browser.");
});

EM_JS(void, pelvar_web_ended, (), {
    PelvarWeb.ended();
});

EM_JS(int, pelvar_web_file_pending, (const char* path), {
    return PelvarWeb.isPending(UTF8ToString(path)) ? 1 : 0;
});

EM_ASYNC_JS(int, pelvar_web_wait_file, (const char* path), {
    return (await PelvarWeb.waitFor(UTF8ToString(path))) ? 1 : 0;
});

// The canvas's context lost and restored, noted on the page's side: the
// game looks between frames, so no event handler runs game code (nor enters
// the wasm while its stack waits for a frame).  Stopping the event's default
// is what lets the browser restore the context at all.
EM_JS(void, pelvar_web_watch_context, (), {
    const canvas = document.querySelector("#canvas");
    const state = { lost: false, restored: 0 };
    Module["pelvarContext"] = state;
    if (!canvas) return;
    canvas.addEventListener("webglcontextlost", (e) => { e.preventDefault(); state.lost = true; }, false);
    canvas.addEventListener("webglcontextrestored", () => { state.lost = false; state.restored++; }, false);
});

// -1 while the context is lost, else how many times it was restored.
EM_JS(int, pelvar_web_context_state, (), {
    const state = Module["pelvarContext"];
    return !state ? 0 : state.lost ? -1 : state.restored;
});
// clang-format on

namespace eng {
namespace {

enum EventType { kDown = 1, kMove = 2, kUp = 3, kCancel = 4, kBack = 5, kHidden = 6, kShown = 7, kPage = 8 };

bool waitForLateFile(const std::string& full) {
    if (!pelvar_web_file_pending(full.c_str())) return false;
    log("web: waiting for %s to download", full.c_str());
    return pelvar_web_wait_file(full.c_str()) != 0;
}

}  // namespace

void installWebContentWaiter() { files::setLateFileWaiter(&waitForLateFile); }

WebPlatform::WebPlatform(WebConfig config) : config_(std::move(config)) {}

WebPlatform::~WebPlatform() {
    Director::instance().setRenderer(nullptr);
    renderer_.reset();
}

bool WebPlatform::readCanvasSize() {
    int w = 0, h = 0;
    float ratio = 1, cssW = 0;
    pelvar_web_canvas_size(&w, &h, &ratio, &cssW);
    if (w <= 0 || h <= 0 || !(ratio > 0) || !(cssW > 0)) return false;
    // The game lays out for scale factors 1 and 2 only.  Any other ratio
    // keeps the canvas at the device's full pixels and takes factor 2 (or 1
    // up to a ratio of 1.25): the window is then pixels / factor points,
    // which the layout frame scales to, so nothing is drawn blurred.
    const float factor = ratio > 1.25f ? 2.0f : 1.0f;
    const float cssPerPoint = cssW / (static_cast<float>(w) / factor);
    if (w == pixelsW_ && h == pixelsH_ && factor == scale_ && cssPerPoint == cssPerPoint_) return false;
    pixelsW_ = w;
    pixelsH_ = h;
    scale_ = factor;
    ratio_ = ratio;
    cssPerPoint_ = cssPerPoint;
    points_ = Size(static_cast<float>(w) / factor, static_cast<float>(h) / factor);
    return true;
}

int WebPlatform::run(Application& app) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = false;
    attrs.depth = false;
    attrs.stencil = false;
    attrs.antialias = false;
    attrs.premultipliedAlpha = false;
    attrs.majorVersion = 1;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context("#canvas", &attrs);
    if (ctx <= 0 || emscripten_webgl_make_context_current(ctx) != EMSCRIPTEN_RESULT_SUCCESS) {
        log("web: no WebGL context on this page");
        pelvar_web_no_webgl();
        return 2;
    }
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->init()) {
        pelvar_web_no_webgl();
        return 2;
    }
    pelvar_web_watch_context();
    // Pictures decode when first drawn (a screen's pressed states and
    // pictures of other languages never are), and the GPU then holds the
    // only copy: the wasm memory keeps only what the game is decoding.
    Texture::setDecodeOnFirstUse(true);
    installWebContentWaiter();
    readCanvasSize();

    Director& director = Director::instance();
    director.setWinSize(points_);
    director.setContentScaleFactor(scale_);
    director.setRenderer(renderer_.get());
    log("web: canvas %dx%d pixels at device ratio %.2f: %.0fx%.0f points at scale factor %.0f", pixelsW_, pixelsH_,
        ratio_, points_.width, points_.height, scale_);
    if (!app.applicationDidFinishLaunching()) return 1;

    bool visible = true, fingerDown = false, firstDrawn = false, contextLost = false;
    int restores = 0;
    double last = emscripten_get_now();
    float events[3 * 64];
    while (!director.isEnded()) {
        pelvar_web_wait_frame();

        const int context = pelvar_web_context_state();
        if (context < 0 && !contextLost) {
            contextLost = true;
            log("web: the WebGL context is lost; the game waits for it");
            if (fingerDown) {
                director.touchDispatcher().touchCancel(0, Vec2());
                fingerDown = false;
            }
        } else if (context >= 0 && context != restores) {
            restores = context;
            contextLost = false;
            // Every GL name died with the old context; the pictures go up
            // again on their next draw.
            if (renderer_->contextRecreated()) {
                log("web: the WebGL context is back; the pictures go up again");
            } else {
                log("web: the WebGL context came back unusable");
                pelvar_web_no_webgl();
                break;
            }
            last = emscripten_get_now();
        }

        // A resized window or a phone turned round: the screens lay
        // themselves out again before this frame draws.
        if (readCanvasSize()) {
            log("web: window now %.0fx%.0f points at scale factor %.0f", points_.width, points_.height, scale_);
            director.resize(points_, scale_);
        }
        // CSS pixels from the top left to points from the bottom left.
        auto toPoints = [&](float x, float y) { return Vec2(x / cssPerPoint_, points_.height - y / cssPerPoint_); };
        for (int n = pelvar_web_events(events, 64); n > 0; n = pelvar_web_events(events, 64)) {
            for (int i = 0; i < n; ++i) {
                const int type = static_cast<int>(events[3 * i]);
                const Vec2 p = toPoints(events[3 * i + 1], events[3 * i + 2]);
                switch (type) {
                case kDown:
                    if (!fingerDown && visible && !contextLost) {
                        director.touchDispatcher().touchDown(0, p);
                        fingerDown = true;
                    }
                    break;
                case kMove:
                    if (fingerDown) director.touchDispatcher().touchMove(0, p);
                    break;
                case kUp:
                    if (fingerDown) director.touchDispatcher().touchUp(0, p);
                    fingerDown = false;
                    break;
                case kCancel:
                    if (fingerDown) director.touchDispatcher().touchCancel(0, p);
                    fingerDown = false;
                    break;
                case kBack:
                    if (visible) director.keypadDispatcher().backClicked();
                    break;
                case kHidden:
                    if (!visible) break;
                    visible = false;
                    if (fingerDown) {
                        director.touchDispatcher().touchCancel(0, Vec2());
                        fingerDown = false;
                    }
                    app.applicationDidEnterBackground();
                    // A hidden tab may be closed or its process killed
                    // without another word: whatever is set is written now.
                    if (SettingsStore* store = SettingsStore::shared()) store->flush();
                    break;
                case kShown:
                    if (visible) break;
                    visible = true;
                    app.applicationWillEnterForeground();
                    break;
                case kPage:
                    if (config_.onPageEvent)
                        config_.onPageEvent(static_cast<int>(events[3 * i + 1]), static_cast<int>(events[3 * i + 2]));
                    break;
                default: break;
                }
            }
        }

        if (config_.beforeFrame) config_.beforeFrame();
        // Nothing can be shown: the game stands still (as under a stall)
        // rather than play on unseen.
        if (contextLost) continue;
        const double now = emscripten_get_now();
        float dt = static_cast<float>((now - last) / 1000.0);
        last = now;
        // A long stall (a tab in the background, a download) is not replayed at once.
        if (dt > 0.25f) dt = 0.25f;
        if (dt < 0) dt = 0;
        const bool drawing = director.isAnimating();
        director.mainLoop(dt);
        if (!drawing) continue;
        // The frame's commands go to the GPU now; the browser presents the
        // canvas when this animation frame ends.
        glFlush();
        if (!firstDrawn) {
            firstDrawn = true;
            pelvar_web_first_frame();
        }
    }
    director.setRenderer(nullptr);
    // A page cannot close itself: it says the game ended and offers a restart.
    pelvar_web_ended();
    return 0;
}

}  // namespace eng
