// The two SDL platforms that draw with the GL ES 2 renderer:
//  - DesktopSdlPlatform (engine/platform/desktop_sdl.cpp): a window on the
//    desktop, the mouse as one finger, Escape/Backspace as the back key;
//  - OffscreenSdlPlatform (engine/platform/offscreen_sdl.cpp): the headless
//    runner (fixed 1/60 s frames, scripts) drawing through SDL's offscreen
//    video driver, writing frames as PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/render/gl/sdl_gl_surface.h"

namespace eng {

class GlRenderer;
class HeadlessPlatform;

// Exit codes of run(): 0 fine, 1 the app refused to start, 2 the platform
// could not start (no display, no GL ES 2, a bad script), 3 a screenshot
// could not be written.
enum PlatformExit { kExitOk = 0, kExitAppFailed = 1, kExitNoPlatform = 2, kExitOutputFailed = 3 };

struct DesktopConfig {
    int widthPoints = 960;
    int heightPoints = 640;
    float scaleFactor = 1;
    bool vsync = true;
    std::uint64_t maxFrames = 0;   // 0: until the window closes
    std::string title = "pelvar";
    bool sound = true;             // open the audio device (silent when none)
    bool fixedStep = false;        // 1/60 s per frame whatever the clock says (while recording)
};

class DesktopSdlPlatform : public Platform {
public:
    explicit DesktopSdlPlatform(DesktopConfig config);
    ~DesktopSdlPlatform() override;

    int run(Application& app) override;
    Size windowSizeInPoints() const override;
    float contentScaleFactor() const override { return config_.scaleFactor; }
    // Queued: the next drawn frame is written to `path` (the back buffer is
    // gone once a frame is presented).  False when no window is open.
    bool saveScreenshot(const std::string& path) override;
    // Why run() could not open the window ("" when it did).
    const std::string& error() const { return error_; }

private:
    DesktopConfig config_;
    std::unique_ptr<SdlGlSurface> surface_;
    std::unique_ptr<GlRenderer> renderer_;
    std::vector<std::string> pendingShots_;
    std::string error_;
    unsigned f12Count_ = 0;
};

struct OffscreenConfig {
    int widthPoints = 960;
    int heightPoints = 640;
    float scaleFactor = 1;
    std::uint64_t frames = 1;       // frames to run (more if the script needs them)
    std::string scriptFile;         // "" = none
    std::string screenshot;         // PNG of the last frame, "" = none
    std::vector<std::pair<std::uint64_t, std::string>> screenshotsAt;  // 1-based frame, PNG
    // Room for resizes made by the app or a driver (Director::resize) up to
    // this size in points; 0 = the window's size (a script's resizes are
    // found by themselves).
    int roomWidthPoints = 0;
    int roomHeightPoints = 0;
    // Drives the launched run in place of the script and the frame count
    // (a replay); the last screenshot is written when it returns.
    std::function<void(HeadlessPlatform&)> driver;
};

class OffscreenSdlPlatform : public Platform {
public:
    explicit OffscreenSdlPlatform(OffscreenConfig config);
    ~OffscreenSdlPlatform() override;

    // Opens the offscreen surface without running anything (run() does it
    // too); false with error() set when there is no GL ES 2.
    bool open();
    int run(Application& app) override;
    Size windowSizeInPoints() const override;
    float contentScaleFactor() const override { return config_.scaleFactor; }
    // Writes the frame drawn last.
    bool saveScreenshot(const std::string& path) override;
    // The frame drawn last, straight RGBA, top row first.
    bool readFrame(int& width, int& height, std::vector<std::uint8_t>& rgba) const;

    GlRenderer* renderer() const { return renderer_.get(); }
    std::uint64_t framesRun() const { return framesRun_; }
    const std::string& error() const { return error_; }

private:
    bool openSurface(int widthPoints, int heightPoints);
    bool openSized(int widthPoints, int heightPoints);
    OffscreenConfig config_;
    std::unique_ptr<SdlGlSurface> surface_;
    std::unique_ptr<GlRenderer> renderer_;
    std::uint64_t framesRun_ = 0;
    std::string error_;
};

}  // namespace eng
