// Checks a stage grid against what the game and a fair play need.
#pragma once

#include <string>
#include <vector>

#include "tools/stages/play.h"
#include "tools/stages/stage.h"

namespace stages {

struct Report {
    std::vector<std::string> errors;
    Route route;  // the solved route when there is one
    Grade grade;
    bool ok() const { return errors.empty(); }
};

// Static checks of the cells and the start, exit and gate set-up, the
// reachability of every goods cell, the absence of forced loops and of
// places where the hero is stuck for good, a three-star route, and for
// stage 1-1 the moves its tutorial makes.
Report validateStage(const Stage& stage);

// What a player of the game's stages must be able to see: the start and the
// exit clear of the play's HUD (a rule of full-size stages, not of the small
// grids the tests build).
std::vector<std::string> viewErrors(const Stage& stage);

// The moves of the 1-1 tutorial: right from the start, then up, each
// ending at a junction.  Empty when they fit, else what goes wrong.
std::string checkTutorialMoves(const StagePlay& play);

}  // namespace stages
