// Directions, the start and exit set-up, the gate, and how the hero walks.
//
// One numbering for directions and cell sides: 0 up, 1 right, 2 down,
// 3 left; the exit bit of direction d is 2 << d.  A hero moving in direction
// d enters the next cell through its side opposite(d).
//
// The hero only ever stands and looks at the cell ahead of him.  One walk
// (`planWalk`) carries him into that cell and, for an exit bit, one cell
// further in the exit's direction; when it ends he looks again
// (`arriveAt`): on the exit he has won, a plain or single-exit cell ahead
// is walked on by itself, anything else is a stop that costs a step.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "game/play/rules/grid.h"

namespace rules {

// 0 -> 2, 1 -> 3, 2 -> 0, 3 -> 1; other values come back unchanged.
unsigned opositeSideOfSide(unsigned s);
inline int exitBitOfDirection(int d) { return 2 << d; }
// The direction of a single exit bit, or -1 for anything else.
int directionOfExitBit(unsigned bit);
// True for 2, 4, 8 or 16.
inline bool isSingleExitBit(unsigned v) { return v == 2 || v == 4 || v == 8 || v == 16; }
int countExitBits(unsigned v);
// One cell in direction d.
void stepInDirection(int d, int& x, int& y);

// The cell a hero on (x, y) facing `facing` looks at, and the side he
// would enter it through.
struct CellAhead {
    int x, y, entrySide;
};
CellAhead lookingAt(int x, int y, int facing);

// ---- start and exit -------------------------------------------------------

// The start cell and the one neighbour the hero faces on it.  Neighbours
// are tried below, above, left, right; one counts as walkable when its side
// value towards the start is neither 0 nor has bit 128.
struct StartInfo {
    bool found = false;      // a start cell with a walkable neighbour
    int x = 0, y = 0;
    int facing = 0;          // 0 up when no neighbour is walkable
    int walkableNeighbours = 0;  // how many of the four are walkable
    int startCells = 0;          // start cells in the grid
};
StartInfo findStart(const int* grid = _map);

// The exit cell and the gate cell in front of it.  Tag = the side of the
// exit facing the gate; `bit` leads from the gate into the exit.
struct ExitInfo {
    bool found = false;      // an exit cell exists
    bool oriented = false;   // one of the four orientation rules applied
    int x = 0, y = 0;
    int tag = 0;
    int gateX = 0, gateY = 0;
    int bit = 0;
    int exitCells = 0;
};
ExitInfo findExit(const int* grid = _map);

// The locked gate: elements as the play keeps them, 0/1 mechanism item
// cell, 2/3 gate cell, 4..7 the gate's saved sides 0, 1, 3, 2.
// `closed` says the gate cell and sides were saved by closeGate: a record
// that never closed a gate holds zeros, and writing those back would turn
// cell (0, 0) into plain floor.
struct GateRecord {
    int data[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    bool closed = false;
};
// Saves the gate's sides in `record`, removes `exit.bit` from each of them
// and marks the record closed.  Nothing happens for an exit without
// orientation or with its gate cell outside the grid.
void closeGate(const ExitInfo& exit, GateRecord& record, int* grid = _map);
// Writes the saved sides back once; nothing for a record never closed.
void openGate(GateRecord& record, int* grid = _map);

// ---- walking --------------------------------------------------------------

// One walk for exit bit `bit` from facing `facing`: the directions of the
// moves (none, one or two cells) and the facing afterwards.  Bit 0 walks one
// cell straight on; the bit of a direction other than the way back walks
// into the cell ahead and on in that direction; the way back or anything
// else is a walk of length zero.
struct WalkPlan {
    int moves = 0;         // 0, 1 or 2
    int moveDir[2] = {0, 0};
    int newFacing = 0;
};
WalkPlan planWalk(int facing, unsigned bit);
// True when every cell the plan walks into from (x, y) lies on the grid.  A
// junction on the edge may offer a way off it (only a damaged file does);
// such a walk is refused rather than run.
bool planStaysInGrid(int x, int y, const WalkPlan& plan);

// What the hero does when a walk ends on (x, y) facing `facing`.
struct Arrival {
    enum class Kind { Won, WalkOn, Stop };
    Kind kind = Kind::Stop;
    unsigned possiblePaths = 0;  // side value of the cell ahead for his entry side
};
Arrival arriveAt(int x, int y, int facing, const int* grid = _map);

// Everything one tap sets going: the walk it starts and the walks that
// follow by themselves, up to the next stop, the exit, a forced loop (which
// stage data must not contain) or a step off the 100 x 100 grid.
struct TapTrace {
    enum class End { Won, Stopped, Looped, LeftGrid };
    End end = End::Stopped;
    int x = 0, y = 0, facing = 0;       // where the hero ends
    std::vector<std::pair<int, int>> cells;  // every cell entered, in order (0.5 s each)
    int walks = 0;                           // walks run (each one `walkByPath`)
    unsigned possiblePaths = 0;              // at a stop: the exits ahead of him
};
// `onEnter` is told of every cell entered (the play picks up goods there)
// and returns the grid to go on with, so that the mechanism item can open
// the gate half-way through a walk; null keeps the grid.
using EnterCell = std::function<const int*(int x, int y)>;
TapTrace followTap(int x, int y, int facing, unsigned bit, const int* grid = _map, const EnterCell& onEnter = nullptr);

// ---- taps -----------------------------------------------------------------

// The direction of a tap at (dx, dy) from the centre of the cell ahead:
// sideways when |dx| > |dy|, else up or down; -1 for a tap on the centre.
int tapDirection(float dx, float dy);
// The exit bit a tap in direction `dir` takes, or 0 when the cell ahead
// does not offer it (the tap is then ignored and costs nothing).
unsigned tapExitBit(unsigned possiblePaths, int dir);

// ---- forced paths and the hint search --------------------------------------

// What the hint search is looking for: the exit cell, or (while the gate is
// closed) the mechanism item's cell.
struct HintTarget {
    bool mechanism = false;
    int x = 0, y = 0;
};
bool isHintTarget(const HintTarget& target, int x, int y, const int* grid = _map);

// Follows a forced path: from cell (x, y) entered through side s, leave by
// exit bit b and go on while the way is forced.  On return (x, y, s) is the
// last cell stepped onto and its entry side, b the last exit taken; true
// when the target was stepped onto.  A forced loop (which stage data must
// not contain) ends the walk after `maxCells` cells with false.
bool searchNext(int& x, int& y, int& s, int& b, const HintTarget& target, const int* grid = _map,
                int maxCells = MAP_VALUES);

// The exit of the junction ahead of a hero on (x, y) facing `facing` that
// starts a route to the target with the fewest junctions; 0 when there is
// none.  Exits are tried in the order 2, 4, 8, 16 and junctions of one layer
// by ascending key.  Junctions already reached in an earlier layer are not
// searched again, so the search always ends.
unsigned hintExit(int x, int y, int facing, const HintTarget& target, const int* grid = _map);

// The same search, telling also whether the route was found from the
// junction ahead itself (its first exit's forced path reaches the target)
// or only from a later layer of junctions.
struct HintRoute {
    unsigned bit = 0;         // the first exit to take; 0 when there is none
    bool firstLayer = false;  // found by the first exit's own forced path
};
HintRoute hintRoute(int x, int y, int facing, const HintTarget& target, const int* grid = _map);

}  // namespace rules
