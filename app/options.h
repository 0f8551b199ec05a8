// The command line of the pelvar executable.
//
// Options are a table (options.cpp): adding one means adding a row with its
// name, its argument, its help line and what it sets.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pelvar {

struct AppOptions {
    // Window
    int widthPoints = 960;
    int heightPoints = 640;
    float scaleFactor = 1;
    // Headless run
    bool headless = false;
    int frames = 0;                 // 0: until the window closes (desktop)
    std::string script;             // headless input script
    std::string screenshot;         // PNG of the last frame
    std::vector<std::pair<int, std::string>> screenshotsAt;  // frame (1-based), PNG
    // Content, saved data and scene
    std::string contentRoot;        // "" = the repository's content/
    std::string settingsPath;       // "" = the default (desktop) or a fresh one (headless)
    std::string scene;              // "gallery", or "" = the game's title screen
    // The system language a run reports to the game ("en", "zh"); "" = the
    // desktop's locale, or none for a headless run (so that runs repeat).
    std::string language;
    // Developer entry straight into a play
    std::string stage;              // "B-S", "" = none
    bool autoplay = false;
    std::vector<unsigned> route;    // exit bits for the autoplayer
    bool help = false;
};

// Parses argv into `out`.  False with a message in `error` on an unknown
// option, a missing argument or a bad value.
bool parseOptions(int argc, const char* const* argv, AppOptions& out, std::string& error);
std::string usageText();

}  // namespace pelvar
