// What the offscreen screenshot tools share (title-, flow-, shop- and
// tutorial-screenshots): the command line, a fresh settings store, a run
// through the GL renderer offscreen, and a driver that presses buttons the
// way a finger does.  These tools are for looking at screens, not tests.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace eng {
class Application;
class Node;
}  // namespace eng

namespace shots {

struct ShotRun {
    std::string tool;    // the tool's name, for messages
    std::string outDir;  // where the PNGs go
    int width = 960, height = 640;
    // The largest window the run resizes to (0: it does not resize).
    int roomWidth = 0, roomHeight = 0;
    // "-WxH.png": every picture's name ends so.
    std::string suffix() const;
};

// TOOL OUT_DIR [WIDTHxHEIGHT]; makes OUT_DIR (and its parents) when it is
// not there yet.  False (after a usage or error line) when malformed or
// when the folder cannot be made.
bool parseArgs(int argc, char** argv, const char* tool, ShotRun& run);

// Runs `app` offscreen for `frames` frames on a fresh temporary settings
// store, content from `contentRoot`.  `prepare` runs once the store is open
// (seed progress, random numbers...).  Each (frame, name) of `at` is written
// as OUT_DIR/name-WxH.png.  Returns the platform's exit code.  The
// environment's PELVAR_LANGUAGE ("en", "zh") is the system language the game
// sees (none when unset).
int run(eng::Application& app, const ShotRun& run, const std::string& contentRoot, int frames,
        const std::vector<std::pair<int, std::string>>& at, const std::function<void()>& prepare = {});

// Writes the current frame now as OUT_DIR/name-WxH.png (during run()).
bool saveNow(const std::string& name);
// Writes the current frame now as OUT_DIR/fileName, named as given.
bool saveNowAs(const std::string& fileName);

// One finger: press() puts it down on a node's centre (or a point); it is
// lifted on the next frame.  onFrame() is called on every other frame with
// the frame count since start().
class Driver {
public:
    virtual ~Driver();
    // Starts calling onFrame every frame (call from launch).
    void start();

protected:
    void press(const eng::Node* node);
    void pressAt(eng::Vec2 p);
    virtual void onFrame(int frame) = 0;

private:
    void step();
    eng::RefPtr<eng::Node> node_;
    int frame_ = 0;
    bool holding_ = false;
    eng::Vec2 held_;
};

}  // namespace shots
