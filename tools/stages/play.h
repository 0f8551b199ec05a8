// A play of a stage without pictures: the hero's moves as the game makes
// them (the rules of game/play/rules), the goods he picks up on the way and
// the gate that the mechanism item opens.  The solver and the validator are
// searches over these moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/play/rules/walk.h"
#include "tools/stages/stage.h"

namespace stages {

// Where the hero stands waiting for a tap, and what he has taken.
struct HeroState {
    int x = 0, y = 0, facing = 0;
    unsigned taken = 0;  // bit i = goods slot i picked up
    bool operator==(const HeroState& o) const {
        return x == o.x && y == o.y && facing == o.facing && taken == o.taken;
    }
};
std::uint64_t packState(const HeroState& s);
HeroState unpackState(std::uint64_t key);

// The outcome of one tap: the walk it starts and every walk that follows by
// itself, up to the next stop or the exit.
struct MoveOutcome {
    enum class Kind { Won, Stopped, Looped, LeftGrid, NoMove };
    Kind kind = Kind::NoMove;
    HeroState end;
    int cellsWalked = 0;
    std::vector<std::pair<int, int>> cells;  // every cell entered, in order
    std::vector<int> pickups;               // goods slots taken, in order
};

class StagePlay {
public:
    explicit StagePlay(const Stage& stage);

    const Stage& stage() const { return stage_; }
    bool startFound() const { return start_.found; }
    const rules::StartInfo& start() const { return start_; }
    const rules::ExitInfo& exit() const { return exit_; }
    HeroState initialState() const;
    // The grid as the hero sees it with these goods taken (the gate stays
    // closed on mechanism stages until slot 3 is taken).
    const int* gridFor(unsigned taken) const;
    // The exits the cell ahead offers to a hero in this state.
    unsigned possiblePaths(const HeroState& s) const;
    // Taps `bit` (which must be one of possiblePaths) and follows the walk.
    MoveOutcome tap(const HeroState& s, unsigned bit) const;

private:
    void enterCell(int x, int y, unsigned& taken, MoveOutcome& out) const;

    const Stage& stage_;
    rules::StartInfo start_;
    rules::ExitInfo exit_;
    std::vector<int> closedGrid_;  // empty when the stage has no gate to close
};

// One tap of a route and where it led.
struct RouteStep {
    HeroState from;
    unsigned bit = 0;
    MoveOutcome outcome;
};

struct Route {
    bool found = false;
    int stops = 0;        // steps spent: every stop after the first tap
    int cellsWalked = 0;  // 0.5 s per cell
    std::vector<RouteStep> steps;
    std::string bits() const;  // "4 2 8 ..."
};

enum class RouteGoal { AllCollectibles, AnyWin };
// Fewest stops (then fewest cells walked) from the start to the exit.
Route solve(const StagePlay& play, RouteGoal goal = RouteGoal::AllCollectibles);

// Everything a player can reach from the start.
struct Reach {
    std::vector<HeroState> states;              // decision states reached
    std::vector<std::uint64_t> stuck;           // reached states from which the exit can no longer be reached
    std::vector<std::pair<int, int>> loops;     // cells where a forced walk never ends
    std::vector<std::pair<int, int>> leftGrid;  // cells from which a walk leaves the map
    bool slotReached[7] = {false, false, false, false, false, false, false};
    bool cellEntered(int x, int y) const;
    std::vector<std::uint8_t> entered = std::vector<std::uint8_t>(MAP_CELLS * MAP_CELLS, 0);
};
Reach explore(const StagePlay& play);

// Seconds left and star grade for a route, as the result screen grades it.
struct Grade {
    int timeLeft = 0, stepsLeft = 0;
    bool timeGood = true, stepsGood = true;
    bool threeStars = false;
};
Grade gradeRoute(const Stage& stage, const Route& route);

}  // namespace stages
