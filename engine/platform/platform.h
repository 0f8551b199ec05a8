// The small interface every platform implements (headless, desktop, web,
// Android).  A platform owns the window (or none), the clock and the input
// devices, and drives the director:
//
//  - before launching it sets the window size in points and the content
//    scale factor on the director (Director::setWinSize,
//    setContentScaleFactor) and gives the director a renderer;
//  - it calls Application::applicationDidFinishLaunching() once, then
//    Director::mainLoop(dt) once per frame until Director::isEnded(), also
//    while paused or in the background (mainLoop starts with the
//    director's before-frame hook, which hands the host's calls from other
//    threads to this one);
//  - it delivers touches to Director::touchDispatcher() (points, origin at
//    the lower left, y up; its own points times
//    Director::pointsPerPlatformPoint()) and the back key to
//    Director::keypadDispatcher().backClicked(), between frames, on the
//    frame-loop thread;
//  - when the window changes size (a window dragged, a browser resized, a
//    phone turned round) it calls Director::resize(points, scale factor),
//    which lays the screens on the stack out again before the next frame;
//  - when the app goes to the background and comes back it calls
//    applicationDidEnterBackground() / applicationWillEnterForeground();
//  - it presents each frame the renderer drew.
//
// All calls happen on one thread.  Platform files open with a short header:
// platform, dependencies, limitations.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/geometry.h"

namespace eng {

class Application;

class Platform {
public:
    virtual ~Platform() = default;

    // Launches the app and runs frames until the director ends (or the
    // platform's own limit).  Returns the process exit code (0 = fine).
    virtual int run(Application& app) = 0;

    virtual Size windowSizeInPoints() const = 0;
    virtual float contentScaleFactor() const = 0;

    // Writes the last presented frame as a PNG; false when the platform has
    // no pixels (the headless platform draws nothing itself).
    virtual bool saveScreenshot(const std::string& path) {
        (void)path;
        return false;
    }
};

}  // namespace eng
