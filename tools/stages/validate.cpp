/*
 * Collects what is wrong with a stage as readable messages instead of stopping at the first.
 * validateStage checks the cell text, then the start, exit and forced chains on the parsed grid,
 * then explores the play and solves and grades a route. Its helpers add to one error list, and
 * later checks run even on a grid that earlier ones rejected, so they must cope with odd sizes and
 * values. The check against the HUD is not part of validateStage; callers ask for it separately.
 */
#include "tools/stages/validate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace stages {

namespace {

std::string cellName(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// Takes S0 to S12 without leading zeros: S7 passes, S07 and S13 do not. The length and digit tests
// come first, so atoi sees one or two digits.
bool isSceneryFrameOk(const std::string& field) {
    // S0 (transparent) and the decorations S1..S12 of the chapter sheets.
    if (field.size() < 2 || field.size() > 3 || field[0] != 'S') return false;
    for (std::size_t i = 1; i < field.size(); ++i)
        if (field[i] < '0' || field[i] > '9') return false;
    if (field.size() == 3 && field[1] == '0') return false;
    const int n = std::atoi(field.c_str() + 1);
    return n >= 0 && n <= 12;
}

// Side 0 stands for the whole cell here: walls, the start and the exit are recognised by it. The
// bounds test comes first, so callers may pass a neighbour beyond the map.
bool isPath(const int* g, int x, int y) {
    if (!rules::inGrid(x, y)) return false;
    const int v = rules::sideValue(x, y, 0, g);
    return !(v & SIDE_VALUE_WALL) && v != SIDE_VALUE_START && v != SIDE_VALUE_EXIT;
}

void checkCells(const Stage& stage, std::vector<std::string>& errors) {
    const int h = stage.height(), w = stage.width();
    // The width comes from row 0, so an empty row 0 counts as an empty grid even when other rows
    // have cells.
    if (h == 0 || w == 0) {
        errors.push_back("the grid is empty");
        return;
    }
    if (h > MAP_CELLS || w > MAP_CELLS) errors.push_back("the grid is larger than 100 x 100");
    for (int y = 0; y < h; ++y) {
        if (int(stage.rows[std::size_t(y)].size()) != w)
            errors.push_back("row " + std::to_string(y) + " has " + std::to_string(stage.rows[std::size_t(y)].size()) +
                             " cells, row 0 has " + std::to_string(w));
        for (int x = 0; x < int(stage.rows[std::size_t(y)].size()); ++x) {
            const std::string& text = stage.rows[std::size_t(y)][std::size_t(x)];
            std::vector<std::string> fields;
            rules::split(text, "|", fields);
            const rules::ParsedCell cell = rules::parseCellFields(fields);
            if (cell.kind == rules::ParsedCell::Kind::Scenery) {
                if (!isSceneryFrameOk(fields[0]))
                    errors.push_back("cell " + cellName(x, y) + " names scenery \"" + text + "\" (S0..S12 only)");
                // Scenery has no sides, so the four-field rule below does not apply to it.
                continue;
            }
            if (fields.size() != 4) {
                errors.push_back("cell " + cellName(x, y) + " \"" + text + "\" needs four fields");
                continue;
            }
            for (const std::string& f : fields) {
                bool digits = !f.empty();
                for (char c : f) digits = digits && c >= '0' && c <= '9';
                if (!digits) errors.push_back("cell " + cellName(x, y) + " \"" + text + "\" has a field that is not a number");
            }
            if (cell.kind != rules::ParsedCell::Kind::Path) continue;
            // Sides and directions share their numbers, so direction s on side s would send the
            // hero back where he came from. One side can earn both errors.
            for (int s = 0; s < 4; ++s) {
                const int v = cell.sides[s];
                if (v & ~EXIT_BITS) {
                    errors.push_back("cell " + cellName(x, y) + " side " + std::to_string(s) + " has the value " +
                                     std::to_string(v) + ", not a sum of exit bits");
                }
                if (v & rules::exitBitOfDirection(s))
                    errors.push_back("cell " + cellName(x, y) + " side " + std::to_string(s) +
                                     " has the way-back bit " + std::to_string(rules::exitBitOfDirection(s)));
            }
        }
    }
}

// Every exit bit leads into a path cell, and the cell it leads into is
// crossed straight: a walk carries the hero through the cell ahead and one
// cell beyond it without looking at the second one, so that cell must not
// turn him or offer a choice.
void checkExits(const Stage& stage, const rules::ExitInfo& exit, std::vector<std::string>& errors) {
    const int* g = stage.grid.data();
    // A grid rejected for its size still gets here, so the loops stop at the grid's limit as well
    // as the stage's.
    for (int x = 0; x < stage.width() && x < MAP_CELLS; ++x) {
        for (int y = 0; y < stage.height() && y < MAP_CELLS; ++y) {
            if (!isPath(g, x, y)) continue;
            for (int s = 0; s < 4; ++s) {
                const int v = rules::sideValue(x, y, s, g);
                for (int d = 0; d < 4; ++d) {
                    const int bit = rules::exitBitOfDirection(d);
                    // The way back is skipped here because checkCells reports it.
                    if (!(v & bit) || d == s) continue;
                    int nx = x, ny = y;
                    rules::stepInDirection(d, nx, ny);
                    const std::string what = "exit " + std::to_string(bit) + " of cell " + cellName(x, y) + " side " +
                                             std::to_string(s);
                    const int nv = rules::sideValue(nx, ny, 0, g);
                    // The exit is not a path cell, so it is dealt with before the path test.
                    // Without an oriented exit there is no gate, and each way into it is an error.
                    if (nv == SIDE_VALUE_EXIT) {
                        if (!exit.oriented || x != exit.gateX || y != exit.gateY)
                            errors.push_back(what + " leads into the exit from a cell that is not its gate");
                        continue;
                    }
                    if (!isPath(g, nx, ny)) {
                        errors.push_back(what + " leads off the paths into " + cellName(nx, ny));
                        continue;
                    }
                    // A hero moving in direction d enters by the opposite side. Only plain floor
                    // (0) or the same bit carries him straight on: after bit 4, an entry side of 0
                    // or 4 passes, while 6 offers a choice and 2 turns him.
                    const int entry = int(rules::opositeSideOfSide(unsigned(d)));
                    const int ev = rules::sideValue(nx, ny, entry, g);
                    if (ev != 0 && ev != bit)
                        errors.push_back(what + " leads into " + cellName(nx, ny) +
                                         ", which a walk crosses without looking; it must go straight on");
                }
            }
        }
    }
}

// Forced chains (plain floor and single exits) that close into a loop.
void checkForcedLoops(const int* g, const Stage& stage, const char* which, std::vector<std::string>& errors) {
    for (int x = 0; x < stage.width() && x < MAP_CELLS; ++x) {
        for (int y = 0; y < stage.height() && y < MAP_CELLS; ++y) {
            if (!isPath(g, x, y)) continue;
            for (int s = 0; s < 4; ++s) {
                const int v = rules::sideValue(x, y, s, g);
                // Plain floor alone runs straight and cannot close a loop, so chains are started
                // from single exits only.
                if (!rules::isSingleExitBit(unsigned(v))) continue;
                // No cell lies at (-1,-1), so this target never ends the search early.
                rules::HintTarget none{true, -1, -1};
                int cx = x, cy = y, cs = s, b = v;
                // One step more than there are pairs of cell and side (100 * 100 * 4 + 1 = 40001),
                // so a chain that uses them all has met some pair twice.
                const int limit = MAP_CELLS * MAP_CELLS * 4 + 1;
                rules::searchNext(cx, cy, cs, b, none, g, limit);
                const int end = rules::sideValue(cx, cy, cs, g);
                // Still being on floor or a single exit means the search reached no junction. The
                // path test rules out chains that ended on a wall, the start or the exit.
                if (end == 0 || rules::isSingleExitBit(unsigned(end))) {
                    if (isPath(g, cx, cy)) {
                        errors.push_back(std::string("a forced loop runs through cell ") + cellName(x, y) + which);
                        return;
                    }
                }
            }
        }
    }
}

}  // namespace

// Plays the two moves in turn, the second from the state the first ended in, and returns the first
// mismatch. The bits are 4 for right and 2 for up.
std::string checkTutorialMoves(const StagePlay& play) {
    HeroState s = play.initialState();
    const unsigned moves[2] = {4, 2};
    const char* names[2] = {"right", "up"};
    for (int i = 0; i < 2; ++i) {
        const unsigned paths = play.possiblePaths(s);
        // Wall, start and exit values are not sets of exits, so they are ruled out before the
        // wanted bit means anything.
        if (paths & (SIDE_VALUE_WALL | SIDE_VALUE_START | SIDE_VALUE_EXIT) || !(paths & moves[i]))
            return std::string("the tutorial's ") + names[i] + " move is not offered at " + cellName(s.x, s.y);
        if (rules::planWalk(s.facing, moves[i]).moves == 0)
            return std::string("the tutorial's ") + names[i] + " move is the way back";
        const MoveOutcome out = play.tap(s, moves[i]);
        if (out.kind != MoveOutcome::Kind::Stopped)
            return std::string("the tutorial's ") + names[i] + " move does not end at a stop";
        s = out.end;
        const unsigned next = play.possiblePaths(s);
        if (next & (SIDE_VALUE_WALL | SIDE_VALUE_START | SIDE_VALUE_EXIT) || rules::countExitBits(next) < 2)
            return std::string("the tutorial's ") + names[i] + " move ends in front of a cell that is no junction";
        if (i == 0 && !(next & 2)) return "the junction after the tutorial's right move offers no way up";
    }
    return "";
}

std::vector<std::string> viewErrors(const Stage& stage) {
    std::vector<std::string> errors;
    const rules::StartInfo start = rules::findStart(stage.grid.data());
    const rules::ExitInfo exit = rules::findExit(stage.grid.data());
    if (start.found && underPlayHud(stage.height(), start.x, start.y))
        errors.push_back("the start " + cellName(start.x, start.y) + " lies under the play's HUD");
    if (exit.found && underPlayHud(stage.height(), exit.x, exit.y))
        errors.push_back("the exit " + cellName(exit.x, exit.y) + " lies under the play's HUD");
    return errors;
}

Report validateStage(const Stage& stage) {
    Report r;
    // Load errors are carried over because a bad cell was replaced by S0, which passes the checks
    // below.
    r.errors = stage.loadErrors;
    checkCells(stage, r.errors);
    const int* g = stage.grid.data();

    const rules::StartInfo start = rules::findStart(g);
    if (start.startCells != 1) r.errors.push_back("the grid has " + std::to_string(start.startCells) + " start cells");
    if (!start.found) {
        r.errors.push_back("the start has no walkable neighbour");
    } else {
        if (start.walkableNeighbours != 1)
            r.errors.push_back("the start has " + std::to_string(start.walkableNeighbours) +
                               " walkable neighbours; it must have exactly one");
        const rules::CellAhead a = rules::lookingAt(start.x, start.y, start.facing);
        const int v = rules::sideValue(a.x, a.y, a.entrySide, g);
        // Plain floor (0) passes, and so does any sum of exit bits; other values fail.
        if (v & ~EXIT_BITS) r.errors.push_back("the cell in front of the start offers no exit");
    }
    const rules::ExitInfo exit = rules::findExit(g);
    if (exit.exitCells != 1) r.errors.push_back("the grid has " + std::to_string(exit.exitCells) + " exit cells");
    if (exit.found && !exit.oriented) r.errors.push_back("the exit has no gate cell to face");
    if (exit.oriented) {
        bool leads = false;
        // One side of the gate cell with the exit's bit is enough here. Whether the hero can
        // arrive by that side is settled by the route search further down.
        for (int s = 0; s < 4; ++s) {
            const int v = rules::sideValue(exit.gateX, exit.gateY, s, g);
            if (!(v & SIDE_VALUE_WALL) && (v & ~EXIT_BITS) == 0 && (v & exit.bit)) leads = true;
        }
        if (!leads) r.errors.push_back("the gate cell " + cellName(exit.gateX, exit.gateY) + " has no way into the exit");
    }
    checkExits(stage, exit, r.errors);

    const StagePlay play(stage);
    checkForcedLoops(g, stage, "", r.errors);
    // A closed gate changes the grid, so a chain that is harmless once it is open can loop before.
    // The argument 0 asks for the grid with no goods taken.
    if (stage.hasMechanism()) checkForcedLoops(play.gridFor(0), stage, " while the gate is closed", r.errors);

    // Goods on path cells, each one walked through in some play.
    const Reach reach = explore(play);
    static const char* slotNames[7] = {"collectible 1", "collectible 2", "collectible 3", "the mechanism item",
                                       "smoke 1", "smoke 2", "smoke 3"};
    for (int slot = 0; slot < 7; ++slot) {
        if (!stage.hasGoods(slot)) continue;
        const int x = stage.goodsX(slot), y = stage.goodsY(slot);
        if (!isPath(g, x, y)) {
            r.errors.push_back(std::string(slotNames[slot]) + " lies on " + cellName(x, y) + ", which is not a path cell");
        } else if (!reach.slotReached[slot]) {
            // Taking the mechanism item is what opens the gate, so it has to be reachable while
            // the gate is closed.
            r.errors.push_back(std::string(slotNames[slot]) + " on " + cellName(x, y) + " is never walked through" +
                               (slot == 3 ? " while the gate is closed" : ""));
        }
    }
    for (const auto& c : reach.loops) r.errors.push_back("the hero walks for ever in a loop at " + cellName(c.first, c.second));
    for (const auto& c : reach.leftGrid) r.errors.push_back("a walk from " + cellName(c.first, c.second) + " leaves the map");
    // The tip item must show a way wherever the hero waits.
    int noHint = 0;
    HeroState firstNoHint;
    for (const HeroState& s : reach.states) {
        rules::HintTarget target;
        // Bit 8 is slot 3 (1 << 3): until the mechanism item is taken the tip leads to it,
        // afterwards to the default target. The grid is picked by the same taken bits, so tip and
        // gate agree.
        if (stage.hasMechanism() && !(s.taken & 8u)) target = {true, stage.goodsX(3), stage.goodsY(3)};
        if (rules::hintExit(s.x, s.y, s.facing, target, play.gridFor(s.taken)) == 0) {
            // Counts every such stop but keeps only the first, giving one message with an example.
            if (noHint++ == 0) firstNoHint = s;
        }
    }
    if (noHint)
        r.errors.push_back("the tip shows no way at " + std::to_string(noHint) + " stops, e.g. at " +
                           cellName(firstNoHint.x, firstNoHint.y) + " facing " + std::to_string(firstNoHint.facing));
    if (!reach.stuck.empty()) {
        const HeroState s = unpackState(reach.stuck.front());
        r.errors.push_back(std::to_string(reach.stuck.size()) + " reachable stops can no longer reach the exit, e.g. at " +
                           cellName(s.x, s.y) + " facing " + std::to_string(s.facing));
    }

    // Solving needs a start and a gate; without them the report keeps its default route and grade.
    if (start.found && exit.oriented) {
        r.route = solve(play);
        if (!r.route.found) {
            r.errors.push_back("no route takes all three collectibles to the exit");
        } else {
            r.grade = gradeRoute(stage, r.route);
            if (!r.grade.threeStars) {
                char buf[160];
                std::snprintf(buf, sizeof buf,
                              "the best route (%d stops, %d cells) leaves %d s and %d steps: not three stars",
                              r.route.stops, r.route.cellsWalked, r.grade.timeLeft, r.grade.stepsLeft);
                r.errors.push_back(buf);
            }
        }
        if (stage.big == 1 && stage.small == 1) {
            const std::string t = checkTutorialMoves(play);
            if (!t.empty()) r.errors.push_back(t);
        }
    }
    return r;
}

}  // namespace stages
