// Plays a stage by real taps on the screen, following a route of exit bits
// (one per stop, as the stage tool's solver prints them: "4 2 8 ...").
//
// Call onFrame() after every frame.  While the stage's comic dialogue is up
// it taps the middle of the screen to page through it.  Whenever the play is running and the
// hero stands waiting, the autoplayer takes the next bit of the route, works
// out a window point on that side of the junction ahead of him (clear of the
// top bar and the item bar) and taps it through the engine's touch
// dispatcher, exactly as a finger would: down, one frame, up.  When the
// junction is off the screen it first drags the map.  A tap that does not
// start a walk, a route that runs out before the exit, a lost play and a
// play that takes longer than its time budget all end the run as failures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/log.h"

namespace dev {

// "4 2 8" (blanks or commas between bits) into bits; false with a message
// for anything but 2, 4, 8 and 16.
bool parseRoute(const std::string& text, std::vector<unsigned>& bits, std::string& error);

class Autoplayer {
public:
    enum class Outcome { Playing, Won, Failed };

    explicit Autoplayer(std::vector<unsigned> route);
    ~Autoplayer();
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    // Once per frame, after the frame.  Ends the director when the run ends
    // (set endDirector false to keep it running, e.g. in tests).
    void onFrame();
    void setEndDirector(bool end) { endDirector_ = end; }

    Outcome outcome() const { return outcome_; }
    // 0 after "game win..." within the budgets, 1 otherwise.
    int exitCode() const { return outcome_ == Outcome::Won ? 0 : 1; }
    // One line: what happened, taps made, time and steps left, stars.
    const std::string& report() const { return report_; }
    int tapsMade() const { return taps_; }
    // Grade of the won play as the settlement computes it (0 before a win).
    int stars() const { return stars_; }

private:
    enum class Phase { Waiting, TapDown, TapUp, CheckWalk, Dragging, DialogueUp };
    void fail(const std::string& why);
    void finish();
    bool safePoint(eng::Vec2 p) const;
    // A window point on the bit's side of the junction ahead, or false.
    bool tapPointFor(unsigned bit, eng::Vec2& out) const;
    void startDragTowardsAhead();

    std::vector<unsigned> route_;
    std::size_t next_ = 0;
    Outcome outcome_ = Outcome::Playing;
    Phase phase_ = Phase::Waiting;
    eng::Vec2 point_;
    std::vector<eng::Vec2> dragPath_;
    std::size_t dragIndex_ = 0;
    int drags_ = 0;
    int taps_ = 0;
    int stars_ = 0;
    std::uint64_t frames_ = 0;
    bool endDirector_ = true;
    bool sawWin_ = false;
    eng::LogSink previousSink_;
    std::string report_;
};

}  // namespace dev
