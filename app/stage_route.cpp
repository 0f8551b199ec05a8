/*
 * Loads a stage's grid, runs the solver on it and keeps just the exit bit of each step, in walking
 * order.
 */
#include "app/stage_route.h"

#include "engine/core/files.h"
#include "tools/stages/play.h"
#include "tools/stages/stage.h"

namespace pelvar {

std::vector<unsigned> solvedRoute(int big, int small, std::string& error) {
    std::vector<unsigned> bits;
    stages::Stage stage;
    // fullPath puts the content root in front, so the root must be set before this call; an empty
    // root leaves the path relative to the working directory.
    if (!stages::loadStage(eng::files::fullPath(stages::stageRelativePath(big, small)), big, small, stage)) {
        error = "cannot read the grid of stage " + stages::stageName(big, small);
        return bits;
    }
    const stages::Route route = stages::solve(stages::StagePlay(stage));
    if (!route.found) {
        error = "stage " + stages::stageName(big, small) + " has no route that takes all three collectibles";
        return bits;
    }
    for (const stages::RouteStep& step : route.steps) bits.push_back(step.bit);
    return bits;
}

}  // namespace pelvar
