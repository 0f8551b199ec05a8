// Searches over a stage's plays, without pictures: the hero's moves as the
// play makes them (walk.h), the goods he picks up on the way and the gate
// that the mechanism item opens.  The solver gives the autoplayer its route
// and the stage tool its par; the explorer gives the stage tool what a
// player can reach.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/play/rules/walk.h"

namespace rules {

// Where the hero stands waiting for a tap, and what he has taken.
struct HeroState {
    int x = 0, y = 0, facing = 0;
    unsigned taken = 0;  // bit i = goods slot i picked up (smoke slots never set)
    bool operator==(const HeroState& o) const {
        return x == o.x && y == o.y && facing == o.facing && taken == o.taken;
    }
};
// One number per state, for the searches' tables (x, y < 256).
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

// A stage's grid with its goods, played without pictures.  The grid is
// borrowed and must outlive the play; the goods are copied.
class MazePlay {
public:
    // `goods`: the seven slots as the tables hold them (column * 100 + row,
    // 0 = empty); slot 3 is the mechanism item that opens the gate.
    MazePlay(const int* grid, const int (&goods)[7]);

    bool startFound() const { return start_.found; }
    const StartInfo& start() const { return start_; }
    const ExitInfo& exit() const { return exit_; }
    HeroState initialState() const;
    bool hasGoods(int slot) const { return slot >= 0 && slot < 7 && goods_[slot] != 0; }
    // The grid as the hero sees it with these goods taken (the gate stays
    // closed on mechanism stages until slot 3 is taken).
    const int* gridFor(unsigned taken) const;
    // The exits the cell ahead offers to a hero in this state.
    unsigned possiblePaths(const HeroState& s) const;
    // Taps `bit` (which must be one of possiblePaths) and follows the walk.
    MoveOutcome tap(const HeroState& s, unsigned bit) const;

private:
    void enterCell(int x, int y, unsigned& taken, MoveOutcome& out) const;

    const int* grid_;
    int goods_[7];
    StartInfo start_;
    ExitInfo exit_;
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
    std::vector<unsigned> exitBits() const;
};

enum class RouteGoal { AllCollectibles, AnyWin };
// Fewest stops (then fewest cells walked) from the start to the exit.
Route solve(const MazePlay& play, RouteGoal goal = RouteGoal::AllCollectibles);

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
Reach explore(const MazePlay& play);

}  // namespace rules
