/*
 * Reads a stage's grid, lets the solver search it together with the stage's goods, and returns the
 * route as exit bits; either failure gives an empty list and a message.
 */
#include "game/shell/stage_route.h"

#include "game/play/rules/solver.h"
#include "game/play/stage_data.h"
#include "game/play/stage_grid.h"

namespace dev {

std::vector<unsigned> solvedRoute(int big, int small, std::string& error) {
    const std::string name = std::to_string(big) + "-" + std::to_string(small);
    std::vector<int> grid;
    if (!loadStageGrid(stageGridPath(big, small), grid)) {
        error = "cannot read the grid of stage " + name;
        return {};
    }
    // Stage data is keyed by one number, tens for the big level from zero: stage 2-3 becomes 13.
    const StageData data = stageDataFor((big - 1) * 10 + small);
    const rules::Route route = rules::solve(rules::MazePlay(grid.data(), data.goods));
    if (!route.found) {
        error = "stage " + name + " has no route that takes all three collectibles";
        return {};
    }
    return route.exitBits();
}

}  // namespace dev
