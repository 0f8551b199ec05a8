/*
 * Plays a stage by feeding touches to the dispatcher, one small step per frame. onFrame() first
 * looks for an end of the run, then advances a phase machine, so a touch goes down in one frame
 * and comes up in a later one, as the game would see a finger. A log sink installed for the
 * object's lifetime catches the win line, while the rest is read from the play's global state.
 * finish() and fail() set the outcome, after which further frames do nothing.
 */
#include "game/shell/autoplayer.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/scene/director.h"
#include "game/play/map_layer.h"
#include "game/play/stage_data.h"
#include "game/progress/result.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"

namespace dev {

namespace {
constexpr int kDialogueTag = 99999;  // the comic dialogue on the play layer
}

bool parseRoute(const std::string& text, std::vector<unsigned>& bits, std::string& error) {
    bits.clear();
    std::string clean = text;
    for (char& c : clean)
        if (c == ',') c = ' ';
    std::istringstream in(clean);
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        // The whole word must be a number: "8x" stops at the x and is refused, while "4,2 8" gives
        // 4, 2 and 8. An empty text passes with an empty route.
        unsigned long v = std::strtoul(word.c_str(), &end, 10);
        if (!end || *end != '\0' || (v != 2 && v != 4 && v != 8 && v != 16)) {
            error = "route: \"" + word + "\" is not an exit bit (2, 4, 8 or 16)";
            // Cleared so that the caller is never left with the first half of a bad route.
            bits.clear();
            return false;
        }
        bits.push_back(unsigned(v));
    }
    return true;
}

Autoplayer::Autoplayer(std::vector<unsigned> route) : route_(std::move(route)) {
    // Watch for the win line while passing every line on.
    previousSink_ = eng::setLogSink([this](const eng::LogLine& line) {
        if (line.message == "game win...") sawWin_ = true;
        if (previousSink_)
            previousSink_(line);
        else
            std::fprintf(stderr, "%s\n", line.message.c_str());
    });
}

Autoplayer::~Autoplayer() { eng::setLogSink(previousSink_); }

void Autoplayer::fail(const std::string& why) {
    // Set before logging and before the director ends, so a further onFrame() returns at once.
    outcome_ = Outcome::Failed;
    std::ostringstream s;
    s << "autoplay failed: " << why << " (after " << taps_ << " taps, " << frames_ << " frames)";
    report_ = s.str();
    eng::log("%s", report_.c_str());
    if (endDirector_) eng::Director::instance().end();
}

void Autoplayer::finish() {
    // The grade as the settlement computes it: collectibles taken, and the
    // time and steps left on the stages where they count.
    const StageData data = stageDataFor(currentLevel);
    // Negative remainders become 0 before the conversion to unsigned, which cannot hold them.
    unsigned t = unsigned(timeSeconds > 0 ? timeSeconds : 0), T = unsigned(data.budget[0]);
    unsigned s = unsigned(remainingSteps > 0 ? remainingSteps : 0), S = unsigned(data.budget[2]);
    // Entries 1 and 3 act as switches: at 0, both the amount left and its allowance enter the
    // grade as 0.
    if (!data.budget[1]) t = T = 0;
    if (!data.budget[3]) s = S = 0;
    const unsigned n = mapLayer ? unsigned(mapLayer->collectiblesTaken()) : 0;
    stars_ = ComputeResult_GetStar(true, n, t, s, T, S, 3);
    outcome_ = Outcome::Won;
    std::ostringstream r;
    // The level number holds the chapter from 0 in its tens and the stage in its units, so 12 is
    // reported as 2-2.
    r << "autoplay won stage " << currentLevel / 10 + 1 << "-" << currentLevel % 10 << ": " << taps_ << " taps, "
      << timeSeconds << " s and " << remainingSteps << " steps left, " << n << " collectibles, " << stars_
      << " stars";
    report_ = r.str();
    eng::log("%s", report_.c_str());
    if (endDirector_) eng::Director::instance().end();
}

// The play's window in its own points: its HUD and scroll are laid out
// there, and a window resize shows them scaled by the play's view scale.
static eng::Size playWindow() {
    return mapLayer ? mapLayer->windowSize() : eng::Director::instance().winSize();
}
static float viewScale() { return mapLayer ? mapLayer->viewScale() : 1.0f; }

bool Autoplayer::safePoint(eng::Vec2 p) const {
    const eng::Size w = playWindow();
    const float r = mapDistanceRat, margin = 4;
    // All limits are in the play's own points, before the view scale. In a 960 x 640 window with a
    // ratio of 1, y must stay below 566, and the corner up to x = 464 and y = 94 is excluded.
    if (p.x < margin || p.y < margin || p.x > w.width - margin || p.y > w.height - margin) return false;
    if (p.y >= w.height - 70 * r - margin) return false;              // top bar
    if (p.x <= 460 * r + margin && p.y <= 90 * r + margin) return false;  // item bar
    return true;
}

bool Autoplayer::tapPointFor(unsigned bit, eng::Vec2& out) const {
    if (!mapLayer || !_char) return false;
    // Bits 2, 4, 8 and 16 become the indexes 0 to 3 of the step table: up, right, down, left.
    // Anything else is refused.
    const int d = bit == 2 ? 0 : bit == 4 ? 1 : bit == 8 ? 2 : bit == 16 ? 3 : -1;
    if (d < 0) return false;
    const float T = TILE_SIZE();
    eng::Vec2 ahead = _char->position();
    const eng::Vec2 step[4] = {{0, T}, {T, 0}, {0, -T}, {-T, 0}};
    // The junction is one tile ahead on the side the hero faces; adding the map's position turns
    // map coordinates into the play's window. With T = 100, the hero at (300, 200), side 1 and the
    // map at (-50, 0), it lies at (350, 200), and bit 2 first tries (350, 245).
    ahead = ahead + step[_char->rotationSide() & 3u] + mapLayer->position();
    const eng::Vec2 dir = step[d] * (1.0f / T);
    // Anywhere on the ray from the junction's centre points that way; take
    // the first distance that lands on the open map.
    for (float k : {0.45f, 0.3f, 0.6f, 0.2f, 0.8f, 1.0f, 1.5f, 2.0f, 3.0f}) {
        const eng::Vec2 p = ahead + dir * (k * T);
        if (safePoint(p)) {
            // Scaled only after the check, because safePoint() works in unscaled points and the
            // dispatcher takes window points.
            out = p * viewScale();
            return true;
        }
    }
    return false;
}

void Autoplayer::startDragTowardsAhead() {
    const eng::Size w = playWindow();
    const float T = TILE_SIZE();
    eng::Vec2 ahead = _char->position();
    const eng::Vec2 step[4] = {{0, T}, {T, 0}, {0, -T}, {-T, 0}};
    ahead = ahead + step[_char->rotationSide() & 3u] + mapLayer->position();
    // Bring the junction towards the middle of the open map, a bounded
    // stroke at a time so that the finger stays on the screen.
    const eng::Vec2 centre(w.width / 2, (w.height - 70 * mapDistanceRat + 90 * mapDistanceRat) / 2);
    // The centre lies midway between the item bar and the top bar: at height 640 and ratio 1 that
    // is y = 330.
    eng::Vec2 delta = centre - ahead;
    // In a 960 x 640 window one stroke covers at most 440 across and 160 up or down; a junction
    // farther off takes several strokes.
    const float maxX = w.width / 2 - 40, maxY = w.height / 4;
    delta.x = std::fmax(-maxX, std::fmin(maxX, delta.x));
    delta.y = std::fmax(-maxY, std::fmin(maxY, delta.y));
    if (std::fabs(delta.x) < 25 && std::fabs(delta.y) < 25) {
        // Too short to count as a drag: it would be a tap.
        fail("the junction ahead is off the open map and the map cannot scroll to it");
        return;
    }
    // The stroke is centred on the open map, half before the middle and half after, which keeps
    // both ends away from the bars and edges.
    const eng::Vec2 from = centre - delta * 0.5f;
    dragPath_.clear();
    dragPath_.push_back(from);
    // Five points in all, which onFrame() plays as one press, four moves and a release over six
    // frames.
    for (int i = 1; i <= 4; ++i) dragPath_.push_back(from + delta * (float(i) / 4));
    for (eng::Vec2& p : dragPath_) p = p * viewScale();
    dragIndex_ = 0;
    phase_ = Phase::Dragging;
    ++drags_;
}

void Autoplayer::onFrame() {
    if (outcome_ != Outcome::Playing) return;
    ++frames_;
    if (sawWin_ || gameState == GameStateWon) {
        // The won state alone is not enough: the win line must have been logged as well, or the
        // run counts as failed.
        if (!sawWin_) {
            fail("the play was won without \"game win...\"");
            return;
        }
        finish();
        return;
    }
    if (gameState == GameStateLost) {
        fail("the play was lost");
        return;
    }
    // The play must be there from the first call on; a missing hero or an unloaded grid ends the
    // run instead of being waited for. The code below relies on this check.
    if (!mapLayer || !_char || !mapLayer->gridLoaded()) {
        fail("no play to run");
        return;
    }
    const StageData data = stageDataFor(currentLevel);
    // The stage's seconds plus a spare minute, at 60 frames a second: a budget of 90 gives 9000
    // frames. Frames spent on dialogue count too.
    const std::uint64_t limit = std::uint64_t(data.budget[0] + 60) * 60;
    if (frames_ > limit) {
        fail("no win within the time budget");
        return;
    }
    auto& touches = eng::Director::instance().touchDispatcher();
    switch (phase_) {
        case Phase::Waiting: {
            if (gameState == GameStateHeld && mapLayer->getChildByTag(kDialogueTag)) {
                // The stage's comic dialogue: a tap anywhere shows the next
                // line, and after the last one the countdown starts.
                if (frames_ % 30 == 0) {
                    // Reached on every thirtieth frame only, so the lines are paged slowly. The
                    // point comes from the director's window and needs no view scale.
                    const eng::Size w = eng::Director::instance().winSize();
                    point_ = eng::Vec2(w.width / 2, w.height / 2);
                    touches.touchDown(0, point_);
                    phase_ = Phase::DialogueUp;
                }
                return;
            }
            if (gameState != GameStateRunning || _char->isBussy()) return;
            // Checked before the route is read at next_, which would otherwise run past its end.
            if (next_ >= route_.size()) {
                fail("the route ended before the exit");
                return;
            }
            if (!tapPointFor(route_[next_], point_)) {
                // The count returns to 0 with each tap, so every junction gets up to nine strokes
                // before the run gives up.
                if (drags_ > 8) {
                    fail("the junction ahead cannot be brought on the screen");
                    return;
                }
                startDragTowardsAhead();
                return;
            }
            drags_ = 0;
            touches.touchDown(0, point_);
            phase_ = Phase::TapUp;
            return;
        }
        case Phase::TapUp:
            touches.touchUp(0, point_);
            ++taps_;
            // Moves on at release, which is why the next phase finds the bit just tapped at next_
            // - 1.
            ++next_;
            phase_ = Phase::CheckWalk;
            return;
        case Phase::CheckWalk:
            // One frame after the release the hero must be busy; if he still stands idle in a
            // running play, the tap had no effect.
            if (!_char->isBussy() && gameState == GameStateRunning) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "tap %d (bit %u) at (%.0f, %.0f) started no walk", taps_,
                              route_[next_ - 1], double(point_.x), double(point_.y));
                fail(buf);
                return;
            }
            phase_ = Phase::Waiting;
            return;
        case Phase::Dragging:
            if (dragIndex_ == 0)
                touches.touchDown(0, dragPath_[0]);
            else if (dragIndex_ < dragPath_.size())
                touches.touchMove(0, dragPath_[dragIndex_]);
            else {
                // Lifts the finger where the last move left it; Waiting then works out the
                // junction's place afresh and either taps or drags again.
                touches.touchUp(0, dragPath_.back());
                phase_ = Phase::Waiting;
                return;
            }
            ++dragIndex_;
            return;
        case Phase::DialogueUp:
            touches.touchUp(0, point_);
            phase_ = Phase::Waiting;
            return;
        case Phase::TapDown:
            phase_ = Phase::Waiting;
            return;
    }
}

}  // namespace dev
