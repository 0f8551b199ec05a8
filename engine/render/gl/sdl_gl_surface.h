// An SDL window with a GL ES 2 context, on screen (desktop) or through SDL's
// offscreen video driver (headless, EGL on Mesa, no X server).
//
// Sizes: the window is asked for in points; it holds points × scale factor
// pixels, so "--scale-factor 2" draws two pixels per point.
#pragma once

#include <memory>
#include <string>

#include "engine/core/geometry.h"

struct SDL_Window;

namespace eng {

struct SurfaceOptions {
    int widthPoints = 960;
    int heightPoints = 640;
    float scaleFactor = 1;
    bool offscreen = false;  // SDL's offscreen driver instead of a display
    bool resizable = true;
    bool vsync = true;
    std::string title = "pelvar";
};

class SdlGlSurface {
public:
    // Initialises SDL video and opens the window and context.  nullptr and a
    // readable reason in *error when no display or no GL ES 2 is available.
    static std::unique_ptr<SdlGlSurface> open(const SurfaceOptions& options, std::string* error);
    // Starts SDL's offscreen video and loads the GL ES library and its
    // driver on a worker thread, for the offscreen surface this process
    // opens next: that loading is most of a headless start's wait for its
    // context, and the app can read its content and build its first frame
    // meanwhile.  open() waits for it and takes over what it set up;
    // endPreload() waits and undoes it when no surface took it over.
    static void preloadOffscreen();
    static void endPreload();
    ~SdlGlSurface();
    SdlGlSurface(const SdlGlSurface&) = delete;
    SdlGlSurface& operator=(const SdlGlSurface&) = delete;

    SDL_Window* window() const { return window_; }
    float scaleFactor() const { return scale_; }
    // The drawable in pixels and the window in points (pixels / scale factor).
    void drawablePixels(int& w, int& h) const;
    Size sizeInPoints() const;
    // Window coordinates (as SDL reports mouse positions, y down) to world
    // points (y up).
    Vec2 windowToPoints(int x, int y) const;
    void swap();

private:
    SdlGlSurface() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    float scale_ = 1;
    bool ownsVideo_ = false;
    bool ownsGlLibrary_ = false;  // a preloaded GL library, unloaded with the surface
};

}  // namespace eng
