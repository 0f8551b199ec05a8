// Platform: headless with real pixels — the headless runner (fixed 1/60 s
// frames, scripts) drawing with the GL ES 2 renderer into SDL's offscreen
// video driver.
// Dependencies: SDL2 with its offscreen driver, EGL and GL ES 2 (Mesa's
// llvmpipe on machines without a GPU); no X server, no audio device.
// Limitations: no sound (the silent backend stays); frames are read back
// from the GPU only when a PNG is asked for.  A script's "resize W H" draws
// into the lower left W x H of a surface opened as large as the largest
// window the script asks for (an offscreen surface keeps its size).
#include <algorithm>
#include <cmath>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/headless.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/png_file.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"

namespace eng {

namespace {
const char* const kNoShader = "the GL ES 2 context cannot compile the renderer's shader";
}  // namespace

OffscreenSdlPlatform::OffscreenSdlPlatform(OffscreenConfig config) : config_(std::move(config)) {}

OffscreenSdlPlatform::~OffscreenSdlPlatform() {
    if (Director::instance().renderer() == renderer_.get()) Director::instance().setRenderer(nullptr);
    renderer_.reset();
    surface_.reset();
    SdlGlSurface::endPreload();  // a run that never opened its surface
}

Size OffscreenSdlPlatform::windowSizeInPoints() const {
    return Size(static_cast<float>(config_.widthPoints), static_cast<float>(config_.heightPoints));
}

bool OffscreenSdlPlatform::open() { return openSized(config_.widthPoints, config_.heightPoints); }

bool OffscreenSdlPlatform::openSurface(int widthPoints, int heightPoints) {
    if (surface_) return true;
    SurfaceOptions o;
    o.widthPoints = widthPoints;
    o.heightPoints = heightPoints;
    o.scaleFactor = config_.scaleFactor;
    o.offscreen = true;
    o.resizable = false;
    o.vsync = false;
    surface_ = SdlGlSurface::open(o, &error_);
    return surface_ != nullptr;
}

bool OffscreenSdlPlatform::openSized(int widthPoints, int heightPoints) {
    if (surface_) return true;
    if (!openSurface(widthPoints, heightPoints)) return false;
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->init()) {
        error_ = kNoShader;
        renderer_.reset();
        surface_.reset();
        return false;
    }
    return true;
}

bool OffscreenSdlPlatform::readFrame(int& width, int& height, std::vector<std::uint8_t>& rgba) const {
    return renderer_ && renderer_->ready() && renderer_->readPixels(width, height, rgba);
}

bool OffscreenSdlPlatform::saveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    if (!readFrame(w, h, px)) {
        log("screenshot: no frame to write to %s", path.c_str());
        return false;
    }
    return writePng(path, w, h, px);
}

int OffscreenSdlPlatform::run(Application& app) {
    std::string script;
    int surfaceW = std::max(config_.widthPoints, config_.roomWidthPoints);
    int surfaceH = std::max(config_.heightPoints, config_.roomHeightPoints);
    if (!config_.scriptFile.empty()) {
        // Read before launching, so a bad script runs nothing.
        // A script path is the user's, relative to the working folder, not
        // to the content root.
        // A directory, FIFO or device is refused like a missing file.
        std::string text;
        if (!files::readUserText(config_.scriptFile, text)) {
            error_ = "cannot read the script " + config_.scriptFile;
            return kExitNoPlatform;
        }
        ScriptParseResult parsed = parseHeadlessScript(text);
        if (!parsed.ok) {
            error_ = config_.scriptFile + ": " + parsed.error;
            return kExitNoPlatform;
        }
        script = std::move(text);
        for (const ScriptCommand& c : parsed.commands)
            if (c.kind == ScriptCommand::Kind::Resize) {
                surfaceW = std::max(surfaceW, static_cast<int>(std::ceil(c.point.x)));
                surfaceH = std::max(surfaceH, static_cast<int>(std::ceil(c.point.y)));
            }
    }
    if (!surface_) {
        // The app launches and builds its first frame before there is a GL
        // context: that frame's pictures decode on worker threads while SDL,
        // EGL and the driver set the context up, which were a third and a
        // quarter of the time to the first frame, one after the other.
        renderer_ = std::make_unique<GlRenderer>();
        renderer_->openContextAtFirstFrame([this, surfaceW, surfaceH] { return openSurface(surfaceW, surfaceH); });
    }

    HeadlessConfig hc;
    hc.windowPoints = windowSizeInPoints();
    hc.contentScaleFactor = config_.scaleFactor;
    hc.maxFrames = config_.frames;
    hc.renderer = renderer_.get();
    HeadlessPlatform headless(hc);
    bool shotsOk = true;
    headless.setOnFrameEnd([&](std::uint64_t index) {
        framesRun_ = index + 1;
        for (const auto& [frame, path] : config_.screenshotsAt)
            if (frame == framesRun_ && !saveScreenshot(path)) shotsOk = false;
    });
    if (!headless.launch(app)) return kExitAppFailed;
    // Frame 0 opened the context (or an app that drew nothing yet leaves it
    // to now).
    if (!renderer_->openPendingContext()) {
        if (surface_) error_ = kNoShader;
        return kExitNoPlatform;
    }
    if (config_.driver) {
        config_.driver(headless);
    } else if (!script.empty()) {
        std::string err;
        if (!headless.runScript(script, &err)) {
            error_ = config_.scriptFile + ": " + err;
            return kExitNoPlatform;
        }
        if (framesRun_ > config_.frames)
            log("headless: the script ran %llu frames, past --frames %llu",
                static_cast<unsigned long long>(framesRun_), static_cast<unsigned long long>(config_.frames));
    }
    while (!config_.driver && framesRun_ < config_.frames && !Director::instance().isEnded()) headless.stepFrame();
    if (!config_.screenshot.empty() && !saveScreenshot(config_.screenshot)) shotsOk = false;
    Director::instance().setRenderer(nullptr);
    if (!shotsOk) {
        error_ = "a screenshot could not be written";
        return kExitOutputFailed;
    }
    for (const auto& [frame, path] : config_.screenshotsAt) {
        if (frame > framesRun_) {
            // The app ended first: say so rather than leave the file out silently.
            error_ = "the app ended after frame " + std::to_string(framesRun_) + ", before frame " +
                     std::to_string(frame) + " for " + path;
            return kExitOutputFailed;
        }
    }
    return kExitOk;
}

}  // namespace eng
