/*
 * Holds the rules of movement on the grid. A tap picks an exit of the cell ahead, planWalk turns
 * it into steps, and arriveAt judges where the hero ends up: at the exit, at a stop, or before a
 * forced path; followTap repeats the two until something ends the walk. Directions, facings and
 * sides share one numbering: 0 up, 1 right, 2 down, 3 left, with y growing upwards. The rest finds
 * the start and exit, shuts and reopens the gate, and searches for a hint by walking corridors
 * between junctions.
 */
#include "game/play/rules/walk.h"

#include <map>
#include <set>
#include <tuple>

namespace rules {

unsigned opositeSideOfSide(unsigned s) {
    switch (s) {
        case 0: return 2;
        case 1: return 3;
        case 2: return 0;
        case 3: return 1;
        default: return s;
    }
}

int directionOfExitBit(unsigned bit) {
    switch (bit) {
        case 2: return 0;
        case 4: return 1;
        case 8: return 2;
        case 16: return 3;
        default: return -1;
    }
}

int countExitBits(unsigned v) {
    int n = 0;
    for (int d = 0; d < 4; ++d)
        if (v & unsigned(exitBitOfDirection(d))) ++n;
    return n;
}

void stepInDirection(int d, int& x, int& y) {
    switch (d) {
        case 0: ++y; break;
        case 1: ++x; break;
        case 2: --y; break;
        case 3: --x; break;
        default: break;
    }
}

// A hero at (5, 5) facing 0 looks at (5, 6) and would enter it through side 2, the one nearest
// him. The result can lie off the grid, where sideValue reads 128.
CellAhead lookingAt(int x, int y, int facing) {
    CellAhead a{x, y, int(opositeSideOfSide(unsigned(facing)))};
    stepInDirection(facing, a.x, a.y);
    return a;
}

// ---- start and exit -------------------------------------------------------

namespace {
// Zero is refused too, so plain floor beside the start does not count as a way out.
bool walkableFromStart(int v) { return v != 0 && !(v & SIDE_VALUE_WALL); }
bool isPathCell(int x, int y, const int* grid) {
    for (int s = 0; s < 4; ++s)
        if (sideValue(x, y, s, grid) & SIDE_VALUE_WALL) return false;
    return true;
}
}  // namespace

StartInfo findStart(const int* grid) {
    StartInfo info;
    // Rows are scanned from y 0 up, and the first start cell with a way out wins; after that the
    // scan goes on only to count the others.
    for (int y = 0; y < MAP_CELLS; ++y) {
        for (int x = 0; x < MAP_CELLS; ++x) {
            if (sideValue(x, y, 0, grid) != SIDE_VALUE_START) continue;
            ++info.startCells;
            if (info.found) continue;
            // Below, above, left, right: the value of the neighbour's side
            // that faces the start.
            const bool walk[4] = {
                y > 0 && walkableFromStart(sideValue(x, y - 1, 0, grid)),
                walkableFromStart(sideValue(x, y + 1, 2, grid)),
                x > 0 && walkableFromStart(sideValue(x - 1, y, 1, grid)),
                walkableFromStart(sideValue(x + 1, y, 3, grid)),
            };
            static const int facingOf[4] = {2, 0, 3, 1};
            int count = 0, first = -1;
            // When several neighbours qualify, the order below, above, left, right decides the
            // facing.
            for (int i = 0; i < 4; ++i)
                if (walk[i]) {
                    ++count;
                    if (first < 0) first = i;
                }
            if (first < 0) {
                // No way out of this start: keep looking for another one.
                if (info.startCells == 1) {
                    info.x = x;
                    info.y = y;
                }
                continue;
            }
            info.found = true;
            info.x = x;
            info.y = y;
            info.facing = facingOf[first];
            info.walkableNeighbours = count;
        }
    }
    return info;
}

ExitInfo findExit(const int* grid) {
    ExitInfo info;
    for (int y = 0; y < MAP_CELLS; ++y) {
        for (int x = 0; x < MAP_CELLS; ++x) {
            if (sideValue(x, y, 0, grid) != SIDE_VALUE_EXIT) continue;
            ++info.exitCells;
            // Unlike the start, the first exit cell is final: if no orientation fits it, later
            // ones are still only counted.
            if (info.found) continue;
            info.found = true;
            info.x = x;
            info.y = y;
            // The gate is the cell next to the exit, and bit leads from it into the exit cell. On
            // the left or bottom edge the gate lies inward; elsewhere the cell below is tried
            // before the one to the left. An exit at (0, 4) has its gate at (1, 4) with bit 16.
            if (x == 0) {
                info.tag = 3, info.gateX = x + 1, info.gateY = y, info.bit = 16;
            } else if (y == 0) {
                info.tag = 2, info.gateX = x, info.gateY = y + 1, info.bit = 8;
            } else if (isPathCell(x, y - 1, grid)) {
                info.tag = 0, info.gateX = x, info.gateY = y - 1, info.bit = 2;
            } else if (isPathCell(x - 1, y, grid)) {
                info.tag = 1, info.gateX = x - 1, info.gateY = y, info.bit = 4;
            } else {
                continue;  // no orientation applies
            }
            info.oriented = true;
        }
    }
    return info;
}

void closeGate(const ExitInfo& exit, GateRecord& record, int* grid) {
    if (!exit.oriented || !inGrid(exit.gateX, exit.gateY)) return;
    const int gx = exit.gateX, gy = exit.gateY;
    record.closed = true;
    record.data[2] = gx;
    record.data[3] = gy;
    // Elements 4 to 7 hold sides 0, 1, 3, 2, and openGate reads them back in that order. They must
    // be saved before the loop below changes the grid.
    record.data[4] = sideValue(gx, gy, 0, grid);
    record.data[5] = sideValue(gx, gy, 1, grid);
    record.data[6] = sideValue(gx, gy, 3, grid);
    record.data[7] = sideValue(gx, gy, 2, grid);
    for (int s : {0, 3, 1, 2}) {
        int v = sideValue(gx, gy, s, grid);
        // Subtracting is exact because the bit is known to be set: 6 - 2 leaves 4. A side holding
        // just that bit drops to 0, plain floor.
        if (v & exit.bit) setSideValue(gx, gy, s, v - exit.bit, grid);
    }
}

void openGate(GateRecord& record, int* grid) {
    if (!record.closed) return;
    record.closed = false;
    const int gx = record.data[2], gy = record.data[3];
    setSideValue(gx, gy, 0, record.data[4], grid);
    setSideValue(gx, gy, 1, record.data[5], grid);
    setSideValue(gx, gy, 3, record.data[6], grid);
    setSideValue(gx, gy, 2, record.data[7], grid);
}

// ---- walking --------------------------------------------------------------

WalkPlan planWalk(int facing, unsigned bit) {
    WalkPlan plan;
    plan.newFacing = facing;
    if (bit == 0) {
        plan.moves = 1;
        plan.moveDir[0] = facing;
        return plan;
    }
    const int d2 = directionOfExitBit(bit);
    const int back = int(opositeSideOfSide(unsigned(facing)));
    // An exit back the way he came gives no moves: facing 0, bit 8 is direction 2, which equals
    // back.
    if (d2 < 0 || d2 == back) return plan;  // a walk of length zero
    // First into the cell ahead, then out of it by the chosen exit. Facing 0 at (5, 5) with bit 4,
    // he passes (5, 6), lands on (6, 6) and ends facing 1.
    plan.moves = 2;
    plan.moveDir[0] = facing;
    plan.moveDir[1] = d2;
    plan.newFacing = d2;
    return plan;
}

bool planStaysInGrid(int x, int y, const WalkPlan& plan) {
    for (int m = 0; m < plan.moves; ++m) {
        stepInDirection(plan.moveDir[m], x, y);
        if (!inGrid(x, y)) return false;
    }
    return true;
}

Arrival arriveAt(int x, int y, int facing, const int* grid) {
    Arrival a;
    if (sideValue(x, y, 0, grid) == SIDE_VALUE_EXIT) {
        a.kind = Arrival::Kind::Won;
        return a;
    }
    const CellAhead ahead = lookingAt(x, y, facing);
    a.possiblePaths = unsigned(sideValue(ahead.x, ahead.y, ahead.entrySide, grid));
    // A wall ahead also counts as a stop, though one with no exit to tap.
    a.kind = (a.possiblePaths == 0 || isSingleExitBit(a.possiblePaths)) ? Arrival::Kind::WalkOn
                                                                         : Arrival::Kind::Stop;
    return a;
}

TapTrace followTap(int x, int y, int facing, unsigned bit, const int* grid, const EnterCell& onEnter) {
    TapTrace t;
    t.x = x, t.y = y, t.facing = facing;
    // A state repeats only in a forced loop; the grid is part of the state
    // because the gate may open on the way.
    std::set<std::tuple<int, int, int, const int*>> seen;
    unsigned walkBit = bit;
    for (;;) {
        const WalkPlan plan = planWalk(t.facing, walkBit);
        ++t.walks;
        for (int m = 0; m < plan.moves; ++m) {
            stepInDirection(plan.moveDir[m], t.x, t.y);
            if (!inGrid(t.x, t.y)) {
                t.end = TapTrace::End::LeftGrid;
                return t;
            }
            t.cells.emplace_back(t.x, t.y);
            if (onEnter) {
                const int* next = onEnter(t.x, t.y);
                if (next) grid = next;
            }
        }
        t.facing = plan.newFacing;
        // The exit is tested only at the end of a plan, not between its two moves.
        const Arrival a = arriveAt(t.x, t.y, t.facing, grid);
        t.possiblePaths = a.possiblePaths;
        if (a.kind == Arrival::Kind::Won) {
            t.end = TapTrace::End::Won;
            return t;
        }
        if (a.kind == Arrival::Kind::Stop) {
            t.end = TapTrace::End::Stopped;
            return t;
        }
        // A forced exit that leads straight back gives a plan of no moves, so the next pass meets
        // the same state and ends here.
        if (!seen.insert({t.x, t.y, t.facing, grid}).second) {
            t.end = TapTrace::End::Looped;
            return t;
        }
        walkBit = a.possiblePaths;
    }
}

int tapDirection(float dx, float dy) {
    const float ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    // A tie goes to the vertical axis, so (3, 3) gives 0; no offset at all gives -1.
    if (ax > ay) return dx > 0 ? 1 : 3;
    if (dy > 0) return 0;
    if (dy < 0) return 2;
    return -1;
}

unsigned tapExitBit(unsigned possiblePaths, int dir) {
    if (dir < 0 || dir > 3) return 0;
    // Here 0 means the tap is refused, whereas planWalk takes a bit of 0 as one step forward.
    if (possiblePaths & (SIDE_VALUE_WALL | SIDE_VALUE_START | SIDE_VALUE_EXIT)) return 0;
    const unsigned bit = unsigned(exitBitOfDirection(dir));
    return (possiblePaths & bit) ? bit : 0;
}

// ---- forced paths and the hint search --------------------------------------

bool isHintTarget(const HintTarget& target, int x, int y, const int* grid) {
    if (target.mechanism) return x == target.x && y == target.y;
    return sideValue(x, y, 0, grid) == SIDE_VALUE_EXIT;
}

bool searchNext(int& x, int& y, int& s, int& b, const HintTarget& target, const int* grid, int maxCells) {
    // The position, entry side and bit are updated in place, so after a false result they describe
    // the last cell entered, which hintRoute takes as the next junction. The limit ends corridors
    // that run in a circle.
    for (int walked = 0; walked < maxCells; ++walked) {
        switch (b) {
            case 2: ++y, s = 2; break;
            case 16: --x, s = 1; break;
            case 8: --y, s = 0; break;
            case 4: ++x, s = 3; break;
            default: break;
        }
        if (isHintTarget(target, x, y, grid)) return true;
        const int v = sideValue(x, y, s, grid);
        if (isSingleExitBit(unsigned(v))) {
            b = v;
        } else if (v != 0) {
            return false;  // a junction, or a cell he cannot enter
        }
        if (!isSingleExitBit(unsigned(b))) return false;  // a stay in place would never end
    }
    return false;
}

unsigned hintExit(int x, int y, int facing, const HintTarget& target, const int* grid) {
    return hintRoute(x, y, facing, target, grid).bit;
}

HintRoute hintRoute(int x, int y, int facing, const HintTarget& target, const int* grid) {
    const CellAhead f = lookingAt(x, y, facing);
    const unsigned possible = unsigned(sideValue(f.x, f.y, f.entrySide, grid));
    std::map<unsigned, unsigned> frontier;
    std::set<unsigned> seen;
    if (possible & (SIDE_VALUE_WALL | SIDE_VALUE_START | SIDE_VALUE_EXIT)) return {};
    for (int d = 0; d < 4; ++d) {
        int b = exitBitOfDirection(d);
        if (!(possible & unsigned(b))) continue;
        int cx = f.x, cy = f.y, cs = f.entrySide;
        // The second value is true when the target is reached without another junction on the way.
        if (searchNext(cx, cy, cs, b, target, grid)) return {unsigned(exitBitOfDirection(d)), true};
        // An existing entry is kept, so when two exits lead to the same junction side, the lower
        // direction stays.
        frontier.emplace(junctionKey(cx, cy, cs), unsigned(exitBitOfDirection(d)));
    }
    while (!frontier.empty()) {
        std::map<unsigned, unsigned> next;
        // Each pass goes one junction further out and carries the first exit along, so the hint
        // found passes the fewest junctions. The seen set keeps circles from running forever. The
        // key of (12, 7, 3) is 12073.
        for (const auto& [key, first] : frontier) {
            if (!seen.insert(key).second) continue;
            int jx, jy, js;
            decodeJunctionKey(key, jx, jy, js);
            const int v = sideValue(jx, jy, js, grid);
            if (v & (SIDE_VALUE_WALL | SIDE_VALUE_START | SIDE_VALUE_EXIT)) continue;
            for (int d = 0; d < 4; ++d) {
                int b = exitBitOfDirection(d);
                if (!(v & b)) continue;
                int cx = jx, cy = jy, cs = js;
                if (searchNext(cx, cy, cs, b, target, grid)) return {first, false};
                if (inGrid(cx, cy)) next.emplace(junctionKey(cx, cy, cs), first);
            }
        }
        frontier.swap(next);
    }
    return {};
}

}  // namespace rules
