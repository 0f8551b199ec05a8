// The browser platform (WebAssembly through emscripten): one WebGL 1 canvas,
// the mouse and touch as one finger, the page's visibility as background and
// foreground, and content that arrives in parts after start-up.
//
// The page (web/loader.js) owns the DOM side: it sizes the canvas, queues the
// input events, downloads the content packages and shows the loading bar.
// This side pulls the queued events between frames, so no browser callback
// ever runs game code in the middle of a frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/platform.h"

namespace eng {

class GlRenderer;

struct WebConfig {
    // Runs before every frame, drawn or not (the host's hand-over queue).
    std::function<void()> beforeFrame;
    // A message from the page (code, value), e.g. a payment's result, on the
    // frame loop between frames.
    std::function<void(int code, int value)> onPageEvent;
};

class WebPlatform : public Platform {
public:
    explicit WebPlatform(WebConfig config);
    ~WebPlatform() override;

    // Runs frames until the director ends: in the browser this means for as
    // long as the page is open.  2 when the page has no WebGL.
    int run(Application& app) override;
    Size windowSizeInPoints() const override { return points_; }
    float contentScaleFactor() const override { return scale_; }

private:
    bool readCanvasSize();

    WebConfig config_;
    std::unique_ptr<GlRenderer> renderer_;
    Size points_{960, 640};
    float scale_ = 1;
    float ratio_ = 1;         // the device's pixels per CSS pixel
    float cssPerPoint_ = 1;
    int pixelsW_ = 0, pixelsH_ = 0;
};

// Downloads still on their way: a file the game asks for that belongs to one
// of them is waited for (frames pause, the page shows the loading bar).
// Installed by run(); exposed for the web main, which reads the settings
// store's files before the platform starts.
void installWebContentWaiter();

}  // namespace eng
