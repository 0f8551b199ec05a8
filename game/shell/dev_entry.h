// Developer entry: open the main scene straight on a play of one stage,
// optionally played by the autoplayer.  The app calls it for
//   pelvar --stage B-S [--autoplay] [--route "4 2 8 ..."]
// in the window and headless.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/application.h"
#include "engine/scene/scene.h"
#include "game/shell/autoplayer.h"

namespace dev {

// "B-S" with big level 1..4 and stage 1..9; false for anything else.
bool parseStageArgument(const std::string& text, int& big, int& small);

struct StageEntryOptions {
    int big = 1;    // 1..4
    int small = 1;  // 1..9
    bool autoplay = false;
    // Exit bits, one per stop (the stage tool's "solve" output).  Needed for
    // autoplay.
    std::vector<unsigned> route;
    // False: no in-play tutorial (as for an autoplayed stage; a replay of
    // one asks for the same).
    bool tutorial = true;
};

// Loads the sheets a play shares with the title screen (which is skipped
// here) and runs the main scene opened on the stage.  Returns that scene, or
// nullptr when the stage is out of range.
eng::Scene* openStagePlay(int big, int small);

// The application object the platform starts for --stage.  With autoplay,
// the autoplayer rides on a per-frame update of the scene itself, so any
// platform (window, headless, offscreen) drives it without a hook; the
// director ends when the run is decided and exitCode() says how.
class StageEntryApp : public eng::Application {
public:
    explicit StageEntryApp(StageEntryOptions options);
    ~StageEntryApp() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // 0 without autoplay; with it the autoplayer's exit code (1 until won).
    int exitCode() const;
    Autoplayer* autoplayer() const { return autoplayer_.get(); }

private:
    StageEntryOptions options_;
    std::unique_ptr<Autoplayer> autoplayer_;
};

}  // namespace dev
