// Headless platform: no window, no GPU, no audio device.
//
// Platform: any; dependencies: the engine only.  Time advances by a fixed
// 1/60 s per frame, so a run is reproducible frame for frame.  Limitations:
// draws nothing itself — frames go to a Renderer (a RecordingRenderer unless
// another one is given, e.g. an offscreen GL renderer); screenshots are up to
// that renderer's owner, through the per-frame hook.
//
// Scripts drive a run with one command per line:
//   down X Y | move X Y | up X Y   a finger at (X, Y) points, origin lower left
//   tap X Y                        down, one frame, up
//   back                           the back key
//   resize W H                     the window becomes W x H points
//   wait N                         N frames
//   wait 1.5s                      seconds, rounded to whole frames
//   # comment                      alone or after a command; blank lines too
// Touch and key commands take effect before the next frame; only wait and
// tap advance frames.  A bad line fails the whole script before anything
// runs, with "line N: ..." in the error.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/platform/platform.h"
#include "engine/render/recording_renderer.h"

namespace eng {

struct ScriptCommand {
    enum class Kind { Down, Move, Up, Tap, Back, Wait, Resize };
    Kind kind = Kind::Wait;
    Vec2 point;            // Down, Move, Up, Tap; Resize: width, height
    std::uint64_t frames = 0;  // Wait
    int line = 0;          // 1-based source line
};

struct ScriptParseResult {
    bool ok = false;
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: ..." when !ok
    int errorLine = 0;
};

ScriptParseResult parseHeadlessScript(const std::string& text);

struct HeadlessConfig {
    Size windowPoints{960, 640};
    float contentScaleFactor = 1;
    // Frames run() steps at most (0 = until the director ends).
    std::uint64_t maxFrames = 600;
    // Renderer to draw into; nullptr = the platform's own RecordingRenderer.
    Renderer* renderer = nullptr;
};

class HeadlessPlatform : public Platform {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    explicit HeadlessPlatform(HeadlessConfig config = {});
    ~HeadlessPlatform() override;

    // Sets the window and scale factor on the director, installs the
    // renderer, calls applicationDidFinishLaunching() and runs frame 0, so
    // the first scene is on screen (and takes touches) when a script starts.
    // False when the app refused to start (then no frame runs).
    bool launch(Application& app);
    // launch, then steps frames until the director ends or maxFrames.
    // 0 when the app launched, 1 otherwise.
    int run(Application& app) override;

    // One frame of 1/60 s (nothing once the director has ended).
    void stepFrame();
    void stepFrames(std::uint64_t n);
    void stepSeconds(float seconds);

    // Input between frames.  One finger (id 0).
    void touchDown(Vec2 p);
    void touchMove(Vec2 p);
    void touchUp(Vec2 p);
    void tap(Vec2 p);  // down, one frame, up
    void backKey();
    // The window changes size, as a desktop window or a phone turned
    // round would (Director::resize; the scale factor stays).
    void resize(Size points);
    void enterBackground();
    void enterForeground();

    // Parses then runs a script; false (and `error`) on a bad line, in which
    // case nothing runs.  Stops early once the director ends.
    bool runScript(const std::string& text, std::string* error = nullptr);
    bool runScriptFile(const std::string& path, std::string* error = nullptr);

    // Called after each frame with its 0-based index.
    void setOnFrameEnd(std::function<void(std::uint64_t frameIndex)> hook) { onFrameEnd_ = std::move(hook); }

    std::uint64_t frameIndex() const { return frame_; }
    Size windowSizeInPoints() const override { return config_.windowPoints; }
    float contentScaleFactor() const override { return config_.contentScaleFactor; }
    Renderer* renderer() const { return renderer_; }
    // The platform's own recording renderer (also when another one is used).
    RecordingRenderer& recorder() { return recorder_; }

private:
    HeadlessConfig config_;
    RecordingRenderer recorder_;
    Renderer* renderer_ = nullptr;
    Application* app_ = nullptr;
    std::uint64_t frame_ = 0;
    bool fingerDown_ = false;
    std::function<void(std::uint64_t)> onFrameEnd_;
};

}  // namespace eng
