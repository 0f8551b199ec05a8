#include "engine/render/gl/sdl_gl_surface.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace eng {

namespace {

// Mesa's drivers keep a little memory in their globals that they never
// free; when the last context goes, EGL unloads the driver and that memory
// is left with nothing pointing at it, which leak checkers report at exit
// (with no names, the code being gone).  Keeping the driver loaded once a
// context has used it leaves that memory where it belongs, and saves
// loading it again for the next surface.
void keepGlDriverLoaded() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) -> int {
            const char* path = info->dlpi_name;
            if (!path || !*path) return 0;
            if (std::strstr(path, "_dri.so") || std::strstr(path, "libgallium")) {
                // NOLOAD: only a driver already in the process; NODELETE
                // keeps it there.  The extra reference is never dropped.
                (void)dlopen(path, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

void setGlAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void setHints(bool offscreen) {
    // Headless means offscreen, whatever SDL_VIDEODRIVER says.
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Our own GL ES context through EGL, also under X11.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
}

// What preloadOffscreen set up, until a surface takes it over.  An SDL
// thread, not a std::thread: SDL keeps per-thread data (its error text)
// that only its own threads free when they end.
struct Preload {
    SDL_Thread* worker = nullptr;
    bool video = false;      // SDL video initialised by the worker
    bool glLibrary = false;  // and the GL library loaded
    void wait() {
        if (worker) SDL_WaitThread(worker, nullptr);
        worker = nullptr;
    }
    ~Preload() { wait(); }
};
Preload& preload() {
    static Preload p;
    return p;
}

int preloadOnWorker(void* data) {
    Preload& p = *static_cast<Preload*>(data);
    setHints(true);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    p.video = true;
    // The library is chosen for the attributes in force (GL ES).
    setGlAttributes();
    p.glLibrary = SDL_GL_LoadLibrary(nullptr) == 0;
    return 0;
}

}  // namespace

// Only SDL's video and GL calls run on the worker, while the caller goes on
// with work that touches no SDL; everything else waits for it in open().
void SdlGlSurface::preloadOffscreen() {
    Preload& p = preload();
    if (p.worker || p.video || SDL_WasInit(SDL_INIT_VIDEO)) return;
    // No thread to be had: open() does it all, as without a preload.
    p.worker = SDL_CreateThread(preloadOnWorker, "gl preload", &p);
}

void SdlGlSurface::endPreload() {
    Preload& p = preload();
    p.wait();
    if (p.glLibrary) SDL_GL_UnloadLibrary();
    if (p.video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    p.glLibrary = p.video = false;
}

std::unique_ptr<SdlGlSurface> SdlGlSurface::open(const SurfaceOptions& o, std::string* error) {
    auto fail = [error](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return std::unique_ptr<SdlGlSurface>();
    };
    if (o.widthPoints <= 0 || o.heightPoints <= 0 || !(o.scaleFactor > 0)) {
        if (error) *error = "window size and scale factor must be positive";
        return nullptr;
    }
    Preload& preloaded = preload();
    preloaded.wait();
    setHints(o.offscreen);
    std::unique_ptr<SdlGlSurface> s(new SdlGlSurface());
    if (preloaded.video && o.offscreen) {
        // What the preload set up is this surface's now.
        s->ownsVideo_ = true;
        s->ownsGlLibrary_ = preloaded.glLibrary;
        preloaded.video = preloaded.glLibrary = false;
    } else if (preloaded.video) {
        endPreload();  // the offscreen driver is no use to a window on the desktop
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display to open a window on");
        s->ownsVideo_ = true;
    }
    if (!o.offscreen) {
        // Without a display SDL falls back to its offscreen driver by itself;
        // a desktop window that nobody can see is no window.  (Asking for
        // that driver by name, SDL_VIDEODRIVER=offscreen, is honoured.)
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
        if (invisible && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
            if (error) *error = "no display to open a window on";
            return nullptr;
        }
    }
    setGlAttributes();

    const int pw = static_cast<int>(std::lround(o.widthPoints * o.scaleFactor));
    const int ph = static_cast<int>(std::lround(o.heightPoints * o.scaleFactor));
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (o.resizable && !o.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    s->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pw, ph, flags);
    if (!s->window_) return fail("cannot open a window");
    s->context_ = SDL_GL_CreateContext(s->window_);
    if (!s->context_) return fail("cannot create a GL ES 2 context");
    keepGlDriverLoaded();
    SDL_GL_MakeCurrent(s->window_, static_cast<SDL_GLContext>(s->context_));
    if (!o.offscreen) SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    s->scale_ = o.scaleFactor;
    return s;
}

SdlGlSurface::~SdlGlSurface() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (ownsGlLibrary_) SDL_GL_UnloadLibrary();
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlGlSurface::drawablePixels(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

Size SdlGlSurface::sizeInPoints() const {
    int w = 0, h = 0;
    drawablePixels(w, h);
    return Size(static_cast<float>(w) / scale_, static_cast<float>(h) / scale_);
}

Vec2 SdlGlSurface::windowToPoints(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size pts = sizeInPoints();
    if (ww <= 0 || wh <= 0) return Vec2(0, 0);
    const float px = static_cast<float>(x) * pts.width / static_cast<float>(ww);
    const float py = static_cast<float>(y) * pts.height / static_cast<float>(wh);
    return Vec2(px, pts.height - py);
}

void SdlGlSurface::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace eng
